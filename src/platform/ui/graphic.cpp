/*
 * Turns images and text into textured triangles for the UI draw list. Each Populate works in its
 * rectangle's local space, maps the points through the transform's matrix and hands them to
 * AddQuad or AddPolygon, which extend the last draw command while texture and clipping stay the
 * same. Images are cut to their fill amount first, for radial fills as a fan of triangles. Text is
 * broken into lines by LayoutLines at the pixel size it will have on screen, then aligned and
 * emitted glyph by glyph.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace platform {

// ---- draw list ----

namespace {
// Only the last command can be extended, since joining an earlier one would change what is drawn
// on top. While clipping is off a different clipRect does not split the batch. A new command
// starts with no indices of its own, so the caller must add them and raise indexCount.
void BeginCommand(UIDrawList& dl, Texture2D* texture, bool clip, const Rect& clipRect) {
  if (!dl.commands.empty()) {
    UIDrawCommand& last = dl.commands.back();
    if (last.texture == texture && last.clip == clip && (!clip || last.clipRect == clipRect)) return;
  }
  UIDrawCommand c;
  c.texture = texture;
  c.clip = clip;
  c.clipRect = clipRect;
  c.firstIndex = static_cast<std::uint32_t>(dl.indices.size());
  dl.commands.push_back(c);
}
}  // namespace

// The corners must go round the outline, because the quad is split along the diagonal from 0 to 2.
// With 8 vertices already in the list the indices are 8, 9, 10 and 8, 10, 11.
void UIDrawList::AddQuad(Texture2D* texture, const Vector2 p[4], const Vector2 uv[4], const Color& c, bool clip,
                         const Rect& clipRect) {
  if (c.a <= 0.0f) return;
  BeginCommand(*this, texture, clip, clipRect);
  auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], c});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  commands.back().indexCount += 6;
}

// Draws a fan around p[0], so every other point must be visible from it, in order round the
// outline. Five points give three triangles and 9 indices.
void UIDrawList::AddPolygon(Texture2D* texture, const std::vector<Vector2>& p, const std::vector<Vector2>& uv,
                            const Color& c, bool clip, const Rect& clipRect) {
  // Tested before BeginCommand, so rejected input leaves no empty command behind to split a batch.
  if (c.a <= 0.0f || p.size() < 3 || uv.size() != p.size()) return;
  BeginCommand(*this, texture, clip, clipRect);
  auto base = static_cast<std::uint32_t>(vertices.size());
  for (std::size_t i = 0; i < p.size(); ++i) vertices.push_back({p[i], uv[i], c});
  for (std::uint32_t i = 1; i + 1 < p.size(); ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
    commands.back().indexCount += 3;
  }
}

// ---- Graphic ----

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

void Graphic::OnEnable() {
  // A graphic on its own (no canvas yet) still needs the UI pass for layout and raycasts.
  UIModule::Get();
}

// ---- Image ----

Vector2 Image::nativeSize() const {
  if (Sprite* s = sprite.get()) return s->rect().size();
  return {100, 100};
}

void Image::SetNativeSize() {
  if (RectTransform* rt = rectTransform()) {
    Vector2 n = nativeSize();
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(n);
  }
}

namespace {
// Where a ray from `c` along angle `a` (radians) leaves rectangle r.
Vector2 RayExit(const Rect& r, Vector2 c, float a) {
  // Takes the smallest distance to the sides the ray faces. From (50, 25) in a 100 by 50 rectangle
  // at the origin, angle 0 gives t = 50 and the point (100, 25). Components near zero are skipped,
  // as dividing by them would give huge distances. Starting on a side and facing outwards gives 0,
  // so the point stays put.
  Vector2 d(std::cos(a), std::sin(a));
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
  if (t > 1e29f) t = 0;
  return c + d * std::max(0.0f, t);
}
}  // namespace

void Image::Populate(UIDrawList& out, float groupAlpha, bool clip, const Rect& clipRect) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Sprite* sp = sprite.get();
  Texture2D* tex = sp ? sp->texture() : nullptr;
  Rect uvr = sp ? sp->uvRect() : Rect(0, 0, 1, 1);
  if (!sp) {
    // Plain colour quads sample the glyph atlas' solid corner, so panels and the text on them
    // share one texture and batch into one draw.
    Font* f = Font::Default();
    tex = f->atlas();
    float t = 1.0f / static_cast<float>(tex->width());
    // The zero size makes uvOf return this same point for every corner.
    uvr = Rect(t, t, 0, 0);
  }
  // Shrinks the longer direction and lets the pivot share out the spare room. A 200 by 100 sprite
  // in a 300 by 100 rectangle has want = 2 and have = 3, so the width becomes 200, and a pivot of
  // 0.5 moves x by 50.
  if (preserveAspect && sp && sp->rect().height > 0 && r.height > 0) {
    float want = sp->rect().width / sp->rect().height;
    float have = r.width / r.height;
    Vector2 piv = rt->pivot();
    if (have > want) {
      float w = r.height * want;
      r.x += (r.width - w) * piv.x;
      r.width = w;
    } else {
      float h = r.width / want;
      r.y += (r.height - h) * piv.y;
      r.height = h;
    }
  }
  Color col = drawColor(groupAlpha);
  Matrix4x4 m = rt->localToWorldMatrix();
  auto world = [&](Vector2 l) { return Vector2(m * Vector4(l.x, l.y, 0, 1)); };
  // Texture coordinates are relative to the whole rectangle, so a partly filled image shows a cut
  // piece of the sprite and not a squeezed one. An empty side maps to 0 to avoid dividing by zero.
  auto uvOf = [&](Vector2 l) {
    float u = r.width != 0 ? (l.x - r.x) / r.width : 0;
    float v = r.height != 0 ? (l.y - r.y) / r.height : 0;
    return Vector2(uvr.x + u * uvr.width, uvr.y + v * uvr.height);
  };
  auto quad = [&](Rect q) {
    Vector2 lp[4] = {{q.xMin(), q.yMin()}, {q.xMin(), q.yMax()}, {q.xMax(), q.yMax()}, {q.xMax(), q.yMin()}};
    Vector2 p[4], uv[4];
    for (int i = 0; i < 4; ++i) {
      p[i] = world(lp[i]);
      uv[i] = uvOf(lp[i]);
    }
    out.AddQuad(tex, p, uv, col, clip, clipRect);
  };
  float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (type != Type::Filled) {
    quad(r);
    return;
  }
  if (fill <= 0.0f) return;
  if (fillMethod == FillMethod::Horizontal) {
    // Origin 1 anchors the filled part at the far side: a width of 200 filled to 0.25 covers the
    // last 50 units.
    float w = r.width * fill;
    quad(fillOrigin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height));
    return;
  }
  if (fillMethod == FillMethod::Vertical) {
    float h = r.height * fill;
    quad(fillOrigin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h));
    return;
  }
  if (fill >= 1.0f) {
    quad(r);
    return;
  }
  // Radial fills: a fan from the centre point, bounded by the rectangle.
  const float deg = Mathf::Deg2Rad;
  Vector2 c = r.center();
  float start = 0, total = 360;
  // Wraps any origin into 0..3, negative ones too: -1 becomes 3 and 5 becomes 1.
  int o = ((fillOrigin % 4) + 4) % 4;
  if (fillMethod == FillMethod::Radial360) {
    // Degrees, counterclockwise from the positive x axis, so origins 0 to 3 start at the bottom,
    // right, top and left.
    static const float starts[4] = {-90, 0, 90, 180};
    start = starts[o];
    total = 360;
  } else if (fillMethod == FillMethod::Radial180) {
    // The fan's centre is the middle of one side, and the start angle runs along that side. For
    // origin 0 a clockwise fill sweeps from 180 down to 0, over the rectangle above the bottom
    // edge.
    static const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float starts[4] = {180, 90, 0, -90};
    c = {r.x + r.width * centres[o].x, r.y + r.height * centres[o].y};
    start = starts[o];
    total = 180;
  } else {
    // Here the centre is a corner, and the 90 degrees between its two sides cover the whole
    // rectangle.
    static const Vector2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const float starts[4] = {90, 0, -90, 180};
    c = {r.x + r.width * centres[o].x, r.y + r.height * centres[o].y};
    start = starts[o];
    total = 90;
  }
  float a0, a1;  // increasing angles of the filled arc
  // Clockwise means falling angles, so the start is the upper end of the arc. A Radial360 fill
  // from the top (90) at 0.25 covers 0 to 90, the upper right quarter.
  if (fillClockwise) {
    a1 = start;
    a0 = start - total * fill;
  } else if (fillMethod == FillMethod::Radial360) {
    a0 = start;
    a1 = start + total * fill;
  } else {
    // The other direction starts from the opposite end, so the arc stays inside the rectangle:
    // Radial90 with start 90 and fill 0.5 covers 0 to 45.
    a0 = start - total;
    a1 = a0 + total * fill;
  }
  std::vector<float> angles{a0};
  // Corner directions inside the arc are where the boundary bends.
  Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  std::vector<float> bends;
  for (Vector2 k : corners) {
    Vector2 d = k - c;
    // In a Radial90 fill one corner is the centre itself and has no direction.
    if (glm::length(d) < 1e-4f) continue;
    float a = std::atan2(d.y, d.x) / deg;
    // atan2 gives -180..180, while arcs can reach from -450 to 540, so each corner is tried at
    // every full turn. For a square and an arc from 180 to 360, the corner at -135 is found as
    // 225. The margin leaves out corners that coincide with the arc's ends, which are added
    // anyway.
    for (float s = a - 720; s <= a1 + 1e-3f; s += 360)
      if (s > a0 + 1e-3f && s < a1 - 1e-3f) bends.push_back(s);
  }
  std::sort(bends.begin(), bends.end());
  angles.insert(angles.end(), bends.begin(), bends.end());
  angles.push_back(a1);
  // The centre goes first because AddPolygon builds its fan around the first point.
  std::vector<Vector2> lp{c};
  for (float a : angles) lp.push_back(RayExit(r, c, a * deg));
  std::vector<Vector2> p, uv;
  for (Vector2 l : lp) {
    p.push_back(world(l));
    uv.push_back(uvOf(l));
  }
  out.AddPolygon(tex, p, uv, col, clip, clipRect);
}

// ---- Text ----

Text::Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

Font* Text::activeFont() const {
  if (Font* f = font.get()) return f;
  return Font::Default();
}

namespace {
// Ranges of East Asian characters, which are written without spaces, so a line may break before
// each of them.
bool IsBreakableAnywhere(std::uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}
}  // namespace

// maxWidth is in pixels at size px, and 0 turns wrapping off so that only newlines break. The
// result has at least one line, even for an empty text, and a final newline adds an empty one.
std::vector<Text::Line> Text::LayoutLines(float maxWidth, int px) const {
  Font* f = activeFont();
  std::vector<Line> lines;
  std::vector<std::uint32_t> cps = DecodeUtf8(text);
  Line cur;
  int lastBreak = -1;  // index in cur.codepoints where a new line may start
  auto widthOf = [&](const std::vector<std::uint32_t>& v, std::size_t n) {
    float w = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (i) w += f->Kerning(v[i - 1], v[i], px);
      w += f->GetGlyph(v[i], px).advance;
    }
    return w;
  };
  // Trailing spaces are removed before measuring, otherwise they would shift centred and
  // right-aligned lines.
  auto finish = [&](Line& l) {
    while (!l.codepoints.empty() && l.codepoints.back() == ' ') l.codepoints.pop_back();
    l.width = widthOf(l.codepoints, l.codepoints.size());
    lines.push_back(std::move(l));
    l = Line();
  };
  for (std::uint32_t cp : cps) {
    if (cp == '\r') continue;
    if (cp == '\n') {
      finish(cur);
      lastBreak = -1;
      continue;
    }
    // Recorded before the push, so the break falls in front of this character. The first character
    // of a line gives no break, as that would leave an empty line.
    if (IsBreakableAnywhere(cp) && !cur.codepoints.empty()) lastBreak = static_cast<int>(cur.codepoints.size());
    cur.codepoints.push_back(cp);
    // The break falls after the space. Spaces skip the width test, so they may hang over the edge
    // until finish trims them.
    if (cp == ' ') {
      lastBreak = static_cast<int>(cur.codepoints.size());
      continue;
    }
    // A single character stays on its line however wide it is; otherwise the loop could never
    // place it. Half a pixel of slack absorbs rounding.
    if (maxWidth > 0 && cur.codepoints.size() > 1 && widthOf(cur.codepoints, cur.codepoints.size()) > maxWidth + 0.5f) {
      // When "ab cd" overflows at the d, lastBreak is 3: "ab " is finished as "ab" and "cd" starts
      // the next line. A word with no break is cut before its last character.
      int cut = lastBreak > 0 ? lastBreak : static_cast<int>(cur.codepoints.size()) - 1;
      Line next;
      next.codepoints.assign(cur.codepoints.begin() + cut, cur.codepoints.end());
      cur.codepoints.resize(cut);
      finish(cur);
      while (!next.codepoints.empty() && next.codepoints.front() == ' ') next.codepoints.erase(next.codepoints.begin());
      cur = std::move(next);
      // The old index refers to the finished line. The part carried over has no break inside it,
      // because lastBreak was the latest one.
      lastBreak = -1;
    }
  }
  finish(cur);
  return lines;
}

// Measured at fontSize without the transform's scale or wrapping, so the widest line between
// newlines counts.
float Text::preferredWidth() const {
  float w = 0;
  for (const Line& l : LayoutLines(0, fontSize)) w = std::max(w, l.width);
  return w;
}

float Text::preferredHeight() const {
  Font* f = activeFont();
  return static_cast<float>(LayoutLines(0, fontSize).size()) * f->LineHeight(fontSize) * lineSpacing;
}

// Layout happens in pixels: the rectangle is multiplied by the scale s, glyphs are taken at the
// scaled size, and `world` divides by s again before applying the matrix. Font size 20 at scale
// 1.5 therefore uses 30 pixel glyphs instead of stretched 20 pixel ones.
void Text::Populate(UIDrawList& out, float groupAlpha, bool clip, const Rect& clipRect) {
  // Reset before the early returns, so a text that draws nothing reports 0.
  lastGlyphs_ = 0;
  RectTransform* rt = rectTransform();
  Font* f = activeFont();
  if (!rt || !f || !f->loaded() || text.empty()) return;
  Rect r = rt->rect();
  float s = std::abs(rt->lossyScale().x);
  if (s <= 1e-6f) return;
  float W = r.width * s, H = r.height * s;
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;

  int size = fontSize;
  std::vector<Line> lines;
  auto fits = [&](int sz, std::vector<Line>& ls) {
    int px = std::max(1, static_cast<int>(std::lround(sz * s)));
    ls = LayoutLines(wrap ? W : 0, px);
    float h = ls.size() * f->LineHeight(px) * lineSpacing;
    float w = 0;
    for (auto& l : ls) w = std::max(w, l.width);
    return h <= H + 0.5f && w <= W + 0.5f;
  };
  if (resizeTextForBestFit) {
    // Tries sizes from the largest down, so the first that fits is the best. If none does, the
    // minimum is used and the text may overflow. Each try lays out the whole text again.
    size = std::max(resizeTextMinSize, 1);
    for (int sz = resizeTextMaxSize; sz >= resizeTextMinSize; --sz) {
      if (fits(sz, lines)) {
        size = sz;
        break;
      }
    }
  }
  int px = std::max(1, static_cast<int>(std::lround(size * s)));
  lines = LayoutLines(wrap ? W : 0, px);
  float lineH = f->LineHeight(px) * lineSpacing;
  float ascent = f->Ascent(px);
  float descent = f->Descent(px);
  if (verticalOverflow == VerticalWrapMode::Truncate) {
    // The first line needs ascent minus descent, each further one lineH. With H = 50, ascent 16,
    // descent -4 and lineH 24, floor(30.5 / 24) + 1 gives 2 lines. One line is kept even when the
    // rectangle is too low for it.
    std::size_t fit = static_cast<std::size_t>(std::max(1.0f, std::floor((H + 0.5f - (ascent - descent)) / lineH) + 1));
    if (lines.size() > fit) lines.resize(fit);
  }
  float blockH = lines.empty() ? 0 : (lines.size() - 1) * lineH + (ascent - descent);
  // The alignment value counts row by row through a 3 by 3 grid: 5 is row 1, column 2, the middle
  // right.
  int col = static_cast<int>(alignment) % 3;
  int row = static_cast<int>(alignment) / 3;
  // Measured upwards from the bottom edge. With H = 100 and a block of 40 the top is at 100, 70 or
  // 40 for upper, middle and lower.
  float top = row == 0 ? H : row == 1 ? (H + blockH) * 0.5f : blockH;
  Color c = drawColor(groupAlpha);
  Matrix4x4 m = rt->localToWorldMatrix();
  auto world = [&](float x, float y) { return Vector2(m * Vector4(r.x + x / s, r.y + y / s, 0, 1)); };
  Texture2D* atlas = f->atlas();
  // Rasterise first (a full atlas restarts, which would invalidate UVs taken earlier).
  for (const Line& l : lines)
    for (std::uint32_t cp : l.codepoints) f->GetGlyph(cp, px);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    float x = col == 0 ? 0 : col == 1 ? (W - l.width) * 0.5f : W - l.width;
    float baseline = top - ascent - i * lineH;
    std::uint32_t prev = 0;
    for (std::uint32_t cp : l.codepoints) {
      if (prev) x += f->Kerning(prev, cp, px);
      const Glyph& g = f->GetGlyph(cp, px);
      if (!g.empty) {
        // Only the drawn position is rounded; x keeps its fraction, so rounding errors do not add
        // up along the line.
        float gx = std::round(x + g.x0), gy = std::round(baseline + g.y0);
        Vector2 p[4] = {world(gx, gy), world(gx, gy + g.height), world(gx + g.width, gy + g.height), world(gx + g.width, gy)};
        Vector2 uv[4] = {{g.uv.xMin(), g.uv.yMin()}, {g.uv.xMin(), g.uv.yMax()}, {g.uv.xMax(), g.uv.yMax()}, {g.uv.xMax(), g.uv.yMin()}};
        out.AddQuad(atlas, p, uv, c, clip, clipRect);
        // Bold is a second copy moved 1 unit to the right after the transform. Advances stay the
        // same, so line widths do not depend on the style, and the glyph is counted once.
        if (fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic) {
          for (Vector2& q : p) q.x += 1.0f;
          out.AddQuad(atlas, p, uv, c, clip, clipRect);
        }
        ++lastGlyphs_;
      }
      // Empty glyphs draw nothing but still move the pen, which is how spaces get their width.
      x += g.advance;
      prev = cp;
    }
  }
}

}  // namespace platform
