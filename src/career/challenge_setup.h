#pragma once
// The challenge panel of one race: title, restrictions, the three stages, and the start in a
// permitted car. Whoever opens it sets `Challenge_ID` before its set-up runs. Its stage panels
// (`StagePnl`) and the restriction panel a refused car brings up (`RestrictionPnl`) live here
// too.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/sequence.h"
#include "platform/ui/graphic.h"
#include "race/race_catalogue.h"

class ChallengeSetup;

// One difficulty stage of the challenge panel. A click selects it while it is unlocked.
class StagePnl : public platform::Component {
 public:
  SA_COMPONENT(StagePnl)
  platform::Ref<platform::Text> ScoreTxt, TimeTxt, MoneyTxt, CarTxt, LapsText;
  platform::Ref<platform::GameObject> LockObj, UnLockObj, ActiveObj, LapsObj, TimeObj, PrizObj, DubbleCreditsObj,
      CupObj;
  int Idx = 0;  // the stage's difficulty index
  RaceChallenge Challenge;
  platform::Ref<ChallengeSetup> Panel;  // the challenge panel it belongs to

  StagePnl();
  void Init(int nom, const RaceSetup& race);
  // The stage's button: selects it only while its unlock mark is up.
  void Click();
};

// The panel a car refused by the race's restrictions brings up: back to the main menu, or to
// the garage with the restriction marked on the car list. The top bar is hidden meanwhile.
class RestrictionPnl : public platform::Component {
 public:
  SA_COMPONENT(RestrictionPnl)
  RestrictionPnl();
  void Start() override;
  void OnDestroy() override;
  void Exit();
  void Garage();
};

class ChallengeSetup : public platform::Component {
 public:
  SA_COMPONENT(ChallengeSetup)
  static ChallengeSetup* Instance;  // the panel that is up
  static constexpr const char* kTemplate = "UI/ChallengePanel";
  static constexpr float kCarPicStep = 50;  // local units between two allowed-car pictures

  int Challenge_ID = 0;
  int CurrentStage = 0;
  platform::Ref<platform::Text> TitleTxt;
  platform::Ref<platform::Image> TitleImg;
  std::vector<platform::Ref<StagePnl>> Stages;  // in difficulty order
  platform::Ref<platform::Text> CountryTxt, CarTypeTxt, CarAspirationTxt, CarEraTxt;
  platform::Ref<platform::Image> CarImg;  // template picture of the allowed-car list
  platform::Ref<platform::GameObject> ConditionsObj, CarObj;
  std::string RestrictionPref = "UI/RestrictionPanel";  // shown outside a league
  // The loading screen when no league is up (the opener may set its own).
  std::string LoadingPref = "LoadingScreen";
  // Shown again when the panel exits and no league is up (the screen that opened it).
  platform::Ref<platform::GameObject> Opener;
  std::optional<RaceSetup> Race;
  RaceChallenge Challenge;  // Race->Complicacy[CurrentStage]
  platform::Color NormalColor{0.96f, 0.97f, 1.0f, 1};
  platform::Color RestrictedColor{0.95f, 0.2f, 0.15f, 1};

  ChallengeSetup();
  void Start() override;
  void OnDestroy() override;

  void SetCurentStage(int idx);
  void StartLevel();
  bool CheckCarID(int car_ID) const;
  void Exit();
  void Garage();

  // The race and level chosen, as the race state takes them; none without a race or level.
  std::optional<ChallengeChoice> Choice() const;
  // Does `car` meet the race's restrictions? The tests of the start, in their order.
  bool CarMeetsRace(const CarTraits& car) const;

  // The fixed restriction labels (not localised; a value outside the enumeration gives "").
  static std::string TOCH(CarOrigin origin);
  static std::string TOCH2(CarType type);
  static std::string TOCH3(Aspiration aspiration);
  static std::string EraLabel(int era);

 private:
  void SetUp();
  void ShowCars();
};

// A copy of template `path` under `parent` at scale one and local position zero; null (and a
// log line) when there is no such template.
platform::GameObject* PlaceCareerTemplate(const std::string& path, platform::Transform* parent);
// The loading screen for leaving the career: the active league's, else `fallback`'s template.
platform::GameObject* CareerLoadingTemplate(const std::string& fallback);
// The trip to the garage's car list that the challenge and restriction panels share: the
// loading screen, one second, the main menu with the restriction marked on the car list, the
// car list, and the loading screen gone a second later. `beforeCarList` runs just before the
// car list opens.
platform::Sequence ToGarageWithFilter(std::string loadingFallback, std::function<void()> beforeCarList);
// Runs that trip on the garage manager (which outlives `panel`) and removes `panel` on the way.
void LeaveForGarage(platform::Component* panel, const std::string& loadingFallback);
