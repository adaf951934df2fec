/*
 * Runs the pause menu of the phone race and the part it shares with the desktop one. The race HUD
 * does the real resuming, restarting and leaving; the menu forwards its buttons there and then
 * closes, which sets the time scale back to 1. Settings flow the other way: opening copies
 * GameEnvironment into the widgets silently, the listeners added in Start write changes back to
 * GameEnvironment at once, and SaveSettings stores and applies them when the menu is disabled. A
 * control scheme goes to GameManager the moment it is chosen.
 */
#include "race/game_pause.h"

#include "controls/ui_position_setting.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/game_manager.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_settings.h"
#include "race/game_gui.h"

using namespace platform;

GamePause* GamePause::Instance = nullptr;

namespace {
SA_STATIC_RESET(GamePause, [] { GamePause::Instance = nullptr; });

const char* BoolText(bool v) { return v ? "True" : "False"; }

// The low and the high toggle of a pair, showing `high` (silently: opening the menu changes
// nothing).
void ShowPair(Toggle* low, Toggle* hi, bool high) {
  if (!low || !hi) return;
  low->SetIsOnWithoutNotify(!high);
  hi->SetIsOnWithoutNotify(high);
}
}  // namespace

// ---- what both menus share ----

PauseMenuBase::PauseMenuBase() {
  RegisterMessage("ButtonResume", &PauseMenuBase::ButtonResume);
  RegisterMessage("ButtonRestart", &PauseMenuBase::ButtonRestart);
  RegisterMessage("ButtonToMainMenu", &PauseMenuBase::ButtonToMainMenu);
  // Back is virtual, so this one registration also reaches GamePause::Back and its check for the
  // layout editor.
  RegisterMessage("Back", &PauseMenuBase::Back);
  RegisterMessage("Close", &PauseMenuBase::Close);
}

void PauseMenuBase::OnEnable() { transform()->SetAsLastSibling(); }

void PauseMenuBase::Start() {
  transform()->SetLocalPosition({0, 0, 0});
  if (GameObject* b = RestartButton.get()) b->SetActive(!GameGUI::OnlineRace());
}

void PauseMenuBase::ButtonResume() {
  if (GameGUI* hud = GameGUI::Instance) {
    hud->ButtonResume();
  } else {
    // A menu without a race HUD holds nothing but the flag (and the time scale Close sets).
    GameGUI::Pause = false;
    AudioListener::volume = GameEnvironment::SoundVolume * 0.5f;
  }
  Close();
}

namespace {
// The race HUD's `action`, or a line saying there is no race to `what`.
void OnRace(void (GameGUI::*action)(), const char* what) {
  if (GameGUI* hud = GameGUI::Instance)
    (hud->*action)();
  else
    Log::Warning(Str("pause menu: there is no race to ", what));
}
}  // namespace

// The HUD is asked first and the menu closes in any case, so without a race the button logs a
// warning, restores the time scale and removes the menu.
void PauseMenuBase::ButtonRestart() {
  OnRace(&GameGUI::ButtonRestart, "restart");
  Close();
}

void PauseMenuBase::ButtonToMainMenu() {
  OnRace(&GameGUI::ButtonToMainMenu, "leave");
  Close();
}

void PauseMenuBase::Back() { ButtonResume(); }

void PauseMenuBase::Close() {
  Time::set_timeScale(1);
  Destroy(gameObject());
}

// ---- the phone menu ----

GamePause::GamePause() {
  RegisterMessage("SetTypeUI", &GamePause::SetTypeUI);
  RegisterMessage("SetTypeAccel", &GamePause::SetTypeAccel);
  RegisterMessage("SetTypeWheel", &GamePause::SetTypeWheel);
  RegisterMessage("ButtonPositionSetting", &GamePause::ButtonPositionSetting);
}

void GamePause::OnEnable() {
  // Taken before the player can touch the toggles: SaveSettings compares against it to see whether
  // the resolution has to change.
  StartQuality = GameEnvironment::QualityHi;
  ShowPair(FPS.get(), FPSHi.get(), GameEnvironment::FPSHi);
  ShowPair(Quality.get(), QualityHi.get(), GameEnvironment::QualityHi);
  Instance = this;
  PauseMenuBase::OnEnable();
}

void GamePause::Start() {
  PauseMenuBase::Start();
  // With no scheme stored, the default 1 picks the on-screen buttons. The SetType call also hands
  // the scheme to GameManager again, so opening the menu reapplies what was stored.
  switch (MyPlayerPrefs::GetInt(ProgressKeys::ControlType, 1)) {
    case 1:
      SetTypeUI();
      break;
    case 2:
      SetTypeAccel();
      break;
    case 3:
      SetTypeWheel();
      break;
    default:
      MarkScheme(0);
      break;  // an unknown stored scheme: none is marked, nothing changes
  }
  if (Slider* s = ParticleSlider.get()) {
    // Old listeners go first and ours comes last, so set_value cannot report back while the slider
    // is only being filled in.
    s->onValueChanged.RemoveAllListeners();
    s->set_value(GameEnvironment::ParticleSettings);
    s->onValueChanged.AddListener([this](float v) { ParticleSensSlider(v); });
  }
  if (GameObject* b = LayoutButton.get()) {
    // Faded and deaf while the game has no layout editor.
    const bool available = LayoutEditorTemplate() != nullptr;
    auto* group = b->GetComponent<CanvasGroup>();
    if (!group) group = b->AddComponent<CanvasGroup>();
    group->interactable = available;
    group->alpha = available ? 1.0f : 0.4f;
  }
  // Listeners are added here and not in OnEnable, which can run again for the same menu and would
  // then make each toggle report twice.
  if (Toggle* t = FPSHi.get()) t->onValueChanged.AddListener([this](bool on) { FPSChange(on); });
  if (Toggle* t = QualityHi.get()) t->onValueChanged.AddListener([this](bool on) { QualityChange(on); });
  // A scheme choice reports when it turns on; the group turns the others off.
  if (Toggle* t = SchemeUI.get())
    t->onValueChanged.AddListener([this](bool on) {
      if (on) SetTypeUI();
    });
  if (Toggle* t = SchemeAccel.get())
    t->onValueChanged.AddListener([this](bool on) {
      if (on) SetTypeAccel();
    });
  if (Toggle* t = SchemeWheel.get())
    t->onValueChanged.AddListener([this](bool on) {
      if (on) SetTypeWheel();
    });
}

void GamePause::OnDisable() { SaveSettings(); }

void GamePause::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// ---- control scheme ----

void GamePause::ShowSensitivity(float min, float max, float value, void (GamePause::*handler)(float)) {
  Slider* s = SettingSlider.get();
  if (!s) return;
  // The tilt and wheel schemes share this slider, so the previous handler must go before the range
  // and value change. Going from wheel to tilt with WheelSens 1.2 and GyroSens 0.8, set_value(0.8)
  // could otherwise reach WheelSensSlider and overwrite the 1.2.
  s->onValueChanged.RemoveAllListeners();
  s->gameObject()->SetActive(true);
  s->set_minValue(min);
  s->set_maxValue(max);
  s->set_value(value);
  s->onValueChanged.AddListener([this, handler](float v) { (this->*handler)(v); });
}

// Schemes count from 1 and the array from 0: scheme 2 matches at i = 1 and marks SchemeAccel,
// while 0 matches nothing and clears all three. Marking is silent, so a SetType method called from
// a toggle's listener does not set off the listeners again.
void GamePause::MarkScheme(int scheme) {
  const Ref<Toggle>* marks[] = {&SchemeUI, &SchemeAccel, &SchemeWheel};
  for (int i = 0; i < 3; ++i)
    if (Toggle* t = marks[i]->get()) t->SetIsOnWithoutNotify(scheme == i + 1);
}

namespace {
// Null when there is no GameManager. The SetType methods then skip only the call to it; slider and
// mark are still updated.
GameManager* SchemeOwner() {
  GameManager* gm = GameManager::Instance;
  if (!gm) Log::Warning("pause menu: there is no GameManager; the control scheme stays as it is");
  return gm;
}
}  // namespace

void GamePause::SetTypeWheel() {
  if (GameManager* gm = SchemeOwner()) gm->Controls_Wheel();
  ShowSensitivity(MinWheelSens, MaxWheelSens, GameEnvironment::WheelSens, &GamePause::WheelSensSlider);
  MarkScheme(3);
  UIPositionSetting::SettingPos();
}

void GamePause::SetTypeAccel() {
  if (GameManager* gm = SchemeOwner()) gm->Controls_Accelerometer();
  ShowSensitivity(MinGiroSens, MaxGiroSens, GameEnvironment::GyroSens, &GamePause::GyroSensSlider);
  MarkScheme(2);
  UIPositionSetting::SettingPos();
}

void GamePause::SetTypeUI() {
  if (GameManager* gm = SchemeOwner()) gm->Controls_UI();
  if (Slider* s = SettingSlider.get()) {
    s->gameObject()->SetActive(false);
    s->onValueChanged.RemoveAllListeners();
  }
  MarkScheme(1);
  UIPositionSetting::SettingPos();
}

void GamePause::WheelSensSlider(float val) { GameEnvironment::WheelSens = val; }
void GamePause::GyroSensSlider(float val) { GameEnvironment::GyroSens = val; }
void GamePause::ParticleSensSlider(float val) { GameEnvironment::ParticleSettings = val; }

void GamePause::QualityChange(bool check) {
  Log::Info(Str("Quality ", BoolText(check)));
  GameEnvironment::QualityHi = check;
}

void GamePause::FPSChange(bool check) {
  Log::Info(Str("FPS ", BoolText(check)));
  GameEnvironment::FPSHi = check;
}

// ---- the layout editor ----

GameObject* GamePause::LayoutEditorTemplate() const {
  if (GameObject* own = PosSettingPref.get()) return own;
  // HasTemplate is asked first, so a game without an editor gets null here, which Start and
  // ButtonPositionSetting both expect.
  return Resources::HasTemplate(UIPositionSetting::kTemplate) ? Resources::Load(UIPositionSetting::kTemplate) : nullptr;
}

void GamePause::ButtonPositionSetting() {
  GameObject* tmpl = LayoutEditorTemplate();
  if (!tmpl) {
    Log::Warning("pause menu: there is no control layout editor; the menu stays as it is");
    return;
  }
  // The editor shows the menu again when it closes.
  UIPositionSetting::OnClosed = [] {
    // The menu is looked up when the editor closes instead of being captured now, so a menu
    // destroyed in the meantime is not touched.
    if (GamePause* pause = GamePause::Instance; pause && pause->PausePanel.get()) pause->PausePanel->SetActive(true);
  };
  GameObject* editor = Instantiate(tmpl, transform());
  editor->transform()->SetLocalPosition({0, 0, 0});
  editor->transform()->SetLocalScale({1, 1, 1});
  // Hidden only after the editor exists; Back reads the hidden panel as the sign that the editor
  // is open.
  if (GameObject* panel = PausePanel.get()) panel->SetActive(false);
}

void GamePause::Back() {
  if (GameObject* panel = PausePanel.get(); panel && !panel->activeSelf()) return;  // the layout editor has the screen
  ButtonResume();
}

void GamePause::SaveSettings() {
  MyPlayerPrefs::SetFloat(ProgressKeys::GyroSens, GameEnvironment::GyroSens);
  MyPlayerPrefs::SetFloat(ProgressKeys::WheelSens, GameEnvironment::WheelSens);
  MyPlayerPrefs::SetFloat(ProgressKeys::ParticleSetting, GameEnvironment::ParticleSettings);
  MyPlayerPrefs::SetInt(ProgressKeys::FPSHi, GameEnvironment::FPSHi ? 1 : 0);
  GameEnvironment::ApplyFrameRate(Application::isMobilePlatform() ? (GameEnvironment::FPSHi ? 60 : 30) : -1);
  MyPlayerPrefs::SetInt(ProgressKeys::QualityHi, GameEnvironment::QualityHi ? 1 : 0);
  // Compares with the value at opening, not with each click: high switched to low and back to high
  // before closing leaves the resolution alone.
  if (GameEnvironment::QualityHi != StartQuality) {
    GameEnvironment::ApplyMobileResolution(GameEnvironment::QualityHi);
    StartQuality = GameEnvironment::QualityHi;  // applied: a second save does not apply it again
  }
  GameEnvironment::SaveVolume();
  // The slider changed only GameEnvironment::GyroSens; the vehicle settings get the new value
  // here.
  VehicleSettings::tiltSensitivity = GameEnvironment::GyroSens;
  if (GameGUI* hud = GameGUI::Instance) hud->SetQuality();
}
