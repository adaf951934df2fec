// Replays as a player watches them: the bot's race replayed from its results to the end and
// back to the garage, the kept run opened again from the garage's list; the track a record file
// is watched on; and the player's --replay option and a scripted session through the viewer.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "career/challenge_level.h"
#include "content/content.h"
#include "e2e/bot_race_fixture.h"
#include "garage/car_manager.h"
#include "media/play_sound.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/render/material.h"
#include "platform/render/render_module.h"
#include "platform/render/renderers.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "replay/drone_camera.h"
#include "replay/race_recorder.h"
#include "replay/record_file.h"
#include "replay/ui_replay.h"
#include "support/engine_fixture.h"
#include "support/player_process.h"

using namespace platform;
using testing::HasSubstr;

namespace {

// Adds a count of replay stops to the bot race fixture, so a test can tell one stop from none or
// from several. The listener sits in a list reached through the class RaceRecorder, not through
// one recorder, so it stays registered when scenes change during a test.
class ReplayEndToEnd : public slipangle_test::BotRaceTest {
 protected:
  void SetUp() override {
    BotRaceTest::SetUp();
    stopId = RaceRecorder::OnPlayStop.Add([this] { ++stops; });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to leave the list before the fixture is
    // destroyed. Going first also keeps stops raised during the base teardown out of the count.
    RaceRecorder::OnPlayStop.Remove(stopId);
    BotRaceTest::TearDown();
  }
  // Runs the button's handlers directly, without the pointer, so being shown has to be checked
  // here. A fatal assertion leaves only this function; callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop the test as well. A null root fails like a missing button.
  static void Press(GameObject* root, const std::string& name) {
    Transform* t = root ? root->transform()->FindDeep(name) : nullptr;
    ASSERT_NE(t, nullptr) << name;
    ASSERT_TRUE(t->gameObject()->activeInHierarchy()) << name << " is not shown";
    t->gameObject()->GetComponent<Button>()->onClick.Invoke();
  }
  // True only when the clock is stopped and the two buttons agree with it. A false result
  // therefore means that at least one of the three differs, not that the replay is certainly
  // running.
  static bool Paused(const UIReplay* viewer) {
    return Time::timeScale() == 0 && viewer->PlayBtn->activeSelf() && !viewer->PauseBtn->activeSelf();
  }
  int stops = 0;
  CallbackList<>::Id stopId = 0;
};

TEST_F(ReplayEndToEnd, TheBotsRaceIsReplayedToItsEndAndItsKeptRunOpensAgainFromTheGarage) {
  ASSERT_TRUE(RaceLaunch::StartRace(8, 0));
  const nlohmann::json report = RunToTheFinish();
  ASSERT_TRUE(report.is_object() && report["replay"].is_string()) << report.dump();
  // Used only in a failure message further down, to name the file whose run came back with the
  // wrong length.
  const std::string kept = report["replay"];
  GameGUI* gui = GameGUI::Instance;
  Step();

  // The results' Replay: the race scene becomes its replay, paused on the first frame.
  ASSERT_NO_FATAL_FAILURE(Press(gui->FinishScreen(), "ReplayBtn"));
  Step(2);
  UIReplay* viewer = UIReplay::Instance;
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(Paused(viewer));
  EXPECT_FALSE(gui->gameObject()->activeInHierarchy());
  RaceRecorder* rec = RaceRecorder::Current();
  ASSERT_NE(rec, nullptr);
  GameObject* car = rec->PlayObj.get();
  ASSERT_NE(car, nullptr);
  // The replay drives the very car that was raced, not a copy. This is the opposite of the run
  // opened from the garage below, where CarManager::Instance is null.
  EXPECT_EQ(car, CarManager::Instance->gameObject());
  // Remembered beyond this scene: the run read back from its file must have the same number of
  // frames.
  const std::size_t count = rec->PlayList.size();
  ASSERT_GT(count, 50u);

  // Played to the end: one stop, the car on the last frame, then the orbit (or, with no
  // drone camera, the viewer pauses at once).
  ASSERT_NO_FATAL_FAILURE(Press(viewer->gameObject(), "PlayBtn"));
  EXPECT_FALSE(Paused(viewer));
  // The limit allows 60 steps for each second of the race and for three seconds more, so a replay
  // that never stops fails here instead of hanging.
  ASSERT_TRUE(StepUntil([&] { return !rec->isPlay; }, static_cast<int>(60 * (kRaceSeconds + 3))));
  EXPECT_EQ(stops, 1);
  // The index rests on the last frame, not one past it, so PlayList can still be indexed with it
  // after the stop.
  EXPECT_EQ(rec->PlayIdx, static_cast<int>(count) - 1);
  EXPECT_EQ(car->transform()->position(), rec->PlayList.back().Pos);
  // With a drone the stop and the pause are separate moments: the viewer keeps running while the
  // drone circles, and 5.5 seconds must be enough for that to end. Without one, the pause expected
  // below must already be in place.
  if (DroneCamera* drone = DroneCamera::Instance) {
    EXPECT_FALSE(drone->chasing()) << "the drone circles the car";
    EXPECT_FALSE(Paused(viewer));
    StepSeconds(5.5);
  }
  EXPECT_TRUE(Paused(viewer)) << "the end of the replay pauses the viewer";
  // One more second on the finished replay would show a stop that is raised again on later steps.
  StepSeconds(1);
  EXPECT_EQ(stops, 1) << "raised once";

  // Exit leads back to the garage, whose list has the run just kept at the top.
  ASSERT_NO_FATAL_FAILURE(Press(viewer->gameObject(), "ExitBtn"));
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
  // The viewer was left paused at time scale 0, so leaving it has to restore the clock, or the
  // garage would stand still.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  GameObject* first = GameObject::Find("Canvas/New_Menu/MainMenuObj/Replays/Content/Replay_0");
  ASSERT_NE(first, nullptr);
  EXPECT_THAT(first->GetComponentInChildren<Text>()->text, HasSubstr("City"));
  ASSERT_NO_FATAL_FAILURE(Press(GameObject::Find("Canvas"), "Replay_0"));

  // Watched in its track: the run's own car alone on it, solid, under the viewer, paused.
  ASSERT_TRUE(
      StepUntil([] { return UIReplay::Instance && SceneManager::GetActiveScene().name() == "Track_City"; }, 60 * 10));
  Step(2);
  // Fetched again because the earlier viewer, recorder and car belonged to the scene that was
  // left; the old pointers must not be used from here on.
  viewer = UIReplay::Instance;
  rec = RaceRecorder::Current();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->PlayList.size(), count) << "the run read back from " << kept;
  car = rec->PlayObj.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(CarManager::Instance, nullptr) << "no player's car beside it";
  // The car carries a CarManager of its own even though none is registered as the instance, so its
  // paint is read from the component.
  const Material* paint = car->GetComponent<CarManager>()->Car_Body_Material.get();
  ASSERT_NE(paint, nullptr);
  // Counted so that the loop cannot pass by finding no painted material at all.
  int painted = 0;
  for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
    for (const auto& m : r->sharedMaterials) {
      // Searching backwards from position 0 can match only at the start, so this keeps the
      // materials whose names begin with the body material's name and skips empty slots.
      if (!m.get() || m->name().rfind(paint->name(), 0) != 0) continue;
      ++painted;
      EXPECT_EQ(m->blend, Material::Blend::Opaque) << "solid, not a ghost: " << m->name();
      EXPECT_EQ(m->color.a, 1.0f) << m->name();
    }
  EXPECT_GT(painted, 0);
  // Every sound is muted but the drone's own hum.
  const PlaySound* hum = DroneCamera::Instance ? DroneCamera::Instance->Sound.get() : nullptr;
  for (AudioSource* a : FindObjectsOfType<AudioSource>())
    if (!hum || a != hum->pAS.get()) {
      EXPECT_EQ(a->volume, 0.0f) << a->gameObject()->name();
    }
  EXPECT_TRUE(Paused(viewer));
  EXPECT_FALSE(GameGUI::Instance->gameObject()->activeInHierarchy());
  ASSERT_NO_FATAL_FAILURE(Press(viewer->gameObject(), "PlayBtn"));
  StepSeconds(2);
  // Two seconds of play must have moved well past the first frames; together with the position
  // check this shows that the car follows the recording.
  EXPECT_GT(rec->PlayIdx, 10);
  EXPECT_NE(car->transform()->position(), rec->PlayList[0].Pos);
  EXPECT_FALSE(RaceEnvironment::isRace) << "watched, not raced";
}

// An explicitly given track wins, then the one in the file name, then the fallback. With
// Track_Harbour in the name, an empty choice gives Track_Harbour and a choice of Track_Desert
// gives Track_Desert.
TEST_F(ReplayEndToEnd, ARecordFileIsWatchedOnTheTrackItsNameCarries) {
  struct Case {
    const char* file;
    const char* track;
    const char* watchedOn;
  };
  const Case cases[] = {
      {"/r/2026-12-30_17-05-09_Track_Harbour_car3_1234.rec", "", "Track_Harbour"},
      {"/r/2026-12-30_17-05-09_Track_Harbour_car3_1234.rec", "Track_Desert", "Track_Desert"},
      {"/r/2026-12-30_17-05-09_Track_Moon_car3_1234.rec", "", "Track_Airfield"},  // no such track here
      {"/r/ghost.rec", "", "Track_Airfield"},                                     // the first race's track
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(RaceLaunch::ReplayTrack(c.file, c.track), c.watchedOn);
  }
  // A file that holds no run opens nothing.
  slipangle_test::TempDir dir;
  // Three states in one number: -1 until the callback runs, then 0 for a refusal or 1 for success.
  // A bool could not tell a refusal from a callback that never came.
  int opened = -1;
  RaceLaunch::StartReplay((dir.path() / "none.rec").string(), "", [&](bool ok) { opened = ok; });
  ASSERT_TRUE(StepUntil([&] { return opened >= 0; }, 60));
  EXPECT_EQ(opened, 0);
  // Gives a scene load started by mistake time to show before the scene is checked.
  Step(30);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
}

// ---- the player ----

nlohmann::json Report(const slipangle_test::PlayerOutcome& r) {
  // Anything printed before the first brace is skipped. Without a brace the result is a JSON null,
  // and with exceptions off a broken document gives a discarded value; both fail the callers'
  // is_object check.
  std::size_t at = r.out.find('{');
  if (at == std::string::npos) return nullptr;
  return nlohmann::json::parse(r.out.substr(at), nullptr, false);
}

// A short run along the x axis, kept under the name the game gives a run on Track_Harbour.
std::string KeptRun(const std::filesystem::path& folder) {
  std::vector<RecPos> frames;
  // Forty frames, one unit apart from x = 0 to x = 39. The count is what the player's report must
  // give as replay_frames.
  for (int i = 0; i < 40; ++i) {
    RecPos f;
    f.Pos = Vector3(static_cast<float>(i), 0.3f, 0);
    f.dt = 25;
    frames.push_back(f);
  }
  // The name is part of the test data: with no --track option, Track_Harbour can only be taken
  // from here.
  const std::string path = (folder / "2026-12-30_17-05-09_Track_Harbour_car0_321.rec").string();
  std::string error;
  // The function returns a value, so a fatal assertion cannot be used; a failed save is recorded
  // and the path is still returned.
  EXPECT_TRUE(SaveRecordFile(path, WriteRecord(RecordHeader{}, frames), error)) << error;
  return path;
}

TEST(ReplayOption, OpensARecordFileInTheViewerOnItsTrackAndEndsWithTheFrames) {
  slipangle_test::TempDir dir;
  const std::string data = dir.path().string();
  const std::string file = KeptRun(dir.path());
  struct Case {
    std::string extra;
    const char* track;
  };
  const Case cases[] = {{"", "Track_Harbour"}, {"--track Track_City", "Track_City"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    // Paths stand in single quotes so that a space in the temporary folder does not split them.
    // The extra options stay unquoted because they hold an option and its value as two words.
    auto r = slipangle_test::RunPlayer("--headless --replay '" + file + "' " + c.extra +
                                       " --frames 600 --json --data-dir '" + data + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    nlohmann::json j = Report(r);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["scene"], c.track);
    EXPECT_EQ(j["replay_track"], c.track);
    EXPECT_EQ(j["replay_frames"], 40);
    // The run lasts for the 600 frames asked for, although the recording has only 40: reaching the
    // end of the replay does not end the player.
    EXPECT_EQ(j["frames"], 600);
    EXPECT_FALSE(j.contains("error"));
  }
}

// Two kinds of failure are kept apart by exit code: 2 for options that do not fit together or lack
// a value, 1 for a well-formed command whose track or file cannot be used.
TEST(ReplayOption, IsCheckedAndAFileWithoutARunEndsTheRunWithAnError) {
  EXPECT_EQ(slipangle_test::RunPlayer("--track Track_City").code, 2) << "--track goes with --replay";
  EXPECT_EQ(slipangle_test::RunPlayer("--replay run.rec --race 8").code, 2);
  EXPECT_EQ(slipangle_test::RunPlayer("--replay run.rec --practice Track_City").code, 2);
  EXPECT_EQ(slipangle_test::RunPlayer("--replay").code, 2);
  slipangle_test::TempDir dir;
  const std::string data = dir.path().string();
  auto unknown = slipangle_test::RunPlayer("--headless --replay x.rec --track Track_Moon --data-dir '" + data + "'");
  EXPECT_EQ(unknown.code, 1);
  EXPECT_THAT(unknown.err, HasSubstr("Track_Moon"));
  auto r = slipangle_test::RunPlayer("--headless --replay '" + data + "/missing.rec' --json --seconds 30 --data-dir '" +
                                     data + "'");
  EXPECT_EQ(r.code, 1);
  nlohmann::json j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  // The default keeps a report without an error entry from throwing; the empty text then simply
  // fails the match.
  EXPECT_THAT(j.value("error", std::string()), HasSubstr("missing.rec"));
  // The command allows 30 seconds, so ending in under 10 shows that the missing file ended the run
  // and not the time limit.
  EXPECT_LT(j["seconds"].get<double>(), 10.0) << "the run stops instead of idling in the menu";
}

// A player's session: the bot's race from the garage to its results, the replay played and
// paused, back to the garage, and the kept run opened from its list.
TEST(ReplayScript, FromTheResultsToTheReplayAndBackToTheGarage) {
  slipangle_test::TempDir dir;
  const std::string script = (dir.path() / "replay.txt").string();
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the script before the player is started on it.
  std::ofstream(script) << "wait 5\n"
                           "expect-scene main_menu\n"
                        << slipangle_test::kScriptToFirstRace
                        << "wait 195                 # at most the three minutes of race 1\n"
                           "expect-component RaceFinish\n"
                           "click ReplayBtn\n"
                           "frames 3\n"
                           "expect-component UIReplay\n"
                           "expect-text REPLAY\n"
                           "click PlayBtn\n"
                           "wait 2\n"
                           "click PauseBtn           # there only while it plays\n"
                           "click ExitBtn\n"
                           "wait 4\n"
                           "expect-scene main_menu\n"
                           "click Replay_0           # the run just kept, newest first\n"
                           "wait 4\n"
                           "expect-scene Track_Airfield\n"
                           "expect-component UIReplay\n"
                           "click PlayBtn\n"
                           "wait 1\n"
                           "click PauseBtn\n"
                           "quit\n";
  std::filesystem::create_directories(dir.path() / "data");
  auto r = slipangle_test::RunPlayer(
      "--headless --autopilot --json --script '" + script + "' --data-dir '" + (dir.path() / "data").string() + "'",
      "LC_ALL=en_US.UTF-8");
  EXPECT_EQ(r.code, 0) << r.err;
  nlohmann::json j = Report(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  // The script quits while the kept run is being watched, so the report names that run's track and
  // not the garage.
  EXPECT_EQ(j["scene"], "Track_Airfield");
  EXPECT_EQ(j["replay_track"], "Track_Airfield");
}

}  // namespace
