/*
 * Finds the car tagged "Player", steps its livery and body kit numbers and recolours its body
 * material. Each step runs Refresh first, so a press acts on the car tagged at that moment; it
 * then wraps the new number, writes it into Vehicle_Info, has the car apply it and redraws the
 * read-outs. The livery number is read back from the car at each refresh, while the kit number is
 * kept here and reloaded only when the car changes. The colour component does its own lookup and
 * shares only the car's Vehicle_Info with the stepper.
 */
#include "garage/car_tuner.h"

#include <string>

#include "core/game_environment.h"
#include "garage/vehicle_info.h"
#include "platform/log.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {

// `v` brought into 0 .. count-1, going round at either end.
int Wrap(int v, int count) { return count <= 0 ? 0 : ((v % count) + count) % count; }

// A component on the tagged object itself wins; its children are searched only when it has none.
// Null means no car or a car without Vehicle_Info.
Vehicle_Info* InfoOf(GameObject* car) {
  if (!car) return nullptr;
  if (auto* info = car->GetComponent<Vehicle_Info>()) return info;
  return car->GetComponentInChildren<Vehicle_Info>(true);
}

// The localised name of a livery or kit ("Tuning.Kit_Sport"), or the content's own name.
std::string NameOf(const std::string& contentName) {
  const std::string key = "Tuning." + contentName;
  const std::string text = GameEnvironment::LocalText(key);
  // Getting the key back counts as having no translation, so "Tuning.Kit_Sport" returned unchanged
  // is shown as "Kit_Sport".
  return text == key ? contentName : text;
}

// Turns a zero-based index into a count from one: index 0 of 3 reads "1 / 3" after the name. An
// empty list reads "-".
std::string Readout(const std::string& name, int index, int count) {
  if (count <= 0) return "-";
  return name + "  " + std::to_string(index + 1) + " / " + std::to_string(count);
}

}  // namespace

// ---- Car_Tuner ----

Car_Tuner::Car_Tuner() {
  RegisterMessage("Change_Livery_Up", &Car_Tuner::Change_Livery_Up);
  RegisterMessage("Change_Livery_Down", &Car_Tuner::Change_Livery_Down);
  RegisterMessage("Change_Bodykit_Up", &Car_Tuner::Change_Bodykit_Up);
  RegisterMessage("Change_Bodykit_Down", &Car_Tuner::Change_Bodykit_Down);
  RegisterMessage("Wash", &Car_Tuner::Wash);
}

void Car_Tuner::Refresh() {
  GameObject* car = GameObject::FindWithTag("Player");
  Car = car;
  Vehicle_Info* info = InfoOf(car);
  Vehicle_Info_Script = info;
  if (!info) return;
  Livery_ID = info->Current_Livery;
  // Another car is shown: its own kit is where stepping goes on from.
  if (kitCar_.get() != car) {
    kitCar_ = car;
    Bodykit_ID = info->Current_Bodykit;
  }
}

void Car_Tuner::Update() {
  Refresh();
  ShowReadouts();
}

int Car_Tuner::LiveryCount() const {
  const Vehicle_Info* info = Vehicle_Info_Script.get();
  return info ? static_cast<int>(info->Liveries.size()) : 0;
}

int Car_Tuner::BodykitCount() const {
  const Vehicle_Info* info = Vehicle_Info_Script.get();
  GameObject* kits = info ? info->Body_Tuneable.get() : nullptr;
  return kits ? kits->transform()->childCount() : 0;
}

void Car_Tuner::StepLivery(int by) {
  Refresh();
  Vehicle_Info* info = Vehicle_Info_Script.get();
  if (!info) {
    Log::Warning("tuning: no player car to change the livery of");
    return;
  }
  // Stepping down from livery 0 of 4 gives -1, which wraps to (-1 + 4) % 4 = 3.
  Livery_ID = Wrap(Livery_ID + by, LiveryCount());
  info->Current_Livery = Livery_ID;
  info->Livery_Update();
  ShowReadouts();
}

void Car_Tuner::StepBodykit(int by) {
  Refresh();
  Vehicle_Info* info = Vehicle_Info_Script.get();
  if (!info) {
    Log::Warning("tuning: no player car to change the body kit of");
    return;
  }
  // Steps from the number kept here, which Refresh has just reloaded if the car changed. Going up
  // from kit 2 of 3 gives 3, which wraps to 0.
  Bodykit_ID = Wrap(Bodykit_ID + by, BodykitCount());
  info->Current_Bodykit = Bodykit_ID;
  info->Bodykit_Update();
  ShowReadouts();
}

void Car_Tuner::Change_Livery_Up() { StepLivery(1); }
void Car_Tuner::Change_Livery_Down() { StepLivery(-1); }
void Car_Tuner::Change_Bodykit_Up() { StepBodykit(1); }
void Car_Tuner::Change_Bodykit_Down() { StepBodykit(-1); }

void Car_Tuner::Wash() {
  Refresh();
  if (Vehicle_Info* info = Vehicle_Info_Script.get()) info->Car_Wash();
}

void Car_Tuner::ShowReadouts() {
  const Vehicle_Info* info = Vehicle_Info_Script.get();
  if (Text* t = Livery_Text.get()) {
    const int count = LiveryCount();
    // A count above 0 implies that info is not null, so it needs no check of its own.
    const Texture2D* tex = count > 0 ? info->Liveries[static_cast<std::size_t>(Wrap(Livery_ID, count))].get() : nullptr;
    t->text = Readout(tex ? NameOf(tex->name()) : std::string(), Livery_ID, count);
  }
  if (Text* t = Bodykit_Text.get()) {
    const int count = BodykitCount();
    const int shown = Wrap(Bodykit_ID, count);
    std::string name;
    if (count > 0) name = NameOf(info->Body_Tuneable.get()->transform()->GetChild(shown)->gameObject()->name());
    t->text = Readout(name, shown, count);
  }
}

// ---- Car_Tuner_Color ----

Car_Tuner_Color::Car_Tuner_Color() { RegisterMessage("Apply_Color", &Car_Tuner_Color::Apply_Color); }

void Car_Tuner_Color::Refresh() {
  GameObject* car = GameObject::FindWithTag("Player");
  Car = car;
  Vehicle_Info* info = InfoOf(car);
  Vehicle_Info_Script = info;
  Car_Body_Color = info ? info->Car_Color.get() : nullptr;
}

void Car_Tuner_Color::Update() { Refresh(); }

void Car_Tuner_Color::Apply_Color() {
  Refresh();
  // Bytes become fractions of 255: 255 gives 1.0 and 51 gives 0.2.
  const Color c(Main_color_R / 255.0f, Main_color_G / 255.0f, Main_color_B / 255.0f, Main_color_A / 255.0f);
  if (Material* body = Car_Body_Color.get()) body->color = c;
  if (Vehicle_Info* info = Vehicle_Info_Script.get())
    if (Material* paint = info->Car_Color.get()) paint->color = c;
}
