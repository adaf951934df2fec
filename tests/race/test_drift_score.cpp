// Drift scoring on a real car: samples, thresholds, banking, penalties, pause.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_environment.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/prefs.h"
#include "race/game_gui.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderers.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/apply_drift_points.h"
#include "race/drift_score.h"
#include "race/player_game_manager.h"
#include "race/slip_rater.h"
#include "race/race_catalogue.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Drives the drift scorer, the bank with its bar, the car manager and the dashboard together on a
// built car resting on a flat box. The tests write the drift angle directly instead of sliding the
// car, step the engine, then read the running drift, the bank's timer and the banked total. Points
// go into the running drift in samples, the bank drains for three seconds after the last one, and
// only then does the total change. Most timings below are picked around that sample period and
// that drain.
class DriftScoreTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().AddModule<PhysicsModule>();
    GameObject* ground = GameObject::Create("Ground");
    // The box is 1 thick, so its centre at -0.5 puts the top face at y = 0, just under where the
    // car is placed.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};

    car = BuildVehicle(CarParams{}, "Player Car");
    car->set_tag("Player");
    car->transform()->SetPosition({0, 0.6f, 0});
    vc = car->GetComponent<VehicleController>();
    carManager = car->AddComponent<CarManager>();

    GameObject* hud = GameObject::Create("Dashboard");
    dash = hud->AddComponent<DashboardInputs>();
    // The dashboard has to know the vehicle before the first Step, since the read-outs tests wait
    // on, such as its direction, come from this car.
    dash->vehicle = Ref<VehicleController>(vc);

    GameObject* bar = GameObject::Create("Drift Bar");
    image = bar->AddComponent<Image>();
    bank = bar->AddComponent<ApplyDriftPoints>();
    scorer = GameObject::Create("Drift Score")->AddComponent<Drift_Score>();
    Step(2);  // started; the first-frame empty bank has happened
  }

  // Drift angle the scorer reads from now on (the car itself stands still).
  void Angle(float a) { scorer->testDriftAngle = a; }

  GameObject* car = nullptr;
  VehicleController* vc = nullptr;
  CarManager* carManager = nullptr;
  DashboardInputs* dash = nullptr;
  Image* image = nullptr;
  ApplyDriftPoints* bank = nullptr;
  Drift_Score* scorer = nullptr;
};

// One sample falls every 0.125 s, so 2 s hold 16 of them, and 16 x 3 = 48 points. Credits are half
// the total, 24.
TEST_F(DriftScoreTest, TwoSecondsAtPointFourEarn48BankedThreeSecondsAfterTheSlideEnds) {
  EXPECT_EQ(Drift_Score::Instance, scorer);
  EXPECT_FALSE(bank->call);  // the empty first-frame bank is done
  EXPECT_EQ(scorer->Overall_Score, 0);

  Angle(0.4f);
  StepSeconds(2.0);  // 16 samples of 3 points
  Angle(0.0f);
  EXPECT_FLOAT_EQ(scorer->Current_Drift_Score, 48.0f);
  EXPECT_TRUE(bank->call);
  // The last sample may lie up to 0.125 s before the slide ended, so at most 2.925 s of the 3 s
  // drain have gone and nothing may be banked yet. The next 0.4 s carries the clock past 3 s in
  // either case.
  StepSeconds(2.8);
  EXPECT_EQ(scorer->Overall_Score, 0) << "still draining";
  EXPECT_GT(image->fillAmount, 0.0f);
  EXPECT_LT(image->fillAmount, 0.2f);
  StepSeconds(0.4);
  EXPECT_EQ(scorer->Overall_Score, 48);
  EXPECT_EQ(scorer->Credits_Earned, 24);
  EXPECT_FLOAT_EQ(scorer->Current_Drift_Score, 0.0f);
  EXPECT_FALSE(bank->call);
}

TEST_F(DriftScoreTest, OneSampleAddsByStrictThresholdsAndTheMultiplier) {
  struct Case {
    float angle, multiplier, points;
  };
  const Case cases[] = {
      {0.25f, 1, 0},  {0.2501f, 1, 1}, {0.35f, 1, 1},   {0.3501f, 1, 3},  {0.5f, 1, 3},
      {0.5001f, 1, 6}, {-0.4f, 1, 3},  {-0.9f, 1.5f, 9}, {0.3f, 2, 2},    {0.1f, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " multiplier " << c.multiplier);
    scorer->Current_Drift_Score = 0;
    scorer->Last_Drift_Score = 0;
    carManager->Score_Multiplier = c.multiplier;
    EXPECT_FLOAT_EQ(scorer->Score_Multiplier(), c.multiplier);
    // Sample times are 0.125 s apart and never on a frame boundary: 8 frames hold exactly one.
    Angle(c.angle);
    const float before = scorer->Current_Drift_Score;
    // Stopping at the first change keeps a second sample out of the sum. The cases worth 0 points
    // run through all 8 frames, which proves that a sample was taken and added nothing.
    for (int f = 0; f < 8 && scorer->Current_Drift_Score == before; ++f) Step(1);
    Angle(0);
    EXPECT_FLOAT_EQ(scorer->Current_Drift_Score, c.points);
  }
}

TEST_F(DriftScoreTest, ReversingWhileSlidingScoresNothing) {
  // Hold the brake at a standstill until the gearbox selects reverse, as a player would.
  ASSERT_TRUE(StepUntil(
      [&] {
        // The brake is written again on every check, so it stays held for as long as the wait
        // lasts. Both the controller and the dashboard must report reverse before the slide
        // starts, otherwise an early sample could still count as forward driving.
        vc->input = {0, 1, 0, 0};
        return vc->direction() == -1 && dash->direction == -1;
      },
      600));
  Angle(0.8f);
  StepSeconds(1.5);
  EXPECT_FLOAT_EQ(scorer->Current_Drift_Score, 0.0f);
  vc->input = {};
}

TEST_F(DriftScoreTest, NoCarOrNoControllerScoresNothing) {
  Angle(0.8f);
  // Half a second spans several sample times, so a zero here is no accident of timing. The same
  // wait with the manager enabled again must score, which shows that scoring resumes by itself.
  carManager->set_enabled(false);
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(scorer->Current_Drift_Score, 0.0f);
  carManager->set_enabled(true);
  StepSeconds(0.5);
  EXPECT_GT(scorer->Current_Drift_Score, 0.0f);
}

// Exact halves go to the even neighbour: 12.5 banks 12 and 13.5 banks 14, where ordinary rounding
// up would give 13 and 14. Other fractions go to the nearest whole number.
TEST_F(DriftScoreTest, BankRoundsHalvesToEven) {
  struct Case {
    float multiplier;
    int banked;
  };
  // One sample at 0.3 adds exactly one multiplier.
  for (const Case c : {Case{12.5f, 12}, Case{13.5f, 14}, Case{12.25f, 12}, Case{12.75f, 13}}) {
    SCOPED_TRACE(c.multiplier);
    scorer->Overall_Score = 0;
    carManager->Score_Multiplier = c.multiplier;
    Angle(0.3f);
    ASSERT_TRUE(StepUntil([&] { return scorer->Current_Drift_Score > 0; }, 20));
    Angle(0);
    ASSERT_TRUE(StepUntil([&] { return scorer->Current_Drift_Score == 0; }, 4 * 60));
    EXPECT_EQ(scorer->Overall_Score, c.banked);
    // Credits_Earned is not reset between cases, so this holds only if it is worked out afresh
    // from the total instead of being added to. The half is cut down: 13 banked gives 6.
    EXPECT_EQ(scorer->Credits_Earned, c.banked / 2);
  }
  EXPECT_EQ(Drift_Score::RoundDrift(250.5f), 250);
  EXPECT_EQ(Drift_Score::RoundDrift(251.5f), 252);
}

TEST_F(DriftScoreTest, PauseFreezesScoringAndTheBar) {
  Angle(0.6f);
  StepSeconds(1.0);
  Angle(0.0f);
  StepSeconds(1.0);
  const float running = scorer->Current_Drift_Score;
  const float timer = bank->timer;
  const float fill = image->fillAmount;
  ASSERT_GT(running, 0.0f);
  ASSERT_GT(timer, 0.5f);

  // StepSeconds keeps running frames while the time scale is 0, so the 5 s here would be ample to
  // empty the bank if anything counted unscaled time.
  Time::set_timeScale(0);
  Angle(0.6f);  // sliding while paused counts for nothing
  StepSeconds(5.0);
  EXPECT_FLOAT_EQ(scorer->Current_Drift_Score, running);
  EXPECT_FLOAT_EQ(bank->timer, timer);
  EXPECT_FLOAT_EQ(image->fillAmount, fill);
  EXPECT_EQ(scorer->Overall_Score, 0);

  // The angle goes back to zero before time restarts. In the other order a fresh sample could add
  // points and start the drain over, and the wait of timer + 0.2 s would end too early.
  Angle(0.0f);
  Time::set_timeScale(1);
  StepSeconds(timer + 0.2);
  EXPECT_EQ(scorer->Overall_Score, Drift_Score::RoundDrift(running));
}

TEST_F(DriftScoreTest, ADriftChangedWithinTheLastSecondWaitsForTheNextBank) {
  Angle(0.4f);
  StepSeconds(1.2);
  // End the slide half-way between two once-a-second snapshots, so the bank (3 s after the
  // last sample) falls half a second after a snapshot.
  const float seen = scorer->Last_Drift_Score;
  // Last_Drift_Score is the once-a-second copy of the running drift, so a change in it marks the
  // moment of a snapshot. Ending the slide 0.5 s later puts the next snapshots 0.5, 1.5 and 2.5 s
  // after the end.
  ASSERT_TRUE(StepUntil([&] { return scorer->Last_Drift_Score != seen; }, 90));
  StepSeconds(0.5);
  Angle(0.0f);
  // Just past the snapshot before the bank: a small hit takes points off.
  StepSeconds(2.55);
  ASSERT_EQ(scorer->Overall_Score, 0);
  // A penalty of 10 leaves part of the drift standing. One of 100 would take it to zero, and there
  // would be no waiting points to follow.
  RaceEnvironment::HitPenalty = 10;
  carManager->OnCollisionEnter(Collision{});
  const float reduced = scorer->Current_Drift_Score;
  // The bank falls due inside this second, before the next snapshot can copy the reduced score. It
  // finds the running drift different from the snapshot and pays nothing.
  StepSeconds(1.0);
  EXPECT_EQ(scorer->Overall_Score, 0) << "the timer ran out but the drift had just changed";
  EXPECT_FLOAT_EQ(scorer->Current_Drift_Score, reduced);
  EXPECT_FALSE(bank->call);
  StepSeconds(5.0);
  EXPECT_EQ(scorer->Overall_Score, 0) << "nothing re-arms the bank until the next drift";

  // The next drift carries the waiting points with it.
  Angle(0.4f);
  StepSeconds(1.0);
  Angle(0.0f);
  StepSeconds(3.5);
  // One second at 0.4 adds 8 samples of 3, the 24 here, on top of the points left over from the
  // first drift.
  EXPECT_EQ(scorer->Overall_Score, Drift_Score::RoundDrift(reduced + 24.0f));
}

TEST_F(DriftScoreTest, AHitTakesThePenaltyOffTheRunningDriftOncePerSecond) {
  GameObject* hudGo = GameObject::Create("HUD");
  auto* penaltyText = GameObject::Create("Hit Penalty")->AddComponent<Text>();
  auto* scoreText = GameObject::Create("Score")->AddComponent<Text>();
  auto* hud = hudGo->AddComponent<GameGUI>();
  hud->HitPenalty = penaltyText;
  hud->Score = scoreText;
  Angle(0.4f);
  StepSeconds(2.5);  // 20 samples of 3
  Angle(0);
  ASSERT_FLOAT_EQ(scorer->Current_Drift_Score, 60.0f);
  ASSERT_FLOAT_EQ(RaceEnvironment::HitPenalty, 100.0f);

  // The car's body against a wall, with real physics.
  GameObject* wall = GameObject::Create("Wall");
  // The wall is 1 deep, so its near face is 4 m ahead of the car's origin. At 8 m/s the body gets
  // there in under half a second, well inside the 60 frames allowed.
  wall->transform()->SetPosition(car->transform()->position() + Vector3(0, 0.5f, 4.5f));
  wall->AddComponent<BoxCollider>()->size = {6, 2, 1};
  vc->rigidbody()->set_velocity({0, 0, 8});
  ASSERT_TRUE(StepUntil([&] { return carManager->CooldownRunning(); }, 60));
  EXPECT_FLOAT_EQ(scorer->Current_Drift_Score, 0.0f) << "never below zero";
  EXPECT_EQ(penaltyText->text, "-100");
  EXPECT_EQ(scoreText->text, "60") << "the drift the hit cut short flashes red";
  // Without the wall no further real contact can start a cooldown or take points, so the hits
  // below are the only ones counted.
  platform::Destroy(wall);
  vc->rigidbody()->set_velocity({0, 0, 0});

  // A second hit within the second is ignored; one after it counts again.
  struct Case {
    double after;
    float left;
  };
  // Times are measured from the wall hit, so the second case steps only the remaining 0.6 s. It
  // also shows that an ignored hit does not restart the cooldown: if it did, the hit at 1.1 s
  // would come just 0.6 s into a new one. A counted hit takes 50 - 100, held at 0.
  for (const Case c : {Case{0.5, 50}, Case{1.1, 0}}) {
    SCOPED_TRACE(c.after);
    scorer->Current_Drift_Score = 50;
    StepSeconds(c.after - (c.after > 1 ? 0.5 : 0.0));
    carManager->OnCollisionEnter(Collision{});
    EXPECT_FLOAT_EQ(scorer->Current_Drift_Score, c.left);
  }
}

TEST_F(DriftScoreTest, PracticeSessionPaysTheCreditsIntoTheGarage) {
  GameManager* gm = GameManager::Create();
  Step(2);
  const int before = gm->Player_Money();
  scorer->Overall_Score = 1001;
  scorer->Credits_Earned = 500;
  // The payout is Credits_Earned, not the score, and it must reach both the live balance and the
  // saved preference.
  scorer->End_Session();
  EXPECT_EQ(gm->Player_Money(), before + 500);
  EXPECT_EQ(PlayerPrefs::GetInt("Player_Money", 0), before + 500);
}

TEST_F(DriftScoreTest, SecondScorerReplacesTheInstanceAndTheFirstLeavesItAlone) {
  auto* second = GameObject::Create("Drift Score 2")->AddComponent<Drift_Score>();
  EXPECT_EQ(Drift_Score::Instance, second);
  platform::Destroy(scorer->gameObject());
  Step(1);
  // The first scorer may clear the shared pointer only while it still points to itself; clearing
  // it regardless would leave the second scorer running but unreachable.
  EXPECT_EQ(Drift_Score::Instance, second);
  platform::Destroy(second->gameObject());
  Step(1);
  EXPECT_EQ(Drift_Score::Instance, nullptr);
  // OnEnd is static and outlives the scene objects, so each scorer has to take its handler off
  // when destroyed, or a later bank would call into a dead object.
  EXPECT_FALSE(ApplyDriftPoints::OnEnd.HasListeners());
}

// ---- tyre smoke ----

TEST_F(DriftScoreTest, SmokeComesFromTheRearWheelsAtARateThatFollowsTheSpeed) {
  Transform* wheels = car->transform()->Find("Wheel Colliders");
  ASSERT_NE(wheels, nullptr);
  std::vector<SlipRater*> raters;
  for (const char* n : {"fl", "FR", "RL", "RR"}) {
    Transform* w = wheels->Find(n[0] == 'f' ? "FL" : n);
    ASSERT_NE(w, nullptr);
    if (n[0] == 'f') w->gameObject()->set_name("fl");  // the name is compared upper-cased
    GameObject* smoke = GameObject::Create("Smoke");
    smoke->transform()->SetParent(w, false);
    smoke->AddComponent<ParticleSystem>();
    auto* r = smoke->AddComponent<SlipRater>();
    r->YPosition = {0, 0.2f, 0};
    raters.push_back(r);
  }
  const Vector3 rl = wheels->Find("RL")->localPosition(), rr = wheels->Find("RR")->localPosition();
  Step(1);
  EXPECT_FALSE(raters[0]->gameObject()->activeSelf());
  EXPECT_FALSE(raters[1]->gameObject()->activeSelf());
  ASSERT_TRUE(SlipRater::CPos);
  EXPECT_EQ(SlipRater::CPos->name(), "CPos");
  EXPECT_EQ(SlipRater::CPos->transform()->parent(), wheels);
  EXPECT_LT(Vec3::Distance(SlipRater::CPos->transform()->localPosition(), (rl + rr) * 0.5f), 1e-3f);
  EXPECT_NEAR(raters[2]->transform()->localPosition().y, 0.2f, 0.01f);

  GameEnvironment::ParticleSettings = 0.5f;
  struct Case {
    float speed, rate;
  };
  // 82.5 is halfway between 15 and 150 and gives the middle rate, 22.5; a straight line from 0
  // would give 23.25. Above 150 the rate stays at 30. The particle setting scales only what is
  // emitted, so 30 becomes 15.
  for (const Case c : {Case{0, 15}, Case{82.5f, 22.5f}, Case{150, 30}, Case{300, 30}}) {
    SCOPED_TRACE(c.speed);
    dash->speed = c.speed;  // the read-out as the dashboard left it this frame
    // Update is called directly because a full Step could let the dashboard overwrite the speed
    // set above.
    raters[3]->Update();
    EXPECT_FLOAT_EQ(raters[3]->rate, c.rate);
    EXPECT_FLOAT_EQ(raters[3]->GetComponent<ParticleSystem>()->emission.rateOverTime, c.rate * 0.5f);
  }
}

// ---- the simple per-frame counter ----

TEST(PlayerGameManager, PointsVolumeAndPitchByAngle) {
  struct Case {
    float d;
    int points;
    float volume, pitch;  // pitch -1: unchanged
  };
  const Case cases[] = {
      {0.0f, 1, 0, -1},      {0.25f, 0, -1, -1},     {0.3f, 1, 1, 1},        {0.4f, 6, 1, 1.02f},
      {0.5f, 16, 1, 1.05f},  {0.7f, 26, 1, 1.1f},    {0.9f, 36, 1, 1.15f},   {-0.3f, 2, 1, 1},
      {-0.5f, 17, 1, 1.05f}, {-0.9f, 37, 1, 1.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    // Neither output is expected to be -1 when written, so a -1 left afterwards means the call did
    // not touch it.
    float volume = -1, pitch = -1;
    EXPECT_EQ(Player_Game_Manager::PointsFor(c.d, volume, pitch), c.points);
    EXPECT_FLOAT_EQ(volume, c.volume);
    EXPECT_FLOAT_EQ(pitch, c.pitch);
  }
}

}  // namespace
