#pragma once
// Numbers as the control settings write and read them: locale-free, "." for the decimal point.
#include <optional>
#include <string>
#include <string_view>

// The shortest text that reads back as the same float ("1.5", "2", "-0.25"); -0 is "0".
std::string FloatText(float v);
// The whole text as one finite number, blanks around it and a leading "+" allowed; nothing
// for anything else ("", "1.5x", "nan", "inf", "1e99").
std::optional<float> ParseFloatText(std::string_view text);
