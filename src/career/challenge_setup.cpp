/*
 * Offers one race at its difficulty levels, then starts the chosen one or turns the car away.
 * SetUp resolves the race, hands its restrictions to the shared CarFilter and selects level 0;
 * SetCurentStage then redraws every stage panel, and a click on a stage comes back to it.
 * StartLevel tests the current car: a match goes to RaceLaunch, a mismatch swaps this panel for a
 * restriction panel. Both panels reach the car list through LeaveForGarage, whose sequence removes
 * the panel on the way.
 */
#include "career/challenge_setup.h"

#include <algorithm>

#include "career/league_setup.h"
#include "career/race_block.h"
#include "career/special_events.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "garage/menu_buttons.h"
#include "garage/menu_manager.h"
#include "online/ui_online.h"
#include "online/ui_pnl_top.h"
#include "online/user_service.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/ui/animator.h"
#include "platform/ui/rect_transform.h"
#include "race/race_launch.h"
#include "replay/race_recorder.h"

using namespace platform;

ChallengeSetup* ChallengeSetup::Instance = nullptr;
SA_STATIC_RESET(ChallengeSetup, [] { ChallengeSetup::Instance = nullptr; });

namespace {

void ShowTopBar(bool shown) {
  if (UI_Pnl_Top* top = UI_Pnl_Top::Instance) shown ? top->Show() : top->Hide();
}

}  // namespace

GameObject* PlaceCareerTemplate(const std::string& path, Transform* parent) {
  GameObject* tmpl = Resources::Load(path);
  if (!tmpl) {
    Log::Error(Str("career: there is no template \"", path, "\""));
    return nullptr;
  }
  GameObject* go = Instantiate(tmpl, parent);
  go->transform()->SetLocalScale({1, 1, 1});
  go->transform()->SetLocalPosition({0, 0, 0});
  return go;
}

void LeaveForGarage(Component* panel, const std::string& loadingFallback) {
  // The trip removes the panel only after several waits, so it keeps a handle; if the panel has
  // gone by then, the callback does nothing.
  Ref<GameObject> self(panel->gameObject());
  Component* carrier = GameManager::Instance ? static_cast<Component*>(GameManager::Instance) : panel;
  carrier->StartSequence(ToGarageWithFilter(loadingFallback, [self] {
    if (GameObject* go = self.get()) Destroy(go);
  }));
}

GameObject* CareerLoadingTemplate(const std::string& fallback) {
  // The two names are not tried in turn: with a league up, its missing template gives null even
  // when the fallback exists.
  const std::string& path = leagueSetup::Instance ? leagueSetup::Instance->LoadingPref : fallback;
  GameObject* tmpl = Resources::Load(path);
  if (!tmpl) Log::Warning(Str("career: there is no loading screen \"", path, "\""));
  return tmpl;
}

// Both arguments are taken by value because the coroutine runs on after its caller has returned;
// references could dangle after the first wait.
Sequence ToGarageWithFilter(std::string loadingFallback, std::function<void()> beforeCarList) {
  Ref<GameObject> loading;
  if (GameObject* tmpl = CareerLoadingTemplate(loadingFallback)) loading = Instantiate(tmpl);
  co_await Seconds(1);
  if (SpecialEvents* events = SpecialEvents::Instance) SetActive(events->Menu, true);
  if (UI_Online* online = UI_Online::Instance) Destroy(online->gameObject());
  if (Main_Menu_Controller_New* menu = Main_Menu_Controller_New::Instance) menu->To_Main_Menu();
  CarFilter::Use = true;  // after the main menu, which clears it
  co_await NextFrame();
  ShowTopBar(true);
  co_await NextFrame();
  if (beforeCarList) beforeCarList();
  if (Menu_Manager* mm = Menu_Manager::Instance) mm->To_Car_Selection_Menu();
  if (GameObject* screen = loading.get()) {
    if (auto* anim = screen->GetComponent<Animator>()) anim->SetBool("show", false);
    // The delay leaves the screen a second to play its hiding animation; the Animator is optional.
    Destroy(screen, 1.0f);
  }
}

// ---- labels ----

std::string ChallengeSetup::TOCH(CarOrigin origin) {
  switch (origin) {
    case CarOrigin::Any:
      return "任意";
    case CarOrigin::Britain:
      return "英国";
    case CarOrigin::Germany:
      return "德国";
    case CarOrigin::Italy:
      return "意大利";
    case CarOrigin::Japan:
      return "日本";
    case CarOrigin::USA:
      return "美国";
  }
  return "";
}

// The drive and aspiration labels are the car screen's.
std::string ChallengeSetup::TOCH2(CarType type) { return Menu_Buttons::TypeLabel(static_cast<int>(type)); }
std::string ChallengeSetup::TOCH3(Aspiration aspiration) {
  return Menu_Buttons::AspirationLabel(static_cast<int>(aspiration));
}

// Every negative era means no restriction, while 0 is printed as "0".
std::string ChallengeSetup::EraLabel(int era) { return era < 0 ? "任意" : std::to_string(era); }

// ---- the stage panels ----

StagePnl::StagePnl() { RegisterMessage("Click", &StagePnl::Click); }

// Runs again for every stage each time a level is selected. PrizObj, TimeObj and LapsObj are only
// ever hidden here, never shown again, which fits a panel that keeps one race for its whole life.
void StagePnl::Init(int nom, const RaceSetup& race) {
  SetActive(DubbleCreditsObj, false);
  Idx = nom;
  if (nom < 0 || nom >= static_cast<int>(race.Complicacy.size())) {
    // A race with fewer levels than the panel has stages: the stage shows locked.
    SetActive(LockObj, true);
    SetActive(UnLockObj, false);
    SetActive(ActiveObj, false);
    SetActive(CupObj, false);
    return;
  }
  Challenge = race.Complicacy[static_cast<std::size_t>(nom)];
  SetText(ScoreTxt, std::to_string(Challenge.Score));
  if (Challenge.Credits != 0) {
    SetText(MoneyTxt, std::to_string(Challenge.Credits));
  } else {
    // No prize: the stage advertises the doubled credits instead.
    SetActive(PrizObj, false);
    SetActive(DubbleCreditsObj, true);
  }
  if (Challenge.TimeSeconds != 0)
    SetText(TimeTxt, GameEnvironment::SecondToTimeStr(Challenge.TimeSeconds));
  else
    SetActive(TimeObj, false);

  // Both secret prizes share one text and the wheel is tested last, so a hidden wheel replaces the
  // text of a car not yet owned. With neither, the text is emptied.
  std::string secret;
  if (Challenge.SecretCarId != -1 && MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(Challenge.SecretCarId), 0) != 1)
    secret = GameEnvironment::LocalText("#SecretCar");
  if (Challenge.SecretWheelId >= 0) {
    GameManager* gm = GameManager::Instance;
    const Wheel* wheel = gm ? gm->WheelAt(Challenge.SecretWheelId) : nullptr;
    if (wheel && wheel->GetHide()) secret = "Secret prize";
  }
  SetText(CarTxt, secret);

  if (Challenge.Laps != 0)
    SetText(LapsText, std::to_string(Challenge.Laps));
  else
    SetActive(LapsObj, false);

  const int id = race.Challenge_ID;
  // Stays -1 for a type the switch does not handle, which keeps the cup hidden.
  int cupKey = -1;
  switch (Challenge.Type) {
    case RaceChallengetype::Easy:
      SetActive(LockObj, false);
      SetActive(UnLockObj, true);
      cupKey = 0;
      break;
    case RaceChallengetype::Normal:
    case RaceChallengetype::Hard: {
      const int level = static_cast<int>(Challenge.Type);
      // A level opens when the one numbered just below it is saved as complete for this race. The
      // number comes from the level's Type, not from the stage's place on the panel.
      const int previous = MyPlayerPrefs::GetInt(ProgressKeys::ChallengeComplete(id, level - 1), 0);
      SetActive(LockObj, previous == 0);
      SetActive(UnLockObj, previous == 1);
      cupKey = level;
      break;
    }
  }
  const ChallengeSetup* panel = Panel.get();
  // Reads the panel's CurrentStage, so SetCurentStage has to store the new index before it calls
  // Init.
  SetActive(ActiveObj, panel && Idx == panel->CurrentStage);
  SetActive(CupObj, cupKey >= 0 && ChallengeCompleted(id, cupKey));
}

void StagePnl::Click() {
  // The unlock mark doubles as the unlocked state: Init sets it from the saved progress and no
  // separate flag is kept.
  const GameObject* unlock = UnLockObj.get();
  if (!unlock || !unlock->activeSelf()) return;
  if (ChallengeSetup* panel = Panel.get()) panel->SetCurentStage(Idx);
}

// ---- the restriction panel ----

RestrictionPnl::RestrictionPnl() {
  RegisterMessage("Exit", &RestrictionPnl::Exit);
  RegisterMessage("Garage", &RestrictionPnl::Garage);
}

void RestrictionPnl::Start() { ShowTopBar(false); }
// Both ways out end in the panel's destruction, so the top bar comes back here whichever was
// taken.
void RestrictionPnl::OnDestroy() { ShowTopBar(true); }

void RestrictionPnl::Exit() {
  if (Main_Menu_Controller_New* menu = Main_Menu_Controller_New::Instance) menu->To_Main_Menu();
  Destroy(gameObject());
}

// The panel goes just before the car list opens; the trip runs on the garage manager, which
// outlives it (and the loading screen's last second).
void RestrictionPnl::Garage() { LeaveForGarage(this, "LoadingScreen"); }

// ---- the challenge panel ----

ChallengeSetup::ChallengeSetup() {
  RegisterMessage("StartLevel", &ChallengeSetup::StartLevel);
  RegisterMessage("Exit", &ChallengeSetup::Exit);
  RegisterMessage("Garage", &ChallengeSetup::Garage);
}

void ChallengeSetup::Start() {
  // One panel at a time: a newly started one removes its predecessor before taking over Instance.
  if (Instance && Instance != this) Destroy(Instance->gameObject());
  Instance = this;
  ShowTopBar(false);
  SetUp();
}

void ChallengeSetup::OnDestroy() {
  // A replaced panel can be destroyed after its successor has registered; without the test it
  // would clear the successor's Instance.
  if (Instance == this) Instance = nullptr;
}

void ChallengeSetup::SetUp() {
  Race = GameEnvironment::GetRaceByIdx(Challenge_ID);
  // For an online race the catalogue entry only tells that it is online; the definition used is
  // the service's OnlineSetup. Without a service, or with no setup there, Race ends up empty and
  // the panel stays blank.
  if (Race && Race->OnLine) {
    const UserService* service = UserService::Instance;
    Race = service ? service->OnlineSetup : std::nullopt;
  }
  if (!Race) {
    Log::Warning(Str("challenge panel: race ", Challenge_ID, " has no definition; the panel stays blank"));
    return;
  }
  // Copied now so that the car list has this race's restrictions once ToGarageWithFilter turns the
  // filter on.
  CarFilter::CopyFrom(*Race);
  SetCurentStage(0);

  auto label = [this](const Ref<Text>& t, const std::string& text, bool restricted) {
    if (Text* txt = t.get()) {
      txt->text = text;
      txt->color = restricted ? RestrictedColor : NormalColor;
    }
  };
  label(CountryTxt, TOCH(Race->OriginFilter), Race->OriginFilter != CarOrigin::Any);
  label(CarTypeTxt, TOCH2(Race->CarTypeFilter), Race->CarTypeFilter != CarType::Any);
  label(CarAspirationTxt, TOCH3(Race->AspirationFilter), Race->AspirationFilter != Aspiration::Any);
  label(CarEraTxt, EraLabel(Race->CarEraFilter), Race->CarEraFilter > 0);  // era 0 keeps the normal colour

  SetText(TitleTxt, Race->Title);
  if (Image* img = TitleImg.get()) {
    img->sprite = Race->TitlePic.empty() ? nullptr : Resources::LoadAsset<Sprite>(Race->TitlePic);
    img->gameObject()->SetActive(static_cast<bool>(img->sprite));  // no picture: no blank card
  }
  ShowCars();
}

// A race open to named cars only shows their pictures in place of the restriction labels.
void ChallengeSetup::ShowCars() {
  // Race is read without a test here and below, so this may run only after SetUp has found one.
  if (Race->CarIdFilters.empty()) {
    SetActive(CarObj, false);
    return;
  }
  Image* tmpl = CarImg.get();
  // Without a template picture the restriction labels stay up, since ConditionsObj is hidden only
  // after the copies are made.
  if (!tmpl) return;
  Transform* from = tmpl->transform();
  for (std::size_t i = 0; i < Race->CarIdFilters.size(); ++i) {
    const int carId = Race->CarIdFilters[i];
    GameObject* copy = Instantiate(tmpl->gameObject(), from->parent());
    copy->set_name(Str("Car_", carId));
    Transform* t = copy->transform();
    // The first copy lies exactly on the template and the others go down from it: the third (i =
    // 2) sits 100 units lower.
    t->SetLocalPosition(from->localPosition() - Vector3(0, kCarPicStep * static_cast<float>(i), 0));
    t->SetLocalRotation(from->localRotation());
    t->SetLocalScale(from->localScale());
    const CarManager* car = GameEnvironment::GetCarByIdx(carId);
    // An id with no car behind it still gets its place in the list, with an empty picture.
    if (Image* pic = copy->GetComponent<Image>()) pic->sprite = car ? car->CarPicSprite : Ref<Sprite>();
    copy->SetActive(true);
  }
  SetActive(ConditionsObj, false);
  tmpl->gameObject()->SetActive(false);
}

// A refused index changes nothing, so the earlier level stays selected. On success all the stages
// are redrawn, because the highlight has to leave the old one as well as reach the new one.
void ChallengeSetup::SetCurentStage(int idx) {
  if (!Race) return;
  if (idx < 0 || idx >= static_cast<int>(Race->Complicacy.size())) {
    Log::Warning(Str("challenge panel: race ", Challenge_ID, " has no level ", idx));
    return;
  }
  CurrentStage = idx;
  Challenge = Race->Complicacy[static_cast<std::size_t>(idx)];
  for (std::size_t n = 0; n < Stages.size(); ++n)
    if (StagePnl* stage = Stages[n].get()) stage->Init(static_cast<int>(n), *Race);
}

// Tells whether the car is named in the race's list. A race that names no cars gives false for
// every id, so false alone does not mean the car is barred.
bool ChallengeSetup::CheckCarID(int car_ID) const {
  return Race && std::find(Race->CarIdFilters.begin(), Race->CarIdFilters.end(), car_ID) != Race->CarIdFilters.end();
}

bool ChallengeSetup::CarMeetsRace(const CarTraits& car) const {
  return Race && CarMeetsRestriction(CarRestriction::Of(*Race), car);
}

std::optional<ChallengeChoice> ChallengeSetup::Choice() const {
  // A race without levels leaves CurrentStage at its initial 0 although SetCurentStage refused it,
  // so the range is tested again here.
  if (!Race || CurrentStage < 0 || CurrentStage >= static_cast<int>(Race->Complicacy.size())) return std::nullopt;
  ChallengeChoice c;
  c.Challenge_ID = Challenge_ID;
  c.Race = *Race;
  c.CurrentStage = CurrentStage;
  c.Challenge = Challenge;
  return c;
}

// Needs a complete choice before it looks at the car. A car that passes leaves the panel in place
// while RaceLaunch takes over; a refused one, or no car at all, ends in the restriction panel and
// removes this one.
void ChallengeSetup::StartLevel() {
  std::optional<ChallengeChoice> choice = Choice();
  if (!choice) {
    Log::Warning(Str("challenge panel: race ", Challenge_ID, " has nothing to start"));
    return;
  }
  // The car on the garage's turntable; without one, the selected car's template.
  const CarManager* car = CarManager::Instance;
  if (!car) car = GameEnvironment::GetCarByIdx(MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, 0));
  if (car && CarMeetsRace(car->Traits())) {
    // The online screen's own first run of the week has no opponent to race.
    const bool alone = UI_Online::Instance && UI_Online::Instance->LoadingSoloRace();
    RaceLaunch::StartChoice(*choice, CareerLoadingTemplate(LoadingPref), alone);
    return;
  }
  Log::Info(
      Str("challenge panel: car ", car ? car->Car_ID : -1, " does not meet the restrictions of race ", Challenge_ID));
  // A league places its own restriction panel and keeps track of it, so it is asked first.
  if (leagueSetup* league = leagueSetup::Instance) {
    league->ShowRestriction();
  } else {
    // The restriction panel goes beside this one, not under it: a child would be destroyed along
    // with this panel just below.
    Transform* parent = transform()->parent();
    PlaceCareerTemplate(RestrictionPref, parent);
  }
  Destroy(gameObject());
  RaceRecorder::Destroy();  // the next race starts with a fresh recorder
}

void ChallengeSetup::Exit() {
  RaceRecorder::Destroy();
  Destroy(gameObject());
  // Shown for every way back first; the online branch below hides the bar again.
  ShowTopBar(true);
  GarageSounds::Exit();
  // Back to whoever opened the panel: a league, the online screen, the special event.
  if (leagueSetup* league = leagueSetup::Instance) {
    SetActive(league->Menu, true);
  } else if (UI_Online* online = UI_Online::Instance) {
    ShowTopBar(false);
    SetActive(online->TopList, true);
    if (Main_Menu_Controller_New* menu = Main_Menu_Controller_New::Instance) SetActive(menu->Main_Menu, false);
  } else if (SpecialEvents* events = SpecialEvents::Instance; events && events->Menu.get()) {
    // An events object without a Menu does not get this far, which leaves Opener its turn.
    SetActive(events->Menu, true);
  } else if (GameObject* opener = Opener.get()) {
    opener->SetActive(true);
  }
}

void ChallengeSetup::Garage() {
  RaceRecorder::Destroy();
  // The panel is not destroyed here: the trip does that about a second later, after the loading
  // screen has been put up.
  LeaveForGarage(this, LoadingPref);
}
