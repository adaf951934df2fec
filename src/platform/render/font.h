#pragma once
// TrueType text with a glyph atlas filled on demand (stb_truetype), so any character the font
// has (Latin, Chinese, ...) draws the same way. The atlas is a Texture2D: white RGB with the
// glyph coverage in alpha.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace platform {

struct Glyph {
  bool valid = false;     // the font has the character (else the fallback box is used)
  float advance = 0;      // pixels
  float x0 = 0, y0 = 0;   // offset of the bitmap from the pen position (y up, baseline 0)
  float width = 0, height = 0;
  Rect uv;                // in the atlas
  bool empty = true;      // no bitmap (space)
};

class Font : public Object {
 public:
  // Loads face `face` of a .ttf/.ttc file; a font without a usable file draws nothing and says
  // so in the log once.
  Font(const std::string& path, int face = 0);
  ~Font() override;

  // The packaged font (SLIPANGLE_FONT_PATH), loaded once.
  static Font* Default();

  bool loaded() const { return info_ != nullptr; }
  // Glyph of a code point at a pixel size, rasterised into the atlas the first time.
  const Glyph& GetGlyph(std::uint32_t codepoint, int pixelSize);
  float Ascent(int pixelSize) const;
  float Descent(int pixelSize) const;  // negative
  float LineHeight(int pixelSize) const;
  float Kerning(std::uint32_t a, std::uint32_t b, int pixelSize) const;
  // Width of a single line of UTF-8 text.
  float MeasureWidth(const std::string& utf8, int pixelSize);
  // Rasterises one glyph into a standalone 8-bit bitmap (tests and tools).
  std::vector<std::uint8_t> RasterizeGlyph(std::uint32_t codepoint, int pixelSize, int* width, int* height) const;

  Texture2D* atlas() const { return atlas_; }
  // Bumped whenever the atlas was cleared (earlier UVs are stale).
  std::uint32_t atlasGeneration() const { return generation_; }

 private:
  struct Impl;
  void ClearAtlas();
  bool Pack(int w, int h, int* x, int* y);

  std::vector<unsigned char> data_;
  void* info_ = nullptr;  // stbtt_fontinfo
  Texture2D* atlas_ = nullptr;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::uint32_t generation_ = 0;
  static constexpr int kAtlasSize = 1024;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(const std::string& s);
std::string EncodeUtf8(std::uint32_t cp);

}  // namespace platform
