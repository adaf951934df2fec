#pragma once
// The player's local date and time, as the game stores points in time: ticks of 100 ns since
// 0001-01-01 00:00 of the local wall clock, written as decimal text ("0": none).
//
// One clock for every component that reads the date: tests and `--now` set it, after which it
// runs on from there with the engine's real time (so a fixed-step test moves it frame by frame).
// It follows the system's time zone (`TZ` honoured), clock changes included: set to 01:59:30 on
// the night the clock goes forward, a real minute later it reads 03:00:30.
//
// Wall ticks are not real time: a wall day across a clock change lasts 23 or 25 hours. How long
// until a moment, or the moment some hours from now, goes through RealSpan / RealUntil /
// AddReal / AfterReal; calendar rules (days, weeks, midnight) stay on the wall ticks.
// A wall moment the clock skips (the lost hour in spring) stands for the instant of the jump; one
// it shows twice (the repeated hour in autumn) for its first showing. So real time never runs
// backwards between a wall moment and a later one.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct CivilTime {
  int year = 1, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
  int dayOfWeek() const;  // 0 Sunday .. 6 Saturday
};

class LocalTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

  static std::int64_t NowTicks();
  static CivilTime Now() { return ToCivil(NowTicks()); }
  // From now on the clock reads `ticks` and runs on with real time; Reset goes back to the
  // system clock.
  static void Set(std::int64_t ticks);
  static void Reset();
  static bool overridden();

  // Real time between two wall moments, as ticks (the plain difference unless a clock change
  // lies between; sub-second parts kept).
  static std::int64_t RealSpan(std::int64_t fromTicks, std::int64_t toTicks);
  // The wall moment `realTicks` of real time after the wall moment `ticks`.
  static std::int64_t AddReal(std::int64_t ticks, std::int64_t realTicks);
  // Real time from now to the wall moment `ticks` (negative once it has passed).
  static std::int64_t RealUntil(std::int64_t ticks);
  // The wall moment `realTicks` of real time from now.
  static std::int64_t AfterReal(std::int64_t realTicks);

  // The local ticks of a moment given in seconds since 1970-01-01 00:00 UTC (0 when the system
  // cannot convert it).
  static std::int64_t FromUnixSeconds(std::int64_t unixSeconds);
  static std::int64_t ToTicks(const CivilTime& t);  // fields out of range are carried over
  static CivilTime ToCivil(std::int64_t ticks);
  static std::int64_t StartOfDay(std::int64_t ticks);
  // "2026-12-31T23:59:00" (seconds optional, a space instead of the T allowed); nothing for
  // anything else, an impossible date included.
  static std::optional<std::int64_t> Parse(const std::string& text);
  // The moment as Parse reads it: "2026-12-31T23:59:00".
  static std::string IsoText(std::int64_t ticks);
  // Decimal tick text as stored; nothing when it is not a whole non-negative number.
  static std::optional<std::int64_t> ParseTicks(const std::string& text);
  // A span of time as "hh:mm:ss" (whole seconds, rounded down; never negative; hours past a
  // day keep counting: "26:00:00").
  static std::string SpanText(std::int64_t ticks);
};

}  // namespace platform
