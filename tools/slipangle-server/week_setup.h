#pragma once
// The week's online race as the service hands it out: read from the JSON file the service is
// started with. docs/online-protocol.md describes the file.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace slipserver {

struct WeekSetup {
  std::optional<int> track;  // the track id of the week; none: the week number of the day
  std::string bonus;         // the prize text ("CarID_17"), "" none
  int prizePlaces = 1;       // the first places of the top list whose entries carry the bonus
  std::string raceText;      // the race definition, compact JSON, as the game reads it
};

// False with `error` (naming the member) when the text is not a week setup the game can race.
bool ParseWeekSetup(std::string_view text, WeekSetup& setup, std::string& error);
bool ReadWeekSetupFile(const std::string& path, WeekSetup& setup, std::string& error);

// Weeks run from Monday to Monday; the week of Monday 11 December 2017 is week 1, as the game
// counts them.
int WeekNumber(std::chrono::year_month_day day);
// The track id of the week that `now` falls in (local time), unless the setup names one.
int CurrentTrack(const WeekSetup& setup, std::chrono::system_clock::time_point now);

}  // namespace slipserver
