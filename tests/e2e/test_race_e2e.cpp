// Whole races as a player starts them: from the main menu through the loading screen into a
// track, the bot driving, to the finish and the results; and the player's command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "career/challenge_level.h"
#include "content/content.h"
#include "content/hud/race_hud.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/render_module.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "race/race_finish.h"
#include "race/drift_score.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "replay/record_file.h"
#include "support/engine_fixture.h"
#include "support/player_process.h"

using namespace platform;

namespace {

class RaceStartTest : public slipangle_test::EngineTest {
 protected:
  static constexpr double kRaceSeconds = 8.0;
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    SceneManager::LoadScene("main_menu");
    Step(2);
  }
};

TEST_F(RaceStartTest, ARaceFromTheMenuLoadsItsTrackBehindTheLoadingScreen) {
  ASSERT_TRUE(RaceLaunch::StartRace(2, 1));
  EXPECT_TRUE(RaceEnvironment::isRace);
  EXPECT_EQ(RaceEnvironment::Challenge_ID, 2);
  ASSERT_TRUE(RaceEnvironment::Setup.has_value());
  EXPECT_EQ(RaceEnvironment::Setup->CurrentStage, 1);
  EXPECT_EQ(RaceEnvironment::Score, RaceEnvironment::Setup->Race.Complicacy[1].Score);
  EXPECT_EQ(RaceEnvironment::Laps, RaceEnvironment::Setup->Challenge.Laps);
  EXPECT_EQ(RaceEnvironment::SceneName, RaceEnvironment::Setup->Race.SceneName);
  EXPECT_EQ(RaceEnvironment::AddSceneName, RaceEnvironment::Setup->Challenge.SceneName);
  EXPECT_TRUE(RaceEnvironment::isLoading);
  ASSERT_TRUE(StepUntil([] { return GameGUI::Instance && GameGUI::Instance->Prepared(); }, 60 * 10));
  EXPECT_TRUE(RaceEnvironment::isLoaded);
  EXPECT_FALSE(RaceEnvironment::isLoading);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), RaceEnvironment::SceneName);
  EXPECT_TRUE(SceneManager::GetSceneByName(RaceEnvironment::AddSceneName).IsValid());
  ASSERT_NE(CarManager::Instance, nullptr);
  EXPECT_EQ(CarManager::Instance->gameObject()->tag(), "Player");
}

// Loading screens run on real time: a scene change started while the game clock stands still
// (time scale 0) still loads the track and takes the loading screen down after its fade.
TEST_F(RaceStartTest, TheLoadingScreenGoesWithTheGameClockStopped) {
  Time::set_timeScale(0);
  ASSERT_TRUE(RaceLaunch::StartPractice("Track_Harbour"));
  Step();
  Ref<GameObject> screen(GameObject::Find("LoadingScreen(Clone)"));
  ASSERT_TRUE(screen) << "the loading screen is up";
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isLoaded; }, 60 * 10));
  EXPECT_TRUE(screen) << "it stays over the track's first frames";
  ASSERT_TRUE(StepUntil([&] { return !screen; }, 60 * 2)) << "it goes one second after its fade starts";
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Track_Harbour");
}

TEST_F(RaceStartTest, PracticeStartsWithoutTargets) {
  ASSERT_TRUE(RaceLaunch::StartPractice("Track_Airfield"));
  EXPECT_FALSE(RaceEnvironment::isRace);
  EXPECT_EQ(RaceEnvironment::Score, 0);
  EXPECT_EQ(RaceEnvironment::HitPenalty, 100);
  ASSERT_TRUE(StepUntil([] { return GameGUI::Instance && GameGUI::Instance->Prepared(); }, 60 * 10));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Track_Airfield");
  EXPECT_FALSE(GameGUI::Instance->ScoreToBeat->transform()->parent()->gameObject()->activeSelf())
      << "no target box in practice";
}

TEST_F(RaceStartTest, UnknownRacesLevelsAndTracksStartNothing) {
  EXPECT_FALSE(RaceLaunch::StartRace(999, 0));
  EXPECT_FALSE(RaceLaunch::StartRace(1, 3));
  EXPECT_FALSE(RaceLaunch::StartRace(1, -1));
  EXPECT_FALSE(RaceLaunch::StartPractice("No_Such_Track"));
  EXPECT_FALSE(RaceLaunch::StartPractice(""));
  EXPECT_FALSE(RaceEnvironment::isRace);
  EXPECT_FALSE(RaceEnvironment::isLoading);
  Step(10);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
}

// The online event (race 40) is raced from the online event screen, which loads the opponent's
// ghost (or races the week's own first run there). A start by number is refused with a log line.
TEST_F(RaceStartTest, AnOnlineRaceWithoutAGhostDoesNotStart) {
  std::vector<std::string> errors;
  Log::messageReceived().Add(this, [&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Error) errors.push_back(m);
  });
  EXPECT_FALSE(RaceLaunch::StartRace(40, 0));
  Log::messageReceived().RemoveAll(this);
  ASSERT_EQ(errors.size(), 1u);
  for (const std::string& e : errors) EXPECT_NE(e.find("online"), std::string::npos) << e;
  EXPECT_FALSE(RaceEnvironment::isRace);
  EXPECT_FALSE(RaceEnvironment::isLoading);
  Step(10);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
}

TEST_F(RaceStartTest, ACarThatFailsTheRestrictionsDoesNotStart) {
  // Race 39 is open to cars 4 and 7 only.
  MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, 0);
  EXPECT_FALSE(RaceLaunch::StartRace(39, 0));
  EXPECT_FALSE(RaceEnvironment::isRace);
  MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, 7);
  EXPECT_TRUE(RaceLaunch::StartRace(39, 0));
  EXPECT_TRUE(RaceEnvironment::isRace);
}

// The bot drives a timed race from the garage to the results: the challenge is started as the
// challenge panel does it, the track loads behind the loading screen, the count-down runs,
// the bot drifts, the clock runs out and the results open with half the score in credits.
TEST_F(RaceStartTest, BotDrivesATimedRaceFromTheGarageToTheResults) {
  LaunchOptions::Current().autopilot = true;
  ASSERT_TRUE(RaceLaunch::StartRace(8, 0));  // the city: a bend soon after the start
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 60 * 12));
  ASSERT_NE(Challenge_Level::Instance, nullptr);
  // The race's three minutes are the clock's business (tested with it); a short run will do.
  Challenge_Level::Instance->TimeLeft = RaceTimeSpan::FromSeconds(kRaceSeconds);
  GameGUI* gui = GameGUI::Instance;
  ASSERT_TRUE(StepUntil([&] { return gui->FinishScreen() != nullptr; }, static_cast<int>(60 * (kRaceSeconds + 2))));
  EXPECT_EQ(gui->FinishedBy, "time");
  EXPECT_GT(RaceEnvironment::RaceScore, 0) << "the bot drifts";
  EXPECT_EQ(RaceEnvironment::RaceCredits, RaceEnvironment::RaceScore / 2);
  EXPECT_EQ(RaceEnvironment::isWin, RaceEnvironment::RaceScore >= RaceEnvironment::Score);
  EXPECT_NEAR(gui->ElapsetTime, kRaceSeconds, 0.5);
  EXPECT_EQ(RunReport::Has("finished_by"), true);
  auto* panel = gui->FinishScreen()->GetComponent<RaceFinish>();
  ASSERT_NE(panel, nullptr);
  Step(2);
  EXPECT_EQ(panel->WinMoney(), RaceEnvironment::RaceCredits + (RaceEnvironment::isWin ? RaceEnvironment::Credits : 0));
  // Back to the garage: the race pays once.
  const int before = GameManager::Instance->Player_Money();
  panel->Exit();
  panel->Exit();
  EXPECT_EQ(GameManager::Instance->Player_Money(), before + panel->WinMoney());
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
  EXPECT_FALSE(RaceEnvironment::isRace);
}

// Every finished run, practice too, leaves its record file in the data folder's replays/: the
// bot drives a short timed race and a short practice on the real track and HUD, and the file the
// run report names reads back as a sound record of the whole run with the race's score.
TEST_F(RaceStartTest, EveryFinishedRaceKeepsItsRecordFile) {
  LaunchOptions::Current().autopilot = true;
  struct Case {
    const char* what;
    std::function<bool()> start;
  };
  const Case cases[] = {
      {"race 8", [] { return RaceLaunch::StartRace(8, 0); }},
      {"practice", [] { return RaceLaunch::StartPractice("Track_City"); }},
  };
  std::string previous;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunReport::Reset();
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart && Challenge_Level::Instance; }, 60 * 12));
    Challenge_Level::Instance->TimeLeft = RaceTimeSpan::FromSeconds(kRaceSeconds);
    GameGUI* gui = GameGUI::Instance;
    ASSERT_TRUE(StepUntil([&] { return gui->FinishScreen() != nullptr; }, static_cast<int>(60 * (kRaceSeconds + 2))));
    const nlohmann::json report = nlohmann::json::parse(RunReport::ToJson());
    ASSERT_TRUE(report["replay"].is_string()) << report.dump();
    const std::string path = report["replay"];
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dataDir() / "replays");
    EXPECT_NE(path, previous) << "each run its own file";
    previous = path;

    RecordRead record;
    std::string error;
    ASSERT_TRUE(LoadRecordFile(path, record, error)) << error;
    EXPECT_EQ(record.status, RecordStatus::Ok) << record.reason;
    EXPECT_EQ(record.header.Scores, RaceEnvironment::RaceScore);
    EXPECT_EQ(record.header.CarId, CarManager::Instance->Car_ID);
    EXPECT_EQ(record.header.Side, 0) << "no ghost: the run started on the start point";
    // A frame at the go and one per tenth of a second of the race.
    const double expected = gui->ElapsetTime / 0.1 + 1;
    EXPECT_NEAR(static_cast<double>(record.frames.size()), expected, expected * 0.05);
    const Vector3 end = CarManager::Instance->transform()->position();
    EXPECT_LT(glm::length(record.frames.back().Pos - end), 3.0f) << "the last frame is where the car stopped";

    gui->FinishScreen()->GetComponent<RaceFinish>()->Exit();  // it froze the race
    ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir() / "replays"), {}), 2);
}

// The bot drives a lap race (race 2, Easy) from the garage to the results on the real track and
// HUD. The car starts before the gate: the first crossing, just after the start, shows lap 1;
// the race ends on the crossing after the last lap, with the race's laps in the run report.
TEST_F(RaceStartTest, BotDrivesALapRaceForExactlyItsLaps) {
  // As a headless run of the player: no frames drawn. And long frames: the car and the bot
  // run on the fixed physics step all the same, and the race costs a quarter of the frames.
  RenderModule::Get()->set_drawFrames(false);
  frameTime = 1.0 / 15;
  LaunchOptions::Current().autopilot = true;
  ASSERT_TRUE(RaceLaunch::StartRace(2, 0));
  const int laps = RaceEnvironment::Laps;
  ASSERT_GT(laps, 0) << "race 2 counts laps";
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 15 * 12));
  GameGUI* gui = GameGUI::Instance;
  Text* lapText = gui->Laps.get();
  ASSERT_NE(lapText, nullptr);
  EXPECT_TRUE(lapText->transform()->parent()->gameObject()->activeInHierarchy()) << "the lap box is shown";
  std::string of = "/";  // built in two steps: GCC 12 warns falsely about "/" + std::string in Release
  of += std::to_string(laps);
  std::vector<std::string> shown{lapText->text};
  std::vector<float> at{0};
  ASSERT_TRUE(StepUntil(
      [&] {
        if (lapText->text != shown.back()) {
          shown.push_back(lapText->text);
          at.push_back(gui->ElapsetTime);
        }
        return gui->FinishScreen() != nullptr;
      },
      15 * (60 * laps + 30)));
  std::vector<std::string> expected;
  for (int l = 0; l <= laps + 1; ++l) expected.push_back(std::to_string(l) + of);
  EXPECT_EQ(shown, expected) << "0/N at the start, then one step per crossing up to the finish";
  ASSERT_EQ(at.size(), expected.size());
  EXPECT_LT(at[1], 5.0f) << "the first crossing comes just after the start";
  for (std::size_t l = 2; l < at.size(); ++l)
    EXPECT_GT(at[l] - at[l - 1], 30.0f) << "lap " << l - 1 << " is a whole lap";
  const nlohmann::json report = nlohmann::json::parse(RunReport::ToJson());
  EXPECT_EQ(report["laps"], laps);
  EXPECT_EQ(report["finished_by"], "laps");
  EXPECT_NEAR(report["elapsed"].get<double>(), at.back(), 0.1);
}

// ---- the player ----

using Outcome = slipangle_test::PlayerOutcome;

Outcome Player(const std::string& args) { return slipangle_test::RunPlayer(args); }

nlohmann::json Report(const Outcome& r) {
  std::size_t at = r.out.find('{');
  if (at == std::string::npos) return nullptr;
  return nlohmann::json::parse(r.out.substr(at), nullptr, false);
}

TEST(RaceEndToEnd, AnUnknownRaceEndsTheRunWithAnError) {
  slipangle_test::TempDir dir;
  Outcome r = Player("--headless --race 999 --json --seconds 30 --data-dir '" + dir.path().string() + "'");
  EXPECT_EQ(r.code, 1);
  nlohmann::json j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_TRUE(j.contains("error"));
  EXPECT_FALSE(j.contains("finished_by"));
  EXPECT_LT(j["seconds"].get<double>(), 10.0) << "the run stops instead of idling in the menu";
}

TEST(RaceEndToEnd, AnOnlineRaceFromTheCommandLineIsRefused) {
  slipangle_test::TempDir dir;
  Outcome r = Player("--headless --race 40 --autopilot --json --seconds 30 --data-dir '" + dir.path().string() + "'");
  nlohmann::json j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_TRUE(j.contains("error"));
  EXPECT_FALSE(j.contains("win")) << "no race ran, so nothing was won";
}

// The game's clock starts where --now puts it and runs on with the game.
TEST(RaceEndToEnd, NowSetsTheLocalClock) {
  slipangle_test::TempDir dir;
  Outcome r = Player("--headless --json --seconds 2 --now 2026-12-31T23:59:59 --data-dir '" + dir.path().string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  const std::string at = j.value("local_time", "");
  EXPECT_TRUE(at == "2027-01-01T00:00:00" || at == "2027-01-01T00:00:01") << at << ": two seconds past the new year";
  for (const char* bad : {"2026-02-30T10:00", "tomorrow", "2026-12-31"})
    EXPECT_EQ(Player(std::string("--now ") + bad).code, 2) << bad;
}

TEST(RaceEndToEnd, RaceOptionsAreChecked) {
  EXPECT_EQ(Player("--race x").code, 2);
  EXPECT_EQ(Player("--level 1").code, 2);
  EXPECT_EQ(Player("--race 1 --practice Track_Airfield").code, 2);
  EXPECT_EQ(Player("--race").code, 2);
}

}  // namespace
