// The race flow on a real track and car: start sequence, count-down and hand brake, pause,
// the finish rules, and the drift and score read-outs.
#include <gtest/gtest.h>

#include "core/boot.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "core/text_manager.h"
#include "core/tutorial.h"
#include "platform/audio/audio_source.h"
#include "platform/time.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/player_input.h"
#include "race/race_finish.h"
#include "race/apply_drift_points.h"
#include "race/lap_counter.h"
#include "race_hud_fixture.h"
#include "replay/race_recorder.h"

using namespace platform;

namespace {

// The body is empty because `gui`, `scorer`, `vc` and the helpers that open and step a race come
// from the shared HUD fixture; this class gives the suite its name and serves as the base for
// GameGuiFinish.
class GameGuiTest : public slipangle_test::RaceHudTest {};

TEST_F(GameGuiTest, SceneOpenedDirectlyStartsAndFillsTheHud) {
  // The first argument is the score to beat, read back below as "2500"; the third is the lap
  // count, so 0 means a race without laps.
  Race(2500, 0, 0);
  CarManager* car = nullptr;
  // An ASSERT inside a helper leaves only that helper. The wrapper ends the test as well, so
  // nothing below touches a HUD or car that failed to load.
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  car = CarManager::Instance;
  EXPECT_TRUE(RaceEnvironment::isLoaded) << "no scene change was under way";
  EXPECT_FALSE(RaceEnvironment::isStart);
  EXPECT_EQ(TextOf(gui->ScoreToBeat), "2500");
  char mult[32];
  // %g drops trailing zeros, so a multiplier of 1 reads "x1 " and 1.5 reads "x1.5 ". The trailing
  // space is part of the expected text.
  std::snprintf(mult, sizeof mult, "x%g ", static_cast<double>(car->Score_Multiplier));
  EXPECT_EQ(TextOf(gui->Multiplier), mult);
  EXPECT_EQ(TextOf(gui->OveralScore), "0");
  EXPECT_EQ(TextOf(gui->Credits), "0");
  EXPECT_EQ(TextOf(gui->SpeedUnit), "KMH");
  EXPECT_FALSE(Shown(gui->Drift));
  // On the start point (no ghost beside it), facing the way the start point faces.
  GameObject* spawn = CarSpawn::Instance->GetStartPosition();
  EXPECT_LT(glm::length(car->transform()->position() - spawn->transform()->position()), 0.5f);
  // The chase camera follows the spawned car.
  ASSERT_NE(ChaseCamera::Current(), nullptr);
  EXPECT_EQ(ChaseCamera::Current()->target.get(), car->transform());
}

// The steps add up to 0.9, 1.1, 3.9, 4.1, 6.1 and 7.1 seconds. The checks sit 0.1 s before and
// after the one-second and four-second marks, so a shifted phase fails on one side or the other.
TEST_F(GameGuiTest, CountDownTakesFourSecondsWithTheHandBrakeOn) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  // The player floors it during the count-down (the pedal held here, not by the keys).
  vc->GetComponent<VehiclePlayerInput>()->set_enabled(false);
  vc->input.throttle = 1;
  StepSeconds(0.9);
  EXPECT_FALSE(Shown(gui->Counter));
  StepSeconds(0.2);
  EXPECT_TRUE(Shown(gui->Counter)) << "the lights come on after one second";
  StepSeconds(2.8);  // 3.9 s
  EXPECT_FALSE(RaceEnvironment::isStart);
  EXPECT_FALSE(vc->canControl);
  EXPECT_LT(vc->speed(), 1.0f) << "the hand brake holds the car";
  StepSeconds(0.2);  // 4.1 s
  EXPECT_TRUE(RaceEnvironment::isStart);
  EXPECT_TRUE(vc->canControl);
  // 4.1 s since opening less the four-second count-down leaves 0.1 s. A clock running since the
  // scene opened would read about 4.1 and fail.
  EXPECT_NEAR(gui->ElapsetTime, 0.1, 0.05) << "the race clock starts at the signal";
  EXPECT_TRUE(Shown(gui->Counter));
  StepSeconds(2.0);
  EXPECT_FALSE(Shown(gui->Counter)) << "the lights go two seconds after the start";
  // Written again so that the drive-off check does not depend on the earlier value having survived
  // the count-down.
  vc->input.throttle = 1;
  StepSeconds(1.0);
  EXPECT_GT(vc->speed(), 5.0f);
  EXPECT_NE(TextOf(gui->Speed), "0");
}

TEST_F(GameGuiTest, PausingDuringTheCountDownFreezesItAndResumingContinues) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  StepSeconds(2.0);
  gui->ButtonPause();
  EXPECT_TRUE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(AudioListener::volume, 0.0f);
  EXPECT_FALSE(Shown(gui->Top));
  // Ten seconds is far more than the two still left on the count-down, so one that ignored the
  // zero time scale would have started the race by now.
  StepSeconds(10.0);
  EXPECT_FALSE(RaceEnvironment::isStart);
  EXPECT_FALSE(vc->canControl);
  gui->ButtonResume();
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_TRUE(Shown(gui->Top));
  // 2.0 s before the pause plus 1.9 s makes 3.9 s, just short of the start; the next 0.2 s crosses
  // it. A count-down begun afresh on resuming would fail the last check.
  StepSeconds(1.9);
  EXPECT_FALSE(RaceEnvironment::isStart);
  StepSeconds(0.2);
  EXPECT_TRUE(RaceEnvironment::isStart);
}

// A tutorial card on desktop pauses the race through the HUD's pause (the count-down stops, the
// HUD's top bar goes) and closing it lets the race go on; the same card never shows again,
// and with the race HUD gone a card cannot pause anything.
TEST_F(GameGuiTest, ATutorialCardHoldsTheRaceUntilItIsClosed) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  // Gives back a Ref because the test later asks whether the card still exists: the Ref turns
  // false once its object is destroyed, which a raw pointer could not tell. The Id is set only
  // after AddComponent returns, so frames must be stepped before the card can act on it.
  auto card = [] {
    GameObject* go = GameObject::Create("Tutorial Card");
    go->AddComponent<Tutorial>()->Id = "drift";
    return Ref<GameObject>(go);
  };
  Ref<GameObject> first = card();
  Step(2);
  ASSERT_TRUE(first);
  EXPECT_TRUE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(Shown(gui->Top));
  StepSeconds(10.0);
  EXPECT_FALSE(RaceEnvironment::isStart) << "the count-down waits for the card";
  first->GetComponent<Tutorial>()->Close();
  Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(Shown(gui->Top));
  EXPECT_GT(AudioListener::volume, 0.0f);
  // The limit of 60 * 5 = 300 keeps a count-down that never resumes from hanging the test.
  EXPECT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 60 * 5));

  // A second object with the same Id: what was remembered belongs to the Id, not to the card
  // object, so this one removes itself without pausing.
  Ref<GameObject> again = card();
  Step(2);
  EXPECT_FALSE(again) << "shown once";
  EXPECT_FALSE(GameGUI::Pause);

  // Without this reset the next card would vanish like the one above, and the unpaused race would
  // prove nothing about the missing HUD.
  MyPlayerPrefs::SetInt(ProgressKeys::Tutorial("drift"), 0);  // as if never shown
  // The step lets the destruction take effect before the card is created; otherwise the card might
  // still find a HUD to pause.
  Destroy(gui->gameObject());
  Step();
  Ref<GameObject> orphan = card();
  Step(2);
  // The card itself still comes up and stays; only the pause is left out.
  EXPECT_TRUE(orphan);
  EXPECT_FALSE(GameGUI::Pause) << "no race HUD, no pause";
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The persistent race-HUD fixer finds the real HUD's drift label and lap text by name: the label
// reads "漂移" whatever the language, the lap text is set to its size, and nothing undoes it
// once the HUD starts.
TEST_F(GameGuiTest, TheHudFixerFindsTheDriftLabelAndTheLapText) {
  Loading_The_Game::Init();  // as the boot does: the fixer lives from then on
  Race(1000, 0, 3);
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  // Further frames run before the checks, so a HUD that wrote its own label or font size on
  // starting would be caught here.
  Step(2);
  auto* fixer = FindObjectOfType<TextManager>();
  ASSERT_NE(fixer, nullptr);
  EXPECT_EQ(fixer->scorer(), scorer);
  EXPECT_EQ(TextOf(gui->DriftText), TextManager::kScoreLabel);
  ASSERT_NE(gui->Laps.get(), nullptr);
  EXPECT_EQ(gui->Laps->fontSize, TextManager::kLapsFontSize);
}

// ---- finish ----

struct FinishCase {
  // The lambda at the end of the suite's instantiation turns this into the test's name, so it must
  // be unique and made of letters and digits.
  const char* name;
  // The score to beat. Reaching it exactly is enough in an offline race without laps; the online
  // cases leave it at 0 because the ghost's score decides there.
  int target;
  int laps;           // the race's laps (0: none)
  int lapsDriven;     // the lap counter's lap at the finish
  bool online;
  int ghostScore;  // the opponent's score in an online race (-1: no ghost loaded)
  int banked;
  // The drift still under way at the finish, fractions included. It is added to `banked`, and the
  // total is stored as a whole number.
  float running;
  int wantScore;
  // Half the final score, rounded down, so 1001 pays 500. An online race without a ghost pays 0
  // whatever the score.
  int wantCredits;
  bool wantWin;
};

// TEST_P needs a fixture that carries a parameter; deriving from GameGuiTest keeps the same race
// helpers for the table of cases.
class GameGuiFinish : public GameGuiTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(GameGuiFinish, BanksTheRunningDriftAndDecidesTheOutcome) {
  const FinishCase& c = GetParam();
  Race(c.target, 0, c.laps, c.online);
  // The race has to be past its count-down, because Finish() does nothing before the start.
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  // A score of -1 skips this block, which leaves the race online with no recording loaded. Offline
  // cases skip it too, whatever their ghost score says.
  if (c.online && c.ghostScore >= 0) {
    GameObject* rec = GameObject::Create("RaceRecorder");
    RaceRecorder::Instance = rec->AddComponent<RaceRecorder>();
    RaceRecorder::Instance->Scores = c.ghostScore;
    RaceRecorder::Instance->hasRec = true;
  }
  if (c.laps > 0) {
    ASSERT_NE(LapCounter::Instance, nullptr) << "the race clock enables the gate's counter";
    // The counter holds the lap being driven, so a three-lap race is complete at 4, while 2 means
    // time ran out during the second lap.
    LapCounter::Instance->lap = c.lapsDriven;
  }
  scorer->Overall_Score = c.banked;
  scorer->Current_Drift_Score = c.running;
  gui->Finish();
  EXPECT_EQ(RaceEnvironment::RaceScore, c.wantScore);
  EXPECT_EQ(RaceEnvironment::RaceCredits, c.wantCredits);
  EXPECT_EQ(RaceEnvironment::isWin, c.wantWin);
  EXPECT_FALSE(RaceEnvironment::isStart);
  EXPECT_NE(gui->FinishScreen(), nullptr);
  // The banked drift is not banked a second time by the bar running out later.
  StepSeconds(4);
  // With 1000 banked and 250.5 running the score must still be 1250 after the wait; banking the
  // drift again would bring it to about 1500.
  EXPECT_EQ(scorer->Overall_Score, c.wantScore);
}

// Halves go to the even number: 1250.5 becomes 1250 and 1251.5 becomes 1252. Online, 1500 against
// a ghost's 1500 loses and 1501 wins. In a lap race the laps decide: 5000 points against a target
// of 1000 still lose on lap 2 and win on lap 4.
INSTANTIATE_TEST_SUITE_P(
    Rules, GameGuiFinish,
    ::testing::Values(FinishCase{"HalfRoundsDownToEven", 1000, 0, 0, false, 0, 1000, 250.5f, 1250, 625, true},
                      FinishCase{"HalfRoundsUpToEven", 1000, 0, 0, false, 0, 1000, 251.5f, 1252, 626, true},
                      FinishCase{"OddScoreCreditsRoundDown", 2000, 0, 0, false, 0, 1001, 0, 1001, 500, false},
                      FinishCase{"TargetReachedExactlyWins", 1001, 0, 0, false, 0, 1001, 0, 1001, 500, true},
                      FinishCase{"OnlineEqualToGhostLoses", 0, 0, 0, true, 1500, 1500, 0, 1500, 750, false},
                      FinishCase{"OnlineAboveGhostWins", 0, 0, 0, true, 1500, 1501, 0, 1501, 750, true},
                      FinishCase{"OnlineWithoutAGhostPaysNothing", 0, 0, 0, true, -1, 1501, 0, 1501, 0, false},
                      FinishCase{"LapRaceTimedOutLoses", 1000, 3, 2, false, 0, 5000, 0, 5000, 2500, false},
                      FinishCase{"LapRaceCompletedWins", 1000, 3, 4, false, 0, 5000, 0, 5000, 2500, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameGuiTest, ASecondFinishIsIgnored) {
  Race(100, 0, 0);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  scorer->Overall_Score = 300;
  gui->Finish();
  GameObject* screen = gui->FinishScreen();
  ASSERT_NE(screen, nullptr);
  // Both values would change the result if the second call were counted, to 950 in place of 300.
  scorer->Overall_Score = 900;
  scorer->Current_Drift_Score = 50;
  gui->Finish();
  EXPECT_EQ(RaceEnvironment::RaceScore, 300);
  EXPECT_EQ(gui->FinishScreen(), screen);
  Step(2);
  // Counting the components also catches a second screen that was created without FinishScreen()
  // pointing to it.
  EXPECT_EQ(FindObjectsOfType<RaceFinish>().size(), 1u);
}

// The scene is open but the count-down has not run out, so the call must leave neither a screen
// nor a score behind.
TEST_F(GameGuiTest, FinishBeforeTheStartDoesNothing) {
  Race(100, 0, 0);
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  gui->Finish();
  EXPECT_EQ(gui->FinishScreen(), nullptr);
  EXPECT_EQ(RaceEnvironment::RaceScore, 0);
}

TEST_F(GameGuiTest, WinFinishesWithExactlyTheTargetScore) {
  Race(4321, 0, 2);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  // A running drift that Win() must leave out of the result: 4321 is expected, not 4398.
  scorer->Current_Drift_Score = 77;
  gui->Win();
  EXPECT_EQ(RaceEnvironment::RaceScore, 4321);
  EXPECT_TRUE(RaceEnvironment::isWin);
  ASSERT_NE(LapCounter::Instance, nullptr);
  // Two laps plus one, the same "all laps done" state that the completed lap race in the table
  // uses.
  EXPECT_EQ(LapCounter::Instance->lap, 3);
}

// ---- read-outs ----

TEST_F(GameGuiTest, RunningDriftShowsThreeDigits) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  // Padding sets a minimum width and never cuts: 7 becomes "007", while 12345 keeps all five
  // digits.
  const std::pair<int, const char*> cases[] = {{0, "000"}, {7, "007"}, {48, "048"}, {250, "250"}, {12345, "12345"}};
  for (const auto& [val, text] : cases) {
    gui->ShowDrift(val);
    EXPECT_EQ(TextOf(gui->Score), text) << val;
    EXPECT_TRUE(Shown(gui->Drift));
  }
}

TEST_F(GameGuiTest, DriftFlashShowsThePenaltyThenRestores) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  const Color placed = gui->DriftText->color;
  // The running score decides whether the panel stays once the flash ends: at 0 it is hidden, at
  // 5, further down, it remains.
  scorer->Current_Drift_Score = 0;
  gui->ShowDrift(60, Color::red(), 100);
  EXPECT_EQ(TextOf(gui->Score), "60") << "a final value is plain digits";
  EXPECT_EQ(TextOf(gui->HitPenalty), "-100");
  EXPECT_EQ(gui->DriftText->color, Color::red());
  EXPECT_TRUE(Shown(gui->Drift));
  // Checked at 0.4 s and again at 0.6 s, so the flash has to end between the two.
  StepSeconds(0.4);
  EXPECT_EQ(TextOf(gui->HitPenalty), "-100");
  StepSeconds(0.2);
  EXPECT_EQ(TextOf(gui->HitPenalty), "");
  EXPECT_EQ(gui->DriftText->color, placed);
  EXPECT_FALSE(Shown(gui->Drift)) << "nothing is running any more";

  // A banked drift flashes green without a penalty; a drift still running keeps the panel.
  scorer->Current_Drift_Score = 5;
  // A penalty of 0 gives an empty text, not "-0".
  gui->ShowDrift(48, Color::green(), 0);
  EXPECT_EQ(TextOf(gui->HitPenalty), "");
  StepSeconds(0.6);
  EXPECT_TRUE(Shown(gui->Drift));
}

TEST_F(GameGuiTest, BankedScoreShowsWithCreditsAndFlashesOnChange) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  const Color placed = gui->OveralScore->color;
  scorer->Overall_Score = 1001;
  scorer->Credits_Earned = 500;
  gui->ShowOveralScore();
  EXPECT_EQ(TextOf(gui->OveralScore), "1001");
  EXPECT_EQ(TextOf(gui->Credits), "500");
  EXPECT_EQ(gui->OveralScore->color, Color::green());
  // The flash is over within a quarter of a second, and the label gets back the colour it was
  // placed with.
  StepSeconds(0.25);
  EXPECT_EQ(gui->OveralScore->color, placed);
  gui->ShowOveralScore();  // no change: no flash
  EXPECT_EQ(gui->OveralScore->color, placed);
}

TEST_F(GameGuiTest, CameraChangeIsRememberedForTheNextRace) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  ChaseCamera* cam = ChaseCamera::Current();
  ASSERT_NE(cam, nullptr);
  const int before = cam->cameraMode;
  gui->ButtonChangeCamera();
  EXPECT_EQ(cam->cameraMode, (before + 1) % ChaseCamera::ModeCount);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::HUDCamera, -1), cam->cameraMode);
  // Copied out because `cam` belongs to the scene that the restart is about to replace.
  const int mode = cam->cameraMode;
  gui->ButtonRestart();
  EXPECT_FALSE(RaceEnvironment::isLoaded) << "a scene change is under way";
  // GameGUI::Instance is asked in place of `gui`, which still points to the old scene's HUD. It
  // may be null while scenes change, hence the test before Prepared().
  ASSERT_TRUE(StepUntil([&] { return RaceEnvironment::isLoaded && GameGUI::Instance && GameGUI::Instance->Prepared(); }, 600));
  EXPECT_EQ(ChaseCamera::Current()->cameraMode, mode);
}

TEST_F(GameGuiTest, QualitySwitchesTheDecorations) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  GameObject* deco = GameObject::Create("Decoration");
  // The test brings its own decoration, so the result does not depend on what the loaded track has
  // in the list.
  gui->OffMedObj.push_back(Ref<GameObject>(deco));
  GameEnvironment::QualityHi = false;
  gui->SetQuality();
  EXPECT_FALSE(deco->activeSelf());
  GameEnvironment::QualityHi = true;
  gui->SetQuality();
  EXPECT_TRUE(deco->activeSelf());
}

TEST_F(GameGuiTest, LeavingForTheMainMenuResetsTheRace) {
  Race(3000, 60, 0);
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  gui->ButtonPause();
  // Called while paused on purpose: leaving has to undo the pause itself, or the main menu would
  // come up with time standing still.
  gui->ButtonToMainMenu();
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(RaceEnvironment::isRace);
  EXPECT_EQ(RaceEnvironment::Score, 0);
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 600));
  EXPECT_EQ(GameGUI::Instance, nullptr);
}

}  // namespace
