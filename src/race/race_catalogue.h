#pragma once
// Race definitions and their difficulty levels, the catalogue component on the "RaceList"
// template, the car restriction rule, and the state of the current race.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/gameobject.h"
#include "race/race_types.h"

// One difficulty level of a race.
struct RaceChallenge {
  RaceChallengetype Type = RaceChallengetype::Easy;
  int Score = 1000;        // target: won with at least this many points
  int TimeSeconds = 180;   // 0: no time limit
  int Laps = 0;            // 0: no lap counting
  int Credits = 5000;      // prize for a win
  int SecretCarId = -1;    // car given for a win (-1: none)
  int SecretWheelId = -1;  // wheel given for a win (-1: none)
  std::string SceneName;   // extra scene loaded on top of the track ("" none)
};

// One race definition. Pictures and screens are resource paths ("" none), so a definition
// stays valid after the catalogue template is released.
struct RaceSetup {
  int Challenge_ID = 0;
  std::string Title;
  std::string TitlePic;  // sprite asset path
  std::string SceneName;
  std::string StartUI;   // challenge screen template path
  std::string FinishUI;  // results screen template path
  bool OnLine = false;
  CarOrigin OriginFilter = CarOrigin::Any;
  Aspiration AspirationFilter = Aspiration::Any;
  CarType CarTypeFilter = CarType::Any;
  int CarEraFilter = -1;
  std::vector<int> CarIdFilters;
  int HitPenalty = 100;
  std::vector<RaceChallenge> Complicacy;  // index 0 first: Easy, Normal, Hard
  std::string OnlineBonus;
};

// The same member names as the fields, enumerations as their integer values (the catalogue
// file and the online service use this form). Missing members keep their defaults; members of
// the wrong kind keep the default and are reported.
RaceChallenge RaceChallengeFromJson(const nlohmann::json& j);
RaceSetup RaceSetupFromJson(const nlohmann::json& j);
nlohmann::json ToJson(const RaceChallenge& c);
nlohmann::json ToJson(const RaceSetup& r);

// The catalogue: the RaceList on the packaged template "RaceList".
class RaceList : public platform::Component {
 public:
  SA_COMPONENT(RaceList)
  std::vector<RaceSetup> Race;
};

// What a car is, as far as race restrictions care.
struct CarTraits {
  int Car_ID = 0;
  CarOrigin Car_Origin = CarOrigin::Any;
  Aspiration aspiration = Aspiration::Any;
  CarType car_type = CarType::Any;
  int car_era = 0;
};

// A race's restriction on cars.
struct CarRestriction {
  CarOrigin OriginFilter = CarOrigin::Any;
  Aspiration AspirationFilter = Aspiration::Any;
  CarType CarTypeFilter = CarType::Any;
  int CarEraFilter = -1;
  std::vector<int> CarIdFilters = {};
  static CarRestriction Of(const RaceSetup& race);
};

// The eligibility rule: every filter passes. Any (or a negative era, or an empty id list)
// always passes; otherwise the car's value must equal the filter and its number be listed.
bool CarMeetsRestriction(const CarRestriction& restriction, const CarTraits& car);

// The restriction of the race the player is about to enter (copied by the challenge screen).
class CarFilter {
 public:
  static CarOrigin OriginFilter;
  static Aspiration AspirationFilter;
  static CarType CarTypeFilter;
  static int CarEraFilter;
  static std::vector<int> CarIdFilters;
  static bool Use;  // the garage marks eligible cars
  static void CopyFrom(const RaceSetup& race);
  static CarRestriction Current();
  static bool IsEligible(const CarTraits& car) { return CarMeetsRestriction(Current(), car); }
  static void Reset();
};

// The race and level the player chose. The challenge screen fills one and hands it to
// RaceEnvironment::Init; the race state keeps its own copy because the screen does not
// survive the scene change.
struct ChallengeChoice {
  int Challenge_ID = 0;
  RaceSetup Race;
  RaceChallenge Challenge;  // Race.Complicacy[CurrentStage]
  int CurrentStage = 0;     // 0 Easy, 1 Normal, 2 Hard
};

// The state of the current race (nothing of it is saved).
class RaceEnvironment {
 public:
  static int Challenge_ID;
  static int Score;
  static int TimeSeconds;
  static int Credits;
  static int SecretCarId;
  static int SecretWheelId;
  static int Laps;
  static int RaceScore;
  static int RaceCredits;
  static bool isRace;
  static bool isStart;
  static bool isWin;
  static bool isLoaded;
  static bool isLoading;
  static std::optional<ChallengeChoice> Setup;
  static std::string SceneName;
  static std::string AddSceneName;
  static float HitPenalty;
  static bool OpenOnline;

  // Takes the targets of the chosen race and level; none changes nothing.
  static void Init(const ChallengeChoice* setup);
  // Back to no race; leaves Setup, the scene names, the loading flags and OpenOnline alone.
  static void Reset();
  // Everything back to its value at program start (tests).
  static void Clear();
};
