// Keyboard and gamepad navigation of the UI: the cursor's moves between widgets, pressing, the
// back key, modal panels, widgets that go away, the pad's repeat, and the pointer hiding it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui/ui.h"
#include "ui/navigation_keys.h"
#include "ui/ui_helpers.h"

using namespace platform;
using namespace ui_test;

namespace {

class NavigationTest : public NavigationKeys<UITest> {
 protected:
  Button* AddButton(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size = {120, 60}) {
    GameObject* go = MakeBox(name, parent, centre, size);
    auto* b = go->AddComponent<Button>();
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // Three rows of three: "r0c0" at the top left ... "r2c2" at the bottom right.
  void Grid(GameObject* parent) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        AddButton("r" + std::to_string(r) + "c" + std::to_string(c), parent,
                  {300.0f + 200.0f * static_cast<float>(c), 500.0f - 120.0f * static_cast<float>(r)});
  }
  GameObject* Named(const std::string& name) { return GameObject::Find(name); }
  std::vector<std::string> clicks;
};

TEST_F(NavigationTest, ArrowsMoveToTheNearestWidgetThatWayAndStopAtTheEdge) {
  GameObject* canvas = MakeCanvas();
  Grid(canvas);
  Step();
  const std::uint64_t layouts = canvas->GetComponent<Canvas>()->layoutCount();
  struct Case {
    const char* start;
    KeyCode key;
    const char* expected;
  };
  const Case cases[] = {
      {"r0c0", KeyCode::RightArrow, "r0c1"}, {"r0c1", KeyCode::RightArrow, "r0c2"},
      {"r0c2", KeyCode::RightArrow, "r0c2"},  // the edge: no wrap
      {"r0c0", KeyCode::LeftArrow, "r0c0"},  {"r0c0", KeyCode::UpArrow, "r0c0"},
      {"r2c2", KeyCode::DownArrow, "r2c2"},  {"r1c1", KeyCode::UpArrow, "r0c1"},
      {"r1c1", KeyCode::DownArrow, "r2c1"},  {"r1c1", KeyCode::LeftArrow, "r1c0"},
      {"r1c1", KeyCode::RightArrow, "r1c2"}, {"r2c0", KeyCode::UpArrow, "r1c0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + std::to_string(static_cast<int>(c.key)));
    nav().Select(Named(c.start)->GetComponent<Selectable>());
    Tap(c.key);
    EXPECT_EQ(SelectedName(), c.expected);
  }
  // A wide button under the row is reached from any of them, and goes back up to the middle.
  AddButton("Wide", canvas, {500, 140}, {560, 60});
  Step();
  nav().Select(Named("r2c2")->GetComponent<Selectable>());
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "Wide");
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(SelectedName(), "r2c1");
  EXPECT_TRUE(clicks.empty()) << "moving presses nothing";
  EXPECT_EQ(canvas->GetComponent<Canvas>()->layoutCount(), layouts + 1) << "only the new button's layout";
}

TEST_F(NavigationTest, TheFirstKeyShowsTheCursorOnTheFirstWidgetAndEnterPressesItOnce) {
  GameObject* canvas = MakeCanvas();
  Grid(canvas);
  Step();
  Tap(KeyCode::Return);
  EXPECT_TRUE(clicks.empty()) << "no cursor yet: Enter presses nothing";
  EXPECT_EQ(nav().selected(), nullptr);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "r0c0") << "the first key shows the cursor in reading order, without moving";
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "r1c0");

  // Held for a second, Enter presses once.
  Input::InjectKey(KeyCode::Return, true);
  StepSeconds(1);
  Input::InjectKey(KeyCode::Return, false);
  Step();
  EXPECT_EQ(clicks, std::vector<std::string>{"r1c0"});
  Tap(KeyCode::Space);
  TapPad(GamepadButton::A);
  EXPECT_EQ(clicks, (std::vector<std::string>{"r1c0", "r1c0", "r1c0"}));

  // A greyed-out button takes no press; the cursor passes over it.
  Named("r1c1")->GetComponent<Button>()->interactable = false;
  Step();
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(SelectedName(), "r1c2");
}

TEST_F(NavigationTest, TheCursorIsTintedAndOutlinedOnlyWhileShownAndAPointerHidesIt) {
  GameObject* canvas = MakeCanvas();
  Grid(canvas);
  auto* b = Named("r0c0")->GetComponent<Button>();
  b->colors.selectedColor = Color(1, 0, 0, 1);
  Step();
  UIDrawList plain, lit;
  UIModule::Get()->BuildDrawList(plain);
  Tap(KeyCode::RightArrow);
  ASSERT_EQ(nav().selected(), b);
  EXPECT_TRUE(b->isSelected());
  EXPECT_EQ(b->target()->tint, Color(1, 0, 0, 1));
  UIModule::Get()->BuildDrawList(lit);
  EXPECT_EQ(lit.vertices.size(), plain.vertices.size() + 8 * 4) << "two rings of four bands";

  MouseTo({900, 100});
  Step();
  EXPECT_EQ(nav().selected(), nullptr);
  EXPECT_FALSE(b->isSelected());
  EXPECT_EQ(b->target()->tint, Color::white());
  UIDrawList hidden;
  UIModule::Get()->BuildDrawList(hidden);
  EXPECT_EQ(hidden.vertices.size(), plain.vertices.size());
  // The next key shows it where it was.
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(nav().selected(), b);
  // A finger hides it too, and a click starts it again from the clicked widget.
  Input::InjectTouch(3, {100, 100}, true);
  Step();
  Input::InjectTouch(3, {100, 100}, false);
  Step();
  EXPECT_EQ(nav().selected(), nullptr);
  Click({700, 380});
  ASSERT_EQ(clicks, std::vector<std::string>{"r1c2"});
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(SelectedName(), "r1c2");
}

TEST_F(NavigationTest, EscapeAndPadBPressTheTopmostBackButtonShownAndNotACoveredOne) {
  GameObject* base = MakeCanvas("Base", 0);
  Button* baseBack = AddButton("BaseBack", base, {200, 100});
  baseBack->isBackButton = true;
  AddButton("Other", base, {600, 100});
  Step();
  Tap(KeyCode::Escape);
  EXPECT_EQ(clicks, std::vector<std::string>{"BaseBack"}) << "no cursor needed";

  // A modal panel on top: a shade over the whole screen, its own back button.
  GameObject* modal = MakeCanvas("Modal", 5);
  GameObject* shade = MakeBox("Shade", modal, {640, 360}, {1280, 720});
  shade->GetComponent<Image>()->color = Color(0, 0, 0, 0.5f);
  AddButton("ModalBack", modal, {640, 200})->isBackButton = true;
  Step();
  clicks.clear();
  Tap(KeyCode::Escape);
  TapPad(GamepadButton::B);
  EXPECT_EQ(clicks, (std::vector<std::string>{"ModalBack", "ModalBack"}));

  // A modal without one: the covered back button stays out of reach; Escape is the game's.
  Destroy(Named("ModalBack"));
  Step();
  clicks.clear();
  Tap(KeyCode::Escape);
  EXPECT_TRUE(clicks.empty());
  // Greyed out, a back button takes no key either.
  Destroy(modal);
  baseBack->interactable = false;
  Step();
  Tap(KeyCode::Escape);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(NavigationTest, AModalPanelKeepsTheCursorAndAHudThatTakesNoNavigationIsNeverVisited) {
  GameObject* hud = MakeCanvas("Hud", 0);
  hud->GetComponent<Canvas>()->navigable = false;
  AddButton("HudPause", hud, {60, 660});
  GameObject* base = MakeCanvas("Base", 1);
  Grid(base);
  Step();
  Tap(KeyCode::UpArrow);
  Tap(KeyCode::UpArrow);
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(SelectedName(), "r0c0") << "the HUD's button is not a place for the cursor";
  Tap(KeyCode::Space);
  EXPECT_EQ(clicks, std::vector<std::string>{"r0c0"});

  GameObject* modal = MakeCanvas("Modal", 5);
  MakeBox("Shade", modal, {640, 360}, {1280, 720})->GetComponent<Image>()->color = Color(0, 0, 0, 0.5f);
  AddButton("Yes", modal, {540, 360});
  AddButton("No", modal, {740, 360});
  Step();
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(SelectedName(), "Yes") << "the covered grid is out: the cursor starts in the panel, nearest its old place";
  for (KeyCode k :
       {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::RightArrow, KeyCode::LeftArrow, KeyCode::LeftArrow}) {
    Tap(k);
    const std::string at = SelectedName();
    EXPECT_TRUE(at == "Yes" || at == "No") << at;
  }
  EXPECT_EQ(SelectedName(), "Yes");
  // A panel faded out and letting the pointer through: its buttons are not visited.
  auto* fade = modal->AddComponent<CanvasGroup>();
  fade->alpha = 0;
  fade->blocksRaycasts = false;
  Step();
  Tap(KeyCode::DownArrow);
  EXPECT_TRUE(SelectedName().rfind("r", 0) == 0) << SelectedName();
}

TEST_F(NavigationTest, AWidgetThatGoesAwayInItsOwnClickLeavesTheCursorNearItsPlace) {
  GameObject* canvas = MakeCanvas();
  Grid(canvas);
  GameObject* doomed = Named("r1c1");
  doomed->GetComponent<Button>()->onClick.AddListener([doomed] { Destroy(doomed); });
  Step();
  nav().Select(doomed->GetComponent<Selectable>());
  Tap(KeyCode::Return);
  EXPECT_EQ(Named("r1c1"), nullptr);
  EXPECT_EQ(nav().selected(), nullptr);
  Tap(KeyCode::RightArrow);
  const std::string near = SelectedName();
  EXPECT_TRUE(near == "r0c1" || near == "r2c1" || near == "r1c0" || near == "r1c2") << near;

  // A whole panel switched off under the cursor: the next key starts on what is there.
  GameObject* panel = MakeUI("Panel", canvas);
  RT(panel)->Stretch();
  GameObject* moved = Named(near);
  moved->transform()->SetParent(panel->transform(), true);
  Step();
  nav().Select(moved->GetComponent<Selectable>());
  panel->SetActive(false);
  Step();
  EXPECT_EQ(nav().selected(), moved->GetComponent<Selectable>()) << "still remembered";
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks.size(), 1u) << "a hidden widget takes no press";
  Tap(KeyCode::DownArrow);
  EXPECT_NE(SelectedName(), near);
  EXPECT_NE(SelectedName(), "none");
}

TEST_F(NavigationTest, TheDPadAndTheStickRepeatAfterADelayOnRealTime) {
  GameObject* canvas = MakeCanvas();
  for (int i = 0; i < 12; ++i)
    AddButton("b" + std::to_string(i), canvas, {60.0f + 100.0f * static_cast<float>(i), 360}, {80, 60});
  Step();
  Time::set_timeScale(0);  // a paused game's menu moves all the same
  Input::InjectGamepadConnected(true);
  nav().Select(Named("b0")->GetComponent<Selectable>());
  auto index = [this] { return std::stoi(SelectedName().substr(1)); };

  // Held: one move at once, the next after 0.4 s, then one every 0.12 s.
  Input::InjectGamepadButton(GamepadButton::DPadRight, true);
  Step();
  EXPECT_EQ(index(), 1);
  StepSeconds(0.38);
  EXPECT_EQ(index(), 1);
  StepSeconds(0.04);
  EXPECT_EQ(index(), 2);
  StepSeconds(0.12);
  EXPECT_EQ(index(), 3);
  StepSeconds(0.24);
  EXPECT_EQ(index(), 5);
  Input::InjectGamepadButton(GamepadButton::DPadRight, false);
  Step(30);
  EXPECT_EQ(index(), 5);

  // The stick: half-way over counts, less does not; back to the middle and over again moves at once.
  Input::InjectGamepadAxis(GamepadAxis::LeftX, -0.3f);
  Step(40);
  EXPECT_EQ(index(), 5);
  Input::InjectGamepadAxis(GamepadAxis::LeftX, -0.9f);
  Step();
  EXPECT_EQ(index(), 4);
  StepSeconds(0.3);
  Input::InjectGamepadAxis(GamepadAxis::LeftX, 0);
  Step();
  Input::InjectGamepadAxis(GamepadAxis::LeftX, -0.9f);
  Step();
  EXPECT_EQ(index(), 3);
  StepSeconds(0.42);
  EXPECT_EQ(index(), 2);
  Input::InjectGamepadAxis(GamepadAxis::LeftX, 0);
  // An unplugged pad moves nothing.
  Input::InjectGamepadConnected(false);
  Input::InjectGamepadButton(GamepadButton::DPadLeft, true);
  Step(5);
  EXPECT_EQ(index(), 2);
  Input::InjectGamepadButton(GamepadButton::DPadLeft, false);
  Time::set_timeScale(1);
}

TEST_F(NavigationTest, SlidersTogglesDropdownsAndInputFieldsAnswerTheKeys) {
  GameObject* canvas = MakeCanvas();
  auto* slider = MakeBox("Slider", canvas, {400, 600}, {300, 40})->AddComponent<Slider>();
  slider->set_value(0.5f);
  auto* toggle = MakeBox("Toggle", canvas, {400, 500}, {60, 60})->AddComponent<Toggle>();
  toggle->SetIsOnWithoutNotify(false);
  GameObject* dropObject = MakeBox("Dropdown", canvas, {400, 400}, {300, 50});
  auto* drop = dropObject->AddComponent<Dropdown>();
  drop->AddOptions(std::vector<std::string>{"Low", "Mid", "High"});
  int changes = 0;
  drop->onValueChanged.AddListener([&](int) { ++changes; });
  GameObject* fieldObject = MakeBox("Field", canvas, {400, 300}, {300, 50});
  auto* field = fieldObject->AddComponent<InputField>();
  AddButton("Back", canvas, {400, 150})->isBackButton = true;
  Step();

  // The slider: left and right change it by a tenth, up and down leave it.
  nav().Select(slider);
  Tap(KeyCode::RightArrow);
  EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
  Tap(KeyCode::LeftArrow);
  Tap(KeyCode::LeftArrow);
  EXPECT_NEAR(slider->value(), 0.4f, 1e-5f);
  slider->set_wholeNumbers(true);
  slider->set_maxValue(10);
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(slider->value(), 1.0f) << "whole numbers step by one";
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "Toggle");

  Tap(KeyCode::Return);
  EXPECT_TRUE(toggle->isOn());
  Tap(KeyCode::Return);
  EXPECT_FALSE(toggle->isOn());

  // The dropdown: Enter opens it on the chosen item, the arrows choose, Enter picks.
  Tap(KeyCode::DownArrow);
  ASSERT_EQ(SelectedName(), "Dropdown");
  Tap(KeyCode::Return);
  ASSERT_TRUE(drop->expanded());
  EXPECT_EQ(SelectedName().rfind("Item 0", 0), 0u) << SelectedName();
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName().rfind("Item 2", 0), 0u) << "the list keeps the cursor: " << SelectedName();
  Tap(KeyCode::Return);
  EXPECT_FALSE(drop->expanded());
  EXPECT_EQ(drop->value(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(SelectedName(), "Dropdown") << "back on the dropdown";
  // Escape closes an open list, and only that.
  Tap(KeyCode::Return);
  ASSERT_TRUE(drop->expanded());
  Tap(KeyCode::UpArrow);
  Tap(KeyCode::Escape);
  EXPECT_FALSE(drop->expanded());
  EXPECT_EQ(drop->value(), 2);
  EXPECT_EQ(SelectedName(), "Dropdown");
  EXPECT_TRUE(clicks.empty()) << "the back button was not pressed";

  // The input field: Enter edits, typing and Space go in, the arrows stay, Enter ends it.
  Tap(KeyCode::DownArrow);
  ASSERT_EQ(SelectedName(), "Field");
  Tap(KeyCode::Return);
  ASSERT_TRUE(field->isFocused());
  Input::InjectText("ab c");
  Tap(KeyCode::Space);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "Field");
  Tap(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "ab c");
  Step(3);
  EXPECT_FALSE(field->isFocused()) << "the Enter that ended the edit did not start another";
  // Escape ends an edit without pressing the back button.
  Tap(KeyCode::Return);
  ASSERT_TRUE(field->isFocused());
  Tap(KeyCode::Escape);
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(clicks.empty());
  Tap(KeyCode::Escape);
  EXPECT_EQ(clicks, std::vector<std::string>{"Back"});
}

TEST_F(NavigationTest, AListScrollsToShowTheRowTheCursorGoesTo) {
  GameObject* canvas = MakeCanvas();
  GameObject* view = MakeBox("View", canvas, {640, 360}, {300, 200});  // three rows in view
  view->AddComponent<Mask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject* content = MakeUI("Content", view);
  RT(content)->SetAnchors({0, 1}, {1, 1});
  RT(content)->SetPivot({0.5f, 1});
  RT(content)->SetSizeDelta({0, 8 * 66});
  RT(content)->SetAnchoredPosition({0, 0});
  scroll->content = RT(content);
  for (int i = 0; i < 8; ++i) {
    Button* b = AddButton("Row" + std::to_string(i), content, {0, 0}, {280, 60});
    RT(b->gameObject())->SetAnchors({0.5f, 1}, {0.5f, 1});
    RT(b->gameObject())->SetAnchoredPosition({0, -33.0f - 66.0f * static_cast<float>(i)});
  }
  AddButton("Below", canvas, {640, 180});
  Step();
  Tap(KeyCode::DownArrow);
  ASSERT_EQ(SelectedName(), "Row0");
  for (int i = 1; i < 8; ++i) {
    Tap(KeyCode::DownArrow);
    ASSERT_EQ(SelectedName(), "Row" + std::to_string(i)) << "rows out of view are on the way down";
    EXPECT_TRUE(scroll->viewRect().Contains(RT(Named(SelectedName()))->screenRect().center())) << "scrolled into view";
  }
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, std::vector<std::string>{"Row7"});
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "Below");
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(SelectedName(), "Row7") << "the row in view over it";
  // A list covered by a panel keeps its hidden rows out of reach too.
  GameObject* modal = MakeCanvas("Modal", 5);
  MakeBox("Shade", modal, {640, 360}, {1280, 720});
  AddButton("Ok", modal, {640, 600});
  Step();
  for (int i = 0; i < 4; ++i) Tap(KeyCode::UpArrow);
  EXPECT_EQ(SelectedName(), "Ok");
}

}  // namespace
