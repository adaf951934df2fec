/*
 * Keeps the player's garage state across scenes and mirrors it into the preferences. Awake claims
 * Instance, fills the wheel and paint lists and runs Init, which restores the balance and control
 * scheme; a duplicate leaves before any of that. Money changes go through set_Player_Money, so the
 * display, memory and store agree. Browsing changes only Current_Shown_Car, and Select_Car makes
 * that car the selected one by storing its ID, which the menu and race spawns read back. The spawn
 * methods drop the old car and hand a path and pose to SpawnCar.
 */
#include "garage/game_manager.h"

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/balance_add.h"
#include "garage/car_manager.h"
#include "garage/garage_catalogue.h"
#include "online/ui_pnl_top.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/material.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"
#include "race/car_spawn.h"

using namespace platform;

GameManager* GameManager::Instance = nullptr;

namespace {
SA_STATIC_RESET(GameManager, [] { GameManager::Instance = nullptr; });
}  // namespace

GameManager* GameManager::Create() {
  GameObject* go = GameObject::Create("GameManager");
  return go->AddComponent<GameManager>();
}

GameManager::GameManager() {
  RegisterMessage("Buy_Car", &GameManager::Buy_Car);
  RegisterMessage("OpenShop", &GameManager::OpenShop);
  RegisterMessage("Select_Car", &GameManager::Select_Car);
  RegisterMessage("Controls_UI", &GameManager::Controls_UI);
  RegisterMessage("Controls_Accelerometer", &GameManager::Controls_Accelerometer);
  RegisterMessage("Controls_Wheel", &GameManager::Controls_Wheel);
  RegisterMessage("Main_Menu_1st_Car_Spawn", &GameManager::Main_Menu_1st_Car_Spawn);
  RegisterMessage("Main_Menu_Car_Spawn", &GameManager::Main_Menu_Car_Spawn);
  RegisterMessage("Spawn_Shown_Car", &GameManager::Spawn_Shown_Car);
  RegisterMessage("Save_Game", &GameManager::Save_Game);
}

std::string GameManager::CarPath(int id) { return "QM_Cars/Car_ID_" + std::to_string(id); }

void GameManager::Awake() {
  // Destroying the duplicate does not disturb the first manager, because OnDestroy clears Instance
  // only when it points to the object being destroyed.
  if (Instance && Instance != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
  AudioListener* l = GetComponent<AudioListener>();
  AL = l ? l : gameObject()->AddComponent<AudioListener>();
  if (!GUISound.get()) {
    auto* src = gameObject()->AddComponent<AudioSource>();
    src->playOnAwake = false;
    GUISound = src;
  }
  if (!GUIReject.get()) GUIReject = AudioSynth::Beep(180.0f, 0.2f);
  if (!GUIui.get()) GUIui = AudioSynth::Click();
  FillListsFromCatalogue();
  // The balance and the scheme are known from the first frame on, before Start.
  Init();
  // After every scene load the listener is on in the garage (build index 1) only. Templates
  // are released in "Empty" (index 2), the stop between two scenes of every scene change:
  // nothing refers to them there, while a scene just built may still hold the templates it
  // was given (results screen, loading screen).
  SceneManager::sceneLoaded().Add(&sceneHook_, [this](Scene s, LoadSceneMode mode) {
    // An additive load does not replace the current scene, so the listener and the loaded
    // templates stay as they are.
    if (mode != LoadSceneMode::Single) return;
    if (s.buildIndex() == 2) Resources::UnloadUnusedAssets();
    SetListenerEnabled(s.buildIndex() == 1);
  });
}

void GameManager::Start() {}

void GameManager::OnDestroy() {
  // The hook captures this, so it has to be removed before the object is gone, or the next scene
  // load would call into a dead manager.
  SceneManager::sceneLoaded().RemoveAll(&sceneHook_);
  if (Instance == this) Instance = nullptr;
}

void GameManager::FillListsFromCatalogue() {
  // Leaves early only when both lists are filled. With one empty, the catalogue is loaded and
  // fills just that one; entries already set are kept.
  if (!WheelsList.empty() && !Car_Colors.empty()) return;
  GarageCatalogue* cat = Resources::Load<GarageCatalogue>(GarageCatalogue::kTemplate);
  if (!cat) {
    Log::Warning("GameManager: no garage catalogue; cars keep their template wheels and paint");
    return;
  }
  if (WheelsList.empty()) WheelsList = cat->WheelsList;
  if (Car_Colors.empty()) Car_Colors = cat->Car_Colors;
}

void GameManager::Init() {
  VehicleSettings::speedUnit =
      Application::systemLanguage() == SystemLanguage::English ? SpeedUnit::MPH : SpeedUnit::KMH;
  Control_Type = MyPlayerPrefs::GetInt(ProgressKeys::ControlType, 1);
  // The first run only sets the balance, as pm is still false. A later run, after a restored
  // account, animates from the old balance to the restored one.
  set_Player_Money(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, Default_Player_Money));
  switch (Control_Type) {
    case 1: Controls_UI(); break;
    case 2: Controls_Accelerometer(); break;
    case 3: Controls_Wheel(); break;
    default: break;  // an unknown stored scheme changes nothing
  }
}

// ---- money ----

void GameManager::set_Player_Money(int value) {
  BalanceAdd* display = BalanceAdd::Instance;
  // Runs before the assignment because it needs both values: paying 3000 out of 20000 calls
  // Show(20000, 17000). An unchanged value starts no animation.
  if (display && pm && value != player_Money) display->Show(player_Money, value);
  pm = true;
  player_Money = value;
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, value);
  // Comes after player_Money is written, so a display that reads the manager finds the new
  // balance.
  if (display) display->UpdateBalance();
}

void GameManager::Save_Game() {
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, player_Money);
  // The account panel sends the player's data to the online service when logged in.
  if (UI_Pnl_Top* account = UI_Pnl_Top::Instance) account->SaveData();
}

// ---- buying and selecting ----

void GameManager::Buy_Car() {
  // The price and the ownership record come from CarManager::Instance, while Select_Car below
  // works on Current_Shown_Car; buying relies on the two being the same car.
  CarManager* car = CarManager::Instance;
  if (!car) {
    Log::Warning("GameManager: Buy_Car without a shown car");
    return;
  }
  const int price = car->Price();
  // A price equal to the balance can be paid, leaving 0. When credits are short, nothing is stored
  // and the shown car stays unowned.
  if (player_Money < price) {
    OpenShop();
    return;
  }
  set_Player_Money(player_Money - price);
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, player_Money);
  MyPlayerPrefs::SetInt(ProgressKeys::CarOwnedState(car->Car_ID), 1);
  car->Update_Car();
  Select_Car();
}

void GameManager::OpenShop() {
  if (BalanceAdd* display = BalanceAdd::Instance) display->Blink(0.5f);
  // Elsewhere, or without a connection, the blinking balance is the whole answer.
  if (Application::isMobilePlatform() && GameEnvironment::InternetConnect()) StartSequence(OpenIAP());
}

Sequence GameManager::OpenIAP() {
  // Waits as long as the 0.5 passed to Blink before the screen changes. The respawn then replaces
  // the car being browsed with the selected one.
  co_await RealSeconds(0.5);
  Main_Menu_Car_Spawn();
  // The deals screen belongs to the garage menus; they answer this by name when present.
  if (GameObject* menus = GameObject::Find("Menu_Manager")) menus->SendMessage("To_Deals_Screen");
}

void GameManager::Select_Car() {
  GameObject* shown = Current_Shown_Car.get();
  if (!shown) {
    Log::Warning("GameManager: Select_Car without a shown car");
    return;
  }
  Current_Selected_Car = shown;
  CarManager* car = shown->GetComponent<CarManager>();
  if (!car) return;
  // The stored number is what later spawns use, so the choice survives both a scene change and a
  // restart.
  Selected_Car_ID = car->Car_ID;
  MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, Selected_Car_ID);
  if (GameObject* sfx = GameObject::Find("Select_Car_Sound")) {
    auto* src = sfx->GetComponent<AudioSource>();
    if (src && car->Select_Car_Sound.get()) src->PlayOneShot(car->Select_Car_Sound.get());
  }
}

// ---- control schemes ----

void GameManager::Controls_UI() {
  // Each scheme writes both steering flags, so changing from tilt to wheel leaves no tilt behind.
  // Storing the number lets Init call the same method at the next start.
  VehicleSettings::useTiltSteering = false;
  VehicleSettings::useWheelSteering = false;
  Control_Type = 1;
  MyPlayerPrefs::SetInt(ProgressKeys::ControlType, 1);
}

void GameManager::Controls_Accelerometer() {
  VehicleSettings::useTiltSteering = true;
  VehicleSettings::useWheelSteering = false;
  Control_Type = 2;
  MyPlayerPrefs::SetInt(ProgressKeys::ControlType, 2);
}

void GameManager::Controls_Wheel() {
  VehicleSettings::useTiltSteering = false;
  VehicleSettings::useWheelSteering = true;
  Control_Type = 3;
  MyPlayerPrefs::SetInt(ProgressKeys::ControlType, 3);
}

void GameManager::PlaySound(AudioClip* clip) {
  AudioSource* src = GUISound.get();
  if (!src || !clip) return;
  src->volume = 1;
  src->PlayOneShot(clip);
}

// ---- spawning ----

GameObject* GameManager::SpawnCar(const std::string& path, const Vector3& pos, const Quaternion& rot, bool showroom) {
  GameObject* tmpl = Resources::Load(path);
  if (!tmpl) {
    Log::Error(Str("GameManager: there is no car template ", path, "; no car is shown"));
    return nullptr;
  }
  // Recorded only once the template is found; a failed spawn keeps the path of the last car that
  // did appear.
  Selected_Car_String = path;
  GameObject* car = Instantiate(tmpl, pos, rot);
  car->set_tag("Player");  // the garage's shops and the race find the player's car by it
  // A showroom car must not react to driving input. The race passes false and leaves the
  // template's own settings alone.
  if (showroom) {
    if (auto* vc = car->GetComponent<VehicleController>()) {
      vc->engineRunning = false;
      vc->engineStarting = true;
      vc->canControl = false;
    }
  }
  return car;
}

void GameManager::Main_Menu_1st_Car_Spawn() {
  GameObject* spawn = GameObject::Find("Car_Spawn_Position");
  if (!spawn) {
    Log::Error("GameManager: the scene has no Car_Spawn_Position; no car is shown");
    return;
  }
  Spawn_Position = spawn;
  // With nothing stored, the number in memory is used; at its initial 0 the path is
  // "QM_Cars/Car_ID_0".
  Selected_Car_ID = MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, Selected_Car_ID);
  GameObject* car = SpawnCar(CarPath(Selected_Car_ID), spawn->transform()->position(), spawn->transform()->rotation(), true);
  // The shown car is also the selected one here. If the template was missing, both become null,
  // and Select_Car then only logs a warning.
  Current_Shown_Car = car;
  Current_Selected_Car = car;
}

void GameManager::Main_Menu_Car_Spawn() {
  if (GameObject* old = Current_Shown_Car.get()) Destroy(old);
  // Cleared at once, so that a spawn which fails below leaves no reference to the destroyed car.
  Current_Shown_Car = nullptr;
  Main_Menu_1st_Car_Spawn();
}

// Spawns by Shown_Car_ID and leaves Selected_Car_ID and Current_Selected_Car untouched, so a
// player can look through cars without changing the choice. Main_Menu_Car_Spawn brings the
// selected car back.
void GameManager::Spawn_Shown_Car() {
  if (GameObject* old = Current_Shown_Car.get()) Destroy(old);
  Current_Shown_Car = nullptr;
  GameObject* spawn = Spawn_Position.get();
  // The position found earlier is reused; the search by name covers the case where none was found
  // or its object is gone.
  if (!spawn) spawn = GameObject::Find("Car_Spawn_Position");
  if (!spawn) {
    Log::Error("GameManager: no spawn position to show car " + std::to_string(Shown_Car_ID) + " at");
    return;
  }
  Spawn_Position = spawn;
  Current_Shown_Car =
      SpawnCar(CarPath(Shown_Car_ID), spawn->transform()->position(), spawn->transform()->rotation(), true);
}

void GameManager::Active_Car_Spawn(Vector3 shift) {
  if (GameObject* old = Current_Shown_Car.get()) Destroy(old);
  Current_Shown_Car = nullptr;
  // The race's own start position comes first, and the named object is the fallback when there is
  // no CarSpawn or it gives none.
  GameObject* spawn = CarSpawn::Instance ? CarSpawn::Instance->GetStartPosition() : nullptr;
  if (!spawn) spawn = GameObject::Find("Car_Spawn_Position");
  if (!spawn) {
    Log::Error("GameManager: the race has no start position; no car is spawned");
    return;
  }
  Spawn_Position = spawn;
  Selected_Car_ID = MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, Selected_Car_ID);
  Transform* t = spawn->transform();
  // The shift is turned with the start point, so it follows the direction of the grid. With an
  // unrotated start at (10, 0, 0), a shift of (2, 0, 0) puts the car at (12, 0, 0).
  GameObject* car = SpawnCar(CarPath(Selected_Car_ID), t->position() + t->TransformDirection(shift), t->rotation(), false);
  Current_Shown_Car = car;
  Current_Selected_Car = car;
}

Material* GameManager::CarColor(int paintID) const {
  // Callers use null as the test for a paint that exists. With 62 entries, 61 is the last valid
  // number, and -1 or 62 gives null.
  if (paintID < 0 || paintID >= static_cast<int>(Car_Colors.size())) return nullptr;
  return Car_Colors[static_cast<std::size_t>(paintID)].get();
}

Wheel* GameManager::WheelAt(int wheelID) {
  if (wheelID < 0 || wheelID >= static_cast<int>(WheelsList.size())) return nullptr;
  // Points into the vector itself, so the pointer must not be kept across a change to WheelsList
  // that may move its elements.
  return &WheelsList[static_cast<std::size_t>(wheelID)];
}

void GameManager::SetListenerEnabled(bool on) {
  if (AudioListener* l = AL.get()) l->set_enabled(on);
}

bool GameManager::ListenerEnabled() const {
  AudioListener* l = AL.get();
  return l && l->enabled();
}
