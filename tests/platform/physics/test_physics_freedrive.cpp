// The physics world under the real free-drive track and car: rebuilding the car while it
// stands in the finish gate must not look like a second crossing.
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/track/freedrive.h"
#include "physics_fixture.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;
using slipangle_test::PhysicsTest;
using slipangle_test::Probe;

namespace {

TEST_F(PhysicsTest, RebuildingTheFreeDriveCarInTheFinishGateIsNoSecondCrossing) {
  content::RegisterContent();
  RunReport::Reset();
  SceneManager::LoadScene("freedrive");
  Step(2);
  GameObject* gate = GameObject::Find("FreeDrive Track/Finish");
  GameObject* car = GameObject::FindWithTag("Player");
  ASSERT_TRUE(gate && car);
  auto* finish = gate->GetComponent<content::FinishGate>();
  auto* vc = car->GetComponent<VehicleController>();
  auto* rb = car->GetComponent<Rigidbody>();
  auto* shell = car->transform()->Find("Body")->GetComponent<BoxCollider>();
  // A gate that counted enters would see every one of them.
  auto* enters = gate->AddComponent<Probe>();

  // Parked in the gate, facing the way the lap runs.
  rb->SetPose(gate->transform()->position() - Vector3(0, 1.5f, 0), gate->transform()->rotation());
  auto hold = [&](const VehicleInput& in, int frames) {
    for (int i = 0; i < frames; ++i) {
      vc->input = in;
      Step(1);
    }
  };
  hold({0, 1, 0, 0}, 30);
  ASSERT_EQ(enters->Count("tenter", "Body"), 1);

  rb->Refresh();
  hold({0, 1, 0, 0}, 5);
  shell->set_enabled(false);
  shell->set_enabled(true);
  hold({0, 1, 0, 0}, 5);
  EXPECT_EQ(enters->Count("tenter", "Body"), 1);
  EXPECT_EQ(enters->Count("texit", "Body"), 0);
  EXPECT_EQ(finish->lap, 0);

  // Driving on out of the gate is the one crossing.
  ASSERT_TRUE(StepUntil([&] {
    vc->input = {0.6f, 0, 0, 0};
    return enters->Count("texit", "Body") > 0;
  }, 10 * 60));
  EXPECT_EQ(enters->Count("tenter", "Body"), 1);
  EXPECT_EQ(finish->lap, 1);
}

}  // namespace
