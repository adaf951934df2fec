#pragma once
// The race's on-screen controls on a phone: the small race scene of the HUD tests (the real
// HUD and car on a test loop) run as Android, with helpers to find a control, drive fingers
// and open the layout editor as the pause menu does.
#include <string>

#include "content/hud/race_controls.h"
#include "controls/drive_controls.h"
#include "controls/ui_position_setting.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/game_manager.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/player_input.h"
#include "race/race_hud_fixture.h"

namespace slipangle_test {

class ControlsTest : public RaceHudTest {
 protected:
  void SetUp() override {
    RaceHudTest::SetUp();
    platform::Application::set_platform(platform::RuntimePlatform::Android);
    // The desktop start-up picks the largest resolution; the tests reckon with 1280x720.
    platform::Screen::SetResolution(1280, 720, true);
  }

  // The control scheme as the garage or the pause menu sets it.
  static void UseScheme(int scheme) {
    if (!GameManager::Instance) GameManager::Create();
    if (scheme == 1) GameManager::Instance->Controls_UI();
    if (scheme == 2) GameManager::Instance->Controls_Accelerometer();
    if (scheme == 3) GameManager::Instance->Controls_Wheel();
  }
  // A restart of the game on the same save (what a new session sees).
  void RestartGame() {
    RestartEngine();
    platform::Application::set_platform(platform::RuntimePlatform::Android);
    content::RegisterContent();
    GameEnvironment::Init();
  }

  // The race open and its controls placed (the canvas starts a frame after the HUD).
  void OpenPhoneRace() {
    ASSERT_NO_FATAL_FAILURE(OpenRace());
    Step(2);
    ASSERT_NO_FATAL_FAILURE(FindControls());
  }
  // The same, through the count-down: the car takes input.
  void StartPhoneRace() {
    ASSERT_NO_FATAL_FAILURE(StartRunning());
    ASSERT_NO_FATAL_FAILURE(FindControls());
  }
  void FindControls() {
    dc = DriveControls::Instance;
    ASSERT_NE(dc, nullptr);
    ASSERT_NE(dc->CarControlUI.get(), nullptr);
  }

  platform::RectTransform* Control(const std::string& name) const {
    platform::Transform* t = dc->CarControlUI->transform()->Find(name);
    return t ? dynamic_cast<platform::RectTransform*>(t) : nullptr;
  }
  // Where a control's centre is on the screen, in pixels from the lower left.
  platform::Vector2 Centre(const std::string& name) const { return Control(name)->screenRect().center(); }
  platform::Vector3 Position(const std::string& name) const { return Control(name)->position(); }
  float Scale() const { return dc->ScaleFactor(); }
  static std::string Saved(int scheme, const std::string& name) {
    return MyPlayerPrefs::GetString(ProgressKeys::ControlSetPos(scheme, name), "<none>");
  }

  // As the pause menu does: the race paused, then the editor made under the HUD.
  void OpenEditor() {
    gui->ButtonPause();
    editor = platform::Ref<platform::GameObject>(
        platform::Instantiate(platform::Resources::Load(UIPositionSetting::kTemplate), gui->transform()));
    ASSERT_TRUE(editor);
    Step(2);
  }
  platform::GameObject* Handle(const std::string& control) const {
    for (UIPosControl* h : platform::FindObjectsOfType<UIPosControl>())
      if (h->UI.get() && h->UI->name() == control && h->gameObject()->activeInHierarchy()) return h->gameObject();
    return nullptr;
  }
  // A finger pressed at `from`, moved to `to` over a few frames and lifted there.
  void Drag(platform::Vector2 from, platform::Vector2 to, int finger = 1) {
    platform::Input::InjectTouch(finger, from, true);
    Step();
    for (int i = 1; i <= 8; ++i) {
      platform::Input::InjectTouch(finger, from + (to - from) * (i / 8.0f), true);
      Step();
    }
    platform::Input::InjectTouch(finger, to, false);
    Step();
  }
  void Tap(platform::Vector2 at, int finger = 1) {
    platform::Input::InjectTouch(finger, at, true);
    Step();
    platform::Input::InjectTouch(finger, at, false);
    Step();
  }

  DriveControls* dc = nullptr;
  platform::Ref<platform::GameObject> editor;
};

}  // namespace slipangle_test
