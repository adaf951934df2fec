#include "platform/local_time.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/statics.h"
#include "platform/time.h"

namespace platform {

namespace {

struct Override {
  bool set = false;
  std::int64_t instant = 0;  // the real moment the clock was set to, in Unix ticks
  double realAtSet = 0;      // the engine's real time then
};
Override& O() {
  static Override o;
  return o;
}
SA_STATIC_RESET(LocalTime, [] { O() = {}; });

// Days between 0001-01-01 and the given proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // 306 days from 0000-03-01 to 0001-01-01
}

// The inverse: days since 0001-01-01 to a date.
void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
  z += 306;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

constexpr std::int64_t kTicksPerSecond = LocalTime::kTicksPerSecond;
constexpr std::int64_t kSecondsPerDay = 86'400;
// Seconds from 0001-01-01 00:00 to 1970-01-01 00:00.
constexpr std::int64_t kUnixEpochSeconds = DaysFromCivil(1970, 1, 1) * kSecondsPerDay;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return a % b < 0 ? q - 1 : q;
}

// The wall-clock second (since 0001-01-01 local) the system's time zone shows at a Unix second.
std::optional<std::int64_t> WallSecondAt(std::int64_t unixSeconds) {
  const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return std::nullopt;
  CivilTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return LocalTime::ToTicks(t) / kTicksPerSecond;
}

// How far the wall clock is ahead of UTC at a Unix second (0 where the system cannot say).
std::int64_t OffsetAt(std::int64_t unixSeconds) {
  const std::optional<std::int64_t> wall = WallSecondAt(unixSeconds);
  return wall ? *wall - kUnixEpochSeconds - unixSeconds : 0;
}

struct RealSecond {
  std::int64_t unixSeconds = 0;
  bool shown = true;  // false: the clock skips this wall second
};

// The real second a wall second stands for. The offsets a day either side bracket any clock
// change near it: a second shown under both is shown twice and the first showing counts; a
// second shown under neither is skipped and stands for the instant the clock jumps. Either way a
// later wall second is never an earlier real one.
RealSecond RealSecondOf(std::int64_t wallSecond) {
  const std::int64_t asUtc = wallSecond - kUnixEpochSeconds;
  const std::int64_t offsets[] = {OffsetAt(asUtc - kSecondsPerDay), OffsetAt(asUtc + kSecondsPerDay)};
  std::optional<std::int64_t> first;
  for (std::int64_t offset : offsets) {
    const std::int64_t candidate = asUtc - offset;
    if (OffsetAt(candidate) == offset && (!first || candidate < *first)) first = candidate;
  }
  if (first) return {*first, true};
  // In the gap: find the first real second after the jump between the two readings.
  std::int64_t lo = std::min(asUtc - offsets[0], asUtc - offsets[1]);
  std::int64_t hi = std::max(asUtc - offsets[0], asUtc - offsets[1]);
  const std::int64_t offsetBefore = OffsetAt(lo);
  if (OffsetAt(hi) == offsetBefore) return {hi, false};
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (OffsetAt(mid) == offsetBefore)
      lo = mid;
    else
      hi = mid;
  }
  return {hi, false};
}

// Real moments are kept as Unix ticks: 100 ns since 1970-01-01 00:00 UTC.
std::int64_t InstantOf(std::int64_t wallTicks) {
  const std::int64_t wallSecond = FloorDiv(wallTicks, kTicksPerSecond);
  const RealSecond real = RealSecondOf(wallSecond);
  // A skipped moment is the jump itself, whatever its fraction of a second.
  const std::int64_t fraction = real.shown ? wallTicks - wallSecond * kTicksPerSecond : 0;
  return real.unixSeconds * kTicksPerSecond + fraction;
}

// What the wall clock reads at a real moment (0 where the system cannot say).
std::int64_t WallTicksOf(std::int64_t instant) {
  const std::int64_t unixSecond = FloorDiv(instant, kTicksPerSecond);
  const std::optional<std::int64_t> wall = WallSecondAt(unixSecond);
  if (!wall) return 0;
  return *wall * kTicksPerSecond + (instant - unixSecond * kTicksPerSecond);
}

std::int64_t SystemInstant() {
  const auto now = std::chrono::system_clock::now();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  return static_cast<std::int64_t>(micros) * 10;
}

std::int64_t NowInstant() {
  const Override& o = O();
  if (!o.set) return SystemInstant();
  const double elapsed = Time::realtimeSinceStartupAsDouble() - o.realAtSet;
  return o.instant + static_cast<std::int64_t>(elapsed * kTicksPerSecond);
}

}  // namespace

int CivilTime::dayOfWeek() const {
  const std::int64_t days = DaysFromCivil(year, month, day);
  // 0001-01-01 was a Monday.
  return static_cast<int>(((days % 7) + 8) % 7);
}

std::int64_t LocalTime::FromUnixSeconds(std::int64_t unixSeconds) {
  const std::optional<std::int64_t> wall = WallSecondAt(unixSeconds);
  return wall ? *wall * kTicksPerSecond : 0;
}

std::int64_t LocalTime::ToTicks(const CivilTime& t) {
  // Normalise the month first so the day count can carry the rest.
  std::int64_t y = t.year;
  int m0 = t.month - 1;
  y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  m0 = ((m0 % 12) + 12) % 12;
  const std::int64_t days = DaysFromCivil(y, m0 + 1, 1) + (t.day - 1);
  const std::int64_t seconds = days * 86'400 + static_cast<std::int64_t>(t.hour) * 3600 +
                               static_cast<std::int64_t>(t.minute) * 60 + t.second;
  return seconds * kTicksPerSecond;
}

CivilTime LocalTime::ToCivil(std::int64_t ticks) {
  std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = ticks % kTicksPerDay;
  if (rest < 0) {
    rest += kTicksPerDay;
    --days;
  }
  CivilTime t;
  std::int64_t y;
  CivilFromDays(days, y, t.month, t.day);
  t.year = static_cast<int>(y);
  const std::int64_t secs = rest / kTicksPerSecond;
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

std::int64_t LocalTime::StartOfDay(std::int64_t ticks) {
  std::int64_t r = ticks % kTicksPerDay;
  if (r < 0) r += kTicksPerDay;
  return ticks - r;
}

std::int64_t LocalTime::NowTicks() { return WallTicksOf(NowInstant()); }

void LocalTime::Set(std::int64_t ticks) {
  tzset();  // the zone as the environment names it now
  O() = {true, InstantOf(ticks), Time::realtimeSinceStartupAsDouble()};
}
void LocalTime::Reset() { O() = {}; }
bool LocalTime::overridden() { return O().set; }

std::int64_t LocalTime::RealSpan(std::int64_t fromTicks, std::int64_t toTicks) {
  return InstantOf(toTicks) - InstantOf(fromTicks);
}

std::int64_t LocalTime::AddReal(std::int64_t ticks, std::int64_t realTicks) {
  return WallTicksOf(InstantOf(ticks) + realTicks);
}

std::int64_t LocalTime::RealUntil(std::int64_t ticks) { return InstantOf(ticks) - NowInstant(); }

std::int64_t LocalTime::AfterReal(std::int64_t realTicks) { return WallTicksOf(NowInstant() + realTicks); }

std::optional<std::int64_t> LocalTime::Parse(const std::string& text) {
  CivilTime t;
  char sep = 0;
  int consumed = 0;
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n:%2d%n", &t.year, &t.month, &t.day, &sep, &t.hour,
                            &t.minute, &consumed, &t.second, &consumed);
  if (n < 6 || (sep != 'T' && sep != ' ') || consumed != static_cast<int>(text.size())) return std::nullopt;
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
      t.hour < 0 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return std::nullopt;
  return ToTicks(t);
}

std::optional<std::int64_t> LocalTime::ParseTicks(const std::string& text) {
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < 0) return std::nullopt;
  return v;
}

std::string LocalTime::SpanText(std::int64_t ticks) {
  const std::int64_t secs = ticks > 0 ? ticks / kTicksPerSecond : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(secs / 3600),
                static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
  return buf;
}

std::string LocalTime::IsoText(std::int64_t ticks) {
  const CivilTime t = ToCivil(ticks);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace platform
