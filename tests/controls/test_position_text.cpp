// The text form of a saved control position: "x,y,z" written with the shortest numbers that
// read back the same, read back strictly (three finite numbers or nothing).
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/drive_controls.h"
#include "platform/log.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Checks the conversion between a control's position and its saved text in both directions: what
// is written, that it reads back unchanged, and which texts are refused. ParsePosition answers a
// bad text with an empty optional, while StrToVector turns it into the zero vector and logs a
// warning. The fixture collects those warnings from the log for as long as a test runs, and takes
// its handler off before the engine is torn down.
class PositionTextTest : public slipangle_test::EngineTest {
 protected:
  std::vector<std::string> warnings;
  void SetUp() override {
    EngineTest::SetUp();
    Log::messageReceived().Add(this, [this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Warning) warnings.push_back(m);
    });
  }
  void TearDown() override {
    Log::messageReceived().RemoveAll(this);
    EngineTest::TearDown();
  }
};

TEST_F(PositionTextTest, WritesTheShortestNumbersWithAPointWhateverTheLocale) {
  struct Case {
    Vector3 v;
    const char* text;
  } cases[] = {
      {{1.5f, 2, 0}, "1.5,2,0"},
      {{-0.0f, 0, -0.0f}, "0,0,0"},
      {{0.1f, -7.25f, 1280}, "0.1,-7.25,1280"},
      {{123456.5f, 1e-3f, 3}, "123456.5,0.001,3"},
  };
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where it exists, a decimal comma would break the format
  for (const Case& c : cases) EXPECT_EQ(DriveControls::VectorToStr(c.v), c.text);
  // The locale belongs to the whole process, so it is put back for whatever runs next.
  std::setlocale(LC_NUMERIC, "C");
}

TEST_F(PositionTextTest, EveryFloatReadsBackAsItself) {
  // Values that short decimals tend to spoil: a third has no finite decimal form, -16777217 is
  // rounded to -16777216 as a float, and the last is the next float after 1.
  const float awkward[] = {0.1f, 1.0f / 3.0f, 2.5e-7f, 1e30f, -16777217.0f, std::nextafter(1.0f, 2.0f)};
  for (float f : awkward) {
    const Vector3 v(f, -f, f * 0.5f);
    std::optional<Vector3> back = DriveControls::ParsePosition(DriveControls::VectorToStr(v));
    ASSERT_TRUE(back) << f;
    EXPECT_EQ(*back, v) << DriveControls::VectorToStr(v);
  }
}

TEST_F(PositionTextTest, OnlyThreeFiniteNumbersArePositions) {
  const std::vector<std::pair<std::string, std::optional<Vector3>>> cases = {
      {"1.5,2,0", Vector3(1.5f, 2, 0)},
      {" 1.5 , 2 ,0 ", Vector3(1.5f, 2, 0)},  // blanks around the numbers
      {"+1,-2,3e2", Vector3(1, -2, 300)},
      {"", std::nullopt},
      {"1,2", std::nullopt},
      {"1,2,3,4", std::nullopt},
      {"1,,3", std::nullopt},
      {"a,b,c", std::nullopt},
      {"1;2;3", std::nullopt},
      {"1,2,3x", std::nullopt},
      {"1,5,2,0", std::nullopt},  // a decimal comma
      {"nan,0,0", std::nullopt},
      {"0,inf,0", std::nullopt},
      {"0,0,-infinity", std::nullopt},
      {"1e99,0,0", std::nullopt},  // beyond a float
      {"0x10,0,0", std::nullopt},
      {"(1.5, 2, 0)", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    std::optional<Vector3> got = DriveControls::ParsePosition(text);
    EXPECT_EQ(got.has_value(), expected.has_value()) << '"' << text << '"';
    // The values are compared only when both exist, since reading an empty optional is undefined.
    if (got && expected) {
      EXPECT_EQ(*got, *expected) << '"' << text << '"';
    }
  }
}

TEST_F(PositionTextTest, StrToVectorReadsEmptyAsZeroAndSaysWhenATextIsNoPosition) {
  EXPECT_EQ(DriveControls::StrToVector("1.5,2,0"), Vector3(1.5f, 2, 0));
  EXPECT_EQ(DriveControls::StrToVector(""), Vector3(0));
  EXPECT_TRUE(warnings.empty()) << "an empty text is the zero vector, nothing wrong";
  EXPECT_EQ(DriveControls::StrToVector("1.5,2,nan"), Vector3(0));
  // The list has grown over all three calls, so a size of one means that only the last text was
  // complained about. It also guards the access to the first entry below.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("1.5,2,nan"), std::string::npos) << warnings[0];
}

}  // namespace
