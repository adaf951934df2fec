// The replay's drone camera: chase speed by distance, the wander's hold and rest, the bank
// limit, the orbit and what restarts the chase, the master volume it gives back, the tuning
// panel; and the real template filming the bot's race on a real track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/content.h"
#include "core/game_environment.h"
#include "garage/car_manager.h"
#include "media/play_sound.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/chase_camera.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "e2e/bot_race_fixture.h"
#include "replay/drone_camera.h"
#include "replay/tech1.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Roll of a pivot in (-180, 180].
float Roll(const Transform& t) {
  float z = t.localEulerAngles().z;
  return z > 180 ? z - 360 : z;
}

// A bare rig (drone > CamPos > CameraPos, both at the drone's origin) filming an object at the
// world origin that faces +z, during a running race.
class DroneTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RaceEnvironment::isStart = true;
    car = GameObject::Create("Car")->transform();
    GameObject* root = GameObject::Create("Drone");
    drone = root->AddComponent<DroneCamera>();
    mount = GameObject::Create("CamPos")->transform();
    mount->SetParent(root->transform(), false);
    pivot = GameObject::Create("CameraPos")->transform();
    pivot->SetParent(mount, false);
    drone->Target = car;
    drone->CamPos = mount;
    drone->CameraPos = pivot;
  }
  // No wander: the mount stays on the drone's origin.
  void StillMount() {
    drone->UpDistance = drone->DownDistance = drone->LeftRightDistance = drone->ForwardBackDistance = 0;
  }
  Vector3 DronePos() const { return drone->transform()->position(); }

  Transform* car = nullptr;
  DroneCamera* drone = nullptr;
  Transform* mount = nullptr;
  Transform* pivot = nullptr;
};

TEST_F(DroneTest, StartsBehindTheCarAtMaxDistanceFacingItsWay) {
  car->SetPositionAndRotation({10, 0, 4}, Quaternion::Euler(0, 90, 0));  // facing +x
  ASSERT_TRUE(StepUntil([&] { return DroneCamera::Instance == drone; }, 2));
  EXPECT_TRUE(drone->chasing());
  // One chase frame after the start: at 15 - 5 = 10 past minDistance it flies at 20.33 u/s.
  EXPECT_NEAR(DronePos().x, 10 - 15 + 20.333f / 60, 1e-3f);
  EXPECT_NEAR(DronePos().z, 4, 1e-4f);
  EXPECT_LT(Quaternion::Angle(drone->transform()->rotation(), car->rotation()), 1e-2f);
  EXPECT_LT(Vec3::Angle(pivot->forward(), car->position() - pivot->position()), 0.5f) << "the pivot aims at the car";
}

TEST_F(DroneTest, FliesAtTheSpeedItsDistanceAsksFor) {
  struct Case {
    float distance;
    float speed;
  };
  const std::vector<Case> cases = {
      {2, 1},          // closer than minDistance
      {5, 1},          // at minDistance: minSpeed
      {12.5f, 15.5f},  // 7.5 past minDistance is half of maxDistance (not 3/4 of the 10 between them)
      {20, 30},        // minDistance + maxDistance: maxSpeed
      {60, 30},        // and no faster beyond it
  };
  Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    drone->transform()->SetPosition({0, 0, -c.distance});
    Step();
    const float moved = DronePos().z + c.distance;
    EXPECT_NEAR(moved / Time::deltaTime(), c.speed, 1e-2f);
    EXPECT_NEAR(DronePos().x, 0, 1e-5f) << "straight at the car";
  }
  // Paused (time scale 0) or before the race: nothing moves.
  const Vector3 at = DronePos();
  Time::set_timeScale(0);
  Step(10);
  Time::set_timeScale(1);
  RaceEnvironment::isStart = false;
  Step(10);
  EXPECT_EQ(DronePos(), at);
}

TEST_F(DroneTest, AVerticalHoldKeepsTheMountStillForAWholeMoveAndThenRests) {
  // Every move takes 1 s and every rest 0.5 s, so the mount's height stays still for a rest
  // alone (0.5 s) after a move, or for whole holds with their rests (1.5 s each) on top.
  // The horizontal wander never touches the height.
  constexpr float kMove = 1, kRest = 0.5f;
  drone->MinMoveTime = drone->MaxMoveTime = kMove;
  drone->UpDownPauseMin = drone->UpDownPauseMax = kRest;
  std::vector<float> heights;
  for (int i = 0; i < 60 * 40; ++i) {
    Step();
    heights.push_back(mount->localPosition().y);
  }
  struct Run {
    bool moving;
    int frames;
  };
  std::vector<Run> runs;
  for (std::size_t i = 1; i < heights.size(); ++i) {
    const bool moving = std::fabs(heights[i] - heights[i - 1]) > 1e-6f;
    if (runs.empty() || runs.back().moving != moving) runs.push_back({moving, 0});
    ++runs.back().frames;
  }
  ASSERT_GT(runs.size(), 6u);
  // Frames round each move and each rest up: a frame or two a cycle.
  const float frame = 1.0f / 60;
  int holds = 0;
  // The first and last runs are cut by the start and the end of the recording.
  for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
    const float seconds = static_cast<float>(runs[i].frames) / 60;
    SCOPED_TRACE(testing::Message() << "run " << i << ": " << seconds << " s "
                                    << (runs[i].moving ? "moving" : "still"));
    if (runs[i].moving) {
      EXPECT_LE(seconds, kMove + 2 * frame);
      continue;
    }
    const float heldMoves = std::round((seconds - kRest) / (kMove + kRest));
    EXPECT_GE(heldMoves, 0);
    EXPECT_NEAR(seconds, kRest + heldMoves * (kMove + kRest), (2.5f + 1.5f * heldMoves) * frame);
    holds += static_cast<int>(heldMoves);
  }
  EXPECT_GT(holds, 0) << "the seed gave no hold: the test saw nothing";
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  EXPECT_GE(*low, -drone->DownDistance - 1e-2f);
  EXPECT_LE(*high, drone->UpDistance + 1e-2f);
}

TEST_F(DroneTest, BanksIntoTheMountsSidewaysMotionNoFurtherThanTheRollLimit) {
  StillMount();
  car->SetPosition({0, 0, 40});
  drone->RollSmoosh = 1;
  Step();
  struct Case {
    float sideways;  // how far the mount went towards -x since the last frame
    float roll;      // degrees
  };
  const float small = std::atan(0.01f * drone->RollAngle) * Mathf::Rad2Deg;
  const std::vector<Case> cases = {
      {0, 0},   {0.01f, -small}, {-0.01f, small}, {0.1f, -15},  // a bank of 1.5 would tilt the up vector 56 degrees
      {-5, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sideways);
    drone->CamLocPos = mount->position() + Vector3(c.sideways, 0, 0);
    Step();
    EXPECT_NEAR(Roll(*pivot), c.roll, 0.05f);
    EXPECT_LT(Vec3::Angle(pivot->forward(), car->position() - pivot->position()), 0.5f) << "still aimed at the car";
  }
  // At the usual smoothing the pivot goes a fifth of the way each frame.
  drone->RollSmoosh = 0.2f;
  drone->CamLocPos = mount->position();
  Step();
  const float from = Roll(*pivot);
  drone->CamLocPos = mount->position() + Vector3(-5, 0, 0);
  Step();
  EXPECT_NEAR(Roll(*pivot), from + 0.2f * (15 - from), 0.1f);
}

TEST_F(DroneTest, AnOrbitCirclesTheCarThenOnlyAResetBringsTheChaseBack) {
  int ends = 0;
  DroneCamera::OnOrbitEnd.Add([&] { ++ends; });
  StillMount();
  Step();
  const Vector3 start = DronePos() - car->position();
  drone->Orbit(2);
  EXPECT_FALSE(drone->chasing());

  // Paused: the orbit neither turns nor uses up its time.
  Time::set_timeScale(0);
  Step(120);
  EXPECT_EQ(ends, 0);
  Time::set_timeScale(1);
  ASSERT_TRUE(StepUntil([&] { return ends > 0; }, 60 * 3));
  const Vector3 end = DronePos() - car->position();
  EXPECT_NEAR(Vec3::SignedAngle(start, end, Vec3::up), 30, 0.6f) << "15 degrees a second for 2 s";
  EXPECT_NEAR(Vec3::Magnitude(end), Vec3::Magnitude(start), 1e-3f);
  EXPECT_LT(Vec3::Angle(pivot->forward(), car->position() - pivot->position()), 2.0f);
  Step(30);
  EXPECT_EQ(ends, 1);

  // The viewer's Play after the orbit runs the replay again; the drone stays put.
  car->SetPosition({0, 0, 50});
  RaceEnvironment::isStart = true;
  Time::set_timeScale(1);
  const Vector3 parked = DronePos();
  Step(30);
  EXPECT_FALSE(drone->chasing());
  EXPECT_EQ(DronePos(), parked);

  // Scrubbing re-seats it behind the car and the chase goes on.
  mount->SetLocalPosition({1, 2, 3});
  drone->ResetPosition();
  EXPECT_TRUE(drone->chasing());
  EXPECT_EQ(mount->localPosition(), Vec3::zero);
  EXPECT_NEAR(Vec3::Distance(DronePos(), Vector3(0, 0, 35)), 0, 1e-4f);
  Step();
  EXPECT_GT(DronePos().z, 35);
}

TEST_F(DroneTest, ResetPositionEndsARunningOrbitWithoutItsEnd) {
  int ends = 0;
  DroneCamera::OnOrbitEnd.Add([&] { ++ends; });
  Step();
  drone->Orbit(1);
  Step(10);
  drone->ResetPosition();
  StepSeconds(2);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(drone->chasing());
}

TEST_F(DroneTest, GivesBackTheMasterVolumeItStartedWith) {
  AudioListener::volume = 0.7f;
  Step();
  AudioListener::volume = 0;  // the viewer's pause
  Destroy(drone->gameObject());
  Step();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.7f);
  EXPECT_EQ(DroneCamera::Instance, nullptr);

  // One that never started has nothing to give back.
  auto* early = GameObject::Create("Early")->AddComponent<DroneCamera>();
  AudioListener::volume = 0.3f;
  Destroy(early->gameObject());
  Step();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);
}

TEST_F(DroneTest, NonsenseTuningKeepsTheDroneFinite) {
  // Values a tuning panel lets through: no distance scale, moves without time.
  drone->maxDistance = 0;
  drone->MinMoveTime = drone->MaxMoveTime = 0;
  drone->UpDownPauseMin = drone->UpDownPauseMax = 0;
  StepSeconds(2);
  EXPECT_TRUE(Finite(DronePos()));
  EXPECT_TRUE(Finite(pivot->position()));
  EXPECT_TRUE(Finite(mount->localPosition()));
}

// ---- the tuning panel ----

class Tech1Test : public DroneTest {
 protected:
  void SetUp() override {
    DroneTest::SetUp();
    content::RegisterContent();
    Step();
    ASSERT_EQ(DroneCamera::Instance, drone);
  }
  InputField* Field(GameObject* panel, const std::string& name) {
    Transform* t = panel->transform()->FindDeep(name);
    return t ? t->gameObject()->GetComponent<InputField>() : nullptr;
  }
};

TEST_F(Tech1Test, HoldsTheGameWhileShownAndEditsEachParameterLive) {
  struct Row {
    const char* field;
    float DroneCamera::*parameter;
  };
  const std::vector<Row> rows = {
      {"MoveAngleSmoosh", &DroneCamera::dAngle},
      {"minSpeed", &DroneCamera::minSpeed},
      {"maxSpeed", &DroneCamera::maxSpeed},
      {"minDistance", &DroneCamera::minDistance},
      {"maxDistance", &DroneCamera::maxDistance},
      {"UpDistance", &DroneCamera::UpDistance},
      {"DownDistance", &DroneCamera::DownDistance},
      {"MinUpDownPause", &DroneCamera::UpDownPauseMin},
      {"MaxUpDownPause", &DroneCamera::UpDownPauseMax},
      {"LeftRightDistance", &DroneCamera::LeftRightDistance},
      {"ForwardBackDistance", &DroneCamera::ForwardBackDistance},
      {"MinMoveTime", &DroneCamera::MinMoveTime},
      {"MaxMoveTime", &DroneCamera::MaxMoveTime},
      {"RollAngle", &DroneCamera::RollAngle},
      {"RollSmoosh", &DroneCamera::RollSmoosh},
  };
  drone->RollSmoosh = 0.35f;
  Time::set_timeScale(0.5f);
  AudioListener::volume = 0.8f;
  GameEnvironment::SoundVolume = 0.6f;
  GameObject* panel = Instantiate(Resources::Load(Tech1::kTemplate));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(AudioListener::volume, 0);

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.field);
    InputField* field = Field(panel, r.field);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(Tech1::ParseNumber(field->text()));
    EXPECT_EQ(*Tech1::ParseNumber(field->text()), drone->*r.parameter) << "shown as it is: " << field->text();
    const float value = 100.25f + static_cast<float>(i);
    field->set_text(std::to_string(value));
    EXPECT_EQ(drone->*r.parameter, value);
  }

  panel->transform()->FindDeep("Close")->gameObject()->GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f) << "half the sound volume setting";
}

TEST_F(Tech1Test, TextThatIsNotANumberLeavesTheParameterAsItWas) {
  GameObject* panel = Instantiate(Resources::Load(Tech1::kTemplate));
  InputField* field = Field(panel, "maxDistance");
  ASSERT_NE(field, nullptr);
  for (const char* bad : {"", " ", "abc", "1.5x", "1,5", "--2", "nan", "inf", "1e99"}) {
    SCOPED_TRACE(bad);
    drone->maxDistance = 15;
    field->set_text(bad);
    EXPECT_EQ(drone->maxDistance, 15);
  }
  struct Good {
    const char* text;
    float value;
  };
  for (const Good& g : {Good{" 2 ", 2}, Good{"-0.5", -0.5f}, Good{"+3", 3}, Good{"1e1", 10}, Good{".5", 0.5f}}) {
    SCOPED_TRACE(g.text);
    field->set_text(g.text);
    EXPECT_EQ(drone->maxDistance, g.value);
  }
}

// ---- the real template on a real track ----

class DroneRealRace : public slipangle_test::BotRaceTest {};

TEST_F(DroneRealRace, FilmsTheBotsCarFromASaneDistanceAndTunesLive) {
  ASSERT_TRUE(RaceLaunch::StartRace(8, 0));
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart && CarManager::Instance; }, 60 * 12));
  Transform* car = CarManager::Instance->transform();
  ChaseCamera* chase = ChaseCamera::Current();
  ASSERT_NE(chase, nullptr);
  Camera* camera = chase->pivot->gameObject()->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  camera->fieldOfView = 45;

  // What the replay viewer does: the drone from its template aimed at the car, the race
  // camera's pivot hung under its CameraPos, the race camera off.
  GameObject* rig = Instantiate(Resources::Load(DroneCamera::kTemplate));
  ASSERT_NE(rig, nullptr);
  auto* drone = rig->GetComponent<DroneCamera>();
  ASSERT_NE(drone, nullptr);
  drone->Target = car;
  Transform* view = chase->pivot.get();
  view->SetParent(drone->CameraPos.get(), false);
  view->SetLocalPosition(Vec3::zero);
  view->SetLocalRotation(Quaternion::identity());
  chase->set_enabled(false);
  Step();
  EXPECT_EQ(DroneCamera::Instance, drone);
  EXPECT_EQ(camera->fieldOfView, 60);
  ASSERT_NE(drone->Sound.get(), nullptr);
  AudioSource* hum = drone->Sound->pAS.get();
  ASSERT_NE(hum, nullptr);
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_TRUE(hum->loop);

  const Vector3 carStart = car->position();
  float nearest = 1e9f, farthest = 0, worstAim = 0, lowestLens = 1e9f;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    Step();
    const Vector3 lens = view->position();
    ASSERT_TRUE(Finite(drone->transform()->position()) && Finite(lens)) << "frame " << frame;
    const float d = Vec3::Distance(drone->transform()->position(), car->position());
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
    lowestLens = std::min(lowestLens, lens.y - car->position().y);
    if (frame > 60) worstAim = std::max(worstAim, Vec3::Angle(view->forward(), car->position() - lens));
  }
  EXPECT_GT(Vec3::Distance(car->position(), carStart), 30) << "the bot drove off; the drone had to follow";
  EXPECT_GT(nearest, 2);
  EXPECT_LT(farthest, 30);
  EXPECT_LT(worstAim, 25) << "the car stays in the picture";
  EXPECT_GT(lowestLens, 0.25f) << "above the tarmac";

  // The tuning panel over the running race: the game holds, the controls go, edits bite.
  GameGUI* gui = GameGUI::Instance;
  ASSERT_NE(gui, nullptr);
  GameObject* controls = GameObject::Create("Controls");
  gui->ControlsCanvas = controls;
  GameObject* panel = Instantiate(Resources::Load(Tech1::kTemplate));
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  auto* maxSpeed = panel->transform()->FindDeep("maxSpeed")->gameObject()->GetComponent<InputField>();
  EXPECT_EQ(maxSpeed->text(), "30");
  maxSpeed->set_text("12");
  EXPECT_EQ(drone->maxSpeed, 12);
  panel->GetComponent<Tech1>()->Hide();
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
