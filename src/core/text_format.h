#pragma once
// Small text helpers for labels: "{0}"/"{1}" placeholders and upper-casing of UTF-8 text.
#include <string>
#include <vector>

// Replaces {0}, {1}, ... by the arguments; "{{" and "}}" give braces. A placeholder without an
// argument stays as written.
std::string FormatText(const std::string& format, const std::vector<std::string>& args);
// Digits in groups of three with spaces between: 1234567 -> "1 234 567", -1500 -> "-1 500".
std::string GroupThousands(long long value);
// Upper-cases Latin, Greek and Cyrillic letters; everything else (CJK, Thai) is unchanged.
std::string ToUpperText(const std::string& utf8);
