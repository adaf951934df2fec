// Widgets raise their events exactly once per real change, by code and by pointer.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "ui_helpers.h"

using namespace platform;
using namespace ui_test;

namespace {

class WidgetTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
  }
  GameObject* canvas = nullptr;
};

TEST_F(WidgetTest, SliderRaisesOncePerChangeAndClamps) {
  GameObject* go = MakeBox("Slider", canvas, {640, 360}, {400, 40});
  auto* s = go->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->set_minValue(0.5f);  // value 0 is clamped to the new minimum: one change
  s->set_maxValue(1.5f);
  s->set_value(1.0f);
  s->set_value(1.0f);  // no change, no event
  s->set_value(9.0f);  // clamped to 1.5
  s->set_value(2.0f);  // still 1.5: no event
  // Stores 0.7 without an event: seen stays at three entries while value() reads 0.7.
  s->SetValueWithoutNotify(0.7f);
  // ASSERT rather than EXPECT, because the lines below would index past the end of a shorter
  // vector.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen[0], 0.5f);
  EXPECT_FLOAT_EQ(seen[1], 1.0f);
  EXPECT_FLOAT_EQ(seen[2], 1.5f);
  EXPECT_FLOAT_EQ(s->value(), 0.7f);
  s->set_wholeNumbers(true);  // 0.7 rounds to 1
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  EXPECT_EQ(seen.size(), 4u);
  s->onValueChanged.RemoveAllListeners();
  s->set_value(0.5f);
  EXPECT_EQ(seen.size(), 4u);
}

// The box spans x 440 to 840, so x 540 gives (540 - 440) / 400 = 0.25 and x 740 gives 300 / 400 =
// 0.75. The press and the first drag each change the value, which makes the two events.
TEST_F(WidgetTest, SliderFollowsThePointerAndMovesItsFill) {
  GameObject* go = MakeBox("Slider", canvas, {640, 360}, {400, 40});
  auto* s = go->AddComponent<Slider>();
  GameObject* fill = MakeUI("Fill", go);
  s->fillRect = RT(fill);
  int events = 0;
  s->onValueChanged.AddListener([&](float) { ++events; });
  Step();
  Press({540, 360});  // a quarter of the way along
  EXPECT_NEAR(s->value(), 0.25f, 1e-3f);
  DragTo({740, 360});
  DragTo({740, 360});  // not moving: no event
  Release({740, 360});
  EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
  EXPECT_EQ(events, 2);
  EXPECT_NEAR(RT(fill)->anchorMax().x, 0.75f, 1e-3f);
}

TEST_F(WidgetTest, ToggleClickFlipsOnceAndGroupsKeepOneOn) {
  GameObject* group = MakeUI("Group", canvas);
  // Filling the canvas puts the group's lower left corner at that of the screen, so the toggles'
  // positions are also the points to click.
  RT(group)->Stretch();
  auto* g = group->AddComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  std::vector<int> events(3, 0);
  for (int i = 0; i < 3; ++i) {
    GameObject* go = MakeBox("T" + std::to_string(i), group, {200.0f + 150 * i, 300}, {100, 50});
    auto* tg = go->AddComponent<Toggle>();
    // The starting state is set before the toggle joins the group and before its listener exists,
    // so setting up raises no counted event.
    tg->SetIsOnWithoutNotify(i == 0);
    tg->SetGroup(g);
    // i is copied, as the loop variable is gone when the event fires; events is shared by
    // reference.
    tg->onValueChanged.AddListener([&events, i](bool) { ++events[i]; });
    t.push_back(tg);
  }
  Step();
  Click({350, 300});  // T1 on, T0 off
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_FALSE(t[0]->isOn());
  // T0 was switched off by the group, not by a click, and still reports its change.
  EXPECT_EQ(events[0], 1);
  EXPECT_EQ(events[1], 1);
  Click({350, 300});  // the only one on cannot switch off
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_EQ(events[1], 1);
  g->allowSwitchOff = true;
  Click({350, 300});
  EXPECT_FALSE(t[1]->isOn());
  EXPECT_EQ(events[1], 2);
  // Setting the same state again raises nothing.
  t[2]->set_isOn(false);
  EXPECT_EQ(events[2], 0);
}

TEST_F(WidgetTest, ToggleShowsItsCheckMarkWhileOn) {
  GameObject* go = MakeBox("Toggle", canvas, {640, 360}, {60, 60});
  GameObject* mark = MakeBox("Checkmark", go, {30, 30}, {40, 40});
  auto* tg = go->AddComponent<Toggle>();
  // The toggle shows or hides the mark by enabling this Image. There is no Step between set_isOn
  // and the check, so the change has to happen inside the call.
  tg->graphic = mark->GetComponent<Image>();
  tg->set_isOn(false);
  EXPECT_FALSE(mark->GetComponent<Image>()->enabled());
  tg->set_isOn(true);
  EXPECT_TRUE(mark->GetComponent<Image>()->enabled());
}

TEST_F(WidgetTest, DropdownValueEventsCaptionAndList) {
  GameObject* go = MakeBox("Resolution", canvas, {640, 500}, {300, 40});
  GameObject* caption = MakeUI("Label", go);
  RT(caption)->Stretch();
  auto* d = go->AddComponent<Dropdown>();
  d->captionText = caption->AddComponent<Text>();
  std::vector<int> seen;
  d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  d->AddOptions({"1280x720", "1600x900", "1920x1080"});
  // The first option becomes the caption on its own. No event goes with it, since seen later holds
  // just the 2.
  EXPECT_EQ(d->captionText->text, "1280x720");
  d->set_value(2);
  d->set_value(2);
  d->set_value(99);  // clamped to the last option: no change
  EXPECT_EQ(seen, std::vector<int>{2});
  EXPECT_EQ(d->captionText->text, "1920x1080");
  Step();

  // Click opens the list below the dropdown; clicking a row picks it and closes the list.
  Click({640, 500});
  ASSERT_TRUE(d->expanded());
  Step();
  Rect r = RT(go)->screenRect();
  // y grows upwards, so the list hangs below r.y: row 0 covers the first itemHeight, row 1 the
  // next, and 1.5 heights down is the middle of row 1, the value expected below.
  Click({640, r.y - d->itemHeight * 1.5f});  // second row
  Step();
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(d->value(), 1);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(seen, (std::vector<int>{2, 1}));
  // A click outside an open list closes it without a change.
  Click({640, 500});
  ASSERT_TRUE(d->expanded());
  Click({50, 700});
  Step();
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(seen.size(), 2u);
  d->ClearOptions();
  EXPECT_EQ(d->value(), 0);
  EXPECT_EQ(d->captionText->text, "");
}

TEST_F(WidgetTest, InputFieldTypingRaisesOncePerChange) {
  GameObject* go = MakeBox("Name", canvas, {640, 360}, {300, 40});
  GameObject* label = MakeUI("Text", go);
  RT(label)->Stretch();
  auto* f = go->AddComponent<InputField>();
  f->textComponent = label->AddComponent<Text>();
  f->characterLimit = 6;
  std::vector<std::string> changes, ends;
  f->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  f->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
  Step();
  Click({640, 360});
  EXPECT_TRUE(f->isFocused());
  // Two characters but six bytes in UTF-8. The limit of 6 counts characters, so four more letters
  // still fit, giving 漂移abcd.
  Input::InjectText("漂移");
  Step();
  Input::InjectText("abcdef");  // over the limit: cut at six characters
  Step();
  Step();  // nothing typed: no event
  Input::InjectKey(KeyCode::Backspace, true);
  Step();
  // Both key changes go into the same Step: Backspace has already taken off the d, and Return ends
  // the edit with the text as it stands.
  Input::InjectKey(KeyCode::Backspace, false);
  Input::InjectKey(KeyCode::Return, true);
  Step();
  Input::InjectKey(KeyCode::Return, false);
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(changes, (std::vector<std::string>{"漂移", "漂移abcd", "漂移abc"}));
  EXPECT_EQ(ends, std::vector<std::string>{"漂移abc"});
  f->set_text("漂移abc");  // same text: nothing
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(WidgetTest, InputFieldPasswordAndNumberModes) {
  GameObject* go = MakeBox("Pass", canvas, {640, 360}, {300, 40});
  GameObject* label = MakeUI("Text", go);
  auto* f = go->AddComponent<InputField>();
  f->textComponent = label->AddComponent<Text>();
  f->contentType = InputField::ContentType::Password;
  f->set_text("s3cr3t");
  Step();
  // One star for each of the six characters; the Text receives the masked string, not the real
  // one.
  EXPECT_EQ(f->displayText(), "******");
  EXPECT_EQ(f->textComponent->text, "******");

  GameObject* go2 = MakeBox("Speed", canvas, {640, 200}, {300, 40});
  auto* n = go2->AddComponent<InputField>();
  n->contentType = InputField::ContentType::DecimalNumber;
  Step();
  Click({640, 200});
  // The x and the second point are dropped one by one and the characters around them are kept,
  // which leaves -12.53.
  Input::InjectText("-1x2.5.3");
  Step();
  EXPECT_EQ(n->text(), "-12.53");
}

TEST_F(WidgetTest, ClickingElsewhereEndsTheEdit) {
  GameObject* go = MakeBox("Field", canvas, {640, 360}, {300, 40});
  auto* f = go->AddComponent<InputField>();
  int ends = 0;
  f->onEndEdit.AddListener([&](const std::string&) { ++ends; });
  MakeBox("Elsewhere", canvas, {100, 100}, {100, 100})->AddComponent<Button>();
  Step();
  Click({640, 360});
  EXPECT_TRUE(f->isFocused());
  Click({100, 100});
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ends, 1);
}

TEST_F(WidgetTest, ScrollRectDragMovesContentWithinBounds) {
  GameObject* view = MakeBox("View", canvas, {640, 360}, {400, 300});
  view->AddComponent<Mask>();
  auto* sr = view->AddComponent<ScrollRect>();
  sr->horizontal = false;
  GameObject* content = MakeUI("Content", view);
  // Anchors and pivot sit at the view's top edge, so anchored y 0 shows the top of the content and
  // y grows as it scrolls up. The horizontal size delta of 0 makes it as wide as the view.
  RT(content)->SetAnchors({0, 1}, {1, 1});
  RT(content)->SetPivot({0.5f, 1});
  RT(content)->SetSizeDelta({0, 900});
  RT(content)->SetAnchoredPosition({0, 0});
  sr->content = RT(content);
  // A button on the content: dragging over it scrolls and does not click it.
  GameObject* row = MakeBox("Row", content, {200, -100}, {300, 60});
  RT(row)->SetAnchors({0, 1}, {0, 1});
  // Positions are measured from the anchors, so after moving these to the top left the position is
  // set again: 100 below the content's top.
  RT(row)->SetAnchoredPosition({200, -100});
  int clicks = 0;
  row->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Step();
  Vector2 start = RT(row)->screenRect().center();
  Press(start);
  DragTo(start + Vector2(0, 100));
  DragTo(start + Vector2(0, 200));
  Release(start + Vector2(0, 200));
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 200, 0.01f);
  EXPECT_NEAR(RT(content)->anchoredPosition().x, 0, 0.01f);
  // Past the end the content stops at its last row.
  Vector2 p = {640, 300};
  Press(p);
  DragTo(p + Vector2(0, 150));
  DragTo(p + Vector2(0, 900));
  Release(p + Vector2(0, 900));
  // The content is 900 high and the view 300, which leaves 600 to scroll. From 200 the drag of 900
  // would reach 1100 and is held at 600.
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 600, 0.01f);
  EXPECT_NEAR(sr->normalizedPosition().y, 0.0f, 1e-3f);
  // Rows scrolled out of the view are clipped: no click lands on them outside the mask.
  EXPECT_TRUE(EventSystem::RaycastAll({640, 700}).empty());
}

TEST_F(WidgetTest, AnimatorShowAndHideTweenOnRealTime) {
  GameObject* panel = MakeBox("Panel", canvas, {640, 360}, {300, 300});
  auto* anim = panel->AddComponent<Animator>();
  anim->deactivateOnHide = true;
  Step();
  Time::set_timeScale(0);  // a paused game still animates its menus
  anim->SetBool("show", false);
  EXPECT_TRUE(anim->IsInTransition());
  // The test adds no CanvasGroup itself, so it comes with the Animator. It stops blocking as soon
  // as hiding starts, and clicks pass through the fading panel.
  EXPECT_FALSE(panel->GetComponent<CanvasGroup>()->blocksRaycasts);
  StepSeconds(0.5);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(anim->showAmount(), 0.0f);
  // Showing has to reactivate the panel at once, or there would be nothing visible to fade in.
  anim->SetBool("show", true);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(anim->GetBool("show"));
  Step(3);
  float mid = panel->GetComponent<CanvasGroup>()->alpha;
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 1.0f);
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.0f);
}

}  // namespace
