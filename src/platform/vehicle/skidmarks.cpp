/*
 * Keeps the tyre marks of all wheels in one process-wide list, in the order the marks were
 * started. Adding a point extends the wheel's open mark or starts one, then trims from the front
 * of the list. The running point total must change together with the list, because trimming relies
 * on it.
 */
#include "platform/vehicle/skidmarks.h"

#include <algorithm>

#include "platform/statics.h"

namespace platform {

namespace {
struct MarkStore {
  std::vector<SkidMark> marks;
  std::size_t points = 0;
  std::uint64_t version = 0;
};
MarkStore& Store() {
  static MarkStore s;
  return s;
}
}  // namespace

SA_STATIC_RESET(Skidmarks, [] { Skidmarks::ClearAll(); });

void Skidmarks::Add(const Object& wheel, const Vector3& position, const Vector3& normal, float intensity) {
  MarkStore& s = Store();
  const SkidWheel key = SkidWheel::Of(wheel);
  SkidMark* mark = nullptr;
  // Searched from the newest end, where an open mark is most likely to be.
  for (auto it = s.marks.rbegin(); it != s.marks.rend(); ++it) {
    if (it->wheel == key && it->open) {
      mark = &*it;
      break;
    }
  }
  if (mark && !mark->points.empty() &&
      Vec3::SqrMagnitude(mark->points.back().position - position) < minSpacing * minSpacing)
    return;
  if (!mark) {
    s.marks.push_back({key, {}, true});
    mark = &s.marks.back();
  }
  mark->points.push_back({position, normal, std::clamp(intensity, 0.0f, 1.0f)});
  ++s.points;
  ++s.version;
  // Over budget: drop the oldest marks (never the one just extended).
  while (s.points > maxPoints && s.marks.size() > 1) {
    // Subtract before erasing, while the size can still be read. Erasing shifts the list, so
    // `mark` must not be used after this.
    s.points -= s.marks.front().points.size();
    s.marks.erase(s.marks.begin());
  }
}

void Skidmarks::End(const Object& wheel) {
  const SkidWheel key = SkidWheel::Of(wheel);
  for (SkidMark& m : Store().marks)
    if (m.wheel == key) m.open = false;
}

void Skidmarks::ClearAll() {
  MarkStore& s = Store();
  s.marks.clear();
  s.points = 0;
  ++s.version;
}

const std::vector<SkidMark>& Skidmarks::marks() { return Store().marks; }
// The pointers lead into the live list: a later Add or ClearAll can invalidate them, so use them
// at once.
std::vector<const SkidMark*> Skidmarks::MarksOf(const Object& wheel) {
  const SkidWheel key = SkidWheel::Of(wheel);
  std::vector<const SkidMark*> out;
  for (const SkidMark& m : Store().marks)
    if (m.wheel == key) out.push_back(&m);
  return out;
}
std::size_t Skidmarks::pointCount() { return Store().points; }
std::uint64_t Skidmarks::version() { return Store().version; }

}  // namespace platform
