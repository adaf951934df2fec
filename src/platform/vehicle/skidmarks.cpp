#include "platform/vehicle/skidmarks.h"

#include <algorithm>

#include "platform/statics.h"

namespace platform {

namespace {
struct State {
  std::vector<SkidMark> marks;
  std::size_t points = 0;
  std::uint64_t version = 0;
};
State& St() {
  static State s;
  return s;
}
}  // namespace

SA_STATIC_RESET(Skidmarks, [] { Skidmarks::ClearAll(); });

void Skidmarks::Add(std::uint32_t wheel, const Vector3& position, const Vector3& normal, float intensity) {
  State& s = St();
  SkidMark* mark = nullptr;
  for (auto it = s.marks.rbegin(); it != s.marks.rend(); ++it) {
    if (it->wheel == wheel && it->open) {
      mark = &*it;
      break;
    }
  }
  if (mark && !mark->points.empty() &&
      Vec3::SqrMagnitude(mark->points.back().position - position) < minSpacing * minSpacing)
    return;
  if (!mark) {
    s.marks.push_back({wheel, {}, true});
    mark = &s.marks.back();
  }
  mark->points.push_back({position, normal, std::clamp(intensity, 0.0f, 1.0f)});
  ++s.points;
  ++s.version;
  // Over budget: drop the oldest marks (never the one just extended).
  while (s.points > maxPoints && s.marks.size() > 1) {
    s.points -= s.marks.front().points.size();
    s.marks.erase(s.marks.begin());
  }
}

void Skidmarks::End(std::uint32_t wheel) {
  for (SkidMark& m : St().marks)
    if (m.wheel == wheel) m.open = false;
}

void Skidmarks::ClearAll() {
  State& s = St();
  s.marks.clear();
  s.points = 0;
  ++s.version;
}

const std::vector<SkidMark>& Skidmarks::marks() { return St().marks; }
std::vector<const SkidMark*> Skidmarks::MarksOf(std::uint32_t wheel) {
  std::vector<const SkidMark*> out;
  for (const SkidMark& m : St().marks)
    if (m.wheel == wheel) out.push_back(&m);
  return out;
}
std::size_t Skidmarks::pointCount() { return St().points; }
std::uint64_t Skidmarks::version() { return St().version; }

}  // namespace platform
