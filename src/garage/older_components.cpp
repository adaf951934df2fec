/*
 * Three separate components: a money counter, a five-button car shop and a main menu car that can
 * be repainted. In the shop ShowCar does the work for both the buttons and the return to the saved
 * car, replacing Spawned_Car; Update then reads the state of that car each frame and sets the buy
 * and select buttons by it. The components do not call one another and meet only through saved
 * preferences and objects found by name.
 */
#include "garage/older_components.h"

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;

// ---- Money_Manager ----

void Money_Manager::Start() {
  // With nothing saved yet, the amount the field already holds is kept.
  if (MyPlayerPrefs::HasKey(ProgressKeys::PlayerMoney)) Player_Money = MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney);
}

void Money_Manager::Update() {
  GameObject* go = GameObject::Find("Current_Money_Text");
  if (!go) return;
  if (auto* t = go->GetComponent<Text>()) t->text = std::to_string(Player_Money) + " Cr.";
}

// Changes to Player_Money live only in memory until this is called.
void Money_Manager::Save_Money() { MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, Player_Money); }

// ---- Car_Buy_Manager ----

Car_Buy_Manager::Car_Buy_Manager() {
  RegisterMessage("Exit_Car_Shop", &Car_Buy_Manager::Exit_Car_Shop);
  RegisterMessage("Selecet_Car_1", &Car_Buy_Manager::Selecet_Car_1);
  RegisterMessage("Selecet_Car_2", &Car_Buy_Manager::Selecet_Car_2);
  RegisterMessage("Selecet_Car_3", &Car_Buy_Manager::Selecet_Car_3);
  RegisterMessage("Selecet_Car_4", &Car_Buy_Manager::Selecet_Car_4);
  RegisterMessage("Selecet_Car_5", &Car_Buy_Manager::Selecet_Car_5);
}

void Car_Buy_Manager::ShowCar(int index) {
  if (GameObject* old = Spawned_Car.get()) Destroy(old);
  // Cleared before the checks below, so a number outside the list or a missing spawn point leaves
  // no car, and Update then leaves the buttons alone. Shown_Car_ID and the label take the new
  // number even so.
  Spawned_Car = nullptr;
  Shown_Car_ID = index;
  if (Text* t = Car_ID_Text.get()) t->text = "Current_Car_ID " + std::to_string(index);
  GameObject* tmpl = index >= 0 && index < static_cast<int>(Garage_Cars.size())
                         ? Garage_Cars[static_cast<std::size_t>(index)].get()
                         : nullptr;
  if (!tmpl) {
    Log::Warning(Str("Car_Buy_Manager: no car ", index, " in the shop's list"));
    return;
  }
  if (Text* t = Car_Price_Text.get()) {
    // The price is read from the template, so it is shown even if the car cannot be placed.
    const CarManager* cm = tmpl->GetComponent<CarManager>();
    t->text = std::to_string(cm ? cm->Car_Price : 0) + " Cr.";
  }
  GameObject* spawn = GameObject::Find("Car_Spawn_Position");
  if (!spawn) {
    Log::Warning("Car_Buy_Manager: the scene has no Car_Spawn_Position");
    return;
  }
  GameObject* car = Instantiate(tmpl, spawn->transform()->position(), spawn->transform()->rotation());
  if (auto* vc = car->GetComponent<VehicleController>()) {
    vc->engineRunning = false;
    vc->engineStarting = true;
  }
  Spawned_Car = car;
}

void Car_Buy_Manager::Start() { Exit_Car_Shop(); }

void Car_Buy_Manager::Exit_Car_Shop() {
  // The saved car number serves as an index into Garage_Cars, with 0 when none is saved.
  Selected_Car_ID = MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, 0);
  ShowCar(Selected_Car_ID);
}

// The messages count from 1 and the list from 0.
void Car_Buy_Manager::Selecet_Car_1() { ShowCar(0); }
void Car_Buy_Manager::Selecet_Car_2() { ShowCar(1); }
void Car_Buy_Manager::Selecet_Car_3() { ShowCar(2); }
void Car_Buy_Manager::Selecet_Car_4() { ShowCar(3); }
void Car_Buy_Manager::Selecet_Car_5() { ShowCar(4); }

void Car_Buy_Manager::Update() {
  GameObject* car = Spawned_Car.get();
  const CarManager* cm = car ? car->GetComponent<CarManager>() : nullptr;
  if (!cm) return;
  struct Row {
    bool buyShown, selectShown, buyUsable;
    const char* label;
  };
  // Indexed by Owned_State, so the order matters. State 2, for example, shows the buy button
  // greyed out with "Premium" and hides select.
  static const Row rows[4] = {{true, false, true, "Buy Car"},
                              {false, true, false, "Owned"},
                              {true, false, false, "Premium"},
                              {true, false, false, "Prize Car"}};
  // Keeps the index inside the four rows; any other state leaves the buttons unchanged.
  if (cm->Owned_State < 0 || cm->Owned_State > 3) return;
  const Row& r = rows[cm->Owned_State];
  if (GameObject* b = Buy_Button.get()) {
    b->SetActive(r.buyShown);
    if (auto* button = b->GetComponent<Button>()) button->interactable = r.buyUsable;
  }
  if (GameObject* s = Select_Button.get()) s->SetActive(r.selectShown);
  if (Text* t = Buy_Button_Text.get()) t->text = r.label;
}

// ---- Main_Menu_Controller ----

Main_Menu_Controller::Main_Menu_Controller() {
  RegisterMessage("Change_Color", &Main_Menu_Controller::Change_Color);
  RegisterMessage("Show_Car_ID_0", &Main_Menu_Controller::Show_Car_ID_0);
  RegisterMessage("Show_Car_ID_1", &Main_Menu_Controller::Show_Car_ID_1);
}

void Main_Menu_Controller::Change_Color() {
  GameObject* car = Spawned_Car.get();
  GameObject* gmObject = GameObject::Find("GameManager");
  GameManager* gm = gmObject ? gmObject->GetComponent<GameManager>() : nullptr;
  const Material* paint = gm ? gm->CarColor(0) : nullptr;
  const CarManager* cm = car ? car->GetComponent<CarManager>() : nullptr;
  const Material* body = cm ? cm->Car_Body_Material.get() : nullptr;
  // A body material can only have come from an existing car, so this test covers the car pointer
  // used in the loop as well.
  if (!paint || !body) return;
  // Slots are matched by comparing the shared material with the car's body material; the paint's
  // properties are then copied into the same slot of materials(). Slots with other materials are
  // left alone.
  for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
    for (std::size_t i = 0; i < r->sharedMaterials.size(); ++i)
      if (r->sharedMaterials[i].get() == body) r->materials()[i]->CopyPropertiesFromMaterial(*paint);
}

void Main_Menu_Controller::Show_Car_ID_0() {
  if (GameObject* car = Spawned_Car.get()) Destroy(car);
  // With no car held, Change_Color does nothing until Spawned_Car is set again.
  Spawned_Car = nullptr;
  Shown_Car_ID = 0;
}

void Main_Menu_Controller::Show_Car_ID_1() {
  if (GameObject* car = Spawned_Car.get()) Destroy(car);
  Spawned_Car = nullptr;
  Shown_Car_ID = 1;
}
