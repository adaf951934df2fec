#pragma once
// Runs a test in a time zone of its choice: sets `TZ` and re-reads it, then puts back what was
// there. A POSIX rule such as kCentralEurope needs no zone database on the machine.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace slipangle_test {

// Central European time: summer time from the last Sunday of March 02:00 (to 03:00) to the last
// Sunday of October 03:00 (back to 02:00).
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kUtc = "UTC0";

class TimeZoneGuard {
 public:
  explicit TimeZoneGuard(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZoneGuard() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TimeZoneGuard(const TimeZoneGuard&) = delete;
  TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace slipangle_test
