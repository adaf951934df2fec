#include "replay/ui_replay.h"

#include "core/game_environment.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "replay/drone_camera.h"
#include "replay/race_recorder.h"
#include "replay/rec_button.h"

using namespace platform;

UIReplay* UIReplay::Instance = nullptr;

namespace {
SA_STATIC_RESET(UIReplay, [] { UIReplay::Instance = nullptr; });

constexpr float kShownSeconds = 3;  // untouched this long, the controls start to fade
constexpr float kPlayVolume = 0.5f;

}  // namespace

UIReplay::UIReplay() {
  RegisterMessage("Play", &UIReplay::Play);
  RegisterMessage("Pause", &UIReplay::Pause);
  RegisterMessage("Exit", &UIReplay::Exit);
  RegisterMessage("Record", &UIReplay::Record);
  RegisterMessage("VideoPos", &UIReplay::VideoPos);
}

void UIReplay::Start() {
  Instance = this;
  stopId_ = RaceRecorder::OnPlayStop.Add(this, [this] { OnPlayStopped(); });
  DroneCamera::OnOrbitEnd.Add(this, [] { OrbitEnded(); });
  StartSequence(SetPause());
}

void UIReplay::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  RaceRecorder::OnPlayStop.Remove(stopId_);
  DroneCamera::OnOrbitEnd.RemoveAll(this);
}

// Opened over a frozen game (the results froze it), the viewer starts paused with Play shown.
Sequence UIReplay::SetPause() {
  co_await Until([] { return Time::timeScale() != 1.0f; });
  Pause();
}

void UIReplay::Play() {
  StopAllSequences();
  SetActive(PauseBtn, true);
  SetActive(PlayBtn, false);
  RaceEnvironment::isStart = true;  // the drone camera films only a started race
  GameGUI::Pause = false;
  Time::set_timeScale(1);
  AudioListener::volume = kPlayVolume;
  if (RaceRecorder* rec = RaceRecorder::Current()) rec->PlayRec();
  StartSequence(HideShow());
}

void UIReplay::Pause() {
  SetActive(PauseBtn, false);
  SetActive(PlayBtn, true);
  GameGUI::Pause = true;
  Time::set_timeScale(0);
  AudioListener::volume = 0;
  if (Recording) {
    Recording = false;
    SetActive(Panel, true);
    if (RecButton* b = RecBtn.get()) b->Stopped();
  }
  SetOpacity(1);
  StopAllSequences();
}

void UIReplay::Exit() {
  // Leaving: the replay ending on the way (the garage takes the car away during the loading
  // screen) or a drone orbit ending must not pause the game again.
  if (Instance == this) Instance = nullptr;
  RaceRecorder::OnPlayStop.Remove(stopId_);
  StopAllSequences();
  if (GameGUI* hud = GameGUI::Instance) {
    hud->ButtonToMainMenu();
    return;
  }
  // Without a race HUD: the same way out, with the default loading screen.
  GameGUI::Pause = false;
  Time::set_timeScale(1);
  RaceEnvironment::Reset();
  GameEnvironment::LoadLevel("main_menu", "", Resources::Load("LoadingScreen"));
}

void UIReplay::Record() {
  Recording = !Recording;
  SetActive(Panel, !Recording);
  if (Recording)
    Play();
  else
    Pause();
}

void UIReplay::VideoPos() {
  if (Time::timeScale() != 0) return;  // dragging while playing does nothing
  RaceRecorder* rec = RaceRecorder::Current();
  Slider* video = Video.get();
  if (!rec || !video || rec->PlayList.empty()) return;
  const int count = static_cast<int>(rec->PlayList.size());
  // Never the very first or last frame: playback from there would have no segment to play.
  const int index = Mathf::Clamp(static_cast<int>(static_cast<float>(count) * video->value()), 1, count - 2);
  rec->VideoPos(index);
  if (DroneCamera* drone = DroneCamera::Instance) drone->ResetPosition();
}

void UIReplay::Update() {
  if (Time::timeScale() <= 0) return;
  RaceRecorder* rec = RaceRecorder::Current();
  if (Slider* video = Video.get(); video && rec) video->SetValueWithoutNotify(rec->VideoProgress());
}

void UIReplay::OnPlayStopped() {
  if (DroneCamera* drone = DroneCamera::Instance) {
    drone->Orbit(5);
    return;
  }
  // No drone to circle the car and pause afterwards: pause now, so the viewer never shows a
  // replay playing that has ended.
  Pause();
}

void UIReplay::OrbitEnded() {
  if (UIReplay* viewer = Instance) viewer->Pause();
}

// Untouched for three seconds the controls fade out over one; holding the pointer (a finger on
// a phone) brings them back and starts the count again.
Sequence UIReplay::HideShow() {
  float shown = 0;
  while (true) {
    shown += Time::deltaTime();
    if (shown > kShownSeconds) SetOpacity(Mathf::Lerp(1, 0, shown - kShownSeconds));
    if (Input::GetMouseButton(0) || Input::touchCount() > 0) {
      SetOpacity(1);
      shown = 0;
    }
    co_await NextFrame();
  }
}

void UIReplay::SetOpacity(float alpha) {
  GameObject* panel = Panel.get();
  CanvasGroup* group = panel ? panel->GetComponent<CanvasGroup>() : nullptr;
  if (group) group->alpha = alpha;
}
