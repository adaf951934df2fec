/*
 * Restores a car's saved livery, body kit and dirt, shows them through materials and child
 * objects, and writes changes back to the save keys. Start comes first: it swaps in the car's own
 * material copies, collects the renderers that draw dirt and reads the keys for Car_ID. After that
 * Update adds dirt while the car is fast, and the registered messages serve other code. A caller
 * sets Current_Livery or Current_Bodykit and then sends the matching update, which clamps, shows
 * and saves the number.
 */
#include "garage/vehicle_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;

namespace {
// Livery and body-kit numbers stay within the car's lists: stepping stops at the ends.
int Within(int v, int count) { return count <= 0 ? 0 : std::clamp(v, 0, count - 1); }
// Points `m` at this car's own copy of the material, so the dirt and livery of one car leave
// the template and other copies of the car alone. The paint may have made that copy already.
void OwnCopy(GameObject* car, Ref<Material>& m) {
  Material* shared = m.get();
  if (!shared) return;
  const std::string ownName = shared->name() + " (Instance)";
  for (Renderer* r : car->GetComponentsInChildren<Renderer>(true)) {
    for (std::size_t i = 0; i < r->sharedMaterials.size(); ++i) {
      const Material* used = r->sharedMaterials[i].get();
      // A slot matches if it holds the shared material itself or a copy already named "<name>
      // (Instance)"; the first match ends the search.
      if (used != shared && !(used && used->name() == ownName)) continue;
      m = r->materials()[i];
      return;
    }
  }
}
}  // namespace

Vehicle_Info::Vehicle_Info() {
  RegisterMessage("Livery_Update", &Vehicle_Info::Livery_Update);
  RegisterMessage("Bodykit_Update", &Vehicle_Info::Bodykit_Update);
  RegisterMessage("Car_Wash", &Vehicle_Info::Car_Wash);
  RegisterMessage("Mileage_Function", &Vehicle_Info::Mileage_Function);
}

VehicleController* Vehicle_Info::Vehicle() const { return GetComponentInParent<VehicleController>(); }

// Sets the dirt layer's opacity. Renderers are switched only when their state has to change, and
// without a dirt material nothing happens.
void Vehicle_Info::ApplyDirt(float alpha) {
  Material* m = Dirt_Material.get();
  if (!m) return;
  m->color = Color(1, 1, 1, alpha);
  // A clean car draws no dirt layer at all.
  const bool show = alpha > 0.004f;
  for (const auto& ref : dirtRenderers_)
    if (Renderer* r = ref.get(); r && r->enabled() != show) r->set_enabled(show);
}

void Vehicle_Info::Start() {
  GameObject* car = transform()->root()->gameObject();
  OwnCopy(car, Car_Color);
  OwnCopy(car, Car_Body);
  OwnCopy(car, Dirt_Material);
  // This has to follow the OwnCopy calls: the match is by pointer, against the material
  // Dirt_Material refers to now.
  for (Renderer* r : car->GetComponentsInChildren<Renderer>(true))
    for (const auto& shared : r->sharedMaterials)
      if (Dirt_Material.get() && shared.get() == Dirt_Material.get()) dirtRenderers_.push_back(r);
  Dirt_Level = Dirt_Progress = std::clamp(MyPlayerPrefs::GetFloat(ProgressKeys::CarDirt(Car_ID), 0.0f), 0.0f, 1.0f);
  ApplyDirt(Dirt_Level);
  Current_Livery = Within(MyPlayerPrefs::GetInt(ProgressKeys::CarLivery(Car_ID), 0), static_cast<int>(Liveries.size()));
  if (Material* body = Car_Body.get(); body && !Liveries.empty())
    body->mainTexture = Liveries[static_cast<std::size_t>(Current_Livery)];
  Current_Bodykit = MyPlayerPrefs::GetInt(ProgressKeys::CarBodykit(Car_ID), 0);
  // The body kits of this car (another car in the scene keeps its own).
  if (Bodykits.empty()) {
    for (Transform* t : gameObject()->GetComponentsInChildren<Transform>(true))
      if (t->gameObject()->CompareTag("Bodykit")) Bodykits.push_back(t->gameObject());
  }
  // Also clamps the number just read and saves it back.
  Bodykit_Update();
  InvokeRepeating("Mileage_Function", 1.0f, 1.0f);
  lastWholeSecond_ = static_cast<int>(std::floor(Time::time()));
}

void Vehicle_Info::Update() {
  VehicleController* vc = Vehicle();
  // Dirt grows only above kDirtSpeed. From clean, 150 s of such driving gives 150 / 300 = 0.5.
  // Dirt_Progress may pass 1 by one frame's step, so Dirt_Level takes a clamped copy, and Start
  // clamps the saved value as well.
  if (vc && vc->speed() > kDirtSpeed) {
    ApplyDirt(Dirt_Level);
    Dirt_Level = std::clamp(Dirt_Progress, 0.0f, 1.0f);
    if (Dirt_Progress < 1) {
      Dirt_Progress += Time::deltaTime() / kSecondsToDirty;
      MyPlayerPrefs::SetFloat(ProgressKeys::CarDirt(Car_ID), Dirt_Progress);
    }
  }
  const int second = static_cast<int>(std::floor(Time::time()));
  if (second != lastWholeSecond_) {
    lastWholeSecond_ = second;
    Mileage_Function();
  }
}

void Vehicle_Info::Mileage_Function() {
  VehicleController* vc = Vehicle();
  // Turns km/h into the km covered in one second: 72 / 60 / 60 = 0.02. Without a vehicle the call
  // adds 0.
  Current_Mileage = (vc ? vc->speed() : 0.0f) / 60 / 60;
  Mileage += Current_Mileage;
  if (Text* t = Mileage_Text.get()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(Mileage));
    t->text = std::string(buf) + " KM";
  }
}

// Hides the listed kits first and then shows the chosen child of Body_Tuneable; the other order
// would hide the chosen one again. With 3 children, number 3 becomes 2, and the corrected number
// is what gets saved. Without children the number falls back to 0.
void Vehicle_Info::Bodykit_Update() {
  for (const auto& kit : Bodykits)
    if (GameObject* g = kit.get()) g->SetActive(false);
  if (GameObject* tune = Body_Tuneable.get(); tune && tune->transform()->childCount() > 0) {
    Current_Bodykit = Within(Current_Bodykit, tune->transform()->childCount());
    tune->transform()->GetChild(Current_Bodykit)->gameObject()->SetActive(true);
  } else {
    Current_Bodykit = 0;
  }
  MyPlayerPrefs::SetInt(ProgressKeys::CarBodykit(Car_ID), Current_Bodykit);
}

void Vehicle_Info::Livery_Update() {
  // Clamped before it is used as an index and saved, so a caller may step past either end.
  Current_Livery = Within(Current_Livery, static_cast<int>(Liveries.size()));
  if (Material* body = Car_Body.get(); body && !Liveries.empty())
    body->mainTexture = Liveries[static_cast<std::size_t>(Current_Livery)];
  MyPlayerPrefs::SetInt(ProgressKeys::CarLivery(Car_ID), Current_Livery);
}

void Vehicle_Info::Car_Wash() {
  // Both values must be cleared: Update copies Dirt_Progress into Dirt_Level, so old progress
  // would bring the dirt back.
  Dirt_Level = Dirt_Progress = 0;
  ApplyDirt(0);
  MyPlayerPrefs::SetFloat(ProgressKeys::CarDirt(Car_ID), 0.0f);
}
