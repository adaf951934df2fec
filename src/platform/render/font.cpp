/*
 * Loads a TrueType face, measures text with it and rasterises its glyphs into one atlas texture as
 * they are requested. GetGlyph looks up a code point and size in the glyph map; on a miss it
 * reserves a place with Pack, draws the coverage there and stores the metrics and texture
 * rectangle. When the atlas is full, atlas and map are cleared together and filling starts again.
 * Without a usable face, the metrics fall back to fixed fractions of the pixel size.
 */
#include "platform/render/font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/statics.h"

namespace platform {

namespace {
Font* g_default = nullptr;
stbtt_fontinfo* Info(void* p) { return static_cast<stbtt_fontinfo*>(p); }
}  // namespace

// Only the pointer is dropped here; the next Default() makes the font again.
SA_STATIC_RESET(FontDefault, [] { g_default = nullptr; });

std::vector<std::uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; a stray continuation byte (0x80 to 0xBF)
    // gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so decoding picks up again at the next one: E4 41 becomes U+FFFD
      // and then 'A'.
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits; each continuation byte adds six. C3 A9 gives 3, then 3 *
    // 64 + 0x29 = 0xE9.
    std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (n & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string EncodeUtf8(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

Font::Font(const std::string& path, int face) {
  name_ = path;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (in) {
    std::streamsize size = in.tellg();
    in.seekg(0);
    if (size > 0) {
      // stb_truetype keeps a pointer into this buffer instead of copying it, so data_ must stay
      // unchanged for as long as info_ is used.
      data_.resize(static_cast<std::size_t>(size));
      if (!in.read(reinterpret_cast<char*>(data_.data()), size)) data_.clear();
    }
  }
  // An unreadable file or a face index the file does not have gives -1, which leaves info_ null.
  int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), face);
  if (offset >= 0) {
    auto* info = new stbtt_fontinfo;
    if (stbtt_InitFont(info, data_.data(), offset)) {
      info_ = info;
    } else {
      delete info;
    }
  }
  if (!info_) Log::Error(Str("font ", path, " (face ", face, ") could not be loaded; text will not draw"));
  atlas_ = Assets::Make<Texture2D>(kAtlasSize, kAtlasSize, "FontAtlas");
  ClearAtlas();
}

Font::~Font() { delete Info(info_); }

Font* Font::Default() {
  if (!g_default) g_default = Assets::Make<Font>(SLIPANGLE_FONT_PATH, 0);
  return g_default;
}

void Font::ClearAtlas() {
  // White with zero coverage; a solid 2x2 block at the origin.
  std::vector<std::uint8_t>& px = atlas_->EditPixels();
  static const std::uint8_t clearTexel[4] = {255, 255, 255, 0};
  // Copying the four bytes into a word lets whole texels be filled at once, whatever the byte
  // order of the machine.
  std::uint32_t word;
  std::memcpy(&word, clearTexel, 4);
  auto* words = reinterpret_cast<std::uint32_t*>(px.data());
  std::fill(words, words + static_cast<std::size_t>(kAtlasSize) * kAtlasSize, word);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) px[(static_cast<std::size_t>(y) * kAtlasSize + x) * 4 + 3] = 255;
  glyphs_.clear();
  // The first shelf starts right of the solid block and is at least 4 high, so no glyph can
  // overwrite the block.
  shelfX_ = 4;
  shelfY_ = 0;
  shelfH_ = 4;
  ++generation_;
}

// Fills shelves from left to right with a one-texel gap. A 20x30 glyph placed at (4, 0) moves the
// next slot to x 25; if that shelf grows no taller, the next one starts at y 31.
bool Font::Pack(int w, int h, int* x, int* y) {
  if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize) return false;
  *x = shelfX_;
  *y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

float Font::Ascent(int px) const {
  if (!info_) return px * 0.8f;
  int a, d, g;
  stbtt_GetFontVMetrics(Info(info_), &a, &d, &g);
  return a * stbtt_ScaleForPixelHeight(Info(info_), static_cast<float>(px));
}
float Font::Descent(int px) const {
  if (!info_) return -px * 0.2f;
  int a, d, g;
  stbtt_GetFontVMetrics(Info(info_), &a, &d, &g);
  return d * stbtt_ScaleForPixelHeight(Info(info_), static_cast<float>(px));
}
float Font::LineHeight(int px) const {
  if (!info_) return static_cast<float>(px);
  int a, d, g;
  stbtt_GetFontVMetrics(Info(info_), &a, &d, &g);
  // Descent is negative, so subtracting it adds height. With ascent 800, descent -200 and gap 90
  // at 20 px, the scale is 20/1000 and the line is 21.8 px high.
  return (a - d + g) * stbtt_ScaleForPixelHeight(Info(info_), static_cast<float>(px));
}
float Font::Kerning(std::uint32_t a, std::uint32_t b, int px) const {
  if (!info_) return 0;
  return stbtt_GetCodepointKernAdvance(Info(info_), static_cast<int>(a), static_cast<int>(b)) *
         stbtt_ScaleForPixelHeight(Info(info_), static_cast<float>(px));
}

std::vector<std::uint8_t> Font::RasterizeGlyph(std::uint32_t cp, int px, int* width, int* height) const {
  *width = *height = 0;
  if (!info_) return {};
  float scale = stbtt_ScaleForPixelHeight(Info(info_), static_cast<float>(px));
  int w = 0, h = 0, xo = 0, yo = 0;
  unsigned char* bm = stbtt_GetCodepointBitmap(Info(info_), scale, scale, static_cast<int>(cp), &w, &h, &xo, &yo);
  std::vector<std::uint8_t> out;
  if (bm) {
    // The bitmap is copied out because stb allocated it and its own function has to free it.
    out.assign(bm, bm + static_cast<std::size_t>(w) * h);
    stbtt_FreeBitmap(bm, nullptr);
  }
  *width = w;
  *height = h;
  return out;
}

// The returned reference points into the glyph map. It holds until the atlas is cleared, which a
// later call for a new glyph can cause, so copy what has to last.
const Glyph& Font::GetGlyph(std::uint32_t cp, int px) {
  px = std::clamp(px, 1, 256);
  // The clamp to 256 keeps the size within the low 16 bits, so sizes and code points cannot
  // collide: 'A' (65) at 16 px is 65 * 65536 + 16.
  std::uint64_t key = (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(px);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (!info_) {
    g.advance = px * 0.5f;
    return glyphs_[key] = g;
  }
  stbtt_fontinfo* info = Info(info_);
  int index = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
  g.valid = index != 0;
  float scale = stbtt_ScaleForPixelHeight(info, static_cast<float>(px));
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(info, index, &adv, &lsb);
  g.advance = adv * scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(info, index, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    int ax = 0, ay = 0;
    if (!Pack(w, h, &ax, &ay)) {
      // Full: start a fresh atlas. Text is rebuilt every frame, so only this frame's
      // earlier glyphs are affected, and they are re-requested next frame.
      ClearAtlas();
      // A glyph too large even for a fresh atlas is remembered as empty but keeps its advance, so
      // the text after it stays in place.
      if (!Pack(w, h, &ax, &ay)) return glyphs_[key] = g;
    }
    std::vector<unsigned char> bm(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(info, bm.data(), w, h, w, scale, scale, index);
    std::vector<std::uint8_t>& px4 = atlas_->EditPixels();
    // The bitmap is top-down; the atlas row 0 is the bottom.
    for (int yy = 0; yy < h; ++yy) {
      // With ay 5 and h 10, bitmap row 0 goes to atlas row 14 and row 9 to atlas row 5.
      int row = ay + (h - 1 - yy);
      for (int xx = 0; xx < w; ++xx) px4[(static_cast<std::size_t>(row) * kAtlasSize + ax + xx) * 4 + 3] = bm[yy * w + xx];
    }
    g.empty = false;
    g.x0 = static_cast<float>(x0);
    g.y0 = static_cast<float>(-y1);  // y up: bottom of the box below the baseline
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    float s = static_cast<float>(kAtlasSize);
    g.uv = Rect(ax / s, ay / s, w / s, h / s);
  }
  return glyphs_[key] = g;
}

float Font::MeasureWidth(const std::string& utf8, int px) {
  float w = 0;
  std::uint32_t prev = 0;
  for (std::uint32_t cp : DecodeUtf8(utf8)) {
    // Zero marks the start of the line, where there is no pair to kern.
    if (prev) w += Kerning(prev, cp, px);
    w += GetGlyph(cp, px).advance;
    prev = cp;
  }
  return w;
}

}  // namespace platform
