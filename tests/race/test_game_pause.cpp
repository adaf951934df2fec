// The pause menus in a real race scene with the real HUD and menu templates: Escape and the
// pause button open them, Escape and Resume close them, and every setting they change is
// stored (phone: scheme, sensitivities, smoke, frame rate, resolution; desktop: volumes,
// resolution, window mode, quality presets).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/hud/pause_menus.h"
#include "controls/ui_position_setting.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "core/tutorial.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle_settings.h"
#include "race/game_pause.h"
#include "race/game_pause_pc.h"
#include "race_hud_fixture.h"

using namespace platform;

namespace {

// Adds to the race fixture the ways into and out of a pause: the Escape key, the HUD's button and
// clicks on a menu's own buttons, plus a counter for screen changes.
class GamePauseTest : public slipangle_test::RaceHudTest {
 protected:
  // Press and release get a frame each, so the game sees one fresh key press per call and a second
  // call counts as a new press.
  void PressEscape() {
    Input::InjectKey(KeyCode::Escape, true);
    Step();
    Input::InjectKey(KeyCode::Escape, false);
    Step();
  }
  // A race on the phone: its HUD pauses into the phone menu.
  void OpenPhoneRace() {
    // The platform has to be set before the race opens, so that the HUD comes up as the phone's.
    Application::set_platform(RuntimePlatform::Android);
    ASSERT_NO_FATAL_FAILURE(OpenRace());
  }
  // Pauses with the HUD's pause button and lets the menu start.
  template <typename Menu>
  Menu* Pause() {
    gui->ButtonPause();
    Step();
    // Null both when no menu opened and when the menu is of the other kind, such as the phone menu
    // asked for as GamePausePC, so callers assert on the result before using it.
    GameObject* menu = gui->PauseMenu();
    return menu ? menu->GetComponent<Menu>() : nullptr;
  }
  static GameObject* Named(GameObject* root, const std::string& name) {
    // `true` takes in inactive objects as well. The online race needs that, since its restart
    // button is there but switched off. The first object with the name wins.
    for (Transform* t : root->GetComponentsInChildren<Transform>(true))
      if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
  }
  // What a click on the menu's button does: its bound action.
  static void Click(GameObject* root, const std::string& button) {
    GameObject* go = Named(root, button);
    // A missing button ends Click but not the calling test, which goes on to its own checks.
    ASSERT_NE(go, nullptr) << button;
    go->GetComponent<Button>()->onClick.Invoke();
  }
  bool MenuOpen() const { return gui->PauseMenu() != nullptr; }
  // The desktop menu of a race on a 1280x720 window, `chosen` being the stored resolution.
  GamePausePC* DesktopMenu(Resolution chosen) {
    // The window's size and the stored resolution are set apart from each other, so a test can
    // tell which of the two the menu acts on.
    Screen::SetResolution(1280, 720, false);
    GameEnvironment::PC_Resolution = chosen;
    GameEnvironment::WinMode = true;
    OpenRace();
    // ASSERT macros need a function that returns void, so a failed opening is reported to the
    // caller as a null menu.
    return HasFatalFailure() ? nullptr : Pause<GamePausePC>();
  }
  // From now on `screenChanges` counts the resolution changes asked of the window.
  void CountScreenChanges() {
    // `this` is the key under which TearDown removes the listener again.
    Screen::changed().Add(this, [this](int, int, bool) { ++screenChanges; });
  }
  void TearDown() override {
    // The listener captures this fixture, which gtest destroys after the test, so it must be gone
    // by then. Removing it here also covers tests that stop early on a failed ASSERT.
    Screen::changed().RemoveAll(this);
    RaceHudTest::TearDown();
  }
  // Starts at 0 for each test, because gtest builds a new fixture object every time, and counts
  // only once CountScreenChanges() has been called.
  int screenChanges = 0;
};

TEST_F(GamePauseTest, EscapeOpensTheDesktopMenuInARunningRaceAndClosesItAgain) {
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  PressEscape();
  ASSERT_TRUE(MenuOpen());
  EXPECT_NE(gui->PauseMenu()->GetComponent<GamePausePC>(), nullptr) << "the desktop menu on the desktop";
  EXPECT_TRUE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(AudioListener::volume, 0.0f);
  EXPECT_FALSE(Shown(gui->Top));
  // Read after the pause has taken hold, so the comparison two seconds later can ask for exact
  // equality.
  const float elapsed = gui->ElapsetTime;
  StepSeconds(2);
  EXPECT_EQ(gui->ElapsetTime, elapsed) << "the race clock stands still";
  // A pause leaves the race marked as started, so resuming goes on driving without a new
  // count-down.
  EXPECT_TRUE(RaceEnvironment::isStart);

  PressEscape();
  EXPECT_FALSE(MenuOpen());
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The listener runs at half the stored sound volume, so a setting of 0.8 is heard at 0.4.
  EXPECT_EQ(AudioListener::volume, GameEnvironment::SoundVolume * 0.5f);
  EXPECT_TRUE(Shown(gui->Top));
  Step(10);
  EXPECT_GT(gui->ElapsetTime, elapsed);

  // The pause button and the menu's Resume button do the same; one menu at a time.
  auto* menu = Pause<GamePausePC>();
  ASSERT_NE(menu, nullptr);
  // A second press while the menu is open must not stack another menu on top, which the count
  // below checks.
  gui->ButtonPause();
  Step();
  EXPECT_EQ(FindObjectsOfType<GamePausePC>().size(), 1u);
  Click(menu->gameObject(), "ResumeBtn");
  Step();
  EXPECT_FALSE(MenuOpen());
  // Closing destroys the menu and does not merely hide it.
  EXPECT_EQ(FindObjectsOfType<GamePausePC>().size(), 0u);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// A pad pauses with Start and leaves the pause with Start or B; B alone never pauses (it is the
// handbrake while driving).
TEST_F(GamePauseTest, APadPausesWithStartAndResumesWithStartOrB) {
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  Input::InjectGamepadConnected(true);
  auto press = [&](GamepadButton b) {
    Input::InjectGamepadButton(b, true);
    Step();
    Input::InjectGamepadButton(b, false);
    Step();
  };
  // Pressed first in a running race, where B must not pause.
  press(GamepadButton::B);
  EXPECT_FALSE(MenuOpen());
  EXPECT_FALSE(GameGUI::Pause);
  // Each round pauses with Start and leaves with the button under test, so Start works as a toggle
  // while B only resumes.
  for (GamepadButton resume : {GamepadButton::Start, GamepadButton::B}) {
    press(GamepadButton::Start);
    ASSERT_TRUE(MenuOpen());
    EXPECT_TRUE(GameGUI::Pause);
    press(resume);
    EXPECT_FALSE(MenuOpen()) << static_cast<int>(resume);
    EXPECT_FALSE(GameGUI::Pause);
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
  // The injected pad is held by the static Input and not by this fixture, so it is unplugged again
  // for the tests that follow.
  Input::InjectGamepadConnected(false);
}

TEST_F(GamePauseTest, ThePhoneMenuShowsTheStoredFrameRateAndQuality) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  struct Case {
    int fpsHi, qualityHi;  // stored; -1 none
    bool lowFps, lowQuality;
  };
  // The third row covers a player with nothing stored: low frame rate and high quality. The other
  // rows set the two choices independently of each other.
  const Case cases[] = {{0, 1, true, false}, {1, 1, false, false}, {-1, -1, true, false}, {1, 0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "FPSHi " << c.fpsHi << ", QualityHi " << c.qualityHi);
    // Earlier rounds leave values behind, so both keys are cleared first; otherwise the row with
    // nothing stored would show the previous round's choice.
    PlayerPrefs::DeleteKey(ProgressKeys::FPSHi);
    PlayerPrefs::DeleteKey(ProgressKeys::QualityHi);
    if (c.fpsHi >= 0) MyPlayerPrefs::SetInt(ProgressKeys::FPSHi, c.fpsHi);
    if (c.qualityHi >= 0) MyPlayerPrefs::SetInt(ProgressKeys::QualityHi, c.qualityHi);
    // The race was opened before these values were written, so the settings are loaded again
    // before the menu reads them.
    GameEnvironment::LoadSettings();
    auto* menu = Pause<GamePause>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GamePause::Instance, menu);
    EXPECT_EQ(menu->FPS->isOn(), c.lowFps);
    EXPECT_EQ(menu->FPSHi->isOn(), !c.lowFps);
    EXPECT_EQ(menu->Quality->isOn(), c.lowQuality);
    EXPECT_EQ(menu->QualityHi->isOn(), !c.lowQuality);
    menu->ButtonResume();
    Step();
    // The instance is cleared on closing, so the next round cannot pass by looking at an old menu.
    EXPECT_EQ(GamePause::Instance, nullptr);
  }
}

TEST_F(GamePauseTest, QualityOffHalvesTheResolutionOnClosingAndOnRestoresTheStartResolution) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  // Odd sizes show the rounding: 1281 / 2 gives 640 and 721 / 2 gives 360.
  GameEnvironment::StartRes = {1281, 721, 60};
  Screen::SetResolution(1281, 721, true);
  GameObject* deco = GameObject::Create("Decoration");
  gui->OffMedObj.push_back(Ref<GameObject>(deco));
  CountScreenChanges();

  auto* menu = Pause<GamePause>();
  ASSERT_NE(menu, nullptr);
  menu->Quality->set_isOn(true);  // the low toggle; its group turns the high one off
  EXPECT_FALSE(GameEnvironment::QualityHi);
  EXPECT_EQ(screenChanges, 0) << "nothing changes before the menu closes";
  menu->ButtonResume();
  Step();
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 360);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::QualityHi, -1), 0);
  EXPECT_FALSE(deco->activeSelf()) << "the race's quality extras follow";

  menu = Pause<GamePause>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->Quality->isOn());
  menu->QualityHi->set_isOn(true);
  menu->ButtonResume();
  Step();
  // The full size comes from StartRes. Doubling the halved screen would give 1280x720 and lose a
  // pixel each way.
  EXPECT_EQ(Screen::width(), 1281);
  EXPECT_EQ(Screen::height(), 721);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::QualityHi, -1), 1);
  EXPECT_TRUE(deco->activeSelf());

  // The two quality changes above have already been counted, so the check compares with this value
  // and not with 0.
  const int before = screenChanges;
  menu = Pause<GamePause>();
  ASSERT_NE(menu, nullptr);
  menu->ButtonResume();
  Step();
  EXPECT_EQ(screenChanges, before) << "an unchanged quality leaves the screen alone";
}

TEST_F(GamePauseTest, ThereIsNoRestartButtonInAnOnlineRace) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  for (const char* tmpl : {content::kPauseTemplate, content::kPausePCTemplate}) {
    for (bool online : {false, true}) {
      SCOPED_TRACE(testing::Message() << tmpl << (online ? ", online" : ", offline"));
      // The same open race is switched between offline and online, which works because the menu
      // decides about the button each time it opens.
      Race(3000, 0, 0, online);
      // Swapping the HUD's menu template puts both kinds of menu through the same checks without
      // opening a second race.
      gui->PausePref = Ref<GameObject>(Resources::Load(tmpl));
      gui->ButtonPause();
      Step();
      ASSERT_TRUE(MenuOpen());
      GameObject* restart = Named(gui->PauseMenu(), "RestartBtn");
      // The button must exist even online: it is switched off, not left out.
      ASSERT_NE(restart, nullptr);
      EXPECT_EQ(restart->activeSelf(), !online);
      EXPECT_NE(Named(gui->PauseMenu(), "ResumeBtn"), nullptr);
      // Sent by method name because the open menu may be either of the two types.
      gui->PauseMenu()->SendMessage("ButtonResume");
      Step();
    }
  }
}

TEST_F(GamePauseTest, ClosingThePhoneMenuStoresEveryKey) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  auto* menu = Pause<GamePause>();
  ASSERT_NE(menu, nullptr);
  // One slider serves both schemes, so the order matters: 1.25 set under tilt belongs to the tilt,
  // and after the switch to the wheel 0.75 belongs to the wheel. Both must be stored, although
  // only the wheel is still chosen.
  menu->SchemeAccel->set_isOn(true);
  menu->SettingSlider->set_value(1.25f);
  menu->SchemeWheel->set_isOn(true);
  menu->SettingSlider->set_value(0.75f);
  menu->ParticleSlider->set_value(0.5f);
  menu->FPSHi->set_isOn(true);
  menu->Quality->set_isOn(true);
  // The volumes are changed behind the menu's back, so the check shows that closing stores the
  // current settings and not just the controls that were moved.
  GameEnvironment::SoundVolume = 0.8f;
  GameEnvironment::MusicVolume = 0.25f;
  menu->ButtonResume();
  Step();

  struct Stored {
    const char* key;
    const char* type;
    double value;
  };
  // The wheel scheme is stored as 3, and QualityHi is 0 because the low toggle was chosen.
  const Stored stored[] = {
      {ProgressKeys::GyroSens, "F", 1.25},       {ProgressKeys::WheelSens, "F", 0.75},
      {ProgressKeys::ParticleSetting, "F", 0.5}, {ProgressKeys::FPSHi, "I", 1},
      {ProgressKeys::QualityHi, "I", 0},         {ProgressKeys::SoundVolume, "F", 0.8},
      {ProgressKeys::MusicVolume, "F", 0.25},    {ProgressKeys::ControlType, "I", 3},
  };
  // MyPlayerPrefs keeps a list of its keys with a type for each, "F" for floats and "I" for
  // integers. A value missing from that list fails even if it was written.
  const auto registry = MyPlayerPrefs::GetKeyList();
  for (const Stored& s : stored) {
    SCOPED_TRACE(s.key);
    auto entry = std::find_if(registry.begin(), registry.end(), [&](const auto& k) { return k.Key == s.key; });
    ASSERT_NE(entry, registry.end()) << "not registered";
    EXPECT_EQ(entry->Type, s.type);
    // Read back by the registered type; the fallback of -1 matches no expected value, so a missing
    // key cannot pass.
    const double value = entry->Type == "F" ? MyPlayerPrefs::GetFloat(s.key, -1) : MyPlayerPrefs::GetInt(s.key, -1);
    // The tolerance is for floats compared as doubles: 0.8f is about 0.800000012.
    EXPECT_NEAR(value, s.value, 1e-6);
  }
  EXPECT_EQ(Application::targetFrameRate(), 60);
  // The tilt sensitivity is applied even though the wheel was the last scheme chosen.
  EXPECT_FLOAT_EQ(VehicleSettings::tiltSensitivity, 1.25f);
  // Half of the 0.8 set above, so the listener gets its volume back from the changed setting.
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.4f);
}

TEST_F(GamePauseTest, TheSchemeChoicesSetTheSchemeAndItsSensitivitySlider) {
  // The stored numbers are 1 for the on-screen controls, 2 for tilt and 3 for the wheel, as the
  // checks below show.
  MyPlayerPrefs::SetInt(ProgressKeys::ControlType, 2);
  GameEnvironment::GyroSens = 1.2f;
  GameEnvironment::WheelSens = 0.6f;
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  auto* menu = Pause<GamePause>();
  ASSERT_NE(menu, nullptr);
  Slider* slider = menu->SettingSlider.get();
  // Opened with the stored tilt scheme.
  EXPECT_TRUE(menu->SchemeAccel->isOn());
  EXPECT_FALSE(menu->SchemeUI->isOn());
  EXPECT_TRUE(slider->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(slider->minValue(), 0.5f);
  EXPECT_FLOAT_EQ(slider->maxValue(), 1.5f);
  EXPECT_FLOAT_EQ(slider->value(), 1.2f);

  menu->SchemeWheel->set_isOn(true);
  EXPECT_EQ(GameManager::Instance->Control_Type, 3);
  EXPECT_TRUE(VehicleSettings::useWheelSteering);
  EXPECT_FALSE(menu->SchemeAccel->isOn());
  // Choosing a scheme moves the slider to that scheme's own value. The move must not be taken for
  // a player's change, or the tilt's 1.2 could end up in the wheel's setting.
  EXPECT_FLOAT_EQ(slider->value(), 0.6f);
  slider->set_value(1.4f);
  EXPECT_FLOAT_EQ(GameEnvironment::WheelSens, 1.4f);
  EXPECT_FLOAT_EQ(GameEnvironment::GyroSens, 1.2f) << "the wheel's slider leaves the tilt alone";

  menu->SchemeUI->set_isOn(true);
  EXPECT_EQ(GameManager::Instance->Control_Type, 1);
  // The on-screen controls have no sensitivity, so the slider is hidden for them.
  EXPECT_FALSE(slider->gameObject()->activeSelf());
  slider->set_value(0.9f);
  EXPECT_FLOAT_EQ(GameEnvironment::WheelSens, 1.4f) << "the hidden slider reports to nothing";
  EXPECT_FLOAT_EQ(GameEnvironment::GyroSens, 1.2f);
  // The scheme is stored as soon as it is chosen, while the menu is still open.
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::ControlType, -1), 1);
}

// The layout editor: there is none until the controls bring it, so its button is faded and
// does nothing; with one, it opens over the menu, and the back key waits until it closes.
TEST_F(GamePauseTest, TheLayoutButtonOpensTheEditorOnlyWhenThereIsOne) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  auto* menu = Pause<GamePause>();
  ASSERT_NE(menu, nullptr);
  GameObject* panel = menu->PausePanel.get();
  ASSERT_NE(panel, nullptr);
  // The editor is added as a child of the menu, so this count shows whether one was opened.
  const int children = menu->transform()->childCount();
  // The faded button can be checked only while no editor template is registered; otherwise the
  // test goes straight to the second half.
  if (!Resources::HasTemplate(UIPositionSetting::kTemplate)) {
    auto* group = menu->LayoutButton->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->interactable);
    menu->ButtonPositionSetting();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(menu->transform()->childCount(), children);
  }

  // An object with nothing but a name is enough here: what is tested is that the menu hides its
  // panel, adds one child and leaves Escape alone.
  Resources::RegisterTemplate("Test/LayoutEditorStandIn", [](GameObject& root) { root.set_name("Editor"); });
  menu->PosSettingPref = Ref<GameObject>(Resources::Load("Test/LayoutEditorStandIn"));
  menu->ButtonPositionSetting();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(menu->transform()->childCount(), children + 1);
  PressEscape();
  EXPECT_TRUE(MenuOpen()) << "the editor has the screen";
  EXPECT_TRUE(GameGUI::Pause);
  // The editor object is still there at this point, so it is the visible panel, not the missing
  // child, that lets Escape close the menu again.
  panel->SetActive(true);  // what the editor does when it closes
  PressEscape();
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GamePauseTest, DesktopQualityPresetsApplyAndStoreOnlyAChange) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  GameEnvironment::SetPCSetting(PCQSettings::Ultra);
  // Cleared after the preset is set, so that the key's presence later proves a new write.
  PlayerPrefs::DeleteKey(ProgressKeys::PCSettings);
  auto* menu = Pause<GamePausePC>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->Ultra->isOn());
  EXPECT_FALSE(menu->Low->isOn());

  menu->Ultra->set_isOn(true);  // already on: nothing happens
  EXPECT_FALSE(MyPlayerPrefs::HasKey(ProgressKeys::PCSettings));
  menu->SetQuality(2);  // Medium's toggle is off: a stray call changes nothing
  // A number that goes with none of the presets has to leave the setting alone just the same.
  menu->SetQuality(7);
  EXPECT_EQ(GameEnvironment::PC_Setting, PCQSettings::Ultra);
  EXPECT_FALSE(MyPlayerPrefs::HasKey(ProgressKeys::PCSettings));

  struct Case {
    // A pointer to member lets the table name a toggle before any menu is at hand; the loop
    // applies it to the open one.
    Ref<Toggle> GamePausePC::*toggle;
    PCQSettings setting;
    int samples;
    float particles;
  };
  // Ultra is on at the start, so it comes last: choosing it first would change nothing and store
  // nothing. In this order each row is a real change.
  const Case cases[] = {{&GamePausePC::Low, PCQSettings::Low, 0, 0.25f},
                        {&GamePausePC::Hi, PCQSettings::Hi, 4, 0.75f},
                        {&GamePausePC::Medium, PCQSettings::Medium, 2, 0.5f},
                        {&GamePausePC::Ultra, PCQSettings::Ultra, 8, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.setting));
    (menu->*c.toggle)->set_isOn(true);
    EXPECT_EQ(GameEnvironment::PC_Setting, c.setting);
    EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PCSettings, -1), static_cast<int>(c.setting));
    EXPECT_EQ(QualitySettings::antiAliasing(), c.samples);
    EXPECT_FLOAT_EQ(GameEnvironment::ParticleSettings, c.particles);
    int on = 0;
    // Each toggle adds 1 when it is on, so the sum shows both a second preset left on and none at
    // all.
    for (Toggle* t : {menu->Ultra.get(), menu->Hi.get(), menu->Medium.get(), menu->Low.get()}) on += t->isOn();
    EXPECT_EQ(on, 1) << "one preset at a time";
  }
}

TEST_F(GamePauseTest, TheResolutionListAndChoosingASize) {
  // 1280x720 is listed at 60 and at 50 Hz; the menu shows sizes only, so the two make one entry.
  Screen::set_resolutions({{1024, 576, 60}, {1280, 720, 60}, {1280, 720, 50}, {1920, 1080, 60}});
  // The choice holds just a size, with the refresh rate left at 0, and still has to match the
  // list's 60 Hz entry.
  GamePausePC* menu = DesktopMenu({1280, 720, 0});
  ASSERT_NE(menu, nullptr);
  Dropdown* list = menu->Resolution.get();
  std::vector<std::string> shown;
  for (const auto& o : list->options) shown.push_back(o.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"1024x576", "1280x720", "1920x1080"})) << "each size once, in order";
  EXPECT_EQ(list->value(), 1) << "the resolution in use";
  EXPECT_EQ(list->captionText->text, "1280x720");

  CountScreenChanges();
  // Called directly, since setting the list to the value it already has might not reach the
  // handler at all.
  menu->SetResolution();  // the current one chosen again
  EXPECT_EQ(screenChanges, 0);
  EXPECT_FALSE(MyPlayerPrefs::HasKey(ProgressKeys::PCResolution)) << "an unchanged choice is not stored";

  // Moving the list runs the menu's handler, which must ask for exactly one screen change.
  list->set_value(0);
  EXPECT_EQ(screenChanges, 1);
  EXPECT_EQ(Screen::width(), 1024);
  EXPECT_EQ(Screen::height(), 576);
  EXPECT_FALSE(Screen::fullScreen()) << "windowed, as WinMode wants";
  EXPECT_EQ(MyPlayerPrefs::GetString(ProgressKeys::PCResolution, ""), "1024x576");
  EXPECT_EQ(GameEnvironment::PC_Resolution, (Resolution{1024, 576, 0}));
}

TEST_F(GamePauseTest, ResolutionCaptionsThatAreNotTwoPositiveNumbersChangeNothing) {
  GamePausePC* menu = DesktopMenu({1280, 720, 0});
  ASSERT_NE(menu, nullptr);
  CountScreenChanges();
  // The captions cover an empty text, a missing side, words, zeros, minus signs, spaces, trailing
  // letters and a width too large for a 32-bit integer. Each must be refused as a whole, so a good
  // height beside a bad width is not taken either.
  for (const char* caption : {"", "1024", "x576", "1024x", "widexhigh", "0x576", "1024x0", "-1024x576", "1024x-576",
                              "1024 x 576", "1024x576px", "99999999999x576"}) {
    SCOPED_TRACE(caption);
    // SetResolution works from the caption's text and not from the list's index, so writing the
    // text is enough to try it.
    menu->Resolution->captionText->text = caption;
    menu->SetResolution();
    EXPECT_EQ(GameEnvironment::PC_Resolution, (Resolution{1280, 720, 0}));
    EXPECT_EQ(screenChanges, 0);
    EXPECT_FALSE(MyPlayerPrefs::HasKey(ProgressKeys::PCResolution));
  }
}

TEST_F(GamePauseTest, WindowModeFollowsItsToggle) {
  // The stored 1600x900 differs from the 1280x720 window, so the width after switching shows which
  // of the two full screen uses.
  GamePausePC* menu = DesktopMenu({1600, 900, 0});
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->WinMode->isOn());

  menu->WinMode->set_isOn(false);
  EXPECT_FALSE(GameEnvironment::WinMode);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(Screen::width(), 1600) << "full screen at the chosen resolution";
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PCWinMode, -1), 0);

  menu->WinMode->set_isOn(true);
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PCWinMode, -1), 1);

  CountScreenChanges();
  // The screen is left alone when it already has the wanted mode, and the stored value stays as it
  // was.
  menu->SetWinMode();  // already windowed, as wanted
  EXPECT_EQ(screenChanges, 0);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PCWinMode, -1), 1);
}

TEST_F(GamePauseTest, TheVolumeSlidersSetStoreAndApplyTheVolumes) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  // No slider yields a negative volume, so -1 means that the music event has not been raised yet.
  float heard = -1;
  GameEnvironment::OnSetMusic.Add(this, [&](float v) { heard = v; });
  auto* menu = Pause<GamePausePC>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FLOAT_EQ(menu->Sound->value(), GameEnvironment::SoundVolume);
  // Setting the sliders to the current volumes while opening must not count as a change by the
  // player.
  EXPECT_FALSE(MyPlayerPrefs::HasKey(ProgressKeys::SoundVolume)) << "opening the menu stores nothing";

  menu->Sound->set_value(0.4f);
  EXPECT_FLOAT_EQ(GameEnvironment::SoundVolume, 0.4f);
  EXPECT_FLOAT_EQ(MyPlayerPrefs::GetFloat(ProgressKeys::SoundVolume, -1), 0.4f);
  // Half of 0.4. The pause had silenced the listener, so moving the slider makes the new volume
  // audible while the menu is still open.
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.2f);
  // The sound slider must not raise the music event.
  EXPECT_EQ(heard, -1.0f);

  menu->Music->set_value(0.3f);
  EXPECT_FLOAT_EQ(GameEnvironment::MusicVolume, 0.3f);
  EXPECT_FLOAT_EQ(heard, 0.3f) << "the music players hear of it";
  EXPECT_FLOAT_EQ(MyPlayerPrefs::GetFloat(ProgressKeys::MusicVolume, -1), 0.3f);
  EXPECT_FLOAT_EQ(GameEnvironment::SoundVolume, 0.4f);
  // The event outlives the test while the listener writes to the local `heard`, so it has to be
  // removed before that variable goes.
  GameEnvironment::OnSetMusic.RemoveAll(this);
}

TEST_F(GamePauseTest, RestartAndGarageLeaveThroughTheRaceFlow) {
  Race(3000, 60, 0);
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  auto* menu = Pause<GamePausePC>();
  ASSERT_NE(menu, nullptr);
  Click(menu->gameObject(), "RestartBtn");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(GameGUI::Pause);
  ASSERT_TRUE(
      StepUntil([] { return RaceEnvironment::isLoaded && GameGUI::Instance && GameGUI::Instance->Prepared(); }, 600));
  // The restart replaced the scene and its HUD. MenuOpen() and Pause() both go through `gui`, so
  // it must point to the new one before either is called.
  gui = GameGUI::Instance;
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(RaceEnvironment::Score, 3000) << "the same race again";

  menu = Pause<GamePausePC>();
  ASSERT_NE(menu, nullptr);
  Click(menu->gameObject(), "GarageBtn");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Unlike a restart, which keeps the race and its target of 3000, going to the garage ends it.
  EXPECT_FALSE(RaceEnvironment::isRace);
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 600));
  EXPECT_EQ(FindObjectsOfType<GamePausePC>().size(), 0u);
}

// A tutorial card holds the race on its own: no pause menu comes up behind it, and Escape
// leaves the card to be read.
TEST_F(GamePauseTest, ATutorialCardHoldsTheRaceWithoutTheMenu) {
  ASSERT_NO_FATAL_FAILURE(OpenRace());
  GameObject* card = GameObject::Create("Tutorial Card");
  card->AddComponent<Tutorial>()->Id = "pause";
  // The Id is set after the component is added, so the card needs these frames to start and take
  // hold of the race.
  Step(2);
  EXPECT_TRUE(GameGUI::Pause);
  EXPECT_FALSE(MenuOpen());
  // Escape must do neither thing here: open a menu behind the card, or end the pause that the card
  // holds.
  PressEscape();
  EXPECT_FALSE(MenuOpen());
  EXPECT_TRUE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  card->GetComponent<Tutorial>()->Close();
  Step();
  EXPECT_FALSE(GameGUI::Pause);
  // Shows that the card's hold on Escape ends with the card and leaves nothing blocked behind it.
  PressEscape();
  EXPECT_TRUE(MenuOpen()) << "after the card, Escape pauses as ever";
}

}  // namespace
