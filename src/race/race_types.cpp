/*
 * Turns enum values into labels by using each value as an index into a fixed table, so a table's
 * order has to follow its enum's numbering.
 */
#include "race/race_types.h"

namespace {
// N comes from the array itself, so the range check follows when a label is added.
template <std::size_t N>
const char* Pick(const char* const (&table)[N], int v) {
  return v >= 0 && v < static_cast<int>(N) ? table[v] : "";
}
}  // namespace

const char* DisplayText(CarOrigin v) {
  static const char* const t[] = {"任意", "英国", "德国", "意大利", "日本", "美国"};
  return Pick(t, static_cast<int>(v));
}
const char* DisplayText(Aspiration v) {
  static const char* const t[] = {"任意", "NA", "涡轮", "双涡轮", "增压"};
  return Pick(t, static_cast<int>(v));
}
const char* DisplayText(CarType v) {
  static const char* const t[] = {"任意", "前置后驱", "四驱", "混驱", "后驱", "四座四驱"};
  return Pick(t, static_cast<int>(v));
}
std::string EraDisplayText(int era) { return era < 0 ? "任意" : std::to_string(era); }
