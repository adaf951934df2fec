/*
 * Fills the garage's car panel from CarManager::Instance and turns button messages into calls on
 * GameManager. Browsing goes through Show_Car, which waits, has GameManager spawn the car and then
 * refreshes the panel; buying and selecting act on the current CarManager and check its
 * Owned_State first. Start restores the stored control scheme, and StoreScheme keeps
 * VehicleSettings, GameManager and the saved preference in step. The singletons are looked up at
 * the time of use and may be null, so each use is guarded.
 */
#include "garage/menu_buttons.h"

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_settings.h"
#include "race/race_launch.h"

using namespace platform;

// Stays null until Start has run, so callers must test it, as Menu_Manager does before it
// refreshes the car panel.
Menu_Buttons* Menu_Buttons::Instance = nullptr;

namespace {
SA_STATIC_RESET(Menu_Buttons, [] { Menu_Buttons::Instance = nullptr; });

constexpr int kMaxCarId = 99;  // car numbers are looked for up to here

std::string L(const char* key) { return GameEnvironment::LocalText(key); }

void SetShown(const Ref<Text>& text, bool shown) {
  if (Text* t = text.get()) t->gameObject()->SetActive(shown);
}

// "1.15" rather than "1.150000".
std::string Figure(float v) {
  // std::to_string writes six decimals. The point stops the trimming, so zeros in front of it
  // survive: 10 goes from "10.000000" to "10." and then to "10".
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

Menu_Buttons::Menu_Buttons() {
  RegisterMessage("UpdateCarInfo", &Menu_Buttons::UpdateCarInfo);
  // Messages carry text, so the registered handler is the wrapper that parses the number, not
  // Show_Car(int) itself.
  RegisterMessage("Show_Car", &Menu_Buttons::Show_CarMessage);
  RegisterMessage("Show_Next_Car", &Menu_Buttons::Show_Next_Car);
  RegisterMessage("Show_Previous_Car", &Menu_Buttons::Show_Previous_Car);
  RegisterMessage("Buy_Car_Button", &Menu_Buttons::Buy_Car_Button);
  RegisterMessage("Select_Car_Button", &Menu_Buttons::Select_Car_Button);
  RegisterMessage("Exit_With_Not_Your_Car", &Menu_Buttons::Exit_With_Not_Your_Car);
  RegisterMessage("Controller_Type_UI", &Menu_Buttons::Controller_Type_UI);
  RegisterMessage("Controller_Type_Accel", &Menu_Buttons::Controller_Type_Accel);
  RegisterMessage("Controls_UI", &Menu_Buttons::Controls_UI);
  RegisterMessage("Controls_Accelerometer", &Menu_Buttons::Controls_Accelerometer);
  RegisterMessage("Controls_Wheel", &Menu_Buttons::Controls_Wheel);
  RegisterMessage("Watch_Rewarded_AD", &Menu_Buttons::Watch_Rewarded_AD);
  RegisterMessage("Load_Track", &Menu_Buttons::Load_Track);
  RegisterMessage("MoreGames", &Menu_Buttons::MoreGames);
  RegisterMessage("Facebook", &Menu_Buttons::Facebook);
  RegisterMessage("Instagram", &Menu_Buttons::Instagram);
  RegisterMessage("YouTube", &Menu_Buttons::YouTube);
  RegisterMessage("VK", &Menu_Buttons::VK);
}

void Menu_Buttons::Start() {
  Instance = this;
  // Without a stored value the scheme is 1. ApplyControlType runs the same Controls_ method as a
  // button would, so the steering flags are set and the value is written back.
  Control_Type = MyPlayerPrefs::GetInt(ProgressKeys::ControlType, 1);
  ApplyControlType(Control_Type);
  StartSequence(FadeOut());
  for (std::size_t i = 0; i < SecretCars.size(); ++i) {
    // A secret car appears only when its own "_Owned_State" entry is exactly 1. One without a
    // matching entry in SecretCarIds stays hidden, because the index is tested before the list is
    // read.
    const bool owned = i < SecretCarIds.size() && MyPlayerPrefs::GetInt(SecretCarIds[i] + "_Owned_State", 0) == 1;
    SetActive(SecretCars[i], owned);
  }
  UpdateCarInfo();
}

void Menu_Buttons::OnDestroy() {
  // If a newer instance has already taken the pointer, the old one going away must not clear it.
  if (Instance == this) Instance = nullptr;
}

Sequence Menu_Buttons::FadeOut() {
  SetActive(Fadeout_Image, true);
  co_await Seconds(kFadeSeconds);
  SetActive(Fadeout_Image, false);
}

// ---- the car-information panel ----

std::string Menu_Buttons::AspirationLabel(int aspiration) {
  // The leading :: picks the global enum, since inside the class the name Aspiration means the
  // text field. There is no default case: a number outside the enum falls through to the empty
  // label.
  switch (static_cast<::Aspiration>(aspiration)) {
    case ::Aspiration::Any:
      return "任意";
    case ::Aspiration::NA:
      return "NA";
    case ::Aspiration::Turbo:
      return "涡轮";
    case ::Aspiration::Twin_Turbo:
      return "双涡轮";
    case ::Aspiration::Supercharged:
      return "增压";
  }
  return "";
}

std::string Menu_Buttons::TypeLabel(int carType) {
  switch (static_cast<CarType>(carType)) {
    case CarType::Any:
      return "任意";
    case CarType::FR:
      return "前置后驱";
    case CarType::_4WD:
      return "四驱";
    case CarType::MR:
      return "混驱";
    case CarType::RR:
      return "后驱";
    case CarType::FF:
      return "四座四驱";
  }
  return "";
}

// The origin is settled before anything is written, so a car with an unknown origin leaves the
// whole panel as it was. The Owned_State branches further down handle just 1 (owned) and 0 (for
// sale).
void Menu_Buttons::UpdateCarInfo() {
  CarManager* car = CarManager::Instance;
  if (!car) return;
  Sprite* flag = nullptr;
  switch (car->Car_Origin) {
    case CarOrigin::Any:
      break;  // the flag of the car shown before stays
    case CarOrigin::Britain:
      flag = Car_Origin_Image_GB.get();
      break;
    case CarOrigin::Germany:
      flag = Car_Origin_Image_GER.get();
      break;
    case CarOrigin::Italy:
      flag = Car_Origin_Image_ITA.get();
      break;
    case CarOrigin::Japan:
      flag = Car_Origin_Image_JAP.get();
      break;
    case CarOrigin::USA:
      flag = Car_Origin_Image_USA.get();
      break;
    default:
      Log::Warning(Str("Menu_Buttons: car ", car->Car_ID, " has no known origin; its information is not shown"));
      return;
  }
  // The flag is null for CarOrigin::Any and for a sprite that was not set; either way the image
  // keeps its picture.
  if (Image* img = Car_Origin_Image.get(); img && flag) img->sprite = Ref<Sprite>(flag);

  Aspiration_Type = AspirationLabel(static_cast<int>(car->aspiration));
  Type_text = TypeLabel(static_cast<int>(car->car_type));
  SetText(Car_Multiplier_Text, L("#Multiplier") + "   X  " + Figure(car->Score_Multiplier));
  SetText(Car_Era, L("#Era") + ": " + std::to_string(car->car_era));
  SetText(Aspiration, L("#Aspiration") + ": " + Aspiration_Type);
  SetText(Type, L("#Type") + ": " + Type_text);

  const std::string price = std::to_string(car->Price()) + " Cr.";
  if (car->Owned_State == 1) {
    SetActive(Buy_Car_B, false);
    SetActive(Select_Car_B, true);
    SetText(Car_Cost, L("#Owned"));
    SetShown(Car_Cost2, false);
  } else if (car->Owned_State == 0) {
    SetActive(Buy_Car_B, true);
    SetActive(Select_Car_B, false);
    SetText(Car_Cost, L("#Buy") + ": " + price);
    SetText(Car_Cost2, price);
    SetShown(Car_Cost2, true);
  }
  // Premium and prize cars leave the buttons as they were; their own buttons refuse them.
}

void Menu_Buttons::Show_Car(int id) {
  StopSequence(showCar_);  // the latest browse wins
  // The handle is kept so that the next browse, or Exit_With_Not_Your_Car, can stop this one
  // during its delay.
  showCar_ = StartSequence(ShowCarSequence(id));
}

void Menu_Buttons::Show_CarMessage(const std::string& id) {
  // std::stoi throws both for text that does not start with a number and for one too large for an
  // int; both end in the warning and the shown car stays.
  try {
    Show_Car(std::stoi(id));
  } catch (const std::exception&) {
    Log::Warning(Str("Menu_Buttons: Show_Car needs a car number, not \"", id, "\""));
  }
}

Sequence Menu_Buttons::ShowCarSequence(int id) {
  co_await Seconds(kShowCarDelay);
  // GameManager is fetched after the wait, not before, because it may have gone in the meantime.
  GameManager* gm = GameManager::Instance;
  if (!gm) co_return;
  gm->Shown_Car_ID = id;
  gm->Spawn_Shown_Car();
  // UpdateCarInfo reads CarManager::Instance and not the id, so the panel is refreshed one frame
  // after the spawn, not in the same step.
  co_await NextFrame();
  UpdateCarInfo();
}

int Menu_Buttons::NeighbourCar(int step) const {
  GameManager* gm = GameManager::Instance;
  const int from = gm ? gm->Shown_Car_ID : 0;
  const int dir = step < 0 ? -1 : 1;
  for (int i = 1; i <= kMaxCarId + 1; ++i) {
    // Wraps within 0 to 99. C++ keeps the sign of a remainder, hence the added 100: from car 0
    // going back, -1 % 100 is -1, plus 100 gives 99. Going forward from 99 gives 0. The last
    // round, i = 100, lands on the starting car again, so numbers without a template are skipped
    // and the search still ends.
    const int id = ((from + dir * i) % (kMaxCarId + 1) + kMaxCarId + 1) % (kMaxCarId + 1);
    if (Resources::HasTemplate(GameManager::CarPath(id))) return id;
  }
  return from;
}

// Only a car for sale is bought, and only an owned one selected: premium and prize cars keep
// the buttons of the car before them, and a press on those must not hand them out.
void Menu_Buttons::Buy_Car_Button() {
  GameManager* gm = GameManager::Instance;
  CarManager* car = CarManager::Instance;
  if (!gm || !car) return;
  if (car->Owned_State != 0) {
    Log::Info(Str("Menu_Buttons: car ", car->Car_ID, " is not for sale"));
    return;
  }
  gm->Buy_Car();
  // A purchase can change Owned_State, and the panel does not watch it, so the buttons and the
  // price line have to be refreshed here.
  UpdateCarInfo();
}

void Menu_Buttons::Select_Car_Button() {
  GameManager* gm = GameManager::Instance;
  CarManager* car = CarManager::Instance;
  if (!gm || !car) return;
  if (car->Owned_State != 1) {
    Log::Info(Str("Menu_Buttons: car ", car->Car_ID, " is not the player's; it cannot be selected"));
    return;
  }
  gm->Select_Car();
}

void Menu_Buttons::Exit_With_Not_Your_Car() {
  StopSequence(showCar_);  // a browse still waiting would bring the other car back
  if (GameManager* gm = GameManager::Instance) {
    gm->Main_Menu_Car_Spawn();
    // NeighbourCar counts from Shown_Car_ID, so the next browse starts at the selected car and not
    // at the one just left.
    gm->Shown_Car_ID = gm->Selected_Car_ID;
  }
}

// ---- control schemes ----

void Menu_Buttons::Controller_Type_UI() {
  // Goes through GameManager and does not call StoreScheme; with no GameManager just this
  // component's own Control_Type changes.
  if (GameManager* gm = GameManager::Instance) gm->Controls_UI();
  Control_Type = 1;
}
void Menu_Buttons::Controller_Type_Accel() {
  if (GameManager* gm = GameManager::Instance) gm->Controls_Accelerometer();
  Control_Type = 2;
}

void Menu_Buttons::ApplyControlType(int type) {
  switch (type) {
    case 1:
      Controls_UI();
      break;
    case 2:
      Controls_Accelerometer();
      break;
    case 3:
      Controls_Wheel();
      break;
    default:
      break;  // an unknown stored scheme changes nothing
  }
}

namespace {
// At most one steering flag is on: scheme 1 clears both, 2 sets tilt, 3 sets the wheel. Both are
// written each time, so switching from 2 to 3 also turns tilt off. The callers set their own
// Control_Type afterwards.
void StoreScheme(int type, bool tilt, bool wheel) {
  VehicleSettings::useTiltSteering = tilt;
  VehicleSettings::useWheelSteering = wheel;
  if (GameManager* gm = GameManager::Instance) gm->Control_Type = type;
  MyPlayerPrefs::SetInt(ProgressKeys::ControlType, type);
}
}  // namespace

void Menu_Buttons::Controls_UI() {
  StoreScheme(1, false, false);
  Control_Type = 1;
}
void Menu_Buttons::Controls_Accelerometer() {
  StoreScheme(2, true, false);
  Control_Type = 2;
}
void Menu_Buttons::Controls_Wheel() {
  StoreScheme(3, false, true);
  Control_Type = 3;
}

// ---- adverts, tracks and links ----

void Menu_Buttons::Watch_Rewarded_AD() {
  if (GameObject* bridge = GameObject::Find("ADSS")) bridge->SendMessage("ShowAddCRAD");
}

void Menu_Buttons::Load_Track(const std::string& id) {
  // Checked before the listener is switched off, so an unknown track leaves the garage with its
  // sound.
  if (!SceneManager::Exists(id)) {
    Log::Error(Str("Menu_Buttons: there is no track \"", id, "\" to load"));
    return;
  }
  if (GameManager* gm = GameManager::Instance) gm->SetListenerEnabled(false);
  RaceLaunch::StartPractice(id);
}

bool Menu_Buttons::OpenLink(const std::string& url) {
  // rfind with position 0 can match only at the very start, which makes it a prefix test. It is
  // case-sensitive, and an address containing white space, quotes or angle brackets is refused as
  // well.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web || url.find_first_of(" \t\r\n\"'<>") != std::string::npos) {
    Log::Warning(Str("Menu_Buttons: \"", url, "\" is not a web address; nothing opens"));
    return false;
  }
  Application::OpenURL(url);
  return true;
}
