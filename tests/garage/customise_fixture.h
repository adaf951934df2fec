#pragma once
// The garage's customise panels, built by the real builders on the real car and lists: a car
// in the showroom, the balance display, one panel under a canvas and a stand-in for the menu
// manager that counts the way back to the main menu.
#include <string>

#include "content/boot/ui_build.h"
#include "content/garage/garage_panels.h"
#include "garage_fixture.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui.h"

namespace slipangle_test {

class MainMenuSpy : public platform::Component {
 public:
  SA_COMPONENT(MainMenuSpy)
  MainMenuSpy() { RegisterMessage("To_Main_Menu_Screen", &MainMenuSpy::ToMainMenu); }
  void ToMainMenu() { ++toMainMenu; }
  int toMainMenu = 0;
};

class CustomiseTest : public GarageTest {
 protected:
  // Car `carId` in the garage with `money` credits and the balance display.
  CarManager* Showroom(int money, int carId = 0) {
    MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, money);
    MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, carId);
    display = BalanceDisplay();
    gm = Garage();
    gm->Main_Menu_1st_Car_Spawn();
    car = ShownCar(gm);
    menu = platform::GameObject::Create("Menu_Manager")->AddComponent<MainMenuSpy>();
    return car;
  }
  // A full-screen panel under a canvas, filled by `build`.
  template <typename Build>
  platform::GameObject* Panel(const std::string& name, Build build) {
    platform::GameObject* canvas = content::ui::MakeCanvas("Garage_Canvas", nullptr);
    panel = content::ui::UIObject(name, canvas->transform());
    content::ui::RectOf(panel)->Stretch();
    build(panel->transform(), menu->gameObject());
    Step();
    return panel;
  }
  platform::GameObject* Widget(const std::string& path) const {
    platform::Transform* t = panel->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // Presses the button at `path` under the panel; false when there is none.
  bool Press(const std::string& path) {
    platform::GameObject* go = Widget(path);
    auto* b = go ? go->GetComponent<platform::Button>() : nullptr;
    if (!b) return false;
    b->onClick.Invoke();
    return true;
  }
  std::string TextOf(const std::string& path) const {
    platform::GameObject* go = Widget(path);
    auto* t = go ? go->GetComponent<platform::Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  platform::Color BodyColor() const {
    platform::Transform* t = car->transform()->FindDeep("Body Mesh");
    return t->gameObject()->GetComponent<platform::MeshRenderer>()->sharedMaterial()->color;
  }
  platform::Color PaintColor(int paint) const { return gm->CarColor(paint)->color; }
  // The name of the wheel model on the front left mount.
  std::string MountedWheel() const {
    platform::GameObject* mount = car->Wheel_Position_FL.get();
    return mount && mount->transform()->childCount() > 0 ? mount->transform()->GetChild(0)->gameObject()->name() : "";
  }
  // The balance flashed: the player could not pay and was sent to the shop.
  bool ShopOpened() const { return display->Error->isPlaying(); }

  GameManager* gm = nullptr;
  CarManager* car = nullptr;
  BalanceAdd* display = nullptr;
  MainMenuSpy* menu = nullptr;
  platform::GameObject* panel = nullptr;
};

}  // namespace slipangle_test
