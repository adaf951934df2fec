// The lap counter on the finish gate and the course components, with real bodies and triggers.
#include <gtest/gtest.h>

#include <cmath>

#include "media/play_sound.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "race/course.h"
#include "race/game_gui.h"
#include "race/lap_counter.h"
#include "race/race_catalogue.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Exercises the lap counter, the zone activator, the cones, the breakable props and the barrier
// sounds by moving real bodies through a physics world without gravity. A test places a body,
// gives it a velocity, steps the engine so that contacts are reported, then reads the components'
// state. The derived fixtures call this SetUp before they build their own scene, because the
// engine and its physics module must exist first. Some of the state is static (RaceEnvironment,
// LapCounter::Instance, BlockActivator::ObjList), so it is shared beyond a single object and the
// order in which it is set matters.
class CourseTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().AddModule<PhysicsModule>();
    Physics::set_gravity({0, 0, 0});  // bodies glide at the speed they are given
  }

  // A car-sized body on the car layer.
  Rigidbody* MakeCarBody(const Vector3& p) {
    GameObject* car = GameObject::Create("Car");
    // Layer and tag are set separately. Tests that need a body which is not the car change the
    // layer afterwards and leave the tag, so they show that the layer decides.
    car->set_layer(kLayerCar);
    car->set_tag("Player");
    car->transform()->SetPosition(p);
    // The box reaches 2.1 units ahead of and behind the body's position, which the start distances
    // in the tests have to allow for.
    car->AddComponent<BoxCollider>()->size = {1.8f, 1.2f, 4.2f};
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1200;
    return rb;
  }

  // Sends the body through the gate at the origin (its forward axis +z), forwards or backwards.
  void Cross(Rigidbody* body, bool forward) {
    // At 24 units a second for 0.5 s the body covers 12 units, from -6 to +6 or back. With its
    // half length of 2.1 it starts and ends clear of the 1-unit-deep gate, so one call is one
    // complete pass.
    const float from = forward ? -6.0f : 6.0f;
    // Placing the body anew lets calls follow one another: it does not have to drive back through
    // the gate, which would count as a crossing of its own.
    body->SetPose({0, 1, from}, Quaternion());
    body->set_velocity({0, 0, forward ? 24.0f : -24.0f});
    StepSeconds(0.5);
  }
};

// ---- lap counter ----

class LapCounterTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    GameObject* hud = GameObject::Create("HUD");
    lapPanel = GameObject::Create("Lap Panel");
    lapPanel->transform()->SetParent(hud->transform(), false);
    GameObject* lapText = GameObject::Create("Laps");
    lapText->transform()->SetParent(lapPanel->transform(), false);
    laps = lapText->AddComponent<Text>();
    // Hidden at first, so that a visible panel later proves the counter showed it; the race
    // without laps expects it to stay hidden.
    lapPanel->SetActive(false);
    gui = hud->AddComponent<GameGUI>();
    gui->Laps = laps;

    gate = GameObject::Create("Finish");
    gate->transform()->SetPosition({0, 1, 0});
    auto* trigger = gate->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {14, 3, 1};
    counter = gate->AddComponent<LapCounter>();
    counter->set_enabled(false);  // as every track carries it
    // Parked well short of the gate. Without gravity or velocity it stays there until Cross moves
    // it.
    car = MakeCarBody({0, 1, -20});
  }

  // The lap count is in place before the counter is enabled and gets its three frames to set up,
  // and isStart is raised last, so a crossing made after this call falls in a running race.
  void StartRace(int raceLaps) {
    RaceEnvironment::isRace = true;
    RaceEnvironment::Laps = raceLaps;
    counter->set_enabled(true);  // what the race clock does when the race has laps
    Step(3);
    RaceEnvironment::isStart = true;
  }

  GameObject* lapPanel = nullptr;
  Text* laps = nullptr;
  GameGUI* gui = nullptr;
  GameObject* gate = nullptr;
  LapCounter* counter = nullptr;
  Rigidbody* car = nullptr;
};

// The first crossing only begins lap 1, so three full laps take four crossings. The label counts
// crossings and ends at "4/3", while LapsDone stays at 3.
TEST_F(LapCounterTest, ThreeLapsShowZeroToThreeAndTheFourthCrossingFinishes) {
  StartRace(3);
  EXPECT_EQ(LapCounter::Instance, counter);
  EXPECT_EQ(counter->MaxLap, 3);
  EXPECT_TRUE(lapPanel->activeSelf());
  EXPECT_EQ(laps->text, "0/3");
  for (const char* expected : {"1/3", "2/3", "3/3"}) {
    Cross(car, true);
    EXPECT_EQ(laps->text, expected);
    EXPECT_TRUE(RaceEnvironment::isStart) << "still racing at " << expected;
  }
  Cross(car, true);
  EXPECT_EQ(laps->text, "4/3");
  EXPECT_FALSE(RaceEnvironment::isStart) << "the fourth crossing finishes the race";
  EXPECT_EQ(counter->CurrentLap(), 4);
  EXPECT_EQ(counter->LapsDone(), 3) << "the lap the finish would begin is not driven";
}

// The count goes 0, 0 (reversing at zero), 1, 2, then 1 after the last reverse pass. Had the first
// pass gone to -1, the two forward ones would show "1/3" instead of "2/3".
TEST_F(LapCounterTest, ReversingThroughTheGateTakesALapOffButNeverBelowZero) {
  StartRace(3);
  Cross(car, false);
  EXPECT_EQ(counter->lap, 0);
  EXPECT_EQ(laps->text, "0/3");
  Cross(car, true);
  Cross(car, true);
  EXPECT_EQ(laps->text, "2/3");
  Cross(car, false);
  EXPECT_EQ(counter->lap, 1);
  EXPECT_EQ(laps->text, "1/3");
}

TEST_F(LapCounterTest, OnlyTheCarLayerCounts) {
  StartRace(3);
  // The body keeps its "Player" tag, so a counter that went by the tag would fail here.
  car->gameObject()->set_layer(kLayerDefault);
  Cross(car, true);
  EXPECT_EQ(counter->lap, 0);
}

// StartRace is not used because the counter has to stay disabled. The pass must reach it even so,
// since that is when it removes itself, and only the component goes while the gate object remains.
TEST_F(LapCounterTest, ARaceWithoutLapsRemovesTheCounterAtTheFirstPass) {
  RaceEnvironment::isRace = true;
  RaceEnvironment::Laps = 0;
  Step(3);  // the race clock leaves a disabled counter alone
  RaceEnvironment::isStart = true;
  // Checked before the pass, so that the missing component afterwards is known to come from the
  // crossing and not from the start of the race.
  ASSERT_NE(gate->GetComponent<LapCounter>(), nullptr);
  Cross(car, true);
  EXPECT_EQ(gate->GetComponent<LapCounter>(), nullptr);
  EXPECT_NE(GameObject::Find("Finish"), nullptr) << "the gate stays";
  EXPECT_FALSE(lapPanel->activeSelf());
  EXPECT_TRUE(RaceEnvironment::isStart);
  EXPECT_EQ(LapCounter::Instance, nullptr);
}

TEST_F(LapCounterTest, ANewerCounterReplacesTheOlderOne) {
  StartRace(2);
  GameObject* second = GameObject::Create("Finish 2");
  second->AddComponent<BoxCollider>()->isTrigger = true;
  auto* newer = second->AddComponent<LapCounter>();
  Step(2);
  EXPECT_EQ(LapCounter::Instance, newer);
  // Here the older counter's whole gate object is gone, unlike in the race without laps, where the
  // gate stays.
  EXPECT_EQ(GameObject::Find("Finish"), nullptr);
}

// ---- activator ----

class BlockActivatorTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    on = GameObject::Create("Chicane");
    on->SetActive(false);
    off = GameObject::Create("Start Cones");
    zone = GameObject::Create("Zone");
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {14, 3, 2};
    activator = zone->AddComponent<BlockActivator>();
    activator->ActivateList.emplace_back(on);
    activator->DeActivateList.emplace_back(off);
    car = MakeCarBody({0, 1, -40});
  }
  GameObject *on = nullptr, *off = nullptr, *zone = nullptr;
  BlockActivator* activator = nullptr;
  Rigidbody* car = nullptr;
};

// The zone's age at the moment of entry decides. The 9.9 s case stays below the limit even with
// the three frames that follow: at 60 frames a second they add 0.05 s, which makes 9.95 s.
TEST_F(BlockActivatorTest, EntryAtNineSecondsChangesNothingAndAtTenSwitchesTheGroups) {
  struct Case {
    double enterAfter;
    bool switched;
  };
  for (const Case c : {Case{9.0, false}, Case{9.9, false}, Case{10.0, true}}) {
    SCOPED_TRACE(c.enterAfter);
    on->SetActive(false);
    off->SetActive(true);
    // The list is static and would survive from the case before, so it is cleared for the null
    // check below to speak for this case alone.
    BlockActivator::ObjList.reset();
    zone->SetActive(false);
    zone->SetActive(true);  // enabled now
    // Back outside the zone, so that the later move to the origin is a fresh entry and not a
    // continued overlap.
    car->SetPose({0, 1, -40}, Quaternion());
    car->set_velocity({0, 0, 0});
    // Into the zone `enterAfter` seconds after it was enabled (the overlap shows on the next step).
    StepSeconds(c.enterAfter);
    car->SetPose({0, 1, 0}, Quaternion());
    Step(3);
    EXPECT_EQ(on->activeSelf(), c.switched);
    EXPECT_EQ(off->activeSelf(), !c.switched);
    EXPECT_EQ(BlockActivator::ObjList != nullptr, c.switched);
  }
}

TEST_F(BlockActivatorTest, DeActivateSwitchesOffWhatWasSwitchedOnAndDestroyDropsTheList) {
  StepSeconds(10.5);
  // The zone is already past its ten seconds. The nose, at -3 + 2.1 = -0.9, is just inside the
  // near face at -1, so the entry comes at once.
  car->SetPose({0, 1, -3}, Quaternion());
  car->set_velocity({0, 0, 12});
  StepSeconds(0.5);
  ASSERT_TRUE(on->activeSelf());
  ASSERT_NE(BlockActivator::ObjList, nullptr);
  BlockActivator::DeActivate();
  EXPECT_FALSE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf()) << "what the zone switched off stays off";
  platform::Destroy(zone);
  Step(1);
  EXPECT_EQ(BlockActivator::ObjList, nullptr);
  BlockActivator::DeActivate();  // no list: nothing to do
}

// ---- cones ----

class ConeTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 2, -10});
    cam = camGo->AddComponent<Camera>();
    cone = GameObject::Create("Cone");
    cone->set_layer(9);
    // The 30 degree turn makes the rotation check meaningful: a cone returned without its turn
    // would give a dot product of about cos 15° = 0.97 and fail the 0.99999 limit.
    cone->transform()->SetPositionAndRotation(home, Quaternion::Euler(0, 30, 0));
    cone->AddComponent<BoxCollider>()->size = {0.35f, 0.6f, 0.35f};
    rb = cone->AddComponent<Rigidbody>();
    rb->mass = 3;
    cone->AddComponent<MeshFilter>()->mesh = Meshes::Box({0.35f, 0.6f, 0.35f});
    cone->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Create("Cone", Color(1, 0.5f, 0, 1)));
    sound = GameObject::Create("Crash")->AddComponent<PlaySound>();
    sound->Sound.emplace_back(AudioSynth::Crash());
    // Nothing may play by itself, so a playing source can only mean that the cone was hit.
    sound->PlayOnStart = false;
    blocker = cone->AddComponent<ConusBlocker>();
    blocker->Crash = sound;
    Step(3);
  }
  // Half the cone's height of 0.6, so its base sits at y = 0.
  const Vector3 home{0, 0.3f, 0};
  Camera* cam = nullptr;
  GameObject* cone = nullptr;
  Rigidbody* rb = nullptr;
  PlaySound* sound = nullptr;
  ConusBlocker* blocker = nullptr;
};

TEST_F(ConeTest, AKnockedConeReturnsToItsExactPoseTwentySecondsAfterLeavingView) {
  auto* vis = cone->GetComponent<ConusVis>();
  ASSERT_NE(vis, nullptr) << "the blocker gives every rendered part its return";
  ASSERT_TRUE(cone->GetComponent<MeshRenderer>()->isVisible());
  const Quaternion homeRot = cone->transform()->rotation();
  // Knocked away, tumbling, out of view.
  rb->set_velocity({20, 0, 3});
  rb->set_angularVelocity({3, 1, 2});
  ASSERT_TRUE(StepUntil([&] { return !cone->GetComponent<MeshRenderer>()->isVisible(); }, 240));
  EXPECT_TRUE(vis->backOn);
  // Back in view during the wait: the return happens all the same.
  cam->transform()->LookAt(cone->transform()->position());
  // The two waits bracket the delay: after 19.8 s the cone must still be away, and after 20.2 s it
  // must be home.
  StepSeconds(19.8);
  EXPECT_GT(Vec3::Distance(cone->transform()->position(), home), 5.0f);
  StepSeconds(0.4);
  EXPECT_FALSE(vis->backOn);
  EXPECT_LT(Vec3::Distance(cone->transform()->position(), home), 1e-3f);
  // The absolute value is needed because a quaternion and its negative stand for the same
  // rotation.
  EXPECT_GT(std::fabs(Quaternion::Dot(cone->transform()->rotation(), homeRot)), 0.99999f);
  // A cone that kept its speed would glide off again from its restored place.
  EXPECT_LT(Vec3::Magnitude(rb->velocity()), 1e-4f);
  EXPECT_LT(Vec3::Magnitude(rb->angularVelocity()), 1e-4f);
}

TEST_F(ConeTest, AHardHitBouncesTheConeByAtMostBampMaxSpeed) {
  GameObject* carGo = MakeCarBody({0, 1, -10})->gameObject();
  struct Case {
    Vector3 impulse;
    float expected;  // impulse along (n.x, 1, n.z)
  };
  // The weak hit of 1 is expected to give a strength of 2, and the hit of 2000 is held at 5. Over
  // the mass of 3 that is about 0.67 and 1.67 units a second, both upwards and along z.
  for (const Case c : {Case{{0, 0, 1}, 2.0f}, Case{{0, 0, 2000}, 5.0f}}) {
    rb->set_velocity({0, 0, 0});
    Step(1);
    Collision hit;
    hit.gameObject = carGo;
    hit.impulse = c.impulse;
    ContactPoint p;
    p.normal = {0, 0, 1};
    hit.contacts.push_back(p);
    // The handler is called directly with a made-up collision, because a real contact would not
    // give an exact impulse and normal.
    blocker->OnCollisionEnter(hit);
    Step(1);
    // Impulse over the cone's mass: (0, 1, 1) x strength / 3 kg.
    EXPECT_NEAR(rb->velocity().y, c.expected / rb->mass, 0.05f);
    EXPECT_NEAR(rb->velocity().z, c.expected / rb->mass, 0.05f);
  }
}

TEST_F(ConeTest, OnlyTheCarKnocksItAndTheCrashSounds) {
  Rigidbody* other = MakeCarBody({0, 0.3f, -6});
  other->gameObject()->set_layer(kLayerDefault);
  other->set_velocity({0, 0, 15});
  StepSeconds(0.6);
  // A null pAS counts as silence, so the check also holds when no sound has been started.
  EXPECT_FALSE(sound->pAS && sound->pAS->isPlaying());

  // The first body has knocked the cone away, so it is put back at rest, and that body is removed
  // before the car arrives.
  rb->SetPose(home, Quaternion());
  rb->set_velocity({0, 0, 0});
  platform::Destroy(other->gameObject());
  Rigidbody* car = MakeCarBody({0, 0.6f, -6});
  car->set_velocity({0, 0, 25});
  // Waiting for the upward speed instead of a fixed time means the sound is read in the frame of
  // the kick, before the clip can run out.
  ASSERT_TRUE(StepUntil([&] { return rb->velocity().y > 0.1f; }, 60)) << "the cone jumps up and away";
  EXPECT_TRUE(sound->pAS && sound->pAS->isPlaying());
}

// ---- props and sounds ----

TEST_F(CourseTest, DamagedPropShowsItsBrokenLookOnceTouchedByAnything) {
  GameObject* prop = GameObject::Create("Crates");
  auto* trigger = prop->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {2, 2, 2};
  GameObject* normal = GameObject::Create("Normal");
  GameObject* damaged = GameObject::Create("Damaged");
  auto* dmg = prop->AddComponent<Gta_Damage>();
  dmg->Part_Normal = normal;
  dmg->Part_Damaged = damaged;
  // Both looks were created active, so the hidden damaged part below shows that the component set
  // the initial state by itself.
  Step(2);
  EXPECT_TRUE(normal->activeSelf());
  EXPECT_FALSE(damaged->activeSelf());
  Rigidbody* box = MakeCarBody({0, 0, -8});
  box->gameObject()->set_layer(kLayerDefault);  // any layer breaks it
  // From -8 at 20 units a second the body is at +12 after one second, so it has gone right through
  // the trigger.
  box->set_velocity({0, 0, 20});
  StepSeconds(1.0);
  EXPECT_FALSE(normal->activeSelf());
  EXPECT_TRUE(damaged->activeSelf());
}

TEST_F(CourseTest, BarrierSoundsOnlyForTheCar) {
  GameObject* wall = GameObject::Create("Barrier");
  wall->AddComponent<BoxCollider>()->size = {10, 2, 1};
  auto* sound = GameObject::Create("Crash")->AddComponent<PlaySound>();
  sound->Sound.emplace_back(AudioSynth::Crash());
  sound->PlayOnStart = false;
  wall->AddComponent<CollisionSound>()->Crash = sound;
  Rigidbody* other = MakeCarBody({0, 0, -6});
  other->gameObject()->set_layer(kLayerDefault);
  other->set_velocity({0, 0, 15});
  // The nose starts at -3.9 and the wall's face is at -0.5. The gap of 3.4 takes about 0.23 s at
  // this speed, so the hit falls well within the wait, and silence is not due to a miss.
  StepSeconds(0.6);
  EXPECT_FALSE(sound->pAS && sound->pAS->isPlaying());
  // Removed so that the car, starting from the same place at the same speed, meets the wall and
  // not this body. The layer is then the only difference between the two runs.
  platform::Destroy(other->gameObject());
  Rigidbody* car = MakeCarBody({0, 0, -6});
  car->set_velocity({0, 0, 15});
  StepSeconds(0.6);
  EXPECT_TRUE(sound->pAS && sound->pAS->isPlaying());
}

}  // namespace
