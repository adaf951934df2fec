// The driving bot in a real race (race 1 on the airfield, the starter car, the real HUD): it
// takes the long bend after the runway in a slide deeper than the top scoring threshold, with
// the nose inside the bend, for most of the bend. Measured from the car's own drift angle.
// And on the figure of eight, under the bridge and over it, one lap per whole figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/content.h"
#include "garage/car_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_module.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/vehicle/drift_bot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/drift_score.h"
#include "race/lap_counter.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Signed curvature of a closed line at each point (1/m, + bends right), over a few points either
// side.
std::vector<float> Curvature(const std::vector<Vector3>& line) {
  const int n = static_cast<int>(line.size());
  auto at = [&](int i) { return line[static_cast<std::size_t>(((i % n) + n) % n)]; };
  auto yaw = [](const Vector3& d) { return std::atan2(d.x, d.z); };
  std::vector<float> k(line.size());
  for (int i = 0; i < n; ++i) {
    float turn = yaw(at(i + 3) - at(i + 2)) - yaw(at(i - 2) - at(i - 3));
    while (turn > Mathf::PI) turn -= 2 * Mathf::PI;
    while (turn < -Mathf::PI) turn += 2 * Mathf::PI;
    k[static_cast<std::size_t>(i)] = turn / std::max(1.0f, Vec3::Distance(at(i - 3), at(i + 3)));
  }
  return k;
}

class BotRaceTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    SceneManager::LoadScene("main_menu");
    Step(2);
    // As a headless run of the player: no frames drawn, and long frames (the car and the bot
    // run on the fixed physics step all the same).
    RenderModule::Get()->set_drawFrames(false);
    frameTime = 1.0 / 15;
    LaunchOptions::Current().autopilot = true;
  }
  void TearDown() override {
    LaunchOptions::Current().autopilot = false;
    EngineTest::TearDown();
  }
};

TEST_F(BotRaceTest, HoldsTheSlideAboveTheTopThresholdThroughMostOfABend) {
  ASSERT_TRUE(RaceLaunch::StartRace(1, 0));
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart && CarManager::Instance; }, 15 * 12));
  GameObject* car = CarManager::Instance->gameObject();
  auto* bot = car->GetComponent<DriftBot>();
  auto* vc = car->GetComponent<VehicleController>();
  ASSERT_TRUE(bot && vc);

  // The first bend of the line after the start: from where it turns tighter than an 80 m
  // radius to where it opens out beyond 200 m.
  const std::vector<float> k = Curvature(bot->path);
  const int n = static_cast<int>(k.size());
  auto curvature = [&](int i) { return k[static_cast<std::size_t>(i)]; };
  int first = 0;
  while (first < n && std::fabs(curvature(first)) < 1 / 80.0f) ++first;
  const float bendSide = curvature(first) > 0 ? 1.0f : -1.0f;
  int end = first;
  float turn = 0;
  for (; end < n && curvature(end) * bendSide > 1 / 200.0f; ++end)
    turn +=
        curvature(end) * bendSide *
        Vec3::Distance(bot->path[static_cast<std::size_t>(end)], bot->path[static_cast<std::size_t>((end + 1) % n)]);
  ASSERT_GT(turn, 1.0f) << "a bend of more than 60 degrees, from point " << first << " to " << end;

  int inBend = 0, deep = 0, insideNose = 0;
  bool left = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        const int i = bot->nearestIndex();
        if (i >= first && i < end) {
          ++inBend;
          const float slip = vc->driftAngle();
          if (std::fabs(slip) > Drift_Score::kSlip3 && vc->direction() > 0) ++deep;
          // Turning right the car moves to the left of where it points.
          if (slip * bendSide < 0) ++insideNose;
        } else if (inBend > 0) {
          left = true;
        }
        return left;
      },
      15 * 90))
      << "the car never got through the bend";
  ASSERT_GT(inBend, 15 * 3) << "seconds in the bend";
  EXPECT_GT(deep, inBend / 2) << deep << " of " << inBend << " frames past the top threshold";
  EXPECT_GT(insideNose, inBend * 3 / 4) << "the slide turns the way the bend does";
}

// A race on the figure of eight (two laps) with the bot at the wheel: it passes under the
// bridge and, half a lap later, over it; the lap counter counts one lap per whole figure.
TEST_F(BotRaceTest, OnTheFigureOfEightEachWholeFigureIsOneLapNotEachHalf) {
  const RaceSetup* race = nullptr;
  auto* list = Resources::Load<RaceList>("RaceList");
  ASSERT_NE(list, nullptr);
  for (const RaceSetup& r : list->Race)
    if (r.SceneName == "Track_Crossover") race = &r;
  ASSERT_NE(race, nullptr);
  ASSERT_TRUE(RaceLaunch::StartRace(race->Challenge_ID, 0));
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart && CarManager::Instance && LapCounter::Instance; }, 15 * 15));
  GameObject* car = CarManager::Instance->gameObject();
  auto* bot = car->GetComponent<DriftBot>();
  auto* rb = car->GetComponent<Rigidbody>();
  ASSERT_TRUE(bot && rb);
  const int n = static_cast<int>(bot->path.size());

  int progressed = 0, last = -1;
  int lapAtHalf = -1, lapBeforeGate = -1;
  float lowestInTheMiddle = 1e9f, highestInTheMiddle = -1e9f;
  for (int f = 0; f < 15 * 150 && progressed < n + 20; ++f) {
    Step(1);
    const int i = bot->nearestIndex();
    if (last >= 0) {
      int delta = (i - last + n) % n;
      if (delta > n / 2) delta -= n;
      progressed += delta;
    }
    last = i;
    const Vector3 p = rb->position();
    if (std::hypot(p.x, p.z) < 4.0f) {  // where the two halves cross
      lowestInTheMiddle = std::min(lowestInTheMiddle, p.y);
      highestInTheMiddle = std::max(highestInTheMiddle, p.y);
    }
    if (lapAtHalf < 0 && progressed >= n / 2) lapAtHalf = LapCounter::Instance->lap;
    if (lapBeforeGate < 0 && progressed >= n - 20) lapBeforeGate = LapCounter::Instance->lap;
  }
  ASSERT_GE(progressed, n + 20) << "a whole figure and a little more";
  EXPECT_LT(lowestInTheMiddle, 1.5f) << "under the bridge";
  EXPECT_GT(highestInTheMiddle, 5.5f) << "over it";
  EXPECT_EQ(lapAtHalf, 1) << "half a figure: still the first lap";
  EXPECT_EQ(lapBeforeGate, 1) << "over the bridge: still the first lap";
  EXPECT_EQ(LapCounter::Instance->lap, 2) << "through the gate again: the second";
}

}  // namespace
