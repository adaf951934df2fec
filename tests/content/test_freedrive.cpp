#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/content.h"
#include "content/track/freedrive.h"
#include "platform/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/vehicle/drift_bot.h"
#include "platform/vehicle/player_input.h"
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
  std::ofstream(dir.path() / "odd.json") << R"({"mass": -4, "power_kw": "lots", "grip_rear": 0.9, "drive": "AWD",
      "assist": {"hold_angle": 30, "spin_angle": 500, "counter_steer": "x"}})";
  const CarParams odd = content::LoadCarParams((dir.path() / "odd.json").string());
  EXPECT_EQ(odd.mass, defaults.mass);
  EXPECT_EQ(odd.powerKW, defaults.powerKW);
  EXPECT_FLOAT_EQ(odd.gripRear, 0.9f);
  EXPECT_EQ(odd.drive, DriveLayout::AWD);
  EXPECT_FLOAT_EQ(odd.assist.holdAngle, 30);
  EXPECT_EQ(odd.assist.spinAngle, defaults.assist.spinAngle);
  EXPECT_EQ(odd.assist.counterSteer, defaults.assist.counterSteer);
  std::ofstream(dir.path() / "flat.json") << R"({"assist": 3})";
  EXPECT_EQ(content::LoadCarParams((dir.path() / "flat.json").string()).assist.holdAngle, defaults.assist.holdAngle);
}

// A player on the arrow keys: up held from the start line, steering at a line on the outside
// of the road ahead, a handbrake flick into the first long left-hander, then the left key
// until the drift angle they see (a reaction time late) passes their threshold, then the
// right key (counter-steer) while it is past it and no steering key while it is not.
struct KeyDriver {
  float reaction;   // s
  float threshold;  // rad
};

struct DriftRun {
  float held = 0;  // s, the longest stretch past 10 degrees of drift
  bool spun = false;
};

class KeyDriverTest : public FreeDriveTest {
 protected:
  // Centre-line samples past the gate where the flick comes: the first long left-hander, whose
  // radius suits a drift at the speed the car has there.
  static constexpr int kFlickSample = 22;
  // How far right of the centre line the driver sets up for the left-hander (the road is 14 m
  // wide): a slide the keys hold runs a tighter circle than the bend, so from the middle of
  // the road it reaches the inside barrier just short of 3 s.
  static constexpr float kOutside = 4.5f;

  void SetUp() override {
    FreeDriveTest::SetUp();
    Input::ReleaseAll();
  }
  void TearDown() override {
    Input::ReleaseAll();
    FreeDriveTest::TearDown();
  }
  static void Key(KeyCode key, bool down) {
    if (Input::GetKey(key) != down) Input::InjectKey(key, down);
  }

  DriftRun Drive(const KeyDriver& driver, bool assist) {
    // Nothing but the keys drives the car from the start line; the track's centre line shows
    // the way.
    SceneManager::LoadScene("freedrive");
    Step(1);
    GameObject* car = GameObject::FindWithTag("Player");
    const std::vector<Vector3> line = GameObject::Find("FreeDrive")->GetComponent<content::FreeDriveSession>()->centerLine;
    car->GetComponent<VehiclePlayerInput>()->driftAssist = assist;
    auto* vc = car->GetComponent<VehicleController>();
    auto* rb = car->GetComponent<Rigidbody>();
    auto nearest = [&] {
      int best = 0;
      for (int i = 1; i < static_cast<int>(line.size()); ++i)
        if (Vec3::Distance(line[i], rb->position()) < Vec3::Distance(line[best], rb->position())) best = i;
      return best;
    };

    Key(KeyCode::UpArrow, true);
    for (int i = 0; i < 600; ++i) {
      const int at = nearest();
      if (at >= kFlickSample && at < kFlickSample + 20) break;
      const Vector3 ahead = line[(at + 6) % line.size()];
      const Vector3 along = Vec3::Normalized(line[(at + 7) % line.size()] - ahead);
      const Vector3 to = ahead + Vec3::Cross(Vec3::up, along) * kOutside - rb->position();
      const Vector3 fwd = rb->rotation() * Vec3::forward;
      const float bearing = Vec3::SignedAngle(Vector3(fwd.x, 0, fwd.z), Vector3(to.x, 0, to.z), Vec3::up);
      Key(KeyCode::LeftArrow, bearing < -3);
      Key(KeyCode::RightArrow, bearing > 3);
      Step(1);
    }

    std::deque<float> seen;
    const std::size_t late = static_cast<std::size_t>(driver.reaction * 60 + 0.5f);
    auto look = [&] {
      seen.push_back(vc->driftAngle());
      return seen.size() > late ? seen[seen.size() - 1 - late] : 0.0f;
    };
    Key(KeyCode::RightArrow, false);
    Key(KeyCode::LeftArrow, true);
    Key(KeyCode::Space, true);
    for (int i = 0; i < 60 && look() < 0.15f; ++i) Step(1);
    Key(KeyCode::Space, false);

    // The driver does not steer the line, so the run ends once the 3 s are held: the barrier
    // at the end of the bend would end any drift soon after.
    DriftRun run;
    bool turnedIn = false;
    float stretch = 0;
    for (int i = 0; i < 360 && run.held < 3.0f && !run.spun; ++i) {
      const bool counter = look() > driver.threshold;
      turnedIn |= counter;
      Key(KeyCode::RightArrow, counter);
      Key(KeyCode::LeftArrow, !turnedIn);
      Step(1);
      const float angle = std::fabs(vc->driftAngle());
      run.spun |= angle > 100 * Mathf::Deg2Rad;
      stretch = angle > 10 * Mathf::Deg2Rad ? stretch + 1.0f / 60 : 0;
      run.held = std::max(run.held, stretch);
    }
    Input::ReleaseAll();
    return run;
  }
};

// Reaction times from a quick 0.05 s to a slow 0.3 s, thresholds from 23 to 40 degrees:
// with the assist every one of these drivers holds a 3-second drift on the free-drive track
// without a spin; without it the same hands spin or lose the slide nearly every time.
TEST_F(KeyDriverTest, OnOffKeyDriversHoldADriftWithTheAssistAndMostlyFailWithout) {
  const float reactions[] = {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f};
  const float thresholds[] = {0.4f, 0.55f, 0.7f};
  int heldWithout = 0;
  std::ostringstream without;
  for (float threshold : thresholds)
    for (float reaction : reactions) {
      const DriftRun on = Drive({reaction, threshold}, true);
      EXPECT_TRUE(on.held >= 3.0f && !on.spun)
          << reaction << " s, " << threshold << " rad: held " << on.held << " s" << (on.spun ? ", spun" : "");
      const DriftRun off = Drive({reaction, threshold}, false);
      const bool held = off.held >= 3.0f && !off.spun;
      heldWithout += held ? 1 : 0;
      without << reaction << " s, " << threshold << " rad: " << (held ? "held" : off.spun ? "spun" : "lost") << "\n";
    }
  EXPECT_LE(heldWithout, static_cast<int>(std::size(reactions) * std::size(thresholds)) / 4) << without.str();
}

}  // namespace
