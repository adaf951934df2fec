// Where the on-screen controls sit: the scene's layout and its "_defPOS" copy, the player's
// layout per control scheme made in the layout editor, positions kept in canvas units across a
// change of resolution, the default button, and saved positions that are no positions or lie
// off the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/boot/ui_build.h"
#include "controls_fixture.h"
#include "garage/game_manager.h"
#include "platform/log.h"

using namespace platform;

namespace {

// The tests place, drag and save the phone controls, then compare pixel positions on screen with
// the texts kept in the preferences. Those texts are in canvas units, so expected texts are built
// by dividing a pixel position by Scale(), and expected pixels by multiplying. The fixture starts
// each test as Android at 1280x720, where the scale factor is 1 and both units agree. The helpers
// drive the editor with injected touches and contain fatal assertions that only leave the helper
// itself, which is why callers wrap them in ASSERT_NO_FATAL_FAILURE.
class LayoutTest : public slipangle_test::ControlsTest {
 protected:
  // Where the scene puts a control: its anchor corner plus its offset, in pixels.
  Vector3 SceneSpot(Vector2 anchor, Vector2 offset) const {
    // The anchor is a fraction of the screen and needs no scaling, while the offset is in canvas
    // units and does. Anchor (1, 0) with offset (-101, 141) gives (1179, 141) at 1280x720.
    const float sf = Scale();
    return Vector3(anchor.x * Screen::width() + offset.x * sf, anchor.y * Screen::height() + offset.y * sf, 0);
  }
  // Compares x and y to a hundredth of a pixel; z is left out.
  void ExpectAt(const std::string& name, Vector3 at, const char* why) const {
    const Vector3 p = Position(name);
    EXPECT_NEAR(p.x, at.x, 0.01f) << name << ": " << why;
    EXPECT_NEAR(p.y, at.y, 0.01f) << name << ": " << why;
  }
  // Drags a control's handle in the open editor by `by` pixels.
  void DragHandle(const std::string& name, Vector2 by) {
    // Handle() finds only active handles, so this also fails for a control that is currently
    // hidden.
    GameObject* h = Handle(name);
    ASSERT_NE(h, nullptr) << "no handle for " << name;
    // The finger lands on the handle's centre and travels by the wanted difference, so the control
    // is expected to move by exactly `by`.
    const Vector2 from = static_cast<RectTransform*>(h->transform())->screenRect().center();
    Drag(from, from + by);
  }
  // Closes through a real tap, so pointer routing to the button is covered too. Tests that care
  // only about what is stored call Close() directly.
  void CloseEditorWithItsButton() {
    Selectable* done = UIModule::Get()->FindClickable("DoneBtn");
    ASSERT_NE(done, nullptr);
    Tap(static_cast<RectTransform*>(done->transform())->screenRect().center());
    Step();
  }
};

TEST_F(LayoutTest, WithoutASavedLayoutEveryControlStaysWhereTheSceneHasItAndThatIsStoredAsItsDefault) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  ExpectAt("Gas", SceneSpot({1, 0}, {-101, 141}), "the scene's place");
  ExpectAt("Left", SceneSpot({0, 0}, {111, 111}), "the scene's place");
  for (Transform* c : dc->CarControlUI->transform()->children()) {
    const std::string name = c->gameObject()->name();
    EXPECT_EQ(MyPlayerPrefs::GetString(ProgressKeys::ControlDefPos(name), "<none>"),
              DriveControls::VectorToStr(c->position() / Scale()))
        << name;
    EXPECT_EQ(Saved(1, name), "<none>") << "nothing is saved until the editor closes";
  }
}

TEST_F(LayoutTest, TheTextOneAndAHalfTwoZeroPlacesAControlThereTimesTheScaleFactor) {
  // A control of one canvas unit with its pivot in its corner fits at (1.5, 2) without being
  // pulled onto the screen; the screen's scale factor is 1.5.
  Screen::SetResolution(1920, 1080, false);
  GameObject* canvas = content::ui::MakeCanvas("Controls", nullptr, 12);
  canvas->GetComponent<Canvas>()->matchWidthOrHeight = 0.5f;
  GameObject* ui = content::ui::UIObject("CarControlUI", canvas->transform());
  content::ui::RectOf(ui)->Stretch();
  GameObject* dot = content::ui::UIObject("Dot", ui->transform());
  content::ui::RectOf(dot)->Place({0, 0}, {1, 1}, {40, 30}, Vector2(0, 0));
  // The text is saved before DriveControls exists, so its start-up already finds it. With the
  // scale factor 1.5 the expected pixels are 1.5 * 1.5 = 2.25 and 2 * 1.5 = 3.
  MyPlayerPrefs::SetString(ProgressKeys::ControlSetPos(1, "Dot"), "1.5,2,0");
  auto* controls = canvas->AddComponent<DriveControls>();
  controls->CarControlUI = Ref<GameObject>(ui);
  Step(2);
  EXPECT_FLOAT_EQ(controls->ScaleFactor(), 1.5f);
  EXPECT_NEAR(dot->transform()->position().x, 2.25f, 1e-4f);
  EXPECT_NEAR(dot->transform()->position().y, 3.0f, 1e-4f);
  // The default must come from the scene's offset (40, 30), not from the saved place the control
  // was moved to.
  EXPECT_EQ(MyPlayerPrefs::GetString(ProgressKeys::ControlDefPos("Dot")), "40,30,0");
}

TEST_F(LayoutTest, LayoutsAreKeptPerSchemeSoMovingAControlInButtonsLeavesTiltAlone) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  // Read before the editor opens, as the reference for both the drag and the untouched tilt
  // layout. A home of (1179, 141) moved by (-300, 120) ends at (879, 261).
  const Vector3 home = Position("Gas");
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  ASSERT_NO_FATAL_FAILURE(DragHandle("Gas", {-300, 120}));
  const Vector3 moved = home + Vector3(-300, 120, 0);
  ExpectAt("Gas", moved, "the handle moves its control");
  ASSERT_NO_FATAL_FAILURE(CloseEditorWithItsButton());
  EXPECT_FALSE(editor) << "the editor is gone";
  EXPECT_FALSE(dc->CarControlUI->activeSelf()) << "the controls hide again under the pause menu";
  EXPECT_EQ(Saved(1, "Gas"), DriveControls::VectorToStr(moved / Scale()));
  EXPECT_EQ(Saved(2, "Gas"), "<none>");

  // Switching the scheme selects which saved layout applies, and SettingPos() then places the
  // controls by it. Without a saved text for tilt the control has to return to the scene's place,
  // not stay where the buttons' layout left it.
  GameManager::Instance->Controls_Accelerometer();
  UIPositionSetting::SettingPos();
  ExpectAt("Gas", home, "tilt has no layout of its own yet");
  GameManager::Instance->Controls_UI();
  UIPositionSetting::SettingPos();
  ExpectAt("Gas", moved, "back to buttons, back to the buttons' layout");
}

TEST_F(LayoutTest, ALayoutSurvivesAChangeOfResolutionAsItIsKeptInCanvasUnits) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  ASSERT_NO_FATAL_FAILURE(DragHandle("HandBrake", {-400, 200}));
  const Vector3 at720 = Position("HandBrake");
  editor->GetComponent<UIPositionSetting>()->Close();
  Step();
  const std::string saved = Saved(1, "HandBrake");
  EXPECT_EQ(saved, DriveControls::VectorToStr(at720));  // the scale factor is 1 at 1280x720

  // The restart keeps the save but sets the engine up again, so the new resolution is set after it
  // and before the race opens.
  RestartGame();
  Screen::SetResolution(1920, 1080, false);
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  ASSERT_FLOAT_EQ(Scale(), 1.5f);
  ExpectAt("HandBrake", at720 * 1.5f, "the same place on the larger screen");
  // Opening the race at another scale must only read the layout; rewriting it could let rounding
  // creep into the saved text.
  EXPECT_EQ(Saved(1, "HandBrake"), saved);
}

TEST_F(LayoutTest, DefaultPutsTheControlsBackAndOnlyClosingStoresIt) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  const Vector3 home = Position("Brake");
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  ASSERT_NO_FATAL_FAILURE(DragHandle("Brake", {-250, 250}));
  Selectable* reset = UIModule::Get()->FindClickable("DefaultBtn");
  ASSERT_NE(reset, nullptr);
  Tap(static_cast<RectTransform*>(reset->transform())->screenRect().center());
  // The control is checked straight after the tap, but its handle only after one more frame, since
  // it follows the control.
  ExpectAt("Brake", home, "the scene's place again");
  Step();
  GameObject* h = Handle("Brake");
  ASSERT_NE(h, nullptr);
  EXPECT_NEAR(h->transform()->position().x, home.x, 0.01f) << "the handle follows its control";
  EXPECT_EQ(Saved(1, "Brake"), "<none>") << "not stored before closing";
  editor->GetComponent<UIPositionSetting>()->Close();
  // No frame is stepped after Close(), so the text has to be written within that call. Resetting
  // stores the default place as an ordinary saved position instead of leaving the key unset.
  EXPECT_EQ(Saved(1, "Brake"), DriveControls::VectorToStr(home / Scale()));
}

// With tilt the left arrow is hidden but still owns the position that the brake borrows. Dragging
// the brake's handle therefore has to change and save "Left" under scheme 2; moving the brake
// alone would be undone when it next takes the arrow's place.
TEST_F(LayoutTest, WithTiltTheBrakesHandleMovesTheLeftArrowsPlaceWhichTheBrakeTakes) {
  UseScheme(2);
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  EXPECT_FALSE(Control("Left")->gameObject()->activeSelf());
  EXPECT_FALSE(Control("Right")->gameObject()->activeSelf());
  EXPECT_EQ(Position("Brake"), Position("Left")) << "under the left thumb";
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  EXPECT_EQ(Handle("Left"), nullptr) << "hidden controls get no handle";
  EXPECT_EQ(Handle("SteeringWheel"), nullptr);
  ASSERT_NE(Handle("Brake"), nullptr);
  const Vector3 before = Position("Left");
  ASSERT_NO_FATAL_FAILURE(DragHandle("Brake", {200, 100}));
  // Gives the brake a further frame to take over the arrow's new place.
  Step();
  ExpectAt("Left", before + Vector3(200, 100, 0), "the brake's handle moves the left arrow's place");
  ExpectAt("Brake", before + Vector3(200, 100, 0), "and the brake follows it");
  editor->GetComponent<UIPositionSetting>()->Close();
  EXPECT_EQ(Saved(2, "Left"), DriveControls::VectorToStr(Position("Left") / Scale()));
  EXPECT_EQ(Saved(1, "Left"), "<none>");
}

TEST_F(LayoutTest, AHandleGoesWhenItsControlIsHidden) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  ASSERT_NE(Handle("Left"), nullptr);
  ASSERT_NE(Handle("Gas"), nullptr);
  GameManager::Instance->Controls_Wheel();  // the arrows give way to the wheel
  // Handle() returns null for a handle that is gone or merely inactive, so the checks below accept
  // either.
  Step(2);
  EXPECT_EQ(Handle("Left"), nullptr);
  EXPECT_EQ(Handle("Right"), nullptr);
  EXPECT_NE(Handle("Gas"), nullptr);
}

TEST_F(LayoutTest, ClosingTheEditorRunsItsHookOnce) {
  int closed = 0;
  UIPositionSetting::OnClosed = [&] { ++closed; };
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  EXPECT_TRUE(dc->CarControlUI->activeSelf()) << "the editor shows the controls it arranges";
  ASSERT_NO_FATAL_FAILURE(CloseEditorWithItsButton());
  // The helper steps another frame after the tap, so a hook that ran again on that frame would be
  // counted.
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(FindObjectsOfType<UIPosControl>().empty()) << "the handles go with the editor";
}

TEST_F(LayoutTest, ASavedTextThatIsNoPositionCountsAsNoSavedPosition) {
  std::vector<std::string> warnings;
  // Only warnings that name this control's key are collected, so unrelated ones cannot disturb the
  // count at the end.
  Log::messageReceived().Add(this, [&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Warning && m.find("Control 1-Gas_setPOS") != std::string::npos) warnings.push_back(m);
  });
  // In order: empty, too few fields, no numbers, not-a-number, infinity, a value too large for a
  // float, four fields as decimal commas would give, and wrong separators.
  const char* bad[] = {"", "1,2", "a,b,c", "nan,nan,nan", "100,inf,0", "1e99,5,0", "1,5,2,0", "500;300;0"};
  for (const char* text : bad) {
    MyPlayerPrefs::SetString(ProgressKeys::ControlSetPos(1, "Gas"), text);
    UIPositionSetting::SettingPos();  // nothing to place yet: no race controls
    ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
    ExpectAt("Gas", SceneSpot({1, 0}, {-101, 141}), text);
    const Vector3 p = Position("Gas");
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << text;
    // Leaving the race makes the next round build its controls afresh and read the next text.
    platform::SceneManager::LoadScene("Empty");
    Step(2);
  }
  // The handler holds a reference to the local `warnings`, so it must be gone before the test
  // returns.
  Log::messageReceived().RemoveAll(this);
  // Eight texts give seven warnings. The exact count also catches a text that is reported twice.
  EXPECT_EQ(warnings.size(), std::size(bad) - 1) << "each text that is not empty is reported";
}

TEST_F(LayoutTest, ASavedPositionOffTheScreenIsPulledBackOntoIt) {
  // The scale factor is 1 here, so the texts read as pixels. The expected centres put half the
  // control's size at 65 by 105, so the top right corner gives (1215, 615). Coordinates that
  // already fit, 300 and 700, are expected unchanged. Unlike 1e99, -1e30 fits a float, so it
  // counts as a position and is pulled back.
  struct Case {
    const char* text;
    Vector2 expect;  // the control's centre afterwards, -1 where it is not pulled
  } cases[] = {
      {"5000,5000,0", {1280 - 65, 720 - 105}},  // beyond the top right corner: into it
      {"-300,300,0", {65, 300}},                // off the left edge only: x is pulled, y kept
      {"700,-1e30,0", {700, 105}},              // far below: onto the bottom edge
  };
  for (const Case& c : cases) {
    MyPlayerPrefs::SetString(ProgressKeys::ControlSetPos(1, "Gas"), c.text);
    ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
    const Rect r = Control("Gas")->screenRect();
    EXPECT_GE(r.xMin(), -0.01f) << c.text;
    EXPECT_GE(r.yMin(), -0.01f) << c.text;
    EXPECT_LE(r.xMax(), 1280.01f) << c.text;
    EXPECT_LE(r.yMax(), 720.01f) << c.text;
    EXPECT_NEAR(r.center().x, c.expect.x, 0.01f) << c.text;
    EXPECT_NEAR(r.center().y, c.expect.y, 0.01f) << c.text;
    platform::SceneManager::LoadScene("Empty");
    Step(2);
  }
}

TEST_F(LayoutTest, OnEveryPhoneShapeTheControlsFitTheScreenAndKeepClearOfEachOtherAndTheHud) {
  const Vector2 screens[] = {{1280, 720}, {1280, 592}, {2400, 1080}, {2960, 1440}, {1024, 768}, {800, 480}};
  auto overlap = [](const Rect& a, const Rect& b) { return a.Overlaps(b); };
  for (Vector2 size : screens) {
    for (int scheme : {1, 2, 3}) {
      // Size and scheme are both set before the race opens, so the controls are laid out for them
      // from the start.
      Screen::SetResolution(static_cast<int>(size.x), static_cast<int>(size.y), true);
      UseScheme(scheme);
      ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
      const std::string where = std::to_string(static_cast<int>(size.x)) + "x" +
                                std::to_string(static_cast<int>(size.y)) + " scheme " + std::to_string(scheme);
      std::vector<std::pair<std::string, Rect>> shown;
      for (Transform* c : dc->CarControlUI->transform()->children())
        if (c->gameObject()->activeSelf())
          shown.push_back({c->gameObject()->name(), static_cast<RectTransform*>(c)->screenRect()});
      std::vector<std::pair<std::string, Rect>> hud;
      for (const char* path : {"Speedometer", "Top/PauseBtn", "ScoreBox", "TimeBox"})
        if (Transform* t = gui->transform()->Find(std::string("Interface/") + path))
          hud.push_back({path, static_cast<RectTransform*>(t)->screenRect()});
      // Parts that are not found are skipped above, so without this check a renamed HUD object
      // would quietly drop out of the overlap test.
      ASSERT_EQ(hud.size(), 4u);
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& [name, r] = shown[i];
        EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= size.x && r.yMax() <= size.y)
            << where << ": " << name;
        // Starting at i + 1 compares each pair once and never a control with itself.
        for (std::size_t j = i + 1; j < shown.size(); ++j)
          EXPECT_FALSE(overlap(r, shown[j].second)) << where << ": " << name << " on " << shown[j].first;
        for (const auto& [what, h] : hud)
          EXPECT_FALSE(overlap(r, h)) << where << ": " << name << " on the HUD's " << what;
      }
      platform::SceneManager::LoadScene("Empty");
      Step(2);
    }
  }
}

TEST_F(LayoutTest, OnTheDesktopTheControlsAreNeitherDrawnNorTouched) {
  // Replaces the fixture's Android before the race opens. The controls still exist on the desktop,
  // so Centre("Gas") gives a real spot to touch.
  Application::set_platform(RuntimePlatform::LinuxPlayer);
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  EXPECT_FALSE(dc->UICanvas->enabled());
  // Checks what the UI would hit at that spot; the touch held for five frames below checks that
  // the gas input stays unpressed as well.
  for (Graphic* g : UIModule::Get()->RaycastAll(Centre("Gas")))
    EXPECT_FALSE(g->transform()->IsChildOf(dc->transform())) << "a control takes a touch";
  Input::InjectTouch(1, Centre("Gas"), true);
  Step(5);
  EXPECT_FALSE(MobileButtons::Current()->gas.pressed);
  Input::InjectTouch(1, Centre("Gas"), false);
  Step();
}

// The UI lays out and routes pointers only when something changed: controls that stand still
// must not move themselves (or anything) each frame, nor switch anything on or off.
TEST_F(LayoutTest, ControlsThatNobodyTouchesChangeNothingFrameToFrame) {
  for (int scheme : {1, 2, 3}) {
    std::uint64_t lifecycleChanges[2] = {0, 0};
    // The desktop run comes first as the baseline: the race itself may switch objects on and off,
    // so only a difference between the two counts points at the phone's controls.
    for (int phone : {0, 1}) {
      Application::set_platform(phone ? RuntimePlatform::Android : RuntimePlatform::LinuxPlayer);
      UseScheme(scheme);
      ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
      // Lets the opening settle, so that start-up placement is not mistaken for movement.
      Step(30);
      std::vector<std::pair<Transform*, std::uint64_t>> versions;
      // Passing true includes inactive objects, so hidden controls must stand still too.
      for (RectTransform* rt : dc->GetComponentsInChildren<RectTransform>(true))
        versions.push_back({rt, rt->version()});
      const std::uint64_t before = engine().lifecycleChangeCount();
      Step(120);
      lifecycleChanges[phone] = engine().lifecycleChangeCount() - before;
      for (auto [t, v] : versions) EXPECT_EQ(t->version(), v) << "scheme " << scheme << ": " << t->gameObject()->name();
      platform::SceneManager::LoadScene("Empty");
      Step(2);
    }
    EXPECT_EQ(lifecycleChanges[1], lifecycleChanges[0])
        << "scheme " << scheme << ": the phone's controls switch things";
  }
}

}  // namespace
