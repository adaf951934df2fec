/*
 * Pins upper-casing and placeholder filling with two tables, where text that can't be converted or
 * filled is expected to come through unchanged.
 */
#include <gtest/gtest.h>

#include "core/text_format.h"

TEST(TextFormat, UpperCaseOfEveryScriptTheGameShips) {
  // A lone 0xFF and a three-byte sequence cut after two bytes must keep their bytes.
  std::pair<const char*, const char*> cases[] = {
      {"garage", "GARAGE"},
      {"crédits : {0}", "CRÉDITS : {0}"},
      {"schließen über", "SCHLIEßEN ÜBER"},  // ß has no single upper-case letter
      {"загрузка ёж", "ЗАГРУЗКА ЁЖ"},
      {"αβγ ς", "ΑΒΓ ς"},
      {"łódź", "ŁÓDŹ"},
      {"加载中 ガレージ 차고 โรงรถ", "加载中 ガレージ 차고 โรงรถ"},
      {"bad \xFF byte", "BAD \xFF BYTE"},
      {"cut \xE6\xBC", "CUT \xE6\xBC"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(ToUpperText(in), out) << in;
}

// Doubled braces give literal ones, so {{0}} comes out as {0} and is not filled in.
TEST(TextFormat, Placeholders) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {"{0} of {1}", {"1", "3"}, "1 of 3"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"{0} and {0}", {"x"}, "x and x"},
      {"{0} {1}", {"only"}, "only {1}"},  // no argument: left as written
      {"{{0}} {0}", {"v"}, "{0} v"},
      {"{x} {", {"v"}, "{x} {"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatText(c.format, c.args), c.out) << c.format;
}
