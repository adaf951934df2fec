#pragma once
// The replay viewer: the panel the recorder opens over a race scene whose HUD it has hidden.
// Play, Pause, Exit, a position slider and a record button; the controls fade out while the
// replay runs untouched and come back at a touch. When playback ends the drone camera circles
// the car, and the end of that orbit pauses the viewer (OrbitEnded).
#include "platform/events.h"
#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace platform {
class CanvasGroup;
class Slider;
}  // namespace platform
class RecButton;

class UIReplay : public platform::Component {
 public:
  SA_COMPONENT(UIReplay)
  static UIReplay* Instance;  // the open viewer, or null

  platform::Ref<platform::GameObject> Panel;              // the controls; its CanvasGroup is the opacity
  platform::Ref<platform::GameObject> PlayBtn, PauseBtn;  // one of the two is shown
  platform::Ref<RecButton> RecBtn;
  platform::Ref<platform::Slider> Video;  // 0 .. 1 over the run
  bool Recording = false;                 // the controls are hidden for a clean recording of the replay

  UIReplay();
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Play();
  void Pause();
  void Exit();    // back to the main menu, as the race HUD leaves
  void Record();  // toggles Recording: hidden controls and playing, or shown and paused
  // The slider's change handler: scrubs only while paused (time scale 0), never to the first
  // or the last frame.
  void VideoPos();

  // What the drone camera calls when its orbit at the end of playback is over: pauses the
  // open viewer, if there is one.
  static void OrbitEnded();

 private:
  platform::Sequence SetPause();
  platform::Sequence HideShow();
  void OnPlayStopped();
  void SetOpacity(float alpha);
  platform::CallbackList<>::Id stopId_ = 0;
};
