// The small parts around the controls: the scheme and brake-side marks, the development
// editor's keys, hardware-key buttons, the element shown while a strip is moved, and the
// vehicle tuning panel over a running race.
#include <gtest/gtest.h>

#include <string>

#include "content/boot/ui_build.h"
#include "controls/android_button.h"
#include "controls/control_colors.h"
#include "controls/hide_mm_btn.h"
#include "controls/key_control.h"
#include "controls/number_text.h"
#include "controls/tech.h"
#include "controls/touch_controls.h"
#include "controls_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;

namespace {

// Exercises the helpers around the driving controls by building them in an engine, stepping it and
// looking at the buttons, objects or car they act on. The first tests need no race: they store a
// preference or set a platform, create the component, and let a step or two run its start-up. The
// editor's keys and the tuning panel are tried in a race opened by the fixture, whose controls and
// car are then read back. Many components remove themselves, so weak references are used to see
// whether they are still there.
Button* MakeButton(const std::string& name) { return GameObject::Create(name)->AddComponent<Button>(); }
// Both the normal and the highlighted colour must match, so a mark that changed as the pointer
// passed over it would not count.
bool Green(const Button* b) {
  return b->colors.normalColor == Color(0, 1, 0, 1) && b->colors.highlightedColor == Color(0, 1, 0, 1);
}
bool White(const Button* b) {
  return b->colors.normalColor == Color::white() && b->colors.highlightedColor == Color::white();
}

class SettingWidgetsTest : public slipangle_test::ControlsTest {};

TEST_F(SettingWidgetsTest, TheStoredSchemeAndBrakeSideAreMarkedGreen) {
  struct Case {
    int stored;  // 0: nothing stored
    // With nothing stored the first scheme is marked, just as for a stored 1. A number outside 1
    // to 3, here 7, marks none of the buttons.
    bool ui, accel, wheel;
  } schemes[] = {{0, 1, 0, 0}, {1, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}, {7, 0, 0, 0}};
  for (const Case& c : schemes) {
    // Clears what the case before has stored. Without it the "nothing stored" case would depend on
    // the order of the table.
    PlayerPrefs::DeleteKey(ProgressKeys::ControlType);
    if (c.stored) MyPlayerPrefs::SetInt(ProgressKeys::ControlType, c.stored);
    auto* marks = GameObject::Create("Schemes")->AddComponent<ControlUIColor>();
    marks->UIControl = Ref<Button>(MakeButton("UI"));
    marks->AccelControl = Ref<Button>(MakeButton("Accel"));
    marks->WheelControl = Ref<Button>(MakeButton("Wheel"));
    // Starting from red makes the check for white mean something: a button that was simply left
    // alone would fail it.
    marks->AccelControl->colors.normalColor = Color::red();  // whatever it was, it ends up white or green
    Step();
    EXPECT_EQ(Green(marks->UIControl.get()), c.ui) << c.stored;
    EXPECT_EQ(Green(marks->AccelControl.get()), c.accel) << c.stored;
    EXPECT_EQ(Green(marks->WheelControl.get()), c.wheel) << c.stored;
    EXPECT_EQ(White(marks->AccelControl.get()), !c.accel) << c.stored;
  }
  struct Side {
    int stored;  // -1: nothing stored
    // Only a stored 1, or nothing at all, means left. A stored 0 is a real value here, which is
    // why -1 stands for "nothing stored" in this table.
    bool left;
  } sides[] = {{-1, true}, {1, true}, {0, false}, {2, false}};
  for (const Side& s : sides) {
    PlayerPrefs::DeleteKey(ProgressKeys::LeftBrake);
    if (s.stored >= 0) MyPlayerPrefs::SetInt(ProgressKeys::LeftBrake, s.stored);
    auto* marks = GameObject::Create("Brake side")->AddComponent<BrakeUIColor>();
    marks->Left = Ref<Button>(MakeButton("Left"));
    marks->Right = Ref<Button>(MakeButton("Right"));
    Step();
    EXPECT_EQ(Green(marks->Left.get()), s.left) << s.stored;
    EXPECT_EQ(Green(marks->Right.get()), !s.left) << s.stored;
  }
}

TEST_F(SettingWidgetsTest, TheEditorsKeysHoldTheOnScreenControlsAndNothingElseKeepsThem) {
  // Has to come before the race is opened, because the key component decides by platform whether
  // it stays.
  Application::set_platform(RuntimePlatform::LinuxEditor);
  // An ASSERT inside a helper only leaves the helper, so the wrapper is needed to stop the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(StartPhoneRace());
  auto* keys = dc->GetComponent<KeyControl>();
  ASSERT_NE(keys, nullptr) << "kept in the editor";
  EXPECT_TRUE(dc->UICanvas->enabled()) << "the editor shows the phone's controls";
  Input::InjectKey(KeyCode::W, true);
  Input::InjectKey(KeyCode::A, true);
  Step(3);
  // The key press is followed through two stages: first the on-screen pedal counts as pressed,
  // then the shared MobileButtons state that it feeds reports the gas.
  EXPECT_TRUE(keys->Gaz->pressed());
  EXPECT_TRUE(keys->Left->pressed());
  EXPECT_FALSE(keys->Right->pressed());
  EXPECT_TRUE(MobileButtons::Current()->gas.pressed);
  Input::InjectKey(KeyCode::W, false);
  Input::InjectKey(KeyCode::A, false);
  Step();
  EXPECT_FALSE(keys->Gaz->pressed());
  EXPECT_FALSE(MobileButtons::Current()->gas.pressed);

  // The Mac editor is in the list too: of the platforms tried here, only the Linux editor keeps
  // the component.
  for (RuntimePlatform p : {RuntimePlatform::Android, RuntimePlatform::LinuxPlayer, RuntimePlatform::OSXEditor}) {
    Application::set_platform(p);
    auto* other = GameObject::Create("Keys")->AddComponent<KeyControl>();
    // The reference turns false once the component is destroyed. The plain pointer must not be
    // used after the steps below.
    Ref<KeyControl> ref(other);
    Step(2);
    EXPECT_FALSE(ref) << "removed on platform " << static_cast<int>(p);
  }
}

TEST_F(SettingWidgetsTest, AHardwareKeyClicksItsButtonAndDeviceOnlyObjectsGoElsewhere) {
  struct Case {
    RuntimePlatform platform;
    // With neither flag set the object stays. PCOnly removes it on Android and keeps it on the
    // Linux player, while IPhoneOnly removes it on all three platforms in the table, the iPhone
    // included.
    bool iphoneOnly, pcOnly, kept;
  } cases[] = {
      {RuntimePlatform::Android, false, false, true},    {RuntimePlatform::Android, false, true, false},
      {RuntimePlatform::Android, true, false, false},    {RuntimePlatform::IPhonePlayer, true, false, false},
      {RuntimePlatform::LinuxPlayer, false, true, true}, {RuntimePlatform::LinuxPlayer, true, false, false},
  };
  for (const Case& c : cases) {
    Application::set_platform(c.platform);
    Button* b = MakeButton("Back");
    auto* key = b->gameObject()->AddComponent<AndroidButton>();
    key->IPhoneOnly = c.iphoneOnly;
    key->PCOnly = c.pcOnly;
    // Taken before stepping, because the object may be destroyed during the two steps and the
    // button pointer with it.
    Ref<GameObject> obj(b->gameObject());
    Step(2);
    EXPECT_EQ(static_cast<bool>(obj), c.kept) << static_cast<int>(c.platform) << c.iphoneOnly << c.pcOnly;
    // The survivors are cleared away, so that none of them is still around when Escape is pressed
    // further down.
    if (obj) Destroy(obj.get());
    Step();
  }
  Application::set_platform(RuntimePlatform::Android);
  Button* back = MakeButton("Back");
  int clicks = 0;
  back->onClick.AddListener([&] { ++clicks; });
  back->gameObject()->AddComponent<AndroidButton>();
  // This object has no Button beside the component, which is the case where the component removes
  // itself.
  Ref<AndroidButton> alone(GameObject::Create("No button")->AddComponent<AndroidButton>());
  Step(2);
  EXPECT_FALSE(alone) << "nothing to click: the component goes";
  Input::InjectKey(KeyCode::Escape, true);
  Step(3);  // held: one click for one press
  Input::InjectKey(KeyCode::Escape, false);
  Step();
  EXPECT_EQ(clicks, 1);
  // The count stays at 1 from the press before, so any click that got through would show up as 2.
  back->interactable = false;
  Input::InjectKey(KeyCode::Escape, true);
  Step();
  Input::InjectKey(KeyCode::Escape, false);
  Step();
  EXPECT_EQ(clicks, 1) << "a greyed-out button does not take the key";
}

TEST_F(SettingWidgetsTest, TheHiddenElementShowsOnlyWhileTheStripIsMoreThanFiveUnitsAway) {
  GameObject* canvas = content::ui::MakeCanvas("Menu", nullptr);
  GameObject* strip = content::ui::UIObject("Strip", canvas->transform());
  GameObject* back = content::ui::UIObject("Back", canvas->transform());
  auto* hide = canvas->AddComponent<HideMMBtn>();
  hide->Obj = Ref<RectTransform>(content::ui::RectOf(strip));
  // The strip's resting place, from which the distance is measured.
  hide->pos = {100, 0};
  hide->HideObj = Ref<GameObject>(back);
  struct Case {
    Vector2 at;
    // The distance is a straight line and the limit itself still hides: (104, 3) is 4 and 3 away,
    // which makes exactly 5, and (103, 4) gives 5 as well. (106, 0) at 6 and (100, -5.1) at 5.1
    // are beyond it.
    bool shown;
  } cases[] = {{{100, 0}, false}, {{104, 3}, false}, {{103, 4}, false},
               {{106, 0}, true},  {{-400, 0}, true}, {{100, -5.1f}, true}};
  for (const Case& c : cases) {
    content::ui::RectOf(strip)->SetAnchoredPosition(c.at);
    Step();
    EXPECT_EQ(back->activeSelf(), c.shown) << c.at.x << "," << c.at.y;
  }
  // Read after the last case has settled with the element shown. Thirty further steps must not add
  // to the count, so the component may act only when the state really changes.
  const std::uint64_t lifecycle = engine().lifecycleChangeCount();
  Step(30);
  EXPECT_EQ(engine().lifecycleChangeCount(), lifecycle) << "a strip at rest switches nothing";
}

TEST_F(SettingWidgetsTest, TheTuningPanelHoldsTheRaceAndTunesTheCar) {
  ASSERT_NO_FATAL_FAILURE(StartPhoneRace());
  Tech* tech = Tech::Open();
  ASSERT_NE(tech, nullptr);
  // A second call while the panel is open hands back the same panel.
  EXPECT_EQ(Tech::Open(), tech) << "one at a time";
  Step();
  // Opening the panel stops the race in four ways: the pause flag, the time scale, the sound and
  // the driving controls. All four are looked at again after closing.
  EXPECT_TRUE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(AudioListener::volume, 0.0f);
  EXPECT_FALSE(dc->CarControlUI->activeSelf());
  EXPECT_EQ(tech->MaxSteerAngle->text(), FloatText(vc->maxSteerAngle));
  EXPECT_EQ(tech->XSpeed->text(), FloatText(vc->highSpeedSteerAngleAtSpeed));
  EXPECT_EQ(tech->ABS->isOn(), vc->ABS);

  const float start = vc->maxSteerAngle;
  struct Case {
    const char* typed;
    // The cases build on each other, so their order matters. "abc" and the empty text leave the
    // 12.5 of the case before, 200 is cut to 90, -5 is raised to 0, and "nan" leaves that 0.
    float value;
  } cases[] = {{"30", 30}, {" 12.5 ", 12.5f}, {"abc", 12.5f}, {"", 12.5f}, {"200", 90}, {"-5", 0}, {"nan", 0}};
  // If the car already had 30, the first case would pass without anything being set.
  ASSERT_NE(start, 30.0f);
  for (const Case& c : cases) {
    // The text is put into the field and also passed with the event, so the handler finds the same
    // value in either place.
    tech->MaxSteerAngle->set_text(c.typed);
    tech->MaxSteerAngle->onEndEdit.Invoke(c.typed);
    EXPECT_EQ(vc->maxSteerAngle, c.value) << '"' << c.typed << '"';
    EXPECT_EQ(tech->MaxSteerAngle->text(), FloatText(c.value)) << "the field shows what the car got";
  }
  tech->XSpeed->set_text("80");
  tech->XSpeed->onEndEdit.Invoke("80");
  EXPECT_EQ(vc->highSpeedSteerAngleAtSpeed, 80.0f);
  tech->MaxSteerAngleXSpeed->set_text("9");
  tech->MaxSteerAngleXSpeed->onEndEdit.Invoke("9");
  EXPECT_EQ(vc->highSpeedSteerAngle, 9.0f);
  const bool tcs = vc->TCS;
  // A tap at the middle of the toggle goes through the UI's own input, which has to work even
  // though the time scale is 0.
  Tap(static_cast<RectTransform*>(tech->TCS->transform())->screenRect().center());
  EXPECT_EQ(vc->TCS, !tcs);

  Selectable* close = UIModule::Get()->FindClickable("CloseBtn");
  ASSERT_NE(close, nullptr);
  Tap(static_cast<RectTransform*>(close->transform())->screenRect().center());
  Step();
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Back in the race the listener plays at half of the volume setting rather than at the full
  // value.
  EXPECT_EQ(AudioListener::volume, GameEnvironment::SoundVolume * 0.5f);
  EXPECT_TRUE(dc->CarControlUI->activeSelf());
  // The 0 comes from the last two cases of the table above; closing the panel does not restore the
  // old angle.
  EXPECT_EQ(vc->maxSteerAngle, 0.0f) << "the tuning stays on the car";

  // With the pause menu up, Open refuses and returns null, so callers have to check the result.
  gui->ButtonPause();
  EXPECT_EQ(Tech::Open(), nullptr) << "closing it would run the race under a pause menu";
}

}  // namespace
