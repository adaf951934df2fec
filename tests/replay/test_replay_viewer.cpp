// The replay viewer on its real template: opening paused over a frozen game, Play and Pause,
// the slider (only while paused, never onto the first or last frame), the controls fading,
// recording with the record button, the end of playback; and the results panel's Replay on
// the HUD test track, which turns the finished race into its replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "content/hud/race_hud.h"
#include "content/replay/replay_viewer.h"
#include "garage/game_manager.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/player_input.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/race_finish.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "race/race_hud_fixture.h"
#include "replay/drone_camera.h"
#include "replay/race_recorder.h"
#include "replay/rec_button.h"
#include "replay/ui_replay.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// A run of `count` frames a tenth of a second apart, one unit apart along x.
std::vector<RecPos> StraightRun(int count) {
  std::vector<RecPos> frames;
  for (int i = 0; i < count; ++i) {
    RecPos f;
    f.Pos = Vector3(static_cast<float>(i), 0, 0);
    f.dt = 25;
    frames.push_back(f);
  }
  return frames;
}

// The viewer from its template over a recorder with a hand-made run on a bare object.
class ViewerTest : public slipangle_test::EngineTest {
 protected:
  static constexpr int kFrames = 200;  // 20 s of run

  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    rec = GameObject::Create("Recorder")->AddComponent<RaceRecorder>();
    car = GameObject::Create("Played");
    rec->PlayObj = car;
    rec->PlayList = StraightRun(kFrames);
    rec->hasRec = true;
    stopId = RaceRecorder::OnPlayStop.Add([this] { ++stops; });
  }
  void TearDown() override {
    RaceRecorder::OnPlayStop.Remove(stopId);
    EngineTest::TearDown();
  }
  // Opens the viewer with the game at `timeScale` and lets its first frames run.
  void Open(float timeScale = 0) {
    Time::set_timeScale(timeScale);
    GameObject* tmpl = Resources::Load(content::kReplayViewerTemplate);
    ASSERT_NE(tmpl, nullptr);
    Instantiate(tmpl);
    Step(2);
    viewer = UIReplay::Instance;
    ASSERT_NE(viewer, nullptr);
  }
  bool Paused() const {
    return Time::timeScale() == 0 && GameGUI::Pause && viewer->PlayBtn->activeSelf() && !viewer->PauseBtn->activeSelf();
  }
  float Opacity() const { return viewer->Panel->GetComponent<CanvasGroup>()->alpha; }
  float X() const { return car->transform()->position().x; }

  RaceRecorder* rec = nullptr;
  GameObject* car = nullptr;
  UIReplay* viewer = nullptr;
  int stops = 0;
  CallbackList<>::Id stopId = 0;
};

TEST_F(ViewerTest, OpensPausedOverAFrozenGameAndWaitsOverARunningOne) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  EXPECT_TRUE(Paused()) << "opened from the results: Play shown, the game held";
  EXPECT_EQ(AudioListener::volume, 0.0f);
  EXPECT_FALSE(rec->isPlay);
  Destroy(viewer->gameObject());
  Step();
  EXPECT_EQ(UIReplay::Instance, nullptr);

  GameGUI::Pause = false;
  ASSERT_NO_FATAL_FAILURE(Open(1));
  Step(30);
  EXPECT_FALSE(GameGUI::Pause) << "a running game is left running";
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Time::set_timeScale(0.5f);  // as soon as anything slows the game down, the viewer pauses
  Step();
  EXPECT_TRUE(Paused());
}

TEST_F(ViewerTest, PlayRunsTheReplayAndPauseHoldsIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  viewer->Play();
  EXPECT_TRUE(viewer->PauseBtn->activeSelf());
  EXPECT_FALSE(viewer->PlayBtn->activeSelf());
  EXPECT_TRUE(RaceEnvironment::isStart) << "the drone films only a started race";
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(AudioListener::volume, 0.5f);
  EXPECT_TRUE(rec->isPlay);
  StepSeconds(1);
  const float at = X();
  EXPECT_GT(at, 5.0f);
  EXPECT_NEAR(viewer->Video->value(), rec->VideoProgress(), 1e-6f) << "the slider follows the playback";
  viewer->Pause();
  EXPECT_TRUE(Paused());
  EXPECT_EQ(AudioListener::volume, 0.0f);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(X(), at) << "held where it was";
}

TEST_F(ViewerTest, TheSliderScrubsOnlyWhilePausedAndNeverOntoTheFirstOrLastFrame) {
  ASSERT_NO_FATAL_FAILURE(Open());
  struct Case {
    float value;
    int frame;
  };
  const Case cases[] = {
      {0.0f, 1},              // not the first frame
      {0.5f, kFrames / 2},    //
      {0.999f, kFrames - 2},  // trunc(199.8) = 199 is the last frame: one before it
      {1.0f, kFrames - 2},    // the last but one
      {0.25f, kFrames / 4},   //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    viewer->Video->SetValueWithoutNotify(c.value == 0.5f ? 0.4f : 0.5f);
    viewer->Video->set_value(c.value);  // as a drag does: the slider's change handler runs
    EXPECT_EQ(rec->PlayIdx, c.frame);
    EXPECT_FLOAT_EQ(X(), static_cast<float>(c.frame)) << "the car stands on that frame";
  }
  viewer->Play();
  StepSeconds(0.5);
  const int reached = rec->PlayIdx;
  viewer->Video->set_value(0.9f);
  EXPECT_EQ(rec->PlayIdx, reached) << "dragging while playing does nothing";
  Step();
  EXPECT_LT(viewer->Video->value(), 0.9f) << "and the slider goes back to the playback's place";
}

TEST_F(ViewerTest, TheControlsFadeWhenUntouchedAndComeBackAtATouch) {
  ASSERT_NO_FATAL_FAILURE(Open());
  viewer->Play();
  StepSeconds(2.9);
  EXPECT_FLOAT_EQ(Opacity(), 1.0f);
  StepSeconds(0.6);
  EXPECT_NEAR(Opacity(), 0.5f, 0.05f) << "half gone half a second into the fade";
  StepSeconds(1);
  EXPECT_FLOAT_EQ(Opacity(), 0.0f);
  Input::InjectMouseButton(0, true);
  Step();
  EXPECT_FLOAT_EQ(Opacity(), 1.0f);
  StepSeconds(2);  // held: the count stays at zero
  Input::InjectMouseButton(0, false);
  StepSeconds(2.9);
  EXPECT_FLOAT_EQ(Opacity(), 1.0f) << "three seconds from the release";
  StepSeconds(2);
  EXPECT_FLOAT_EQ(Opacity(), 0.0f);
  viewer->Pause();
  EXPECT_FLOAT_EQ(Opacity(), 1.0f) << "paused, the controls are there";
}

TEST_F(ViewerTest, TheRecordButtonLogicStaysOnlyWhereTheScreenCanBeRecorded) {
  struct Case {
    RuntimePlatform platform;
    bool kept;
  };
  const Case cases[] = {
      {RuntimePlatform::IPhonePlayer, true},
      {RuntimePlatform::WindowsEditor, true},
      {RuntimePlatform::Android, false},
      {RuntimePlatform::LinuxPlayer, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    Application::set_platform(c.platform);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(viewer->RecBtn.get() != nullptr, c.kept);
    // Either way the button still records: the viewer's action stays on it.
    viewer->transform()->FindDeep("RecBtn")->gameObject()->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(viewer->Recording);
    viewer->Pause();
    Destroy(viewer->gameObject());
    Step();
  }
}

TEST_F(ViewerTest, RecordingHidesTheControlsUntilAPauseShowsThemAgain) {
  Application::set_platform(RuntimePlatform::IPhonePlayer);
  ASSERT_NO_FATAL_FAILURE(Open());
  RecButton* recButton = viewer->RecBtn.get();
  ASSERT_NE(recButton, nullptr);
  Image* icon = recButton->RecIco.get();
  EXPECT_EQ(icon->color, recButton->PauseColor);
  Button* button = recButton->GetComponent<Button>();
  button->onClick.Invoke();
  EXPECT_TRUE(viewer->Recording);
  EXPECT_FALSE(viewer->Panel->activeSelf()) << "a clean picture to record";
  EXPECT_TRUE(rec->isPlay);
  EXPECT_EQ(icon->color, recButton->RecordColor);
  // The icon blinks every half second of real time, so a held game blinks on.
  Time::set_timeScale(0);
  StepSeconds(0.55);
  EXPECT_FALSE(icon->enabled());
  StepSeconds(0.5);
  EXPECT_TRUE(icon->enabled());
  StepSeconds(0.5);
  EXPECT_FALSE(icon->enabled());
  // The end of the replay pauses the viewer: the recording ends and the controls are back.
  viewer->Pause();
  EXPECT_FALSE(viewer->Recording);
  EXPECT_TRUE(viewer->Panel->activeSelf());
  EXPECT_EQ(icon->color, recButton->PauseColor);
  EXPECT_TRUE(icon->enabled());
  StepSeconds(1.2);
  EXPECT_TRUE(icon->enabled()) << "no more blinking";
  // Started again, stopped by the button itself.
  button->onClick.Invoke();
  EXPECT_TRUE(viewer->Recording);
  button->onClick.Invoke();
  EXPECT_FALSE(viewer->Recording);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(viewer->Panel->activeSelf());
  EXPECT_EQ(icon->color, recButton->PauseColor);
}

TEST_F(ViewerTest, TheEndOfPlaybackPausesTheViewerOnceTheDroneHasCircledTheCar) {
  ASSERT_NO_FATAL_FAILURE(Open());
  viewer->Play();
  ASSERT_TRUE(StepUntil([&] { return !rec->isPlay; }, 60 * 25));
  Step();
  EXPECT_EQ(stops, 1);
  EXPECT_FLOAT_EQ(X(), kFrames - 1.0f);
  // No drone camera here to circle the car: the viewer pauses at once.
  ASSERT_EQ(DroneCamera::Instance, nullptr);
  EXPECT_TRUE(Paused());
  // Play at the end ends at once; scrubbed back it plays again.
  viewer->Play();
  EXPECT_TRUE(Paused());
  EXPECT_EQ(stops, 2);
  viewer->Video->set_value(0.5f);
  EXPECT_EQ(rec->PlayIdx, kFrames / 2);
  viewer->Play();
  EXPECT_FALSE(Paused());
  // What the drone does when its orbit is over: the open viewer pauses.
  UIReplay::OrbitEnded();
  EXPECT_TRUE(Paused());
  const std::size_t listeners = RaceRecorder::OnPlayStop.Count();
  Destroy(viewer->gameObject());
  Step();
  EXPECT_EQ(RaceRecorder::OnPlayStop.Count(), listeners - 1) << "the viewer no longer listens";
  UIReplay::OrbitEnded();  // nobody to pause
  EXPECT_EQ(UIReplay::Instance, nullptr);
}

// ---- the replay of the race just finished ----

class ReplayOfTheRaceTest : public slipangle_test::RaceHudTest {
 protected:
  RaceFinish* Finished() {
    gui->Finish();
    GameObject* screen = gui->FinishScreen();
    if (!screen) return nullptr;
    Step();
    return screen->GetComponent<RaceFinish>();
  }
};

TEST_F(ReplayOfTheRaceTest, TheResultsReplayTheRaceOnThePlayersOwnCar) {
  Race(100000, 0, 0);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  vc->GetComponent<VehiclePlayerInput>()->set_enabled(false);  // the pedal held here
  vc->input.throttle = 1;                                      // rolls away from the start
  StepSeconds(2);
  RaceFinish* panel = Finished();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the results freeze the race";
  RaceRecorder* rec = RaceRecorder::Current();
  ASSERT_NE(rec, nullptr);
  const std::size_t recorded = rec->RecList.size();
  ASSERT_GT(recorded, 10u);
  GameObject* car = CarManager::Instance->gameObject();
  const int paidOut = GameManager::Instance->Player_Money() + panel->WinMoney();

  panel->Replay();
  Step(2);
  EXPECT_EQ(GameManager::Instance->Player_Money(), paidOut) << "paid on the way to the replay";
  EXPECT_FALSE(gui->gameObject()->activeSelf()) << "the HUD, and the results with it, hidden";
  EXPECT_FALSE(scorer->enabled());
  UIReplay* viewer = UIReplay::Instance;
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->PlayBtn->activeSelf()) << "over the frozen race the viewer starts paused";
  EXPECT_TRUE(rec->HasRec());
  EXPECT_EQ(rec->PlayObj.get(), car) << "the player's own car is played";
  EXPECT_EQ(rec->PlayList.size(), recorded);
  EXPECT_EQ(rec->Scores, RaceEnvironment::RaceScore);
  EXPECT_EQ(rec->CarId, car->GetComponent<CarManager>()->Car_ID);
  EXPECT_TRUE(car->GetComponentsInChildren<VehicleController>(true).empty()) << "moved by its frames only";
  EXPECT_EQ(car->transform()->position(), rec->PlayList[0].Pos) << "on its first frame";
  if (Resources::HasTemplate(DroneCamera::kTemplate)) {
    // The drone films the car with the race camera's pivot.
    DroneCamera* drone = FindObjectOfType<DroneCamera>();
    ASSERT_NE(drone, nullptr);
    EXPECT_EQ(drone->Target.get(), car->transform());
    ChaseCamera* chase = FindObjectOfType<ChaseCamera>();
    ASSERT_NE(chase, nullptr);
    EXPECT_FALSE(chase->enabled());
    EXPECT_EQ(chase->pivot->parent(), drone->CameraPos.get());
  } else {
    // No drone yet: the race camera stays on the car.
    ASSERT_NE(ChaseCamera::Current(), nullptr);
    EXPECT_EQ(ChaseCamera::Current()->target.get(), car->transform());
  }

  viewer->Play();
  StepSeconds(1);
  EXPECT_NE(car->transform()->position(), rec->PlayList[0].Pos) << "the car drives its run again";
  // Out to the garage without being paid again.
  viewer->Exit();
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
  EXPECT_EQ(GameManager::Instance->Player_Money(), paidOut);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_EQ(RaceRecorder::Current(), nullptr) << "the recorder went with the race";
}

TEST_F(ReplayOfTheRaceTest, ARaceThatWasNotRecordedHasNoReplay) {
  Race(100000, 0, 0);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  RaceRecorder::Current()->Enabled = false;  // nothing was recorded
  RaceFinish* panel = Finished();
  ASSERT_NE(panel, nullptr);
  const int money = GameManager::Instance->Player_Money();
  panel->Replay();
  Step(2);
  EXPECT_EQ(UIReplay::Instance, nullptr);
  EXPECT_TRUE(gui->gameObject()->activeSelf()) << "the results stay";
  EXPECT_FALSE(panel->Paid()) << "nothing left the screen, nothing paid";
  EXPECT_EQ(GameManager::Instance->Player_Money(), money);
}

}  // namespace
