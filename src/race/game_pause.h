#pragma once
// The race's pause menu on phones: resume, restart, back to the garage, the control scheme with
// its sensitivity, the smoke amount, the frame-rate and resolution switches, and the way into
// the control-layout editor. The race HUD creates it from its template when the player pauses
// and it destroys itself when closed, so it costs the running race nothing; the settings it
// changes are stored whenever it is disabled (closing included).
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Slider;
class Toggle;
}  // namespace platform

// What both pause menus (phone and desktop) share: the race's three buttons, the back key,
// closing, and the restart button that an online race does not have. Never added on its own.
class PauseMenuBase : public platform::Component {
 public:
  platform::Ref<platform::GameObject> RestartButton;  // hidden in an online race

  PauseMenuBase();
  void OnEnable() override;  // in front of the HUD
  void Start() override;

  // The race goes on: pause flag off, driving controls, top bar and camera button back, time
  // scale 1, the listener at half the sound volume; then the menu closes.
  void ButtonResume();
  void ButtonRestart();     // reloads the race (nothing to restart without a race HUD)
  void ButtonToMainMenu();  // back to the garage (nothing to leave without a race HUD)
  // The back key (Escape): resumes.
  virtual void Back();
  void Close();  // time scale 1, and the menu goes
};

class GamePause : public PauseMenuBase {
 public:
  SA_COMPONENT(GamePause)
  static GamePause* Instance;  // the open phone menu, or null

  float MinGiroSens = 0.5f;  // slider range of the tilt sensitivity
  float MaxGiroSens = 1.5f;
  float MinWheelSens = 0.5f;  // slider range of the steering-wheel sensitivity
  float MaxWheelSens = 1.5f;
  platform::Ref<platform::Slider> SettingSlider;   // sensitivity of the tilt or wheel scheme
  platform::Ref<platform::Slider> ParticleSlider;  // smoke amount 0 .. 1
  // Frame rate and resolution, each a pair in one group: the low one and the high one. Only
  // the high toggles report (FPSChange, QualityChange); the group turns them off.
  platform::Ref<platform::Toggle> FPS;
  platform::Ref<platform::Toggle> FPSHi;
  platform::Ref<platform::Toggle> Quality;
  platform::Ref<platform::Toggle> QualityHi;
  // The three scheme choices (buttons, tilt, wheel), marking the chosen one.
  platform::Ref<platform::Toggle> SchemeUI;
  platform::Ref<platform::Toggle> SchemeAccel;
  platform::Ref<platform::Toggle> SchemeWheel;
  platform::Ref<platform::GameObject> LayoutButton;  // not interactable while there is no editor
  // The visible menu; hidden while the layout editor is open (the editor shows it again).
  platform::Ref<platform::GameObject> PausePanel;
  // The layout editor's template; none: the one named UIPositionSetting::kTemplate.
  platform::Ref<platform::GameObject> PosSettingPref;
  bool StartQuality = true;  // QualityHi when the menu opened

  GamePause();
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SetTypeUI();
  void SetTypeAccel();
  void SetTypeWheel();
  void WheelSensSlider(float val);
  void GyroSensSlider(float val);
  void ParticleSensSlider(float val);
  void QualityChange(bool check);
  void FPSChange(bool check);
  void ButtonPositionSetting();
  // Resumes, unless the layout editor is open over the menu.
  void Back() override;
  void SaveSettings();

 private:
  // Shows the sensitivity slider over [min, max] at `value`, reporting to `handler`.
  void ShowSensitivity(float min, float max, float value, void (GamePause::*handler)(float));
  void MarkScheme(int scheme);
  platform::GameObject* LayoutEditorTemplate() const;
};
