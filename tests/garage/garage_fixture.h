#pragma once
// The garage with its real content: the car templates, the wheel and paint lists, and a
// garage manager on a scene with a "Car_Spawn_Position".
#include "content/boot/ui_build.h"
#include "content/content.h"
#include "content/garage/garage_templates.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/balance_add.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"

namespace slipangle_test {

class GarageTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    platform::PhysicsModule::Require();
  }

  // A spawn point and a fresh garage manager (its start-up work runs as it is created).
  GameManager* Garage(const platform::Vector3& spawnAt = {0, 0, 0}) {
    platform::GameObject* spawn = platform::GameObject::Create("Car_Spawn_Position");
    spawn->transform()->SetPosition(spawnAt);
    GameManager* gm = GameManager::Create();
    Step();
    return gm;
  }
  // The garage's balance display over a money text on a canvas, as the garage builds it.
  BalanceAdd* BalanceDisplay() {
    platform::GameObject* canvas = content::ui::MakeCanvas("Canvas", nullptr);
    platform::Text* money =
        content::ui::MakeText("Current_Money_Text", canvas->transform(), "", 30, {0.5f, 0.8f}, {600, 40});
    return content::AddBalanceDisplay(money)->GetComponent<BalanceAdd>();
  }
  // The shown car's CarManager once it has started.
  CarManager* ShownCar(GameManager* gm) {
    Step();
    platform::GameObject* car = gm->Current_Shown_Car.get();
    return car ? car->GetComponent<CarManager>() : nullptr;
  }
};

}  // namespace slipangle_test
