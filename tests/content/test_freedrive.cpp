#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "content/content.h"
#include "content/track/freedrive.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/vehicle/drift_bot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wall_hits.h"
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

// Keeps the first barrier hit the car reports.
class FirstHit : public Component {
 public:
  SA_COMPONENT(FirstHit)
  bool seen = false;
  Vector3 normal{0}, impulse{0}, relativeVelocity{0};
  void OnCollisionEnter(const Collision& c) override {
    if (seen || !c.gameObject || !c.gameObject->CompareTag("Barrier") || c.contacts.empty()) return;
    seen = true;
    normal = c.contacts[0].normal;
    impulse = c.impulse;
    relativeVelocity = c.relativeVelocity;
  }
};

TEST_F(FreeDriveTest, DrivingIntoTheBarrierRaisesOneHitWithASensibleContact) {
  SceneManager::LoadScene("freedrive");
  Step(2);
  GameObject* car = GameObject::FindWithTag("Player");
  auto* vc = car->GetComponent<VehicleController>();
  auto* first = car->AddComponent<FirstHit>();
  // Hard right from the start line runs into the barrier.
  for (int i = 0; i < 240; ++i) {
    vc->input = {1, 0, i < 80 ? 1.0f : 0.0f, 0};
    Step(1);
    if (car->GetComponent<WallHitCounter>()->hits > 0) break;
  }
  EXPECT_EQ(car->GetComponent<WallHitCounter>()->hits, 1);
  ASSERT_TRUE(first->seen);
  EXPECT_LT(std::fabs(first->normal.y), 0.3f);                    // a wall, not the floor
  EXPECT_GT(Vec3::Magnitude(first->impulse), 100.0f);             // a 1250 kg car at speed
  EXPECT_GT(Vec3::Dot(first->impulse, first->normal), 0.0f);      // pushes the car off the wall
  EXPECT_GT(Vec3::Dot(first->relativeVelocity, first->normal), 1.0f);  // the car was closing in
}

TEST_F(FreeDriveTest, BotDrivesThreeLapsDriftingAQuarterOfTheTimeWithinTheTrack) {
  LaunchOptions::Current().autopilot = true;
  SceneManager::LoadScene("freedrive");
  Step(2);
  GameObject* car = GameObject::FindWithTag("Player");
  ASSERT_TRUE(car);
  auto* bot = car->GetComponent<DriftBot>();
  ASSERT_TRUE(bot);
  auto* session = GameObject::Find("FreeDrive")->GetComponent<content::FreeDriveSession>();
  auto* gate = session->gate.get();
  float worstOffset = 0;
  const bool done = StepUntil(
      [&] {
        worstOffset = std::max(worstOffset, std::fabs(bot->lateralOffset()));
        return gate->lapsDone() >= 3;
      },
      150 * 60);
  ASSERT_TRUE(done) << "laps " << gate->lapsDone() << " after " << session->seconds << " s";
  EXPECT_GE(session->secondsDrifting, 0.25 * session->seconds)
      << session->secondsDrifting << " of " << session->seconds;
  // Half the width is 7 m; the car's half width keeps its centre inside 6.2 m.
  EXPECT_LT(worstOffset, 6.5f);
  EXPECT_GT(session->maxAbsDriftAngle, 0.5f);
  const std::string json = RunReport::ToJson();
  for (const char* key : {"seconds", "laps", "max_abs_drift_angle", "seconds_drifting", "top_speed_kmh", "wall_hits"})
    EXPECT_NE(json.find(std::string("\"") + key + "\""), std::string::npos) << key;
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
