// The game's local clock in a time zone with summer time: the set clock running across the
// changes, real time between wall moments, and UTC where wall and real time agree.
#include <gtest/gtest.h>

#include "platform/local_time.h"
#include "support/engine_fixture.h"
#include "support/time_zone_guard.h"

using namespace platform;
using slipangle_test::kCentralEurope;
using slipangle_test::kUtc;
using slipangle_test::TimeZoneGuard;

namespace {

constexpr std::int64_t kSecond = LocalTime::kTicksPerSecond;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;

std::int64_t At(const char* iso) {
  std::optional<std::int64_t> t = LocalTime::Parse(iso);
  EXPECT_TRUE(t) << iso;
  return t.value_or(0);
}

class LocalTimeTest : public slipangle_test::EngineTest {
 protected:
  void TearDown() override {
    LocalTime::Reset();
    EngineTest::TearDown();
  }
};

// In 2027 the clock goes forward on 28 March (02:00 -> 03:00) and back on 31 October
// (03:00 -> 02:00).
TEST_F(LocalTimeTest, TheSetClockRunsOnAcrossTheChanges) {
  struct Case {
    const char* zone;
    const char* set;
    double realSeconds;
    const char* reads;
  };
  const Case cases[] = {
      {kCentralEurope, "2027-03-28T01:59:30", 60, "2027-03-28T03:00:30"},
      {kCentralEurope, "2027-10-31T02:59:30", 60, "2027-10-31T02:00:30"},  // the hour again
      {kCentralEurope, "2027-10-31T02:59:30", 3660, "2027-10-31T03:00:30"},
      {kCentralEurope, "2027-06-01T23:59:30", 60, "2027-06-02T00:00:30"},
      {kUtc, "2027-03-28T01:59:30", 60, "2027-03-28T02:00:30"},
      {kUtc, "2027-10-31T02:59:30", 3660, "2027-10-31T04:00:30"},
      // Set inside the skipped hour: the clock starts at the jump.
      {kCentralEurope, "2027-03-28T02:30:00", 0, "2027-03-28T03:00:00"},
      {kCentralEurope, "2027-03-28T02:30:00", 90, "2027-03-28T03:01:30"},
      // Set inside the repeated hour: its first showing, so an hour on it shows again.
      {kCentralEurope, "2027-10-31T02:30:00", 3600, "2027-10-31T02:30:00"},
  };
  frameTime = 30;
  for (const Case& c : cases) {
    TimeZoneGuard zone(c.zone);
    LocalTime::Set(At(c.set));
    StepSeconds(c.realSeconds);
    EXPECT_EQ(LocalTime::IsoText(LocalTime::NowTicks()), c.reads) << c.zone << " " << c.set << " +" << c.realSeconds;
  }
}

TEST_F(LocalTimeTest, RealSpanBetweenWallMoments) {
  struct Case {
    const char* zone;
    const char* from;
    const char* to;
    std::int64_t span;
  };
  const Case cases[] = {
      // Saturday noon to Monday 00:00 of the change weeks.
      {kCentralEurope, "2027-03-27T12:00:00", "2027-03-29T00:00:00", 35 * kHour},
      {kCentralEurope, "2027-10-30T12:00:00", "2027-11-01T00:00:00", 37 * kHour},
      {kCentralEurope, "2027-06-05T12:00:00", "2027-06-07T00:00:00", 36 * kHour},
      {kUtc, "2027-03-27T12:00:00", "2027-03-29T00:00:00", 36 * kHour},
      {kUtc, "2027-10-30T12:00:00", "2027-11-01T00:00:00", 36 * kHour},
      {kCentralEurope, "2027-03-29T00:00:00", "2027-03-27T12:00:00", -35 * kHour},
      {kCentralEurope, "2027-03-28T01:59:00", "2027-03-28T03:00:00", kMinute},
      // Into and through the skipped hour: every moment of it is the jump itself.
      {kCentralEurope, "2027-03-28T01:00:00", "2027-03-28T02:30:00", kHour},
      {kCentralEurope, "2027-03-28T02:10:00", "2027-03-28T02:50:00", 0},
      {kCentralEurope, "2027-03-28T02:30:00", "2027-03-28T03:00:00", 0},
      // From the repeated hour's first showing.
      {kCentralEurope, "2027-10-31T02:30:00", "2027-10-31T03:00:00", 90 * kMinute},
      {kCentralEurope, "2027-10-31T01:59:00", "2027-10-31T02:00:00", kMinute},
  };
  for (const Case& c : cases) {
    TimeZoneGuard zone(c.zone);
    EXPECT_EQ(LocalTime::RealSpan(At(c.from), At(c.to)), c.span) << c.zone << " " << c.from << " " << c.to;
  }
}

TEST_F(LocalTimeTest, AddingRealTimeToAWallMomentKeepsTheFraction) {
  struct Case {
    const char* zone;
    std::int64_t from;
    std::int64_t real;
    std::int64_t reads;
  };
  const std::int64_t half = kSecond / 2;
  const Case cases[] = {
      {kCentralEurope, At("2027-03-27T12:00:00"), 35 * kHour, At("2027-03-29T00:00:00")},
      {kCentralEurope, At("2027-03-28T01:59:59") + half, kSecond, At("2027-03-28T03:00:00") + half},
      {kCentralEurope, At("2027-10-31T02:59:59") + half, kSecond, At("2027-10-31T02:00:00") + half},
      {kCentralEurope, At("2027-03-28T02:30:00") + half, 0, At("2027-03-28T03:00:00")},  // skipped: the jump
      {kUtc, At("2027-03-28T01:59:59") + half, kSecond, At("2027-03-28T02:00:00") + half},
  };
  for (const Case& c : cases) {
    TimeZoneGuard zone(c.zone);
    EXPECT_EQ(LocalTime::AddReal(c.from, c.real), c.reads) << c.zone << " " << LocalTime::IsoText(c.from);
  }
  // A real span and its addition undo each other.
  TimeZoneGuard zone(kCentralEurope);
  const std::int64_t from = At("2027-10-30T12:00:00") + 1234;
  const std::int64_t to = At("2027-11-01T00:00:00") + 5678;
  EXPECT_EQ(LocalTime::AddReal(from, LocalTime::RealSpan(from, to)), to);
}

// Minute by minute through both change nights: a later wall moment is never earlier in real
// time, and only the skipped hour makes a minute last nothing.
TEST_F(LocalTimeTest, RealTimeNeverRunsBackwardsThroughAChangeNight) {
  TimeZoneGuard zone(kCentralEurope);
  struct Night {
    const char* start;
    int emptyMinutes;
  };
  for (const Night& night : {Night{"2027-03-28T00:00:00", 60}, Night{"2027-10-31T00:00:00", 0}}) {
    const std::int64_t start = At(night.start);
    int emptyMinutes = 0;
    for (std::int64_t t = start; t < start + 6 * kHour; t += kMinute) {
      const std::int64_t span = LocalTime::RealSpan(t, t + kMinute);
      ASSERT_GE(span, 0) << LocalTime::IsoText(t);
      emptyMinutes += span == 0;
    }
    EXPECT_EQ(emptyMinutes, night.emptyMinutes) << night.start;
  }
}

TEST_F(LocalTimeTest, RealTimeFromNowReadsTheRealClockEvenInTheRepeatedHour) {
  TimeZoneGuard zone(kCentralEurope);
  LocalTime::Set(At("2027-03-27T12:00:00"));
  EXPECT_EQ(LocalTime::RealUntil(At("2027-03-29T00:00:00")), 35 * kHour);
  EXPECT_EQ(LocalTime::AfterReal(35 * kHour), At("2027-03-29T00:00:00"));

  // At 02:30 the second time round, 03:00 is half an hour away, not the hour and a half it is
  // from the first 02:30.
  LocalTime::Set(At("2027-10-31T02:30:00"));
  frameTime = 60;
  StepSeconds(3600);
  ASSERT_EQ(LocalTime::IsoText(LocalTime::NowTicks()), "2027-10-31T02:30:00");
  EXPECT_EQ(LocalTime::RealUntil(At("2027-10-31T03:00:00")), 30 * kMinute);
  EXPECT_EQ(LocalTime::AfterReal(30 * kMinute), At("2027-10-31T03:00:00"));
}

TEST_F(LocalTimeTest, UnixSecondsInTheZone) {
  struct Case {
    const char* zone;
    std::int64_t unixSeconds;
    const char* reads;
  };
  const Case cases[] = {
      {kUtc, 0, "1970-01-01T00:00:00"},
      {kCentralEurope, 0, "1970-01-01T01:00:00"},
      {kCentralEurope, 1'814'400'000, "2027-07-01T02:00:00"},  // summer: two hours ahead
  };
  for (const Case& c : cases) {
    TimeZoneGuard zone(c.zone);
    EXPECT_EQ(LocalTime::IsoText(LocalTime::FromUnixSeconds(c.unixSeconds)), c.reads) << c.zone;
  }
}

}  // namespace
