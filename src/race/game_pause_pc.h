#pragma once
// The race's pause menu on the desktop: resume, restart, back to the garage, sound and music
// volume, the display resolution, window mode and the four quality presets. Like the phone
// menu it exists only while the race is paused; each choice is stored as it is made.
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "race/game_pause.h"

namespace platform {
class Dropdown;
class Slider;
class Toggle;
}  // namespace platform

class GamePausePC : public PauseMenuBase {
 public:
  SA_COMPONENT(GamePausePC)
  platform::Ref<platform::Slider> Sound;  // sound-effects volume 0 .. 1
  platform::Ref<platform::Slider> Music;  // music volume 0 .. 1
  // Every distinct size the screen supports, as "WIDTHxHEIGHT", lowest first.
  platform::Ref<platform::Dropdown> Resolution;
  platform::Ref<platform::Toggle> WinMode;  // on: in a window, off: full screen
  // The quality presets, one group: Ultra (0), Hi (1), Medium (2), Low (3).
  platform::Ref<platform::Toggle> Ultra;
  platform::Ref<platform::Toggle> Hi;
  platform::Ref<platform::Toggle> Medium;
  platform::Ref<platform::Toggle> Low;

  GamePausePC();
  void OnEnable() override;
  void Start() override;

  // Preset q (0 Ultra … 3 Low), when its toggle is on and it is not the current one.
  void SetQuality(int q);
  void SetWinMode();
  // The dropdown's caption as the resolution; a caption that is not two positive integers
  // joined by "x" changes nothing.
  void SetResolution();
  // "Sound" or "Music": that slider's value becomes the volume; both volumes are stored.
  void SetSoundVolume(const std::string& Type);

 private:
  platform::Toggle* QualityToggle(int q) const;
};
