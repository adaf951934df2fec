/*
 * Holds RGBA8 images in a byte buffer and cuts sprites out of them. Writers that change pixels
 * also raise version_, which is how the GL backend learns that its uploaded copy is out of date.
 * LoadFile() and white() both build a texture through Assets::Make, and a loaded picture then goes
 * through SetPixels(). A sprite refers to its texture and works out its UVs on demand, in the same
 * bottom-up rows as the pixels.
 */
#include "platform/render/texture.h"

#include <stb/stb_image.h>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/statics.h"

namespace platform {

namespace {
// Clamps first, because converting an out-of-range float to a byte is undefined; adding 0.5 rounds
// to nearest, so 0.5 gives 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
Texture2D* g_white = nullptr;
}  // namespace

SA_STATIC_RESET(TextureWhite, [] { g_white = nullptr; });

// Sizes below 1 become 1, so GetPixel() always has a pixel to clamp to. The buffer starts as
// opaque white, which is why white() needs no fill.
Texture2D::Texture2D(int width, int height, std::string name)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  name_ = std::move(name);
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 255);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Four bytes per pixel, row by row: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1)
  // * 4 = 36.
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  ++version_;
}

Color Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::Fill(const Color& c) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
  }
  ++version_;
}

void Texture2D::SetPixels(std::vector<std::uint8_t> rgba) {
  if (rgba.size() != pixels_.size()) {
    Log::Warning(Str("texture ", name_, ": ", rgba.size(), " bytes given for ", width_, "x", height_, ", ignored"));
    return;
  }
  pixels_ = std::move(rgba);
  ++version_;
}

Texture2D* Texture2D::white() {
  if (!g_white) g_white = Assets::Make<Texture2D>(1, 1, "White");
  return g_white;
}

Texture2D* Texture2D::LoadFile(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // stb_image returns the top row first; flipping puts the bottom row at index 0, as UVs expect.
  stbi_set_flip_vertically_on_load(1);
  // The last argument forces four channels whatever the file holds, so the size used below is
  // right for greyscale and RGB pictures too.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::Warning(Str("texture ", path, " could not be read: ", stbi_failure_reason() ? stbi_failure_reason() : "?"));
    return nullptr;
  }
  auto* t = Assets::Make<Texture2D>(w, h, path);
  t->SetPixels(std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * h * 4));
  stbi_image_free(data);
  return t;
}

Sprite::Sprite(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(texture), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
  if (Texture2D* t = texture_.get()) name_ = t->name();
}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
  return Assets::Make<Sprite>(Ref<Texture2D>(texture), rect, pivot, pixelsPerUnit);
}
Sprite* Sprite::Create(Texture2D* texture) {
  Rect r = texture ? Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())) : Rect();
  return Create(texture, r);
}

Rect Sprite::uvRect() const {
  Texture2D* t = texture_.get();
  if (!t) return {0, 0, 1, 1};
  float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  // On a 128x64 texture, the rect (32, 0, 32, 64) becomes (0.25, 0, 0.25, 1).
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace platform
