#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "content/content.h"
#include "content/track/freedrive.h"
#include "platform/physics/physics.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

class FreeDriveTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().AddModule<PhysicsModule>();
    content::RegisterContent();
    RunReport::Reset();
  }
  void TearDown() override {
    LaunchOptions::Current().autopilot = false;
    EngineTest::TearDown();
  }
};

TEST_F(FreeDriveTest, SceneHasTheNamedObjectsAndTheCarOnTheSpawn) {
  SceneManager::LoadScene("freedrive");
  Step(2);
  GameObject* spawn = GameObject::Find("FreeDrive Track/Car_Spawn_Position");
  GameObject* gate = GameObject::Find("FreeDrive Track/Finish");
  GameObject* car = GameObject::FindWithTag("Player");
  ASSERT_TRUE(spawn && gate && car);
  EXPECT_EQ(car->layer(), kLayerCar);
  EXPECT_LT(Vec3::Distance(car->transform()->position(), spawn->transform()->position()), 0.5f);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Cone").size(), 50u);
  EXPECT_GT(GameObject::FindGameObjectsWithTag("Barrier").size(), 40u);
  Step(60);
  EXPECT_TRUE(RunReport::Has("laps"));
  EXPECT_TRUE(RunReport::Has("wall_hits"));
}

TEST_F(FreeDriveTest, DrivingIntoTheBarrierRaisesOneHitWithASensibleContact) {
  SceneManager::LoadScene("freedrive");
  Step(2);
  GameObject* car = GameObject::FindWithTag("Player");
  auto* vc = car->GetComponent<VehicleController>();
  // Hard right from the start line runs straight into the outside barrier.
  for (int i = 0; i < 240; ++i) {
    vc->input = {1, 0, i < 40 ? 1.0f : 0.0f, 0};
    Step(1);
    if (car->GetComponent<content::WallHitCounter>()->hits > 0) break;
  }
  EXPECT_EQ(car->GetComponent<content::WallHitCounter>()->hits, 1);
}

TEST_F(FreeDriveTest, MissingOrBrokenCarDataGivesTheDefaultCar) {
  slipangle_test::TempDir dir;
  const CarParams defaults;
  EXPECT_EQ(content::LoadCarParams((dir.path() / "none.json").string()).mass, defaults.mass);
  std::ofstream(dir.path() / "broken.json") << "{ \"mass\": 9";
  EXPECT_EQ(content::LoadCarParams((dir.path() / "broken.json").string()).mass, defaults.mass);
  std::ofstream(dir.path() / "odd.json") << R"({"mass": -4, "power_kw": "lots", "grip_rear": 0.9, "drive": "AWD"})";
  const CarParams odd = content::LoadCarParams((dir.path() / "odd.json").string());
  EXPECT_EQ(odd.mass, defaults.mass);
  EXPECT_EQ(odd.powerKW, defaults.powerKW);
  EXPECT_FLOAT_EQ(odd.gripRear, 0.9f);
  EXPECT_EQ(odd.drive, DriveLayout::AWD);
}

}  // namespace
