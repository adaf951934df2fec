#pragma once
// Drawn UI elements: Graphic (colour, raycast target), Image (sprite, fills), Text.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/render/color.h"
#include "platform/render/font.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Canvas;

// The UI draw data of a frame, in screen pixels (origin lower left), ready for any backend.
struct UIVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};
struct UIDrawCommand {
  Texture2D* texture = nullptr;  // null: plain white
  bool clip = false;
  Rect clipRect;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};
struct UIDrawList {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UIDrawCommand> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  // Appends a quad (corners lower-left, upper-left, upper-right, lower-right), batching with
  // the previous command when the texture and clip match.
  void AddQuad(Texture2D* texture, const Vector2 p[4], const Vector2 uv[4], const Color& c, bool clip,
               const Rect& clipRect);
  void AddPolygon(Texture2D* texture, const std::vector<Vector2>& p, const std::vector<Vector2>& uv, const Color& c,
                  bool clip, const Rect& clipRect);  // a convex fan
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // The colour a selectable tints this graphic with (normal, highlighted, pressed, disabled).
  Color tint = Color::white();
  // The drawn colour: own colour x tint, alpha x the groups' alpha.
  Color drawColor(float groupAlpha) const { return (color * tint).WithAlpha(color.a * tint.a * groupAlpha); }

  // Emits this graphic's geometry.
  virtual void Populate(UIDrawList& out, float groupAlpha, bool clip, const Rect& clipRect) = 0;

  void OnEnable() override;
};

class Image : public Graphic {
 public:
  SA_COMPONENT(Image)
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Origins: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; Radial360 0 bottom,
  // 1 right, 2 top, 3 left.
  Ref<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  int fillOrigin = 0;
  bool preserveAspect = false;

  // The sprite's pixel size (a 100 x 100 square without a sprite).
  Vector2 nativeSize() const;
  void SetNativeSize();
  void set_fillAmount(float v) { fillAmount = std::clamp(v, 0.0f, 1.0f); }

  void Populate(UIDrawList& out, float groupAlpha, bool clip, const Rect& clipRect) override;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
 public:
  SA_COMPONENT(Text)
  Text();
  std::string text;
  Ref<Font> font;  // none: the packaged font
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  void set_text(std::string t) { text = std::move(t); }
  Font* activeFont() const;
  // Size of the text on one line without wrapping (canvas units).
  float preferredWidth() const;
  float preferredHeight() const;

  struct Line {
    std::vector<std::uint32_t> codepoints;
    float width = 0;
  };
  // Breaks the text into lines for a width (<= 0: no wrapping), in pixels at `pixelSize`.
  std::vector<Line> LayoutLines(float maxWidth, int pixelSize) const;

  void Populate(UIDrawList& out, float groupAlpha, bool clip, const Rect& clipRect) override;

  // Drawn glyph quads of the last frame (screen pixels), for tests and the layout tools.
  int lastGlyphCount() const { return lastGlyphs_; }

 private:
  int lastGlyphs_ = 0;
};

// Writes a text behind a handle; a handle to nothing changes nothing.
inline void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get()) text->text = s;
}

}  // namespace platform
