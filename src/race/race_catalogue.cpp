/*
 * Converts race definitions between JSON and structs, decides whether a car may enter a race, and
 * holds the static state of the race under way. A definition's filters reach CarMeetsRestriction
 * either directly through CarRestriction::Of or by way of the CarFilter statics. The chosen
 * level's targets are copied into RaceEnvironment by Init and dropped again by Reset.
 */
#include "race/race_catalogue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/statics.h"

using nlohmann::json;
using platform::Log;
using platform::Str;

namespace {

// Leaves out untouched when the member is absent, null or of the wrong kind. The conversion throws
// before the assignment happens, so the default set by the struct's initialiser survives.
template <typename T>
void Read(const json& j, const char* name, T& out) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  try {
    out = it->get<T>();
  } catch (const json::exception&) {
    Log::Warning(Str("race definition: member ", name, " has the wrong kind (", it->dump(), "); using the default"));
  }
}

template <typename E>
void ReadEnum(const json& j, const char* name, E& out) {
  // Seeding with the current value lets a missing member come back as the same enumerator.
  int v = static_cast<int>(out);
  Read(j, name, v);
  out = static_cast<E>(v);
}

}  // namespace

RaceChallenge RaceChallengeFromJson(const json& j) {
  RaceChallenge c;
  if (!j.is_object()) {
    Log::Warning("race definition: a level is not an object; using the defaults");
    // A bad entry still yields a level, so the levels after it in Complicacy keep their index.
    return c;
  }
  ReadEnum(j, "Type", c.Type);
  Read(j, "Score", c.Score);
  Read(j, "TimeSeconds", c.TimeSeconds);
  Read(j, "Laps", c.Laps);
  Read(j, "Credits", c.Credits);
  Read(j, "SecretCarId", c.SecretCarId);
  Read(j, "SecretWheelId", c.SecretWheelId);
  Read(j, "SceneName", c.SceneName);
  return c;
}

RaceSetup RaceSetupFromJson(const json& j) {
  RaceSetup r;
  if (!j.is_object()) {
    Log::Warning("race definition: not an object; using the defaults");
    return r;
  }
  Read(j, "Challenge_ID", r.Challenge_ID);
  Read(j, "Title", r.Title);
  Read(j, "TitlePic", r.TitlePic);
  Read(j, "SceneName", r.SceneName);
  Read(j, "StartUI", r.StartUI);
  Read(j, "FinishUI", r.FinishUI);
  Read(j, "OnLine", r.OnLine);
  ReadEnum(j, "OriginFilter", r.OriginFilter);
  ReadEnum(j, "AspirationFilter", r.AspirationFilter);
  ReadEnum(j, "CarTypeFilter", r.CarTypeFilter);
  Read(j, "CarEraFilter", r.CarEraFilter);
  Read(j, "CarIdFilters", r.CarIdFilters);
  Read(j, "HitPenalty", r.HitPenalty);
  Read(j, "OnlineBonus", r.OnlineBonus);
  // Array order becomes the level index. A missing or non-array member leaves the list empty,
  // without a warning.
  if (auto it = j.find("Complicacy"); it != j.end() && it->is_array())
    for (const json& level : *it) r.Complicacy.push_back(RaceChallengeFromJson(level));
  return r;
}

// The keys must stay the same as those RaceChallengeFromJson reads, or a written level falls back
// to defaults when read again.
json ToJson(const RaceChallenge& c) {
  return {{"Type", static_cast<int>(c.Type)}, {"Score", c.Score},           {"TimeSeconds", c.TimeSeconds},
          {"Laps", c.Laps},                   {"Credits", c.Credits},       {"SecretCarId", c.SecretCarId},
          {"SecretWheelId", c.SecretWheelId}, {"SceneName", c.SceneName}};
}

json ToJson(const RaceSetup& r) {
  // Started as an array so that a race without levels is written as [] and not as null.
  json levels = json::array();
  for (const auto& c : r.Complicacy) levels.push_back(ToJson(c));
  return {{"Challenge_ID", r.Challenge_ID},
          {"Title", r.Title},
          {"TitlePic", r.TitlePic},
          {"SceneName", r.SceneName},
          {"StartUI", r.StartUI},
          {"FinishUI", r.FinishUI},
          {"OnLine", r.OnLine},
          {"OriginFilter", static_cast<int>(r.OriginFilter)},
          {"AspirationFilter", static_cast<int>(r.AspirationFilter)},
          {"CarTypeFilter", static_cast<int>(r.CarTypeFilter)},
          {"CarEraFilter", r.CarEraFilter},
          {"CarIdFilters", r.CarIdFilters},
          {"HitPenalty", r.HitPenalty},
          {"Complicacy", levels},
          {"OnlineBonus", r.OnlineBonus}};
}

// ---- restriction ----

CarRestriction CarRestriction::Of(const RaceSetup& race) {
  // Filled by position: the order has to follow the field order of CarRestriction. The same holds
  // for CarFilter::Current.
  return {race.OriginFilter, race.AspirationFilter, race.CarTypeFilter, race.CarEraFilter, race.CarIdFilters};
}

bool CarMeetsRestriction(const CarRestriction& r, const CarTraits& car) {
  // Tested in the order the challenge panel states them.
  if (r.AspirationFilter != Aspiration::Any && car.aspiration != r.AspirationFilter) return false;
  if (r.OriginFilter != CarOrigin::Any && car.Car_Origin != r.OriginFilter) return false;
  if (r.CarTypeFilter != CarType::Any && car.car_type != r.CarTypeFilter) return false;
  // Era 0 is a real filter: 0 admits only cars of era 0, while -1 admits every era.
  if (r.CarEraFilter >= 0 && car.car_era != r.CarEraFilter) return false;
  // The list narrows the other filters and does not replace them: a listed car has already had to
  // pass the tests above.
  if (!r.CarIdFilters.empty() &&
      std::find(r.CarIdFilters.begin(), r.CarIdFilters.end(), car.Car_ID) == r.CarIdFilters.end())
    return false;
  return true;
}

CarOrigin CarFilter::OriginFilter = CarOrigin::Any;
Aspiration CarFilter::AspirationFilter = Aspiration::Any;
CarType CarFilter::CarTypeFilter = CarType::Any;
int CarFilter::CarEraFilter = -1;
std::vector<int> CarFilter::CarIdFilters;
bool CarFilter::Use = false;

// Leaves Use as it is, so marking eligible cars is switched separately from the filters; Reset
// clears both.
void CarFilter::CopyFrom(const RaceSetup& race) {
  OriginFilter = race.OriginFilter;
  AspirationFilter = race.AspirationFilter;
  CarTypeFilter = race.CarTypeFilter;
  CarEraFilter = race.CarEraFilter;
  CarIdFilters = race.CarIdFilters;
}

CarRestriction CarFilter::Current() {
  return {OriginFilter, AspirationFilter, CarTypeFilter, CarEraFilter, CarIdFilters};
}

void CarFilter::Reset() {
  // These values repeat the static initialisers above, so a changed default must be changed in
  // both places.
  OriginFilter = CarOrigin::Any;
  AspirationFilter = Aspiration::Any;
  CarTypeFilter = CarType::Any;
  CarEraFilter = -1;
  CarIdFilters.clear();
  Use = false;
}

// ---- current race ----

int RaceEnvironment::Challenge_ID = 0;
int RaceEnvironment::Score = 0;
int RaceEnvironment::TimeSeconds = 0;
int RaceEnvironment::Credits = 0;
// Ids count from 0, so "no prize" has to be -1.
int RaceEnvironment::SecretCarId = -1;
int RaceEnvironment::SecretWheelId = -1;
int RaceEnvironment::Laps = 0;
int RaceEnvironment::RaceScore = 0;
int RaceEnvironment::RaceCredits = 0;
bool RaceEnvironment::isRace = false;
bool RaceEnvironment::isStart = false;
bool RaceEnvironment::isWin = false;
bool RaceEnvironment::isLoaded = false;
bool RaceEnvironment::isLoading = false;
std::optional<ChallengeChoice> RaceEnvironment::Setup;
std::string RaceEnvironment::SceneName;
std::string RaceEnvironment::AddSceneName;
float RaceEnvironment::HitPenalty = 100;
bool RaceEnvironment::OpenOnline = false;

// Takes only what the choice defines. RaceScore, RaceCredits, isStart and isWin keep their values
// from before, and Reset is what clears them.
void RaceEnvironment::Init(const ChallengeChoice* setup) {
  if (!setup) return;
  Setup = *setup;
  isRace = true;
  Challenge_ID = setup->Challenge_ID;
  Score = setup->Challenge.Score;
  TimeSeconds = setup->Challenge.TimeSeconds;
  SecretCarId = setup->Challenge.SecretCarId;
  SecretWheelId = setup->Challenge.SecretWheelId;
  Credits = setup->Challenge.Credits;
  Laps = setup->Challenge.Laps;
  // The penalty belongs to the race as a whole, while the targets above come from the chosen
  // level.
  HitPenalty = static_cast<float>(setup->Race.HitPenalty);
}

void RaceEnvironment::Reset() {
  // No race is -1 here, unlike the 0 at program start, which is why Clear sets the field again
  // after calling this.
  Challenge_ID = -1;
  Score = TimeSeconds = Credits = Laps = RaceScore = RaceCredits = 0;
  SecretCarId = SecretWheelId = -1;
  isRace = isStart = isWin = false;
  HitPenalty = 100;
}

// Builds on Reset and then covers what Reset leaves alone. A new static field needs a line in one
// of the two, or it carries over between tests.
void RaceEnvironment::Clear() {
  Reset();
  Challenge_ID = 0;
  isLoaded = isLoading = OpenOnline = false;
  Setup.reset();
  SceneName.clear();
  AddSceneName.clear();
}

namespace {
SA_STATIC_RESET(RaceEnvironment, [] {
  RaceEnvironment::Clear();
  CarFilter::Reset();
});
}  // namespace
