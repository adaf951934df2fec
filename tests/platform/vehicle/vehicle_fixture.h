#pragma once
// A flat test ground and the default car on it.
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

namespace slipangle_test {

class VehicleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MakeWorld();
  }
  // A fresh engine with the same flat world (for comparing runs).
  void Fresh() {
    RestartEngine();
    MakeWorld();
  }
  void MakeWorld() {
    engine().AddModule<platform::PhysicsModule>();
    platform::GameObject* ground = platform::GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<platform::BoxCollider>()->size = {2000, 1, 2000};
  }
  platform::VehicleController* Car(const platform::CarParams& p = {}) {
    platform::GameObject* go = platform::BuildVehicle(p, "Car");
    car = go->GetComponent<platform::VehicleController>();
    rb = go->GetComponent<platform::Rigidbody>();
    return car;
  }
  // Steps with the given input held, one frame at a time.
  void Drive(float seconds, float throttle, float brake = 0, float steer = 0, float handbrake = 0) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      car->input = {throttle, brake, steer, handbrake};
      Step(1);
    }
  }
  // Brings the car to `kmh` straight ahead (full throttle, then coasting).
  void RunUpTo(float kmh, float maxSeconds = 20) {
    for (int i = 0; i < maxSeconds * 60 && car->speed() < kmh; ++i) {
      car->input = {1, 0, 0, 0};
      Step(1);
    }
  }
  platform::VehicleController* car = nullptr;
  platform::Rigidbody* rb = nullptr;
};

}  // namespace slipangle_test
