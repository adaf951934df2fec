#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/input.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/drift_bot.h"
#include "platform/vehicle/player_input.h"
#include "platform/vehicle/skidmarks.h"
#include "platform/vehicle/tyre.h"
#include "platform/vehicle/vehicle_settings.h"
#include "vehicle_fixture.h"

using namespace platform;
using slipangle_test::VehicleTest;

namespace {

TEST(TyreModelTest, PeaksAtOneAndSlidesAtTheSlideFraction) {
  TyreParams p;
  EXPECT_NEAR(TyreModel::Curve(1.0f, p), 1.0f, 1e-4f);
  EXPECT_LT(TyreModel::Curve(0.5f, p), 1.0f);
  EXPECT_NEAR(TyreModel::Curve(200.0f, p), p.slideFraction, 0.02f);
  // Wheelspin eats cornering force (friction ellipse), down to the floor kept for control.
  const float pure = std::fabs(TyreModel::Force(0, 0.1f, 1, 4000, p).lateral);
  const float spinning = std::fabs(TyreModel::Force(0.5f, 0.1f, 1, 4000, p).lateral);
  EXPECT_LT(spinning, pure * 0.5f);
  EXPECT_GE(spinning, pure * p.sideGripFloor * 0.99f);
  // Lateral force opposes lateral slip; longitudinal follows the slip ratio.
  EXPECT_LT(TyreModel::Force(0, 0.05f, 1, 4000, p).lateral, 0);
  EXPECT_GT(TyreModel::Force(0.05f, 0, 1, 4000, p).longitudinal, 0);
  // Load sensitivity: twice the load gives less than twice the grip.
  EXPECT_LT(TyreModel::LoadedGrip(1, 8000, 4000, p), 1.0f);
  EXPECT_GT(TyreModel::LoadedGrip(1, 2000, 4000, p), 1.0f);
}

TEST_F(VehicleTest, AcceleratesShiftsBrakesAndStops) {
  Car();
  Step(30);
  EXPECT_NEAR(rb->position().y, 0.0f, 0.05f);  // resting on its springs
  EXPECT_LT(car->speed(), 1.0f);
  Drive(6, 1);
  EXPECT_GT(car->speed(), 70.0f);
  EXPECT_GT(car->gear(), 1);
  EXPECT_GT(car->engineRPM(), car->params.idleRPM);
  EXPECT_NEAR(rb->rotation().eulerAngles().y, 0.0f, 5.0f);  // straight on full throttle
  // Braking stops it (held on, the brake would then select reverse).
  EXPECT_TRUE(StepUntil([&] {
    car->input = {0, 1, 0, 0};
    return car->forwardSpeed() < 0.5f;
  }, 6 * 60));
}

TEST_F(VehicleTest, SteersTheWayAsked) {
  for (float steer : {-1.0f, 1.0f}) {
    Fresh();
    Car();
    RunUpTo(40);
    const float x0 = rb->position().x;
    Drive(1.5f, 0.4f, 0, steer);
    EXPECT_GT((rb->position().x - x0) * steer, 3.0f) << steer;
    EXPECT_GT(rb->angularVelocity().y * steer, 0.1f) << steer;
  }
}

TEST_F(VehicleTest, BrakeAtAStandstillReversesWithDirectionMinusOne) {
  Car();
  Step(10);
  Drive(2, 0, 1);
  EXPECT_EQ(car->direction(), -1);
  EXPECT_LT(car->forwardSpeed(), -2.0f);
  // The dashboard reads the same.
  GameObject* dash = GameObject::Create("Dash");
  auto* d = dash->AddComponent<DashboardInputs>();
  d->vehicle = Ref<VehicleController>(car);
  Drive(0.1f, 0, 1);
  EXPECT_EQ(d->direction, -1);
  EXPECT_GT(d->speed, 5.0f);
  // Gas while rolling back brakes first, then drives forward again.
  Drive(3, 1);
  EXPECT_EQ(car->direction(), 1);
  EXPECT_GT(car->forwardSpeed(), 1.0f);
}

TEST_F(VehicleTest, AbsShortensAStopAndKeepsTheWheelsTurning) {
  float distance[2];
  for (int abs = 0; abs < 2; ++abs) {
    Fresh();
    Car();
    car->ABS = abs == 1;
    RunUpTo(90);
    const float z0 = rb->position().z;
    bool absSeen = false;
    float lockedTime = 0;
    for (int i = 0; i < 600 && car->speed() > 3; ++i) {
      car->input = {0, 1, 0, 0};
      Step(1);
      absSeen |= car->absActive();
      if (car->wheel(0)->angularVelocity() == 0.0f) lockedTime += 1.0f / 60;
    }
    distance[abs] = rb->position().z - z0;
    EXPECT_EQ(absSeen, abs == 1);
    if (abs) EXPECT_LT(lockedTime, 0.5f);
    else EXPECT_GT(lockedTime, 1.0f);
  }
  EXPECT_LT(distance[1], distance[0] * 0.95f) << distance[0] << " vs " << distance[1];
}

TEST_F(VehicleTest, TractionControlCutsWheelspinAndPullsHarder) {
  float speed[2], slip[2];
  for (int tcs = 0; tcs < 2; ++tcs) {
    Fresh();
    Car();
    car->TCS = tcs == 1;
    Step(10);
    float maxSlip = 0;
    for (int i = 0; i < 90; ++i) {
      car->input = {1, 0, 0, 0};
      Step(1);
      maxSlip = std::max(maxSlip, car->wheel(2)->forwardSlip());
    }
    speed[tcs] = car->speed();
    slip[tcs] = car->wheel(2)->forwardSlip();
    (void)maxSlip;
  }
  EXPECT_LT(slip[1], slip[0] * 0.5f) << slip[0] << " vs " << slip[1];
  EXPECT_GT(speed[1], speed[0]) << speed[0] << " vs " << speed[1];
}

TEST_F(VehicleTest, HandbrakeTurnHoldsADriftForOverASecond) {
  Car();
  RunUpTo(75);
  // Flick in with the handbrake, then counter-steer and throttle like a player on keys.
  Drive(0.35f, 0.3f, 0, -1, 1);
  float above = 0, maxAngle = 0;
  for (int i = 0; i < 150; ++i) {
    const float b = car->driftAngle();
    const float steer = Mathf::Clamp(b * 1.0f, -1.0f, 1.0f);
    car->input = {b < 0.6f ? 1.0f : 0.6f, 0, steer, 0};
    Step(1);
    if (std::fabs(car->driftAngle()) > 0.5f) above += 1.0f / 60;
    maxAngle = std::max(maxAngle, std::fabs(car->driftAngle()));
  }
  EXPECT_GE(above, 1.0f);
  EXPECT_LT(maxAngle, 1.6f);  // caught, not spun
  EXPECT_TRUE(car->anyWheelSmoking() || above > 0);
  EXPECT_GT(Skidmarks::pointCount(), 10u);
  Skidmarks::ClearAll();
  EXPECT_EQ(Skidmarks::pointCount(), 0u);
}

// A mark belongs to one wheel, not to its object-table slot: an object built later in the
// slot of a destroyed one starts marks of its own.
TEST_F(VehicleTest, SkidMarksAreKeptPerWheelNotPerSlot) {
  GameObject* first = GameObject::Create("First");
  const std::uint32_t slot = first->slot();
  Skidmarks::Add(*first, {0, 0, 0}, {0, 1, 0}, 1);
  DestroyImmediate(first);
  const Object* reused = nullptr;
  for (int i = 0; i < 8 && !reused; ++i) {
    GameObject* go = GameObject::Create("Next");
    for (const Object* o : {static_cast<const Object*>(go), static_cast<const Object*>(go->transform())})
      if (o->slot() == slot) reused = o;
  }
  ASSERT_NE(reused, nullptr) << "no object took the freed slot";
  Skidmarks::Add(*reused, {50, 0, 0}, {0, 1, 0}, 1);
  ASSERT_EQ(Skidmarks::marks().size(), 2u);
  EXPECT_EQ(Skidmarks::marks()[0].points.size(), 1u);
  EXPECT_EQ(Skidmarks::MarksOf(*reused).size(), 1u);
}

// The car is rebuilt (a restart, a new car) while its rear wheels slide: the old wheels'
// marks end where they were, and the new car, whose wheels take the freed slots, never draws
// a stripe from there to where it lays its own marks.
TEST_F(VehicleTest, ACarRebuiltMidSlideLaysNoMarkAcrossTheTrack) {
  Car();
  RunUpTo(75);
  Drive(0.35f, 0.3f, 0, -1, 1);  // a handbrake flick: the rear tyres slide and mark
  std::vector<std::uint32_t> markingSlots;
  for (int i = 0; i < 4; ++i)
    for (const SkidMark* m : Skidmarks::MarksOf(*car->wheel(i)))
      if (m->open) markingSlots.push_back(car->wheel(i)->slot());
  ASSERT_FALSE(markingSlots.empty()) << "no wheel was marking when the car went";
  Destroy(car->gameObject());
  Step(1);
  for (const SkidMark& m : Skidmarks::marks()) EXPECT_FALSE(m.open) << "a destroyed wheel's mark stays open";
  const std::size_t oldMarks = Skidmarks::marks().size();

  Car();  // back at the start, far behind the old marks
  bool slotReused = false;
  for (int i = 0; i < 4; ++i)
    slotReused |= std::find(markingSlots.begin(), markingSlots.end(), car->wheel(i)->slot()) != markingSlots.end();
  ASSERT_TRUE(slotReused) << "the new wheels did not take the marking wheels' slots";
  rb->set_velocity({10, 0, 0});  // sliding sideways from its first step
  Drive(0.5f, 0, 0, 0, 1);
  EXPECT_GT(Skidmarks::marks().size(), oldMarks) << "the new car marks too";
  for (const SkidMark& m : Skidmarks::marks())
    for (std::size_t k = 1; k < m.points.size(); ++k)
      EXPECT_LT(Vec3::Distance(m.points[k - 1].position, m.points[k].position), 3.0f) << "a stripe joins two marks";
}

TEST_F(VehicleTest, DriftAngleIsSignedAndZeroWhenNearlyStopped) {
  Car();
  Step(10);
  EXPECT_EQ(car->driftAngle(), 0.0f);
  rb->set_velocity({0.5f, 0, 0});  // sideways but slow
  Step(1);
  EXPECT_EQ(car->driftAngle(), 0.0f);
  rb->set_velocity({5, 0, 5});  // moving to the right of the heading
  Step(1);
  EXPECT_NEAR(car->driftAngle(), Mathf::PI / 4, 0.1f);
  rb->set_velocity({-5, 0, 5});
  Step(1);
  EXPECT_NEAR(car->driftAngle(), -Mathf::PI / 4, 0.1f);
}

TEST_F(VehicleTest, NoInputWhileNotAllowedAndEngineStarts) {
  Car();
  car->canControl = false;
  car->engineRunning = false;
  car->engineStarting = true;
  Drive(1, 1);
  EXPECT_LT(car->speed(), 1.0f);
  EXPECT_TRUE(car->engineRunning);
  EXPECT_FALSE(car->engineStarting);
  car->canControl = true;
  Drive(1, 1);
  EXPECT_GT(car->speed(), 10.0f);
}

TEST_F(VehicleTest, KeyboardDrivesThroughThePlayerInput) {
  Car();
  Step(10);
  Input::InjectKey(KeyCode::W, true);
  Step(90);
  Input::InjectKey(KeyCode::W, false);
  EXPECT_GT(car->speed(), 20.0f);
  Input::InjectKey(KeyCode::Space, true);
  Step(2);
  EXPECT_EQ(car->input.handbrake, 1.0f);
  Input::InjectKey(KeyCode::Space, false);
  Input::ReleaseAll();
}

TEST_F(VehicleTest, DashboardShowsTheChosenUnit) {
  Car();
  RunUpTo(50);
  GameObject* dash = GameObject::Create("Dash");
  auto* d = dash->AddComponent<DashboardInputs>();
  Step(1);
  const float kmh = d->speed;
  EXPECT_NEAR(kmh, car->speed(), 2.0f);
  VehicleSettings::speedUnit = SpeedUnit::MPH;
  Step(1);
  EXPECT_NEAR(d->speed, car->speed() * 0.621371f, 1.5f);
  EXPECT_STREQ(VehicleSettings::speedUnitName(), "MPH");
  EXPECT_LT(d->RPMNeedleRotation, 0.0f);
}

// Same inputs, same trajectory, bit for bit: two fresh worlds, one scripted drive.
class GoldenHashTest : public VehicleTest {
 protected:
  std::uint64_t DriveAndHash() {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (int i = 0; i < 600; ++i) {
    const float s = static_cast<float>(i);
    car->input = {i < 300 ? 1.0f : 0.6f, 0, std::sin(s * 0.02f), i > 200 && i < 230 ? 1.0f : 0.0f};
    Step(1);
    const Vector3 p = rb->position();
    const Quaternion q = rb->rotation();
    for (float f : {p.x, p.y, p.z, q.x(), q.y(), q.z(), q.w(), car->driftAngle()}) mix(f);
  }
  return h;
  }
};

TEST_F(GoldenHashTest, SameInputsGiveABitIdenticalTrajectory) {
  Car();
  const std::uint64_t first = DriveAndHash();
  Fresh();
  Car();
  const std::uint64_t second = DriveAndHash();
  EXPECT_EQ(first, second);
}

}  // namespace

namespace {

TEST_F(VehicleTest, StabilityControlFightsTheSlide) {
  float maxAngle[2];
  for (int esp = 0; esp < 2; ++esp) {
    Fresh();
    Car();
    car->ESP = esp == 1;
    RunUpTo(75);
    bool acted = false;
    maxAngle[esp] = 0;
    // The same handbrake flick and no correction at all.
    for (int i = 0; i < 120; ++i) {
      car->input = {0.6f, 0, i < 25 ? -1.0f : 0.0f, i < 20 ? 1.0f : 0.0f};
      Step(1);
      acted |= car->espActive();
      maxAngle[esp] = std::max(maxAngle[esp], std::fabs(car->driftAngle()));
    }
    EXPECT_EQ(acted, esp == 1);
  }
  EXPECT_LT(maxAngle[1], maxAngle[0] * 0.8f) << maxAngle[0] << " vs " << maxAngle[1];
}

TEST_F(VehicleTest, ChaseCameraFollowsAndCyclesItsModes) {
  Car();
  GameObject* rig = GameObject::Create("Rig");
  auto* cam = rig->AddComponent<ChaseCamera>();
  cam->target = Ref<Transform>(car->transform());
  GameObject* controls = GameObject::Create("Controls");
  auto* buttons = controls->AddComponent<MobileButtons>();
  ASSERT_TRUE(cam->pivot.get());
  EXPECT_EQ(cam->pivot.get()->parent(), rig->transform());
  RunUpTo(40);
  Step(30);
  const Vector3 behind = car->transform()->InverseTransformPoint(rig->transform()->position());
  EXPECT_LT(behind.z, -3.0f);
  EXPECT_GT(behind.y, 1.0f);
  EXPECT_EQ(cam->cameraMode, ChaseCamera::Chase);
  buttons->NextCamera();
  EXPECT_EQ(cam->cameraMode, ChaseCamera::Far);
  for (int i = 0; i < ChaseCamera::ModeCount - 1; ++i) buttons->NextCamera();
  EXPECT_EQ(cam->cameraMode, ChaseCamera::Chase);  // wraps round
  cam->SetMode(ChaseCamera::Top);
  Step(1);
  EXPECT_GT(rig->transform()->position().y, car->transform()->position().y + 10.0f);
  // Mobile buttons drive the car when no key is down.
  buttons->gas.pressed = true;
  const float v0 = car->speed();
  Step(60);
  EXPECT_GT(car->speed(), v0);
}

// ---- drift assist ----

// Keys ease the steering in over a few tenths of a second, back out faster, and more slowly
// at speed, where a tap at the standstill rate would throw the car.
TEST_F(VehicleTest, KeySteeringEasesInAndOutAndSlowerAtSpeed) {
  Car();
  Step(5);
  auto framesUntil = [&](bool press, float steer) {
    Input::InjectKey(KeyCode::D, press);
    int n = 0;
    while (n < 120 && car->input.steer != steer) {
      Step(1);
      ++n;
    }
    return n;
  };
  const int riseParked = framesUntil(true, 1.0f);
  const int returnParked = framesUntil(false, 0.0f);
  EXPECT_GE(riseParked, 8);  // not at once, like a key would
  EXPECT_LE(riseParked, 18);
  EXPECT_LT(returnParked, riseParked);
  RunUpTo(100);
  const int riseFast = framesUntil(true, 1.0f);
  framesUntil(false, 0.0f);
  EXPECT_GT(riseFast, riseParked * 3 / 2) << riseParked << " frames parked, " << riseFast << " at speed";
  EXPECT_LE(riseFast, 36);
}

// Keys, the pad, tilt and the on-screen buttons get the assist; the on-screen wheel (the
// thumb does its own counter-steer), the bot (it steers the car its own way) and a player who
// switched it off do not.
TEST_F(VehicleTest, DriftAssistFollowsWhereTheSteeringComesFrom) {
  struct Source {
    const char* name;
    std::function<void()> set;
    bool assisted;
  };
  GameObject* controls = GameObject::Create("Controls");
  controls->AddComponent<MobileButtons>();
  const std::vector<Source> sources{
      {"keys", [] { Input::InjectKey(KeyCode::LeftArrow, true); }, true},
      {"pad",
       [] {
         Input::InjectGamepadConnected(true);
         Input::InjectGamepadAxis(GamepadAxis::LeftX, 0.6f);
       },
       true},
      {"tilt",
       [] {
         VehicleSettings::useTiltSteering = true;
         Input::InjectAcceleration({0.4f, -1, 0});
       },
       true},
      {"on-screen wheel", [] { VehicleSettings::useWheelSteering = true; }, false},
      {"keys with the wheel scheme chosen",
       [] {
         VehicleSettings::useWheelSteering = true;
         Input::InjectKey(KeyCode::A, true);
       },
       true},
      {"assist switched off",
       [this] {
         car->GetComponent<VehiclePlayerInput>()->driftAssist = false;
         Input::InjectKey(KeyCode::LeftArrow, true);
       },
       false},
      {"bot",
       [this] {
         auto* bot = car->gameObject()->AddComponent<DriftBot>();
         bot->path = {{0, 0, 0}, {0, 0, 100}, {50, 0, 100}, {50, 0, 0}};
       },
       false},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    Input::ReleaseAll();
    VehicleSettings::Reset();
    Car();
    source.set();
    Step(3);
    EXPECT_EQ(car->input.assist, source.assisted);
    DestroyImmediate(car->gameObject());
  }
  Input::ReleaseAll();
}

// A slide well under way, made with the assist: the player then lets go, steers into it or
// against it, with the throttle held.
class DriftAssistTest : public VehicleTest {
 protected:
  void Slide(float kmh) {
    Car();
    RunUpTo(kmh);
    for (int i = 0; i < 18; ++i) Hold(0.5f, -1, 1);
    for (int i = 0; i < 120 && car->driftAngle() < 0.6f; ++i) Hold(1, -1, 0);
  }
  void Hold(float throttle, float steer, float handbrake, bool assist = true) {
    car->input = {throttle, 0, steer, handbrake, assist};
    Step(1);
  }
};

TEST_F(DriftAssistTest, LettingGoHoldsTheSlideIntoItDeepensItAgainstItStraightens) {
  struct Case {
    float kmh;
    float steer;  // the slide goes to the left: -1 is into it
    float lowest, highest, lastAbove, lastBelow;
  };
  const Case cases[] = {
      {55, 0, 0.45f, 0.9f, 0.5f, 0.85f},   {80, 0, 0.45f, 0.9f, 0.5f, 0.85f}, {55, -1, 0.45f, 1.35f, 1.0f, 1.35f},
      {80, -1, 0.45f, 1.35f, 0.9f, 1.35f}, {55, 1, 0.0f, 0.9f, 0.0f, 0.35f},  {80, 1, 0.0f, 0.9f, 0.0f, 0.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kmh << " km/h, steer " << c.steer);
    Fresh();
    Slide(c.kmh);
    ASSERT_GE(car->driftAngle(), 0.55f);
    float lo = 10, hi = -10;
    for (int i = 0; i < 150; ++i) {
      Hold(1, c.steer, 0);
      lo = std::min(lo, car->driftAngle());
      hi = std::max(hi, car->driftAngle());
    }
    EXPECT_GE(lo, c.lowest);   // against it: straightened, not flicked over to the other side
    EXPECT_LE(hi, c.highest);  // into it: deep, never round
    EXPECT_GE(car->driftAngle(), c.lastAbove);
    EXPECT_LE(car->driftAngle(), c.lastBelow);
  }
}

// The same slide, the same hands off the keys, without the assist: the car spins.
TEST_F(DriftAssistTest, WithoutItTheSameSlideSpins) {
  Slide(65);
  float hi = 0;
  for (int i = 0; i < 150; ++i) {
    Hold(1, 0, 0, false);
    hi = std::max(hi, std::fabs(car->driftAngle()));
  }
  EXPECT_GT(hi, 100 * Mathf::Deg2Rad);
}

// Full throttle and the key held into the slide: the steering alone cannot stop the car
// there; the yaw damping and the torque cut near the spin angle catch it.
TEST_F(DriftAssistTest, NearASpinTheYawIsDampedAndTheDriveCut) {
  float worst[2];
  for (int protect = 0; protect < 2; ++protect) {
    Fresh();
    CarParams p;
    if (!protect) p.assist.yawDamping = p.assist.spinTorqueCut = 0;
    Car(p);
    RunUpTo(70);
    for (int i = 0; i < 36; ++i) Hold(1, -1, 1);
    worst[protect] = 0;
    for (int i = 0; i < 180; ++i) {
      Hold(1, -1, 0);
      worst[protect] = std::max(worst[protect], std::fabs(car->driftAngle()));
    }
  }
  EXPECT_LT(worst[1] * Mathf::Rad2Deg, CarParams().assist.spinAngle);
  EXPECT_GT(worst[0], worst[1] + 8 * Mathf::Deg2Rad)
      << worst[0] * Mathf::Rad2Deg << " vs " << worst[1] * Mathf::Rad2Deg;
}

}  // namespace
