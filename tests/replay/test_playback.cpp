// Playing a run back: the recorder moving a car along a frame list, reading record files, and
// the ghost car beside the player in a real race.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/time.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_collider.h"
#include "race/race_hud_fixture.h"
#include "replay/ghost_racer.h"
#include "replay/race_recorder.h"
#include "replay/record_file.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Builds a frame on the x axis, so a test reads progress straight from x. dt counts 1/256 s: the
// default 25 is about 0.098 s, close to a tenth of a second.
RecPos At(float x, std::uint8_t dt = 25, bool smoke = false, bool light = false) {
  RecPos f;
  f.Pos = Vector3(x, 0, 0);
  f.dt = dt;
  f.Smoke = smoke;
  f.BreakLight = light;
  return f;
}

// A recorder with a hand-made run and a bare object to play it on.
class PlaybackTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    rec = (GameObject::Create("Recorder"))->AddComponent<RaceRecorder>();
    car = GameObject::Create("Played");
    // Playback moves whatever PlayObj points at, so a bare object is enough and no car has to be
    // spawned.
    rec->PlayObj = car;
    stopId = RaceRecorder::OnPlayStop.Add([this] { ++stops; });
  }
  void TearDown() override {
    // The callback list belongs to the class, not to this recorder, and the handler captures the
    // fixture. Left in place, it would be called on a dead fixture by a later test.
    RaceRecorder::OnPlayStop.Remove(stopId);
    EngineTest::TearDown();
  }
  // Leaves the recorder as a successful load does: frames in PlayList and hasRec set. A test can
  // call it again to swap the run.
  void Ready(std::vector<RecPos> frames) {
    rec->PlayList = std::move(frames);
    rec->hasRec = true;
  }
  float X() const { return car->transform()->position().x; }

  RaceRecorder* rec = nullptr;
  GameObject* car = nullptr;
  int stops = 0;
  CallbackList<>::Id stopId = 0;
};

TEST_F(PlaybackTest, PlaysToTheLastFrameAndSaysOnceThatItStopped) {
  Ready({At(0), At(1), At(2), At(3)});
  rec->PlayRec();
  EXPECT_TRUE(rec->isPlay);
  rec->PlayRec();  // already playing: nothing new starts
  // 0.05 s is about half of the first gap of 25/256 s, so x should be near 0.5.
  StepSeconds(0.05);
  EXPECT_GT(X(), 0.2f);
  EXPECT_LT(X(), 0.8f) << "between the first two frames, not jumped ahead";
  ASSERT_TRUE(StepUntil([&] { return !rec->isPlay; }, 120));
  EXPECT_FLOAT_EQ(X(), 3.0f);
  EXPECT_EQ(rec->PlayIdx, 3);
  EXPECT_EQ(stops, 1);
  StepSeconds(0.5);
  EXPECT_EQ(stops, 1) << "raised once, not every frame after the end";
  // Progress is the index over the number of frames, 3 / 4, so a finished run of four frames reads
  // 0.75 and not 1.
  EXPECT_FLOAT_EQ(rec->VideoProgress(), 0.75f);
}

TEST_F(PlaybackTest, AdvancesAtMostOneSegmentAFrame) {
  // Segments of 1/256 s are far shorter than a frame: one frame, one segment.
  Ready({At(0, 1), At(1, 1), At(2, 1), At(3, 1), At(4, 1)});
  rec->PlayRec();
  Step();
  // A game frame of 1/60 s covers about four gaps of 1/256 s, yet the index stands at 2 and then
  // moves by one. Time left over in a game frame does not carry the car through further segments.
  EXPECT_EQ(rec->PlayIdx, 2);
  Step();
  EXPECT_EQ(rec->PlayIdx, 3);
}

TEST_F(PlaybackTest, AStoredGapOfZeroPlaysAsATenthOfASecond) {
  Ready({At(0), At(1, 0), At(2, 0)});
  rec->PlayRec();
  frameTime = 0.01;
  Step(5);  // 0.05 s of game time: half of the first gap
  // An instant gap would have put x at 1 or beyond by now, and a gap wrapped to 256/256 s would
  // have left it near 0.05. The tolerance shuts out both.
  EXPECT_NEAR(X(), 0.45f, 0.1f) << "a zero gap is neither instant nor a wrapped second";
  ASSERT_TRUE(StepUntil([&] { return !rec->isPlay; }, 100));
  EXPECT_EQ(rec->PlayIdx, 2);
}

TEST_F(PlaybackTest, ShortListsAndDisabledRecordersDoNotPlay) {
  struct Case {
    const char* name;
    std::vector<RecPos> frames;
    bool enabled;
    bool starts;  // PlayRec sets isPlay, then playback ends at once
  };
  const std::vector<Case> cases = {
      {"one frame", {At(5)}, true, true},
      {"no frames", {}, true, true},
      {"disabled", {At(0), At(1)}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one recorder and one counter, so the count starts again for each.
    stops = 0;
    // No frame in the cases lies at x = 9, so any placement by the recorder would show.
    car->transform()->SetPosition(Vector3(9, 0, 0));
    rec->Enabled = c.enabled;
    Ready(c.frames);
    rec->PlayRec();
    Step(3);
    EXPECT_FALSE(rec->isPlay);
    // A run too short to play still reports its stop, so a listener waiting for the end hears of
    // it. A disabled recorder starts nothing and reports nothing.
    EXPECT_EQ(stops, c.starts ? 1 : 0);
    EXPECT_FLOAT_EQ(X(), 9.0f) << "the car is not moved";
  }
}

TEST_F(PlaybackTest, VideoPosPutsTheCarOnAFrameWithinTheList) {
  Ready({At(0), At(1), At(2), At(3)});
  struct Case {
    int idx, expected;
  };
  // Out-of-range indices are clamped to the list: -4 becomes 0 and 99 becomes 3. The last case
  // leaves the car on frame 3 for the checks after the loop.
  for (const Case& c : {Case{2, 2}, Case{-4, 0}, Case{99, 3}}) {
    SCOPED_TRACE(c.idx);
    rec->VideoPos(c.idx);
    EXPECT_EQ(rec->PlayIdx, c.expected);
    EXPECT_FLOAT_EQ(X(), static_cast<float>(c.expected));
  }
  EXPECT_FLOAT_EQ(rec->VideoProgress(), 0.75f);
  EXPECT_FALSE(rec->isPlay) << "placing is not playing";
  rec->Enabled = false;
  rec->VideoPos(1);
  EXPECT_FLOAT_EQ(X(), 3.0f) << "a disabled recorder places nothing";
}

TEST_F(PlaybackTest, ScrubbingWhilePlayingGoesOnFromThereAndTheLastFrameEndsIt) {
  Ready({At(0), At(1), At(2), At(3), At(4), At(5)});
  rec->PlayRec();
  StepSeconds(0.05);
  rec->VideoPos(3);
  EXPECT_FLOAT_EQ(X(), 3.0f);
  // One game frame is about 0.17 of a gap, so the car has to be just past 3. Had playback kept its
  // old place, it would be back between the first two frames.
  Step();
  EXPECT_GT(X(), 3.0f);
  EXPECT_LT(X(), 4.0f);
  EXPECT_TRUE(rec->isPlay);
  EXPECT_EQ(stops, 0) << "a jump is not a stop";
  // On the last frame the start clamps to the last-but-one: one segment is left.
  rec->VideoPos(5);
  // The remaining segment from 4 to 5 lasts about 0.098 s, some six game frames, so 30 leaves
  // plenty of room.
  ASSERT_TRUE(StepUntil([&] { return !rec->isPlay; }, 30));
  EXPECT_FLOAT_EQ(X(), 5.0f);
  EXPECT_EQ(stops, 1);
}

TEST_F(PlaybackTest, StopPlayEndsPlaybackWhereTheCarIs) {
  Ready({At(0), At(1), At(2), At(3)});
  rec->PlayRec();
  // At 0.15 s the car is inside the second segment, so stopping must leave it between two frames
  // rather than snap it to one.
  StepSeconds(0.15);
  rec->StopPlay();
  // The second call finds nothing playing and must not raise the callback again.
  rec->StopPlay();
  EXPECT_EQ(stops, 1);
  const float x = X();
  // The whole run lasts about 0.29 s, so playback that had secretly gone on would have reached the
  // end by now.
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(X(), x);
}

TEST_F(PlaybackTest, SmokeAndBrakeLightFollowTheFrames) {
  GameObject* light = GameObject::Create("StopLight");
  light->transform()->SetParent(car->transform());
  light->SetActive(false);
  auto* smoke = (GameObject::Create("Smoke"))->AddComponent<ParticleSystem>();
  // Smoke and light both start off, so finding them on can come only from the flags of frame 1.
  smoke->emission.enabled = false;
  auto* racer = car->AddComponent<GhostRacer>();
  racer->BreakLight = light;
  racer->PSSmoke = smoke;
  rec->PlayRacer = racer;
  Ready({At(0), At(1, 25, true, true), At(2), At(3)});
  rec->PlayRec();
  // After two game frames, about 0.033 s, the car is still short of frame 1. The flags therefore
  // come from the frame it is heading for, not the one it left.
  Step(2);
  EXPECT_TRUE(smoke->emission.enabled);
  EXPECT_TRUE(light->activeSelf());
  // About 0.18 s in, the car is in the second segment, heading for frame 2, which has neither
  // flag.
  StepSeconds(0.15);
  EXPECT_FALSE(smoke->emission.enabled);
  EXPECT_FALSE(light->activeSelf());
  rec->VideoPos(1);
  EXPECT_TRUE(rec->isPlay);
  ASSERT_TRUE(StepUntil([&] { return !rec->isPlay; }, 60));
  EXPECT_FALSE(smoke->emission.enabled) << "off at the end";
  EXPECT_FALSE(light->activeSelf());
}

// ---- reading a record file ----

class LoadRecordTest : public PlaybackTest {
 protected:
  // Runs the load to its end and returns whether it ended within 600 game frames, not whether it
  // succeeded. Callers look at hasRec and the collected warnings for that.
  bool Load(const fs::path& file) {
    warnings.clear();
    Log::messageReceived().Add(this, [&](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Warning || t == LogType::Error) warnings.push_back(m);
    });
    rec->hasRec = true;  // a load starts by clearing it
    SequenceHandle h = rec->StartSequence(rec->LoadRecord(file.string()));
    const bool ended = StepUntil([&] { return !detail::IsRunning(h.id); }, 600);
    // Removed before returning, so warnings from later steps are not counted as the load's and the
    // handler does not outlive the fixture it captures.
    Log::messageReceived().RemoveAll(this);
    return ended;
  }
  slipangle_test::TempDir dir;
  std::vector<std::string> warnings;
};

TEST_F(LoadRecordTest, ReadsTheRunAndItsHeader) {
  RecordHeader header;
  header.Scores = 4321;
  header.Name = "Kei";
  header.Side = -1;
  header.CarId = 2;
  header.WheelId = 3;
  header.PaintId = 4;
  std::vector<RecPos> frames;
  // At 18 bytes a frame this is about 90 KB. Load allows 600 game frames, so the recorder has to
  // read several records per game frame to finish in time.
  for (int i = 0; i < 5000; ++i) frames.push_back(At(static_cast<float>(i)));
  const fs::path file = dir.path() / "run";
  std::string error;
  ASSERT_TRUE(SaveRecordFile(file.string(), WriteRecord(header, frames), error)) << error;
  // Side is shared by the class, so it is first set to the opposite value; the -1 below can then
  // come only from the file.
  RaceRecorder::Side = 1;
  ASSERT_TRUE(Load(file));
  EXPECT_TRUE(rec->hasRec);
  EXPECT_EQ(rec->Scores, 4321);
  EXPECT_EQ(rec->Name, "Kei");
  EXPECT_EQ(RaceRecorder::Side, -1) << "the stored side as it is";
  EXPECT_EQ(rec->CarId, 2);
  EXPECT_EQ(rec->WheelId, 3);
  EXPECT_EQ(rec->PaintId, 4);
  ASSERT_EQ(rec->PlayList.size(), frames.size());
  EXPECT_EQ(rec->PlayList.back().Pos, frames.back().Pos);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(LoadRecordTest, AFileWithoutARunLeavesNothingReadyAndSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool write;
  };
  const std::vector<Case> cases = {
      {"missing", {}, false},
      {"empty", {}, true},
      {"cut inside the header", {0xD2, 0x04, 0x00}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir.path() / c.name;
    if (c.write)
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    ASSERT_TRUE(Load(file));
    EXPECT_FALSE(rec->hasRec);
    EXPECT_FALSE(rec->HasRec());
    // Each failure gives exactly one warning, and it names the file, so the log tells which run
    // could not be read.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
  }
}

TEST_F(LoadRecordTest, ADamagedFileKeepsItsSoundFramesAndAHeaderOnlyFileIsAnEmptyRun) {
  RecordHeader header;
  header.Scores = 10;
  std::vector<std::uint8_t> bytes = WriteRecord(header, std::vector<RecPos>{At(0), At(1), At(2)});
  // A frame takes 18 bytes, so 13 of the last one are left. The two whole frames before it must
  // survive, with one warning about the rest.
  bytes.resize(bytes.size() - 5);  // the last frame breaks off
  const fs::path cut = dir.path() / "cut";
  std::string error;
  ASSERT_TRUE(SaveRecordFile(cut.string(), bytes, error)) << error;
  ASSERT_TRUE(Load(cut));
  EXPECT_TRUE(rec->hasRec);
  EXPECT_EQ(rec->PlayList.size(), 2u);
  EXPECT_EQ(warnings.size(), 1u);

  const fs::path bare = dir.path() / "bare";
  ASSERT_TRUE(SaveRecordFile(bare.string(), WriteRecord(header, {}), error)) << error;
  ASSERT_TRUE(Load(bare));
  // hasRec can be true with an empty list: it says that the file was read, not that there is a
  // frame to index. Code using PlayList has to check its size separately.
  EXPECT_TRUE(rec->hasRec);
  EXPECT_TRUE(rec->PlayList.empty());
  car->transform()->SetPosition(Vector3(7, 0, 0));
  rec->VideoPos(0);
  rec->PlayRec();
  Step(2);
  EXPECT_FALSE(rec->isPlay);
  EXPECT_FLOAT_EQ(X(), 7.0f) << "nothing to place the car on";
  EXPECT_EQ(stops, 1);
}

TEST_F(LoadRecordTest, DoesNothingWhileDisabled) {
  RecordHeader header;
  header.Scores = 99;
  const fs::path file = dir.path() / "run";
  std::string error;
  ASSERT_TRUE(SaveRecordFile(file.string(), WriteRecord(header, std::vector<RecPos>{At(0), At(1)}), error));
  rec->Enabled = false;
  ASSERT_TRUE(Load(file));
  // Load sets hasRec beforehand, so false here means that the flag is cleared even when a disabled
  // recorder reads nothing. Scores stays 0 instead of the file's 99.
  EXPECT_FALSE(rec->hasRec);
  EXPECT_EQ(rec->Scores, 0);
}

// ---- the ghost racer's look ----

// Yaw in (-180, 180].
float SignedYaw(const Quaternion& q) {
  // eulerAngles gives yaw from 0 up to 360, so a wheel turned 10 degrees left reads 350; this
  // makes it -10, which can be compared with a signed target.
  const float y = q.eulerAngles().y;
  return y > 180 ? y - 360 : y;
}

TEST_F(PlaybackTest, TheGhostRacerSteersAndSpinsByTheMoveOfItsCar) {
  struct Case {
    const char* name;
    float startYaw, endYaw;  // the car's heading before and after the frame
    float forwards;          // travel along the car's heading
    float startSteer;        // the front wheels' angle before
    float steerAfter;        // expected after the frame (0.3 of the way to the target)
    int spinSign;            // the wheels' roll: +1 forwards, -1 backwards, 0 none
  };
  const std::vector<Case> cases = {
      {"still: no spin, the wheels ease back", 90, 90, 0, 20, 14, 0},
      {"a right turn forwards", 90, 91, 1, 0, 0.3f * 25, 1},
      {"heading across 0/360 saturates", 359, 1, 1, 0, -0.3f * 45, 1},
      {"reversing flips the steering", 90, 91, -1, 0, -0.3f * 25, -1},
  };
  // The steering moves 0.3 of the way to its target in one frame. Standing still the target is 0,
  // so 20 becomes 20 - 0.3 x 20 = 14. A 1 degree right turn gives a target of 25, so 0 becomes
  // 7.5, and reversing turns that into -7.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* body = GameObject::Create("Car");
    Transform* t = body->transform();
    t->SetRotation(Quaternion::Euler(0, c.startYaw, 0));
    // The pivot carries the steering angle and the wheel below it the roll, so each can be read
    // from its own local rotation.
    GameObject* pivot = GameObject::Create("Pivot");
    pivot->transform()->SetParent(t, false);
    GameObject* wheel = GameObject::Create("Wheel");
    wheel->transform()->SetParent(pivot->transform(), false);
    auto* racer = body->AddComponent<GhostRacer>();
    // Just the front left wheel is wired up, so the racer also has to run with its other wheels
    // unset.
    racer->FL = pivot->transform();
    racer->FLWheel = wheel->transform();
    Step();  // the racer takes the car's pose
    pivot->transform()->SetLocalRotation(Quaternion::AngleAxis(c.startSteer, Vec3::up));
    const Vector3 heading = t->forward();
    t->SetPositionAndRotation(t->position() + heading * c.forwards, Quaternion::Euler(0, c.endYaw, 0));
    frameTime = 0;  // paused: nothing moves, and the pose waits
    Step(3);
    EXPECT_NEAR(SignedYaw(pivot->transform()->localRotation()), c.startSteer, 0.01f);
    // The move made before the pause must be measured now. A racer that took the new pose while
    // paused would see no travel here and neither steer nor spin.
    frameTime = kFrame;
    Step();
    EXPECT_NEAR(SignedYaw(pivot->transform()->localRotation()), c.steerAfter, 0.5f);
    // Rolling forwards pitches the wheel's front down, about its axle.
    const float rollSigned = std::remainder(wheel->transform()->localRotation().eulerAngles().x, 360.0f);
    // The remainder brings 310 back to -50, so a wheel rolling backwards compares as a negative
    // angle.
    EXPECT_NEAR(rollSigned, c.spinSign * 50.0f, 0.5f) << "50 degrees a unit of travel";
    Destroy(body);
    // Destroy takes effect at the end of a frame, so this step clears the car away before the next
    // case builds its own.
    Step();
  }
}

// ---- a ghost in a real race ----

class GhostRaceTest : public slipangle_test::RaceHudTest {};

TEST_F(GhostRaceTest, TheLoadedRunRacesBesideThePlayerAsACarWithoutPhysics) {
  Race(1000, 0, 0);
  RecordHeader header;
  header.Scores = 777;
  header.Name = "Ghosty";
  header.Side = 1;
  // The ghost drives the player's own model, which is the case where the two cars could end up
  // sharing materials.
  header.CarId = MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, 0);
  header.WheelId = 1;
  header.PaintId = 1;
  std::vector<RecPos> frames;
  for (int i = 0; i <= 40; ++i) {
    // Smoke is set on frames 11 to 19 and the brake light on 31 to 40. The 40 gaps of 25/256 s
    // make a run of about 3.9 s.
    RecPos f = At(static_cast<float>(i), 25, i > 10 && i<20, i> 30);
    f.Pos = Vector3(static_cast<float>(i), 0.3f, -40);
    f.Rot = Quaternion::Euler(0, 90, 0);
    frames.push_back(f);
  }
  slipangle_test::TempDir dir;
  const fs::path file = dir.path() / "ghost";
  std::string error;
  ASSERT_TRUE(SaveRecordFile(file.string(), WriteRecord(header, frames), error)) << error;
  RaceRecorder* rec = RaceRecorder::Instance;
  ASSERT_NE(rec, nullptr);
  SequenceHandle load = rec->StartSequence(rec->LoadRecord(file.string()));
  ASSERT_TRUE(StepUntil([&] { return !detail::IsRunning(load.id); }, 60));
  ASSERT_TRUE(rec->HasRec());
  DontDestroyOnLoad(rec->gameObject());  // kept across the scene change, as a downloaded ghost is

  // A fatal failure inside OpenRace leaves only that helper; the wrapper makes it end this test
  // too, before the pointers below are used.
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  GameObject* ghost = rec->PlayObj.get();
  ASSERT_NE(ghost, nullptr);
  CarManager* player = CarManager::Instance;
  ASSERT_NE(ghost, player->gameObject()) << "the ghost never becomes the player's car";
  EXPECT_NE(ghost->tag(), "Player");
  if (ChaseCamera* cam = ChaseCamera::Current()) {
    EXPECT_EQ(cam->target.get(), player->transform());
  }
  // Beside the ghost: the player on the side the run was stored with.
  EXPECT_EQ(RaceRecorder::Side, 1);
  Transform* spawn = CarSpawn::Instance->GetStartPosition()->transform();
  // Side 1 puts the player 3 units to the right of the spawn point.
  EXPECT_LT(Vec3::Distance(player->transform()->position(), spawn->position() + spawn->right() * 3.0f), 0.5f);
  // Its look from the run, no physics.
  auto* look = ghost->GetComponent<CarManager>();
  ASSERT_NE(look, nullptr);
  EXPECT_FALSE(look->enabled());
  EXPECT_EQ(look->NameText, "Ghosty");
  EXPECT_EQ(look->Paint_ID, 1);
  EXPECT_EQ(look->Wheel_ID, 1);
  // The true includes inactive children, so these parts must be gone from the ghost and not merely
  // switched off.
  EXPECT_TRUE(ghost->GetComponentsInChildren<VehicleController>(true).empty());
  EXPECT_TRUE(ghost->GetComponentsInChildren<Rigidbody>(true).empty());
  EXPECT_TRUE(ghost->GetComponentsInChildren<Collider>(true).empty());
  EXPECT_TRUE(ghost->GetComponentsInChildren<WheelCollider>(true).empty());
  EXPECT_EQ(ghost->transform()->Find("Wheel Colliders"), nullptr);
  GhostRacer* racer = rec->PlayRacer.get();
  ASSERT_NE(racer, nullptr);
  EXPECT_NE(racer->FLWheel.get(), nullptr);
  EXPECT_NE(racer->RRWheel.get(), nullptr);
  EXPECT_NE(racer->FL.get(), nullptr);
  EXPECT_NE(racer->PSSmoke.get(), nullptr);
  // The racer switches the car's own stop light, the same object its CarManager holds, so the
  // recorded braking shows on the model.
  EXPECT_EQ(racer->BreakLight.get(), look->StopLight.get());
  // Seen through and silent, so it never passes for a second car on the track; the player's
  // car of the same model keeps its own solid paint and its engine.
  auto blends = [](GameObject* car) {
    std::vector<const Material*> out;
    for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
      for (const auto& m : r->sharedMaterials)
        if (m.get()) out.push_back(m.get());
    return out;
  };
  const std::vector<const Material*> ghostLook = blends(ghost), playerLook = blends(player->gameObject());
  ASSERT_FALSE(ghostLook.empty());
  for (const Material* m : ghostLook) {
    // Materials are compared by address below: a shared one would make the player's car
    // see-through as well, however alike the two looked.
    EXPECT_EQ(m->blend, Material::Blend::Transparent) << m->name();
    EXPECT_LT(m->color.a, 0.5f) << m->name();
    EXPECT_EQ(std::count(playerLook.begin(), playerLook.end(), m), 0) << "a material of its own: " << m->name();
  }
  EXPECT_GT(std::count_if(playerLook.begin(), playerLook.end(),
                          [](const Material* m) { return m->blend == Material::Blend::Opaque && m->color.a == 1; }),
            0);
  // A few frames pass first, so an engine sound that starts shortly after spawning would be caught
  // playing.
  Step(3);
  const std::vector<AudioSource*> ghostSounds = ghost->GetComponentsInChildren<AudioSource>(true);
  ASSERT_FALSE(ghostSounds.empty()) << "the car model has an engine to silence";
  for (AudioSource* a : ghostSounds) EXPECT_TRUE(a->mute && !a->isPlaying());
  for (AudioSource* a : player->gameObject()->GetComponentsInChildren<AudioSource>(true)) EXPECT_FALSE(a->mute);
  // Waiting on its first frame through the count-down.
  EXPECT_EQ(ghost->transform()->position(), frames[0].Pos);
  EXPECT_FALSE(rec->isPlay);
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 60 * 6));
  EXPECT_TRUE(rec->isPlay);
  EXPECT_TRUE(rec->isRec) << "the player's run is recorded while the ghost plays";
  const Quaternion wheelAtGo = racer->FLWheel->localRotation();
  // 1.5 s at 25/256 s a gap puts the ghost near x = 15, in the middle of the smoking frames.
  StepSeconds(1.5);
  EXPECT_GT(ghost->transform()->position().x, 10.0f);
  EXPECT_TRUE(racer->PSSmoke->emission.enabled) << "frames 11-19 smoke";
  EXPECT_NE(racer->FLWheel->localRotation(), wheelAtGo) << "the wheels roll";
  // About 2.4 s of the run are left, well within this limit.
  ASSERT_TRUE(StepUntil([&] { return !rec->isPlay; }, 60 * 6));
  EXPECT_EQ(ghost->transform()->position(), frames.back().Pos);
  // The HUD going takes the recorder, and the recorder its ghost.
  Ref<GameObject> ghostRef(ghost);
  // The recorder was kept across scene changes, so the HUD's removal has to take it away. The
  // ghost is watched through a Ref, which reads as null once its object is destroyed, where the
  // raw pointer would dangle.
  Destroy(gui->gameObject());
  EXPECT_TRUE(StepUntil([&] { return RaceRecorder::Current() == nullptr && !ghostRef.get(); }, 5));
}

}  // namespace
