/*
 * Turns the JSON text of a week into a WeekSetup and works out which track id is current.
 * ReadWeekSetupFile loads the text and ParseWeekSetup checks it member by member, stopping at the
 * first problem with a message that names the member. The race itself is only checked, then kept
 * as JSON text. CurrentTrack later uses the track named in the setup or falls back on WeekNumber
 * for the local date.
 */
#include "week_setup.h"

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>

namespace slipserver {

namespace {

using nlohmann::ordered_json;

// A JSON member and the smallest and largest value it may have, both inclusive.
struct IntRange {
  const char* name;
  int min, max;
};

// The members the game copies from the week's race, with the values it understands.
constexpr IntRange kRaceInts[] = {
    {"OriginFilter", 0, 5}, {"AspirationFilter", 0, 4}, {"CarTypeFilter", 0, 5}, {"CarEraFilter", -1, 1000000}};
// The limits are stored as int, so 2147483647 is the highest one this table can express.
constexpr IntRange kLevelInts[] = {{"Type", 0, 2},
                                   {"Score", 0, 2147483647},
                                   {"TimeSeconds", 0, 86400},
                                   {"Laps", 0, 1000},
                                   {"Credits", 0, 2147483647},
                                   {"SecretCarId", -1, 1000000},
                                   {"SecretWheelId", -1, 1000000}};

// Members that are absent pass. The type is tested before the value is read, because get throws on
// a text; 5.0 is refused as well, since it parses as a floating-point number. `where` is the
// prefix for the message, as in "race.Complicacy[1].Laps must be a whole number from 0 to 1000".
bool CheckInts(const ordered_json& object, std::span<const IntRange> ranges, const std::string& where,
               std::string& error) {
  for (const IntRange& r : ranges) {
    auto it = object.find(r.name);
    if (it == object.end()) continue;
    if (!it->is_number_integer() || it->get<long long>() < r.min || it->get<long long>() > r.max) {
      error = where + r.name + " must be a whole number from " + std::to_string(r.min) + " to " + std::to_string(r.max);
      return false;
    }
  }
  return true;
}

// Members not mentioned here are not checked and still reach raceText.
bool CheckRace(const ordered_json& race, std::string& error) {
  if (!race.is_object()) return error = "race must be an object", false;
  auto scene = race.find("SceneName");
  if (scene == race.end() || !scene->is_string() || scene->get<std::string>().empty())
    return error = "race.SceneName must be the name of a track scene", false;
  if (!CheckInts(race, kRaceInts, "race.", error)) return false;
  // Optional, and an empty list passes.
  if (auto ids = race.find("CarIdFilters"); ids != race.end()) {
    if (!ids->is_array()) return error = "race.CarIdFilters must be a list of car numbers", false;
    for (const auto& id : *ids)
      if (!id.is_number_integer() || id.get<long long>() < 0)
        return error = "race.CarIdFilters must be a list of car numbers", false;
  }
  auto levels = race.find("Complicacy");
  if (levels == race.end() || !levels->is_array() || levels->empty() || levels->size() > 3)
    return error = "race.Complicacy must list one to three levels", false;
  for (std::size_t i = 0; i < levels->size(); ++i) {
    const auto& level = (*levels)[i];
    std::string where = "race.Complicacy[" + std::to_string(i) + "].";
    // Cuts the trailing dot, so the message reads "race.Complicacy[0] must be an object".
    if (!level.is_object()) return error = where.substr(0, where.size() - 1) + " must be an object", false;
    if (!CheckInts(level, kLevelInts, where, error)) return false;
    // Optional and allowed to be empty, unlike the SceneName of the race.
    if (auto s = level.find("SceneName"); s != level.end() && !s->is_string())
      return error = where + "SceneName must be a text", false;
  }
  return true;
}

// The game reads the car number from the seventh character on: "CarID", one separator, digits.
bool IsBonus(const std::string& bonus) {
  if (bonus.empty()) return true;
  // Seven characters are the prefix, the separator and at least one digit, so "CarID_" is refused.
  // The separator at index 5 may be any character: "CarID-17" passes like "CarID_17".
  if (bonus.size() < 7 || bonus.compare(0, 5, "CarID") != 0) return false;
  for (std::size_t i = 6; i < bonus.size(); ++i)
    if (bonus[i] < '0' || bonus[i] > '9') return false;
  return true;
}

}  // namespace

bool ParseWeekSetup(std::string_view text, WeekSetup& setup, std::string& error) {
  // The false turns exceptions off; broken JSON comes back as a discarded value instead.
  ordered_json root = ordered_json::parse(text, nullptr, false);
  if (root.is_discarded()) return error = "not JSON", false;
  if (!root.is_object()) return error = "the file must hold one JSON object", false;
  // Filled on the side and moved into `setup` at the very end, so a failed parse leaves the
  // caller's setup as it was.
  WeekSetup out;
  // A null track is the same as none; for the bonus and the prize places null is an error, and
  // leaving them out keeps the defaults.
  if (auto track = root.find("track"); track != root.end() && !track->is_null()) {
    if (!track->is_number_integer() || track->get<long long>() < 1 || track->get<long long>() > 999999999)
      return error = "track must be a whole number from 1 to 999999999 (or left out)", false;
    out.track = track->get<int>();
  }
  if (auto bonus = root.find("bonus"); bonus != root.end()) {
    if (!bonus->is_string() || !IsBonus(bonus->get<std::string>()))
      return error = "bonus must be \"\" or \"CarID\", one separator and a car number (\"CarID_17\")", false;
    out.bonus = bonus->get<std::string>();
  }
  if (auto places = root.find("prize_places"); places != root.end()) {
    if (!places->is_number_integer() || places->get<long long>() < 0 || places->get<long long>() > 1000)
      return error = "prize_places must be a whole number from 0 to 1000", false;
    out.prizePlaces = places->get<int>();
  }
  auto race = root.find("race");
  if (race == root.end()) return error = "race is missing", false;
  if (!CheckRace(*race, error)) return false;
  // ordered_json keeps the members in the order of the file, where plain json would sort them by
  // name.
  out.raceText = race->dump();
  setup = std::move(out);
  return true;
}

bool ReadWeekSetupFile(const std::string& path, WeekSetup& setup, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = path + ": cannot be read", false;
  std::ostringstream text;
  text << in.rdbuf();
  // The right-hand side is built before the assignment, so the parser's message is kept behind the
  // path. An empty file ends here as "not JSON".
  if (!ParseWeekSetup(text.str(), setup, error)) return error = path + ": " + error, false;
  return true;
}

int WeekNumber(std::chrono::year_month_day day) {
  using namespace std::chrono;
  constexpr sys_days kFirstMonday = year{2017} / December / 11;
  // Whole days from the Monday that starts week 1: 17 December 2017 gives 6 and week 1, 18
  // December gives 7 and week 2. Backwards, 10 December gives -1 and 4 December -7, both week 0,
  // and 3 December gives -8 and week -1.
  auto days = (sys_days(day) - kFirstMonday).count();
  // Floor division, so that the days before the first week count backwards too.
  auto weeks = days >= 0 ? days / 7 : -((-days + 6) / 7);
  return static_cast<int>(weeks) + 1;
}

int CurrentTrack(const WeekSetup& setup, std::chrono::system_clock::time_point now) {
  if (setup.track) return *setup.track;
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // Fills the caller's own struct, unlike localtime, whose shared result another thread could
  // overwrite.
  localtime_r(&t, &local);
  using namespace std::chrono;
  // tm_year counts from 1900 and tm_mon from 0: 117, 11 and day 18 become 18 December 2017, which
  // is week 2. Because the date is local, the track changes at local midnight.
  int week = WeekNumber(year{local.tm_year + 1900} / month(static_cast<unsigned>(local.tm_mon + 1)) /
                        day(static_cast<unsigned>(local.tm_mday)));
  return week < 1 ? 1 : week;  // a clock set before the first week still names a valid track
}

}  // namespace slipserver
