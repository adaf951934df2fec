#pragma once
// Tyre marks as data: each wheel lays marks, a mark is a list of points on the ground. The
// renderer draws them; replays and scene changes clear them. Old marks are dropped first when
// the point budget is used up.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace platform {

struct SkidPoint {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 1, 0};
  float intensity = 1.0f;  // 0..1, how dark
};

// The wheel that lays a mark, as a handle (slot + generation): a wheel built later in the
// same object-table slot is another wheel and never continues the old one's mark.
struct SkidWheel {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  static SkidWheel Of(const Object& wheel) { return {wheel.slot(), wheel.generation()}; }
  bool operator==(const SkidWheel&) const = default;
};

struct SkidMark {
  SkidWheel wheel;
  std::vector<SkidPoint> points;
  bool open = true;  // the wheel is still laying it
};

class Skidmarks {
 public:
  // Extends the wheel's open mark (or starts one). Points closer than minSpacing to the last
  // one are skipped.
  static void Add(const Object& wheel, const Vector3& position, const Vector3& normal, float intensity);
  // The wheel stopped sliding (or is gone): its next point starts a new mark.
  static void End(const Object& wheel);
  static void ClearAll();

  static const std::vector<SkidMark>& marks();
  static std::vector<const SkidMark*> MarksOf(const Object& wheel);
  static std::size_t pointCount();
  // Bumped on every change; the renderer rebuilds its strips when it moves.
  static std::uint64_t version();

  static inline float minSpacing = 0.3f;
  static inline std::size_t maxPoints = 6000;
};

}  // namespace platform
