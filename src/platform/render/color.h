/*
 * A small colour value type whose operations return new colours. Arithmetic works per channel,
 * alpha included, and does not clamp, so sums and intensities may leave the 0 to 1 range.
 */
#pragma once
// Linear RGBA colour with float channels in [0, 1] (the game's colour literals).
#include <algorithm>
#include <cstdint>

#include "platform/math.h"

namespace platform {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // From 8-bit channels (0xRRGGBB and an alpha byte).
  static constexpr Color FromRgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
    // Each byte is shifted down, masked and divided by 255: 0xFF8000 gives red 1, green 128/255
    // (about 0.502) and blue 0.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha / 255.0f};
  }

  static Color Lerp(const Color& x, const Color& y, float t) {
    // A t outside 0 to 1 yields an end colour instead of extrapolating.
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  // Channels compare exactly, so colours that differ by a rounding error are unequal.
  bool operator==(const Color&) const = default;
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Vector4 ToVector4() const { return {r, g, b, a}; }
};

}  // namespace platform
