/*
 * Ties a car to the save, the garage lists and the running drift score. Start loads the saved
 * state through Update_Car, which ends in Paint and Mount; these look the IDs up in GameManager
 * and leave the work on the model to CarSetup. The registered messages repeat single steps with
 * either the saved or the shopping IDs. During a race, Update drives the stop light and ends the
 * cool-down that OnCollisionEnter begins.
 */
#include "garage/car_manager.h"

#include <algorithm>
#include <cmath>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_setup.h"
#include "garage/game_manager.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/drift_score.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"

using namespace platform;

CarManager* CarManager::Instance = nullptr;

namespace {
SA_STATIC_RESET(CarManager, [] { CarManager::Instance = nullptr; });
bool AppleStore() { return Application::platform() == RuntimePlatform::IPhonePlayer; }
}  // namespace

CarManager::CarManager() {
  RegisterMessage("Update_Car", &CarManager::Update_Car);
  RegisterMessage("Update_Color", &CarManager::Update_Color);
  RegisterMessage("Update_Wheels", &CarManager::Update_Wheels);
  RegisterMessage("Update_Shop_Color", &CarManager::Update_Shop_Color);
  RegisterMessage("Update_Shop_Wheels", &CarManager::Update_Shop_Wheels);
  RegisterMessage("MuteSound", &CarManager::MuteSound);
}

int CarManager::Price() const { return AppleStore() ? Car_Price_Apple : Car_Price_Google; }

void CarManager::set_Price(int value) {
  if (AppleStore())
    Car_Price_Apple = value;
  else
    Car_Price_Google = value;
}

VehicleController* CarManager::Vehicle() const {
  // The reference is cached in Start; the lookup below serves calls made before that.
  if (VehicleController* vc = vehicle_.get()) return vc;
  return GetComponent<VehicleController>();
}

void CarManager::Start() {
  // A car that starts later takes this over, which is why OnDestroy clears it only if it still
  // points here.
  Instance = this;
  vehicle_ = GetComponent<VehicleController>();
  if (!AllSounds.get()) {
    // The car's own hierarchy is searched first, so that with several cars each prefers its own
    // sounds; the scene-wide search is the fallback.
    Transform* own = transform()->FindDeep("All Audio Sources");
    GameObject* found = own ? own->gameObject() : GameObject::Find("All Audio Sources");
    AllSounds = found;
  }
  Update_Car();
  // Must follow Update_Car, which loads the saved IDs, so that the shop selection begins at what
  // the car already wears.
  Shopping_Wheel_ID = Wheel_ID;
  Shopping_Paint_ID = Paint_ID;
  if (GameObject* s = StopLight.get()) s->SetActive(false);
}

void CarManager::OnDestroy() {
  if (GameObject* plate = NameObj.get()) {
    // A plate moved out of the car's hierarchy would outlive the car, so it is destroyed here; one
    // still below the car goes with it.
    if (!plate->transform()->IsChildOf(transform())) Destroy(plate);
  }
  if (Instance == this) Instance = nullptr;
}

void CarManager::Update() {
  if (NoMinusDrift) {
    // Scaled time is counted, so the cool-down stands still while the game is paused with a zero
    // time scale.
    dmt += Time::deltaTime();
    if (dmt > drt) NoMinusDrift = false;
  }
  GameObject* stop = StopLight.get();
  if (!stop) return;
  VehicleController* vc = Vehicle();
  const DashboardInputs* dash = DashboardInputs::Current();
  bool on;
  // The foot brake lights the lamp only with direction 1; otherwise the handbrake alone decides,
  // read from the vehicle when there is no dashboard.
  if (dash && dash->direction == 1 && dash->Brake > 0)
    on = true;
  else
    on = (dash ? dash->Handbrake : (vc ? vc->handbrakeInput() : 0.0f)) > 0;
  if (stop->activeSelf() != on) stop->SetActive(on);
}

void CarManager::OnCollisionEnter(const Collision&) {
  if (NoMinusDrift || !enabled()) return;
  Drift_Score* scorer = Drift_Score::Instance;
  if (!scorer) return;
  // The cool-down starts even if no drift points are running, so further contacts within drt
  // seconds cost nothing.
  NoMinusDrift = true;
  dmt = 0;
  const float penalty = RaceEnvironment::HitPenalty;
  if (scorer->Current_Drift_Score > 0) {
    if (GameGUI* hud = GameGUI::Instance)
      hud->ShowDrift(static_cast<int>(scorer->Current_Drift_Score), Color::red(), static_cast<int>(penalty));
  }
  // The deduction is capped at the running score: 30 points with a penalty of 50 lose 30 and end
  // at 0. A negative penalty counts as zero, so a hit cannot add points.
  scorer->Current_Drift_Score -= std::min(scorer->Current_Drift_Score, std::max(0.0f, penalty));
}

// ---- save state, paint and wheels ----

void CarManager::Update_Car() {
  SetName(PlayerPrefs::GetString(ProgressKeys::CurentName, "Anonymous"));
  // The keys contain Car_ID, so each car has its own entries, and its Default_ values apply until
  // something is saved.
  Owned_State = MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(Car_ID), Default_Owned_State);
  Paint_ID = MyPlayerPrefs::GetInt(ProgressKeys::CarPaint(Car_ID), Default_Paint_ID);
  Wheel_ID = MyPlayerPrefs::GetInt(ProgressKeys::CarWheel(Car_ID), Default_Wheel_ID);
  Paint(Paint_ID);
  Mount(Wheel_ID);
}

void CarManager::Update_Color() { Paint(Paint_ID); }
// Previews the shop choice without touching Paint_ID, so Update_Color can bring the saved paint
// back.
void CarManager::Update_Shop_Color() { Paint(Shopping_Paint_ID); }
void CarManager::Update_Wheels() { Mount(Wheel_ID); }
void CarManager::Update_Shop_Wheels() { Mount(Shopping_Wheel_ID); }

void CarManager::Paint(int paintID) {
  GameManager* gm = GameManager::Instance;
  if (!gm || !Car_Body_Material.get()) return;
  // An unknown ID is logged and the body left alone, but Paint_ID keeps the unknown value.
  if (!gm->CarColor(paintID)) {
    Log::Warning(Str("car ", Car_ID, ": paint ", paintID, " is not in the paint list; the body keeps its colour"));
    return;
  }
  CarSetup::Update_Color(gameObject(), Car_Body_Material.get(), Car_Body_Main_Texture.get(), paintID);
}

void CarManager::Mount(int wheelID) {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  Wheel* w = gm->WheelAt(wheelID);
  // Covers both an ID outside the list and a wheel without a model; either way the mounted wheels
  // stay.
  GameObject* model = w ? w->GetModel() : nullptr;
  if (!model) {
    Log::Warning(Str("car ", Car_ID, ": wheel ", wheelID, " is not in the wheel list; the car keeps its wheels"));
    return;
  }
  CarSetup::Update_Wheels(model, WheelMounts());
}

std::vector<GameObject*> CarManager::WheelMounts() const {
  std::vector<GameObject*> out;
  // Missing mounts close up the list, so an index is not a fixed corner: without FR, index 1 is
  // RL.
  for (const auto* r : {&Wheel_Position_FL, &Wheel_Position_FR, &Wheel_Position_RL, &Wheel_Position_RR})
    if (GameObject* g = r->get()) out.push_back(g);
  return out;
}

void CarManager::SetName(const std::string& name) {
  NameText = name;
  if (GameObject* plate = NameObj.get())
    if (auto* t = plate->GetComponentInChildren<Text>(true)) t->text = name;
}

bool CarManager::Light() const {
  GameObject* stop = StopLight.get();
  return stop && stop->activeSelf();
}

void CarManager::MuteSound() {
  // Sets mute on the sources found now; a source added later is not affected.
  if (GameObject* all = AllSounds.get())
    for (AudioSource* s : all->GetComponentsInChildren<AudioSource>(true)) s->mute = true;
}

bool CarManager::Smoke() const {
  VehicleController* vc = Vehicle();
  return vc && vc->anyWheelSmoking();
}
