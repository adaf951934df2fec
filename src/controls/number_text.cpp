/*
 * Both directions go through the charconv functions, which ignore the process locale, so text
 * written by one reads back unchanged through the other.
 */
#include "controls/number_text.h"

#include <charconv>
#include <cmath>

std::string FloatText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v + 0.0f);  // adding zero turns -0 into 0
  return std::string(buf, r.ptr);
}

std::optional<float> ParseFloatText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (text.front() == '+') text.remove_prefix(1);
  float v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end pointer must reach the end of the text: "1.5x" yields 1.5 but stops early.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}
