/*
 * Provides a small value type for 2D areas that stores one corner and a size and derives the far
 * edges on demand, so changing x or y moves the area without resizing it.
 */
#pragma once
// An axis-aligned rectangle: position of the lower-left corner and size.
#include <algorithm>

#include "platform/math.h"

namespace platform {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect MinMax(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // All four edges count as inside, so a point on a shared border is in both neighbours.
  bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  // Strict comparisons: areas that only share an edge do not overlap.
  bool Overlaps(const Rect& o) const {
    return o.x < xMax() && o.xMax() > x && o.y < yMax() && o.yMax() > y;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform
