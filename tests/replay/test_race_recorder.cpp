// The race recorder on a real car and HUD: where it comes from, how it samples the car, and the
// record file it saves; and the folder of kept runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/vehicle/player_input.h"
#include "race/race_hud_fixture.h"
#include "replay/ghost_text.h"
#include "replay/race_recorder.h"
#include "replay/record_file.h"
#include "replay/replay_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// These tests steer the recorder through static state: the race flags and score in
// RaceEnvironment, and the recorder's own Side, Current and Instance. A test that checks Side
// being written first sets it to a value the code should replace.
class RaceRecorderTest : public slipangle_test::RaceHudTest {
 protected:
  // The race HUD asked for the recorder and started it at the end of the count-down.
  RaceRecorder* Running() {
    Race(1000, 0, 0);
    StartRunning();
    // Current only looks and creates nothing, so a race that made no recorder gives null here.
    // Callers assert on the result before they use it.
    return RaceRecorder::Current();
  }
};

TEST_F(RaceRecorderTest, TheRaceMakesTheRecorderFromItsTemplateAndStartsItAtTheGo) {
  Race(1000, 0, 0);
  EXPECT_EQ(RaceRecorder::Current(), nullptr) << "no recorder before the race asks for one";
  // A fatal assertion inside OpenRace returns from OpenRace alone; the macro makes it end this
  // test as well.
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  RaceRecorder* rec = RaceRecorder::Current();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->gameObject()->name(), "RaceRecorder(Clone)");
  EXPECT_FALSE(rec->isRec) << "nothing is recorded during the count-down";
  EXPECT_EQ(RaceRecorder::Side, 0) << "no ghost: the car starts on the start point and says so";
  // The limit of 360 steps is six seconds at 1/60 s a frame, so a count-down that never ends fails
  // the test instead of hanging it.
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 60 * 6));
  EXPECT_TRUE(rec->isRec);
  ASSERT_EQ(rec->RecList.size(), 1u) << "the first frame is taken at the go";
  const RecPos& first = rec->RecList[0];
  // The first frame has no earlier one to measure a gap from, so its dt is 0.
  EXPECT_EQ(first.dt, 0);
  EXPECT_FALSE(first.Smoke);
  EXPECT_FALSE(first.BreakLight);
  EXPECT_EQ(first.Pos, CarManager::Instance->transform()->position());
  // The HUD going takes the recorder with it.
  Destroy(gui->gameObject());
  EXPECT_TRUE(StepUntil([] { return RaceRecorder::Current() == nullptr; }, 3));
}

TEST_F(RaceRecorderTest, ReadingInstanceCreatesOneRecorderWithTheSideOfTheRaceState) {
  struct Case {
    bool race;
    int side;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.race ? "race" : "practice");
    RaceEnvironment::isRace = c.race;
    // Neither case expects -1, so a match below proves that creating the recorder wrote Side.
    RaceRecorder::Side = -1;
    RaceRecorder* rec = RaceRecorder::Instance;
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(RaceRecorder::Side, c.side);
    // The cast makes the check compare plain pointers, whatever type Instance itself has.
    EXPECT_EQ(static_cast<RaceRecorder*>(RaceRecorder::Instance), rec) << "read again: the same one";
    EXPECT_EQ(RaceRecorder::Current(), rec);
    // The recorder has to be gone before the next case. If it lived on, Instance would hand it
    // back without creating one, and Side would stay at -1.
    RaceRecorder::Destroy();
    Step();
    EXPECT_EQ(RaceRecorder::Current(), nullptr);
  }
}

TEST_F(RaceRecorderTest, SamplesTheCarOncePerPeriodOfGameTime) {
  RaceRecorder* rec = Running();
  ASSERT_NE(rec, nullptr);
  vc->GetComponent<VehiclePlayerInput>()->set_enabled(false);  // the pedal held here, not by the keys
  vc->input.throttle = 1;
  StepSeconds(2);
  // Two seconds hold 20 periods of six frames, and with the frame taken at the go that makes 21.
  // If rounding stretched each gap to seven frames there would be 17 and the first, 18, which the
  // lower bound still accepts.
  const std::size_t afterTwoSeconds = rec->RecList.size();
  // Six frames of 1/60 s make a period: about ten frames a second.
  EXPECT_GE(afterTwoSeconds, 18u);
  EXPECT_LE(afterTwoSeconds, 22u);
  // Starts at 1 because frame 0 has no gap. Dt comes in whole 256ths, rounded down: a gap of 0.1 s
  // is 25.6 of them and reads back as 25/256, about 0.098. That is why the lower bound gives 1/256
  // away.
  for (std::size_t i = 1; i < afterTwoSeconds; ++i) {
    // Each gap is the real one, at least the period and less than a frame over.
    EXPECT_GE(rec->RecList[i].Dt(), rec->RecDeltaTime - 1.0f / 256) << i;
    EXPECT_LT(rec->RecList[i].Dt(), rec->RecDeltaTime + 1.0f / 60) << i;
  }
  EXPECT_NE(rec->RecList.back().Pos, rec->RecList.front().Pos) << "the car drove off";

  // A paused race records nothing.
  Time::set_timeScale(0);
  StepSeconds(1);
  EXPECT_EQ(rec->RecList.size(), afterTwoSeconds);
  // Time has to run again before the stop is tested. With the scale still at 0 the list would stay
  // the same size whether or not StopRec worked.
  Time::set_timeScale(1);

  // Stopped: no frame after the stop, and the sequence ends.
  rec->StopRec();
  const std::size_t atStop = rec->RecList.size();
  StepSeconds(1);
  EXPECT_EQ(rec->RecList.size(), atStop);
  EXPECT_FALSE(rec->isRec);
}

TEST_F(RaceRecorderTest, AGapOfExactlyOneSecondIsStoredAsZero) {
  RaceRecorder* rec = Running();
  ASSERT_NE(rec, nullptr);
  // The recording begun at the go is stopped and given a step to end, so only the new one, with
  // its own period, fills the list.
  rec->StopRec();
  Step();
  rec->RecDeltaTime = 1;
  // A quarter is exact in binary, so four of them add up to 1 with no rounding. The gap is then
  // 256/256, and the low eight bits of 256 are 0.
  frameTime = 0.25;  // four frames make exactly one second
  rec->StartRec();
  ASSERT_EQ(rec->RecList.size(), 1u) << "a new run starts with a new list";
  Step(4);
  ASSERT_EQ(rec->RecList.size(), 2u);
  EXPECT_EQ(rec->RecList[1].dt, 0);
  // A stored 0 plays as 0.1 s, so this one-second gap is replayed ten times shorter than it was.
  EXPECT_FLOAT_EQ(rec->RecList[1].Dt(), 0.1f);
}

TEST_F(RaceRecorderTest, SavesTheHeaderOfTheRaceAndReturnsTheFileAsGhostText) {
  RaceRecorder* rec = Running();
  ASSERT_NE(rec, nullptr);
  StepSeconds(1);
  rec->StopRec();
  CarManager* car = CarManager::Instance;
  // Wheel, paint, score and name are set after the recording has stopped. The header must
  // therefore take them when SaveRecord runs, not when the run started.
  car->Wheel_ID = 2;
  car->Paint_ID = 5;
  RaceEnvironment::RaceScore = 4321;
  MyPlayerPrefs::SetString(ProgressKeys::CurentName, "Zoë");
  // SaveRecord turns the side round as it writes the header: -1 here becomes 1 in the file, while
  // the reader hands back what is stored.
  RaceRecorder::Side = -1;
  const std::string path = (dataDir() / "Race_7").string();
  const std::string ghost = rec->SaveRecord(rec->RecList, path);

  RecordRead read;
  std::string error;
  // Loading returns false only when the file can't be read at all; damage in its bytes shows in
  // status. Both are checked.
  ASSERT_TRUE(LoadRecordFile(path, read, error)) << error;
  EXPECT_EQ(read.status, RecordStatus::Ok) << read.reason;
  EXPECT_EQ(read.header.Scores, 4321);
  EXPECT_EQ(read.header.Name, "Zoë");
  EXPECT_EQ(read.header.Side, 1) << "the file keeps the other side";
  EXPECT_EQ(read.header.CarId, car->Car_ID);
  EXPECT_EQ(read.header.WheelId, 2);
  EXPECT_EQ(read.header.PaintId, 5);
  ASSERT_EQ(read.frames.size(), rec->RecList.size());
  for (std::size_t i = 0; i < read.frames.size(); ++i) {
    // Position and dt survive the file exactly and can be compared with ==. Rotation is cut to one
    // byte an axis, so it is left out here.
    EXPECT_EQ(read.frames[i].Pos, rec->RecList[i].Pos) << i;
    EXPECT_EQ(read.frames[i].dt, rec->RecList[i].dt) << i;
  }
  // The returned text must decode to the very bytes on disk, so a ghost passed on as text and the
  // saved file are the same record.
  GhostTextBytes decoded = DecodeGhostText(ghost);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  std::vector<std::uint8_t> bytes;
  bool truncated = false;
  ASSERT_TRUE(ReadRecordBytes(path, bytes, truncated, error)) << error;
  EXPECT_EQ(decoded.bytes, bytes);
}

TEST_F(RaceRecorderTest, SavesNothingWhenDisabledOrWithoutACar) {
  RaceRecorder* rec = Running();
  ASSERT_NE(rec, nullptr);
  // The list is not empty, so the empty results below come from the recorder's state and not from
  // a lack of frames.
  const std::vector<RecPos> frames(3);
  const std::string disabled = (dataDir() / "disabled").string();
  rec->Enabled = false;
  EXPECT_EQ(rec->SaveRecord(frames, disabled), "");
  EXPECT_FALSE(fs::exists(disabled));
  rec->StopRec();
  EXPECT_TRUE(rec->isRec) << "a disabled recorder does nothing";
  // The ignored StopRec has left the recording running. With the recorder enabled again, it is the
  // loss of the car that must end it.
  rec->Enabled = true;

  // The order matters: the first step removes the car and clears CarManager::Instance, and the
  // recording can notice that only in a step after it.
  Destroy(CarManager::Instance->gameObject());
  Step();
  ASSERT_EQ(CarManager::Instance, nullptr);
  Step();  // the recording sees the car gone on its next step
  EXPECT_FALSE(rec->isRec) << "recording ends with the car";
  const std::string noCar = (dataDir() / "no_car").string();
  EXPECT_EQ(rec->SaveRecord(frames, noCar), "");
  EXPECT_FALSE(fs::exists(noCar));
  EXPECT_EQ(rec->KeepRun(), "");
  // StartRec still replaces the list, so the frames of the earlier run go. The recording then
  // finds no car and ends within one step, leaving the list empty.
  rec->StartRec();
  Step();
  EXPECT_TRUE(rec->RecList.empty()) << "no car: no frames";
  EXPECT_FALSE(rec->isRec);
}

TEST_F(RaceRecorderTest, KeepsTheRunInTheReplayFolderOrSaysWhyNot) {
  RaceRecorder* rec = Running();
  ASSERT_NE(rec, nullptr);
  StepSeconds(1);
  rec->StopRec();
  RaceEnvironment::RaceScore = 640;
  const std::string kept = rec->KeepRun();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(fs::path(kept).parent_path(), dataDir() / "replays");
  const std::string name = fs::path(kept).filename().string();
  // Only the tail of the name is compared, because it begins with the time of saving, which
  // differs on each run.
  EXPECT_NE(name.find(std::string("_") + kScene + "_car" + std::to_string(CarManager::Instance->Car_ID) + "_640.rec"),
            std::string::npos)
      << name;
  RecordRead read;
  std::string error;
  ASSERT_TRUE(LoadRecordFile(kept, read, error)) << error;
  EXPECT_EQ(read.frames.size(), rec->RecList.size());

  // A file where the folder should be: nothing kept, one error line, and the race goes on.
  fs::remove_all(dataDir() / "replays");
  // The temporary stream closes at the end of the statement, so the plain file is on disk before
  // KeepRun tries to use its path as a folder.
  std::ofstream(dataDir() / "replays") << "not a folder";
  std::vector<std::string> errors;
  Log::messageReceived().Add(this, [&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Error) errors.push_back(m);
  });
  EXPECT_EQ(rec->KeepRun(), "");
  // The handler writes to the local errors vector by reference, so it must be off the log before
  // the test returns. It goes before the ASSERT below, which can return early.
  Log::messageReceived().RemoveAll(this);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("replay folder"), std::string::npos) << errors[0];
}

// ---- the folder of kept runs ----

TEST(ReplayFolder, KeepsTheNewestRecordFilesAndLeavesOtherFilesAlone) {
  slipangle_test::TempDir dir;
  const std::string folder = dir.path().string();
  // Named as the game names them: a second apart, oldest first.
  std::vector<std::string> names;
  for (int i = 0; i < ReplayFolder::kKept + 3; ++i) {
    names.push_back(ReplayFolder::FileName(1'700'000'000 + i, "Track_City", 3, 100 + i));
    std::ofstream(dir.path() / names.back()) << "x";
  }
  std::ofstream(dir.path() / "notes.txt") << "mine";

  // There are three runs over the cap, so names 0, 1 and 2 go. Were notes.txt counted as a run,
  // four files would be over.
  EXPECT_EQ(ReplayFolder::Prune(folder, ReplayFolder::kKept), 3);
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    EXPECT_EQ(fs::exists(dir.path() / names[i]), i >= 3) << names[i];
  EXPECT_TRUE(fs::exists(dir.path() / "notes.txt"));
  EXPECT_EQ(ReplayFolder::Prune(folder, ReplayFolder::kKept), 0) << "at the cap: nothing more goes";
  EXPECT_EQ(ReplayFolder::Prune((dir.path() / "missing").string(), 5), 0) << "a missing folder is no error";
  // The list the main menu shows: the kept runs only, newest first.
  const std::vector<std::string> newest = ReplayFolder::Newest(folder);
  ASSERT_EQ(newest.size(), static_cast<std::size_t>(ReplayFolder::kKept));
  EXPECT_EQ(fs::path(newest.front()).filename().string(), names.back());
  EXPECT_EQ(fs::path(newest.back()).filename().string(), names[3]);
  EXPECT_TRUE(ReplayFolder::Newest((dir.path() / "missing").string()).empty());
}

TEST(ReplayFolder, ANameSaysWhenWhereWhatAndHowWellOnlyWhenTheGameMadeIt) {
  struct Case {
    std::string name;
    bool kept;
    const char* when;
    const char* track;
    int car, score;
  };
  // The track may itself hold "_car", as My_car_track does, so the split belongs at the "_car"
  // that is followed by the car number and the score. A further "_2" is the number FreePath adds
  // and not the score. The refused names lack the time, the .rec ending, the car or the time of
  // day.
  const Case cases[] = {
      {"2026-12-30_17-05-09_Track_City_car3_1234.rec", true, "2026-12-30 17:05:09", "Track_City", 3, 1234},
      {"2026-12-30_17-05-09_Track_City_car3_1234_2.rec", true, "2026-12-30 17:05:09", "Track_City", 3, 1234},
      {"/data/replays/2026-01-02_03-04-05_My_car_track_car12_0.rec", true, "2026-01-02 03:04:05", "My_car_track", 12,
       0},
      {ReplayFolder::FileName(1'700'000'000, "Track_Harbour", 5, 42), true, nullptr, "Track_Harbour", 5, 42},
      {"run.rec", false, "", "", 0, 0},
      {"2026-12-30_17-05-09_Track_City_car3_1234.txt", false, "", "", 0, 0},
      {"2026-12-30_17-05-09_Track_City_1234.rec", false, "", "", 0, 0},
      {"2026-12-30_Track_City_car3_1234.rec", false, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ReplayFolder::RunName> run = ReplayFolder::ParseFileName(c.name);
    ASSERT_EQ(run.has_value(), c.kept);
    if (!run) continue;
    // A null when means the time is not compared, as for the name that FileName makes itself.
    if (c.when) {
      EXPECT_EQ(run->when, c.when);
    }
    EXPECT_EQ(run->track, c.track);
    EXPECT_EQ(run->carId, c.car);
    EXPECT_EQ(run->score, c.score);
  }
}

TEST(ReplayFolder, NamesSayWhenWhereWhatAndHowWellAndNeverClash) {
  // The space and the slash both become "_". A slash left in would turn the track into a folder
  // and its rest into the file name.
  const std::string name = ReplayFolder::FileName(1'700'000'000, "Track City/2", 4, 877);
  EXPECT_NE(name.find("_Track_City_2_car4_877.rec"), std::string::npos) << name;
  // Only the length is compared here, so the digits of the time may differ but not their number.
  EXPECT_EQ(name.size(), std::string("2023-11-14_22-13-20_Track_City_2_car4_877.rec").size()) << name;

  slipangle_test::TempDir dir;
  const std::string first = ReplayFolder::FreePath(dir.path().string(), name);
  EXPECT_EQ(fs::path(first).filename().string(), name);
  // The file is created between the two calls, so the second one finds the name taken and puts
  // "_2" before the extension.
  std::ofstream(first) << "x";
  const std::string second = ReplayFolder::FreePath(dir.path().string(), name);
  EXPECT_EQ(fs::path(second).filename().string(), fs::path(name).stem().string() + "_2.rec");
  // In ASCII "." (0x2E) comes before "_" (0x5F), so "877.rec" sorts ahead of "877_2.rec" and name
  // order stays the order of saving.
  EXPECT_LT(fs::path(first).filename().string(), fs::path(second).filename().string()) << "and sorts after it";
}

}  // namespace
