#pragma once
// Textures (RGBA8 pixels kept on the CPU; the GL backend uploads them when `version` moves)
// and sprites (a rectangle of a texture, what UI images show).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/render/color.h"
#include "platform/render/rect.h"

namespace platform {

class Texture2D : public Object {
 public:
  Texture2D(int width, int height, std::string name = "Texture");
  int width() const { return width_; }
  int height() const { return height_; }
  // Row 0 is the bottom row, as UV (0, 0) is the lower-left corner.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixel(int x, int y, const Color& c);
  Color GetPixel(int x, int y) const;
  void Fill(const Color& c);
  void SetPixels(std::vector<std::uint8_t> rgba);  // width*height*4 bytes, else ignored with a log line
  // Direct access for bulk writers (the glyph atlas); counts as a change.
  std::vector<std::uint8_t>& EditPixels() {
    ++version_;
    return pixels_;
  }
  std::uint64_t version() const { return version_; }
  bool smooth = true;  // bilinear filtering
  bool repeat = false;

  // A 1x1 white texture for untextured drawing.
  static Texture2D* white();
  // Loads a PNG/JPG through stb_image; null (and a log line) when the file is missing or broken.
  static Texture2D* LoadFile(const std::string& path);

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

class Sprite : public Object {
 public:
  Sprite(Ref<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  // A sprite covering the whole texture.
  static Sprite* Create(Texture2D* texture);

  Texture2D* texture() const { return texture_.get(); }
  const Rect& rect() const { return rect_; }  // in texture pixels
  Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The rect in UV space.
  Rect uvRect() const;

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace platform
