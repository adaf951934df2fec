// The race clock: its time texts, the time box, counting on game time, the last-seconds
// beeps, the finish at zero and the early finish on the target score.
#include <gtest/gtest.h>

#include "career/challenge_level.h"
#include "media/play_sound.h"
#include "platform/audio/audio_clip.h"
#include "platform/time.h"
#include "race/race_hud_fixture.h"

using namespace platform;

namespace {

TEST(ChallengeLevelText, TimeReadsMinutesSecondsAndTheMillisecondsLead) {
  const std::pair<double, const char*> cases[] = {
      {83.456, "01:23:45"},  // the third field is the first two digits of the milliseconds
      {0.005, "00:00:05"},   // ... written with at least two digits, so 5 ms reads 05
      {0.05, "00:00:50"},    // 50 ms: "50"
      {90, "01:30:00"},      {120, "02:00:00"},  {0, "00:00:00"},
      {3605, "00:05:00"},    // minutes wrap at the hour
      {-2, "00:00:00"},      // past zero still reads zero
  };
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(Challenge_Level::FormatTime(RaceTimeSpan::FromSeconds(seconds)), text) << seconds;
}

class ChallengeLevelTest : public slipangle_test::RaceHudTest {
 protected:
  Challenge_Level* Clock() { return Challenge_Level::Instance; }
  GameObject* TimeBox() { return gui->TimeLeft->transform()->parent()->gameObject(); }
};

TEST_F(ChallengeLevelTest, TimedRaceShowsItsLimitAndCountsDownFromTheStart) {
  Race(100000, 90, 0);
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  Step(2);  // the HUD gave the scene its clock; it starts on the next frame
  ASSERT_NE(Clock(), nullptr);
  EXPECT_EQ(Clock()->Minutes, 1);
  EXPECT_EQ(Clock()->Seconds, 30);
  EXPECT_TRUE(TimeBox()->activeSelf());
  EXPECT_EQ(TextOf(gui->TimeLeft), "01:30:00");
  StepSeconds(3);  // the count-down: the clock waits for the start
  EXPECT_EQ(TextOf(gui->TimeLeft), "01:30:00");
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 120));
  StepSeconds(10.5);
  EXPECT_NEAR(Clock()->TimeLeft.TotalSeconds(), 79.5, 0.05);
  EXPECT_EQ(TextOf(gui->TimeLeft).substr(0, 5), "01:19");
  // Paused, the clock stands.
  gui->ButtonPause();
  StepSeconds(5);
  EXPECT_NEAR(Clock()->TimeLeft.TotalSeconds(), 79.5, 0.05);
  gui->ButtonResume();
}

TEST_F(ChallengeLevelTest, RaceWithoutTimeLimitHasNoClockAndNoTimeBox) {
  Race(1000, 0, 0);
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  EXPECT_EQ(Clock(), nullptr);
  EXPECT_EQ(FindObjectOfType<Challenge_Level>(), nullptr);
  EXPECT_FALSE(TimeBox()->activeSelf());
}

TEST_F(ChallengeLevelTest, LastFiveSecondsBeepAndTheRaceEndsOneBeepAfterZero) {
  Race(100000, 7, 0);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  Challenge_Level* clock = Clock();
  ASSERT_NE(clock, nullptr);
  // Beeps as the time left passes 5, 4, 3, 2 and 1 seconds.
  StepSeconds(1.9);  // 5.1 s left
  EXPECT_EQ(clock->beeps, 0);
  EXPECT_FALSE(clock->StartBlip());
  StepSeconds(0.2);  // 4.9 s left
  EXPECT_TRUE(clock->StartBlip()) << "the warning starts at five seconds";
  EXPECT_EQ(gui->TimeLeft->color, Color::red());
  EXPECT_EQ(clock->beeps, 1);
  StepSeconds(4.0);  // 0.9 s left
  EXPECT_EQ(clock->beeps, 5);
  ASSERT_TRUE(StepUntil([&] { return clock->TimeLeft.Ticks <= 0; }, 120));
  Step(1);
  EXPECT_EQ(clock->beeps, 6) << "a sixth beep at zero";
  EXPECT_EQ(TextOf(gui->TimeLeft), "00:00:00");
  EXPECT_TRUE(RaceEnvironment::isStart) << "the race ends one beep-length after zero";
  const float beep = gui->EndBlip->Sound.front()->length();
  StepSeconds(beep + 0.05);
  EXPECT_FALSE(RaceEnvironment::isStart);
  EXPECT_EQ(gui->FinishedBy, "time");
  EXPECT_NE(gui->FinishScreen(), nullptr);
  EXPECT_EQ(clock->beeps, 6);
  EXPECT_FALSE(RaceEnvironment::isWin) << "the target was not reached";
}

TEST_F(ChallengeLevelTest, ReachingTheTargetEndsALaplessRaceAtOnce) {
  Race(500, 60, 0);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  StepSeconds(1);
  scorer->Overall_Score = 499;
  Step(2);
  EXPECT_TRUE(RaceEnvironment::isStart);
  scorer->Overall_Score = 500;
  Step(1);
  EXPECT_FALSE(RaceEnvironment::isStart);
  EXPECT_EQ(gui->FinishedBy, "target");
  EXPECT_TRUE(RaceEnvironment::isWin);
  EXPECT_EQ(RaceEnvironment::RaceScore, 500);
}

TEST_F(ChallengeLevelTest, InALapRaceTheTargetDoesNotEndItEarly) {
  Race(500, 60, 2);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  scorer->Overall_Score = 5000;
  StepSeconds(1);
  EXPECT_TRUE(RaceEnvironment::isStart);
  EXPECT_TRUE(LapCounter::Instance != nullptr) << "the clock wakes the gate's lap counter";
}

TEST_F(ChallengeLevelTest, PracticeUsesTheLevelsOwnLimit) {
  // Practice: no race is set up; the track's clock carries its own limit.
  SceneManager::Register("HudTestPractice", -1, [] {
    PhysicsModule::Require();
    content::TrackSpec spec;
    spec.name = "Test Track";
    spec.controlPoints = {{0, 0, -40}, {40, 0, 0}, {0, 0, 40}, {-40, 0, 0}};
    spec.cones = 0;
    content::BuildTrack(spec);
    GameObject* clock = GameObject::Create("Race Clock");
    auto* c = clock->AddComponent<Challenge_Level>();
    c->Minutes = 2;
    c->Seconds = 0;
    content::AddRaceHud();
  });
  GameManager::Create();
  SceneManager::LoadScene("HudTestPractice");
  ASSERT_TRUE(StepUntil([] { return GameGUI::Instance && GameGUI::Instance->Prepared(); }, 600));
  gui = GameGUI::Instance;
  ASSERT_NE(Clock(), nullptr);
  EXPECT_EQ(TextOf(gui->TimeLeft), "02:00:00");
  EXPECT_EQ(FindObjectsOfType<Challenge_Level>().size(), 1u) << "the HUD adds no second clock";
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 300));
  // Skip most of the two minutes, then run out.
  Clock()->TimeLeft = RaceTimeSpan::FromSeconds(1.0);
  ASSERT_TRUE(StepUntil([] { return !RaceEnvironment::isStart; }, 120));
  EXPECT_EQ(gui->FinishedBy, "time");
  EXPECT_FALSE(RaceEnvironment::isRace);
}

}  // namespace
