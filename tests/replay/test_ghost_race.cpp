// Racing against a kept run on the real track and HUD: the bot drives a race and keeps its
// record file; the same track is raced again against that file as the ghost; and the player's
// --ghost option.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "career/challenge_level.h"
#include "content/content.h"
#include "content/hud/race_hud.h"
#include "core/game_environment.h"
#include "e2e/bot_race_fixture.h"
#include "garage/car_manager.h"
#include "platform/engine.h"
#include "platform/render/render_module.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "race/race_finish.h"
#include "race/game_gui.h"
#include "race/race_launch.h"
#include "replay/ghost_racer.h"
#include "replay/race_recorder.h"
#include "replay/record_file.h"
#include "support/engine_fixture.h"
#include "support/player_process.h"

using namespace platform;

namespace {

class GhostRaceEndToEnd : public slipangle_test::BotRaceTest {};

TEST_F(GhostRaceEndToEnd, TheKeptRunOfARaceIsRacedAgainstAsTheOnlineOpponent) {
  ASSERT_TRUE(RaceLaunch::StartRace(8, 0));
  const nlohmann::json first = RunToTheFinish();
  ASSERT_TRUE(first["replay"].is_string()) << first.dump();
  const std::string file = first["replay"];
  const int ghostScore = first["score"];
  RecordRead kept;
  std::string error;
  ASSERT_TRUE(LoadRecordFile(file, kept, error)) << error;
  ASSERT_GT(kept.frames.size(), 10u);

  // Back to the garage by the results panel, which froze the race.
  GameGUI::Instance->FinishScreen()->GetComponent<RaceFinish>()->Exit();
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
  RunReport::Reset();
  int started = -1;
  RaceLaunch::StartRaceAgainst(40, 0, file, [&](bool ok) { started = ok; });  // the online event, same track
  ASSERT_TRUE(StepUntil([&] { return started >= 0; }, 60 * 2));
  ASSERT_EQ(started, 1);
  ASSERT_TRUE(StepUntil([] { return GameGUI::Instance && GameGUI::Instance->Prepared(); }, 60 * 12));
  RaceRecorder* rec = RaceRecorder::Current();
  ASSERT_NE(rec, nullptr) << "the recorder came through the scene change with its ghost";
  EXPECT_EQ(rec->Scores, ghostScore);
  Ref<GameObject> ghost(rec->PlayObj.get());
  ASSERT_TRUE(ghost);
  EXPECT_NE(ghost.get(), CarManager::Instance->gameObject());
  EXPECT_EQ(ghost->transform()->position(), kept.frames[0].Pos) << "on its first frame for the count-down";

  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 60 * 6));
  ASSERT_TRUE(rec->isPlay);
  StepSeconds(3);
  // Along its recorded line: where the frames put it three seconds in.
  const Vector3 at = ghost->transform()->position();
  float nearest = 1e9f;
  for (const RecPos& f : kept.frames) nearest = std::min(nearest, glm::length(f.Pos - at));
  EXPECT_LT(nearest, 2.0f);
  EXPECT_GT(glm::length(at - kept.frames[0].Pos), 5.0f) << "it has driven off";
  EXPECT_GT(rec->PlayIdx, 20);

  Challenge_Level::Instance->TimeLeft = RaceTimeSpan::FromSeconds(kRaceSeconds - 3);
  GameGUI* gui = GameGUI::Instance;
  ASSERT_TRUE(StepUntil([&] { return gui->FinishScreen() != nullptr; }, static_cast<int>(60 * (kRaceSeconds + 2))));
  const nlohmann::json report = nlohmann::json::parse(RunReport::ToJson());
  EXPECT_EQ(report["race"], 40);
  EXPECT_EQ(report["ghost_score"], ghostScore);
  EXPECT_EQ(report["win"], report["score"].get<int>() > ghostScore) << report.dump();
}

TEST_F(GhostRaceEndToEnd, AGhostFileThatCannotBeReadStartsNoRace) {
  slipangle_test::TempDir dir;
  int started = -1;
  RaceLaunch::StartRaceAgainst(40, 0, (dir.path() / "none").string(), [&](bool ok) { started = ok; });
  ASSERT_TRUE(StepUntil([&] { return started >= 0; }, 60));
  EXPECT_EQ(started, 0);
  Step(30);
  EXPECT_FALSE(RaceEnvironment::isRace);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
}

// The ghost is read a slice at a time. A recorder removed before it is done (another start
// from the menu removes it) ends a command-line start with the reason instead of leaving it
// waiting for ever.
TEST_F(GhostRaceEndToEnd, ARecorderRemovedWhileItReadsTheGhostEndsTheStartWithTheReason) {
  slipangle_test::TempDir dir;
  const std::string file = (dir.path() / "ghost.rec").string();
  std::vector<RecPos> frames(600);
  std::string error;
  ASSERT_TRUE(SaveRecordFile(file, WriteRecord(RecordHeader{}, frames), error)) << error;
  RaceRecorder* rec = RaceRecorder::Instance;
  ASSERT_NE(rec, nullptr);
  rec->LoadPause = 0;  // a frame of the file per frame of the game
  DontDestroyOnLoad(rec->gameObject());
  RunReport::Reset();
  LaunchOptions::Current().race = 40;
  LaunchOptions::Current().ghost = file;
  SceneManager::LoadScene("main_menu");  // the command line starts from the menu
  ASSERT_TRUE(StepUntil([&] { return !rec->PlayList.empty(); }, 10));
  EXPECT_LT(rec->PlayList.size(), frames.size()) << "still reading";
  RaceRecorder::Destroy();
  EXPECT_EQ(RaceRecorder::Current(), nullptr) << "forgotten at once, though its object goes at the end of the frame";
  ASSERT_TRUE(StepUntil([] { return RunReport::failed(); }, 10)) << "the start ends instead of waiting";
  EXPECT_NE(RunReport::exitReason().find("the recorder was removed while it read the ghost"), std::string::npos)
      << RunReport::exitReason();
  Step(30);
  EXPECT_FALSE(RaceEnvironment::isRace);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
}

// ---- the player ----

nlohmann::json Report(const slipangle_test::PlayerOutcome& r) {
  std::size_t at = r.out.find('{');
  if (at == std::string::npos) return nullptr;
  return nlohmann::json::parse(r.out.substr(at), nullptr, false);
}

TEST(GhostOption, GoesWithARaceAndAnUnreadableFileEndsTheRunWithAnError) {
  EXPECT_EQ(slipangle_test::RunPlayer("--ghost run.rec").code, 2);
  EXPECT_EQ(slipangle_test::RunPlayer("--race 8 --ghost").code, 2);
  slipangle_test::TempDir dir;
  const std::string data = dir.path().string();
  auto r = slipangle_test::RunPlayer("--headless --race 40 --ghost '" + data +
                                     "/missing' --json --seconds 30 --data-dir '" + data + "'");
  EXPECT_EQ(r.code, 1);
  nlohmann::json j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_NE(j.value("error", std::string()).find("ghost"), std::string::npos) << j.dump();
  EXPECT_FALSE(j.contains("win"));
  EXPECT_LT(j["seconds"].get<double>(), 10.0);
}

}  // namespace
