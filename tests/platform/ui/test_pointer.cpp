// Pointer routing: presses, clicks and drags reach the topmost element that takes raycasts.
#include <gtest/gtest.h>
#include <functional>

#include "ui_helpers.h"

using namespace platform;
using namespace ui_test;

namespace {

struct Counter {
  int a = 0, b = 0;
};

// Both boxes share the canvas and the counters, so a test reads from hits which button received a
// click. A spans x 300 to 500 and B spans 350 to 550, both at y 250 to 350.
class PointerTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    // Two overlapping buttons; B is created later, so it is drawn on top.
    a = MakeBox("A", canvas, {400, 300}, {200, 100});
    b = MakeBox("B", canvas, {450, 300}, {200, 100});
    a->AddComponent<Button>()->onClick.AddListener([this] { ++hits.a; });
    b->AddComponent<Button>()->onClick.AddListener([this] { ++hits.b; });
    Step();
  }
  GameObject* canvas = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  Counter hits;
  // x 420 lies in the strip from 350 to 500 that both boxes cover, so the order of the elements
  // alone decides which one is hit.
  const Vector2 overlap{420, 300};
};

TEST_F(PointerTest, ClickGoesToTheTopmostTargetOnly) {
  Click(overlap);
  EXPECT_EQ(hits.a, 0);
  EXPECT_EQ(hits.b, 1);
  // Outside B, A still gets its own clicks.
  Click({320, 300});
  EXPECT_EQ(hits.a, 1);
  EXPECT_EQ(hits.b, 1);
}

TEST_F(PointerTest, SiblingOrderDecidesWhichIsOnTop) {
  // Drawing order follows sibling order: as last child of the canvas A is drawn over B, and the
  // same point now belongs to A.
  a->transform()->SetAsLastSibling();
  Step();
  Click(overlap);
  EXPECT_EQ(hits.a, 1);
  EXPECT_EQ(hits.b, 0);
}

// Each case puts a fresh box above B at the click point, hides it in one way and expects the click
// to land on B beneath. The last part is the counterpart: a box that cannot be seen but still
// blocks.
TEST_F(PointerTest, HiddenAndNonRaycastElementsLetTheClickThrough) {
  struct Case {
    const char* what;
    std::function<void(GameObject*)> hide;
  };
  const Case cases[] = {
      {"inactive object", [](GameObject* go) { go->SetActive(false); }},
      {"raycast target off", [](GameObject* go) { go->GetComponent<Image>()->raycastTarget = false; }},
      {"disabled image", [](GameObject* go) { go->GetComponent<Image>()->set_enabled(false); }},
      {"group that does not block", [](GameObject* go) { go->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
  };
  for (const Case& c : cases) {
    GameObject* top = MakeBox(std::string("Top ") + c.what, canvas, {420, 300}, {60, 60});
    // ADD_FAILURE marks the test as failed without leaving it, so the remaining cases still run.
    top->AddComponent<Button>()->onClick.AddListener([] { ADD_FAILURE() << "the hidden element was clicked"; });
    c.hide(top);
    Step();
    // hits.b grows from case to case, so each one is measured against the count just before its
    // click.
    int before = hits.b;
    Click(overlap);
    EXPECT_EQ(hits.b, before + 1) << c.what;
    Destroy(top);
    Step();
  }
  // A transparent (alpha 0) image still takes the click, like any raycast target.
  GameObject* glass = MakeBox("Glass", canvas, {420, 300}, {60, 60});
  glass->GetComponent<Image>()->color = Color::clear();
  Step();
  int before = hits.b;
  Click(overlap);
  // The glass has an Image but no Button, so nothing counts this click, and it does not fall
  // through to B.
  EXPECT_EQ(hits.b, before);
}

TEST_F(PointerTest, ALabelOnAButtonPassesTheClickToTheButton) {
  // The label is a child stretched over B and has no Button of its own, so the click counts on the
  // button it belongs to.
  GameObject* label = MakeUI("Label", b);
  RT(label)->Stretch();
  label->AddComponent<Text>()->text = "Go";
  Step();
  Click(overlap);
  EXPECT_EQ(hits.b, 1);
}

// A click needs press and release on the same element. Here B gets the press and A the release, so
// neither counts one.
TEST_F(PointerTest, ReleaseOverAnotherElementIsNoClick) {
  Press(overlap);
  Release({320, 300});  // over A only
  EXPECT_EQ(hits.a, 0);
  EXPECT_EQ(hits.b, 0);
}

TEST_F(PointerTest, NotInteractableButtonsIgnoreClicksAndTintGrey) {
  auto* btn = b->GetComponent<Button>();
  btn->interactable = false;
  Step();
  Click(overlap);
  EXPECT_EQ(hits.b, 0);
  EXPECT_EQ(hits.a, 0);  // B still covers A
  EXPECT_LT(b->GetComponent<Image>()->tint.a, 1.0f);
}

TEST_F(PointerTest, ListenersCanBeRemovedAtRunTime) {
  auto* btn = b->GetComponent<Button>();
  int extra = 0;
  // AddListener returns an id, the handle for taking out this one listener. The first click raises
  // extra and hits.b to 1; after the removal the second raises only hits.b, to 2.
  auto id = btn->onClick.AddListener([&] { ++extra; });
  Click(overlap);
  btn->onClick.RemoveListener(id);
  Click(overlap);
  EXPECT_EQ(extra, 1);
  EXPECT_EQ(hits.b, 2);
  // This also drops the listener added in SetUp, so the third click leaves hits.b at 2.
  btn->onClick.RemoveAllListeners();
  Click(overlap);
  EXPECT_EQ(hits.b, 2);
}

TEST_F(PointerTest, HigherSortingOrderCanvasIsOnTop) {
  // The canvas from SetUp has the default order 0, so 5 puts the overlay's cover above both
  // buttons.
  GameObject* overlay = MakeCanvas("Overlay", 5);
  GameObject* cover = MakeBox("Cover", overlay, {420, 300}, {50, 50});
  int covered = 0;
  cover->AddComponent<Button>()->onClick.AddListener([&] { ++covered; });
  // Created before the overlay but sorted lower: the first canvas stays below.
  Step();
  Click(overlap);
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(hits.b, 0);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  MouseTo({1200, 700});
  Step();
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

// Drag handles (the layout editor's) get the pointer's movement.
class DragProbe : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                  public IPointerClickHandler {
 public:
  SA_COMPONENT(DragProbe)
  Vector2 total{0, 0};
  int begins = 0, ends = 0, clicks = 0;
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData& e) override {
    total += e.delta;
    auto* rt = static_cast<RectTransform*>(transform());
    // Moving by the reported delta keeps the handle in step with the pointer, less whatever was
    // travelled before the drag began.
    rt->SetPosition(rt->position() + Vector3(e.delta, 0));
  }
  void OnEndDrag(PointerEventData&) override { ++ends; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// Movement below the threshold is lost to the drag, not made up later: of the 60 units from 100 to
// 160 the first 3 are swallowed, so the deltas add up to 57 and the handle ends at 157.
TEST_F(UITest, DragDeltaMovesAHandleAndSuppressesTheClick) {
  GameObject* canvas = MakeCanvas();
  GameObject* handle = MakeBox("Handle", canvas, {100, 100}, {80, 80});
  auto* probe = handle->AddComponent<DragProbe>();
  Step();
  Press({100, 100});
  DragTo({103, 100});  // under the threshold: no drag yet
  EXPECT_EQ(probe->begins, 0);
  DragTo({130, 120});
  DragTo({160, 140});
  Release({160, 140});
  EXPECT_EQ(probe->begins, 1);
  EXPECT_EQ(probe->ends, 1);
  // The release is still over the handle; having begun a drag is what cancels the click.
  EXPECT_EQ(probe->clicks, 0);
  EXPECT_NEAR(probe->total.x, 57, 0.01f);
  EXPECT_NEAR(probe->total.y, 40, 0.01f);
  EXPECT_NEAR(RT(handle)->anchoredPosition().x, 157, 0.01f);
  // A press and release without moving is a click.
  Click({157, 140});
  EXPECT_EQ(probe->clicks, 1);
}

TEST_F(UITest, SeveralFingersPressSeveralButtonsAtOnce) {
  GameObject* canvas = MakeCanvas();
  GameObject* gas = MakeBox("Gas", canvas, {1200, 100}, {100, 100});
  GameObject* brake = MakeBox("Brake", canvas, {80, 100}, {100, 100});
  auto* g = gas->AddComponent<Button>();
  auto* b = brake->AddComponent<Button>();
  Step();
  // Touch ids 1 and 2 stand for two fingers; the next Step sees both go down together, and each
  // button is held by its own finger.
  Input::InjectTouch(1, {1200, 100}, true);
  Input::InjectTouch(2, {80, 100}, true);
  Step();
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_TRUE(g->isPressed());
  EXPECT_TRUE(b->isPressed());
  Input::InjectTouch(2, {80, 100}, false);
  Step();
  EXPECT_TRUE(g->isPressed());
  EXPECT_FALSE(b->isPressed());
  Input::InjectTouch(1, {1200, 100}, false);
  Step();
  EXPECT_FALSE(g->isPressed());
}

TEST_F(UITest, PhoneModeMouseActsAsAFinger) {
  Input::set_simulateTouchWithMouse(true);
  GameObject* canvas = MakeCanvas();
  GameObject* btn = MakeBox("Btn", canvas, {640, 360}, {100, 100});
  int clicks = 0;
  btn->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Step();
  Click({640, 360});
  EXPECT_EQ(clicks, 1);  // once, not once for the mouse and once for the finger
}

}  // namespace

namespace {
// A click handler that destroys things from inside the event.
struct ClickHook : Component, IPointerClickHandler, IPointerDownHandler {
  SA_COMPONENT(ClickHook)
  std::function<void(ClickHook&)> onClick, onDown;
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override {
    ++clicks;
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (onClick) onClick(*this);
  }
  void OnPointerDown(PointerEventData&) override {
    if (onDown) onDown(*this);
  }
};
}  // namespace

TEST_F(UITest, HandlersDestroyedByAnEarlierHandlerAreSkipped) {
  GameObject* canvas = MakeCanvas();
  GameObject* box = MakeBox("Box", canvas, {400, 300}, {200, 100});
  auto* first = box->AddComponent<ClickHook>();
  // A Ref can tell that its target was destroyed, which a raw pointer cannot; the last check
  // relies on that.
  Ref<ClickHook> second = box->AddComponent<ClickHook>();
  first->onClick = [](ClickHook& self) {
    for (ClickHook* h : self.gameObject()->GetComponents<ClickHook>())
      if (h != &self) DestroyImmediate(h);
  };
  Step();
  Click({400, 300});
  EXPECT_EQ(first->clicks, 1);
  EXPECT_FALSE(second);
}

TEST_F(UITest, APressHandlerThatDestroysItsObjectEndsThePress) {
  GameObject* canvas = MakeCanvas();
  GameObject* box = MakeBox("Box", canvas, {400, 300}, {200, 100});
  box->AddComponent<ClickHook>()->onDown = [](ClickHook& self) { DestroyImmediate(self.gameObject()); };
  Step();
  Click({400, 300});  // press, selection, release and click all find the object gone
  EXPECT_EQ(GameObject::Find("Box"), nullptr);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

namespace {
struct HoverProbe : Component, IPointerEnterHandler, IPointerExitHandler {
  SA_COMPONENT(HoverProbe)
  int enters = 0, exits = 0;
  void OnPointerEnter(PointerEventData&) override { ++enters; }
  void OnPointerExit(PointerEventData&) override { ++exits; }
};
}  // namespace

// A still mouse is not routed every frame, but a widget that appears under it still gets its
// enter, and hover follows a widget moved from code on the next mouse move.
TEST_F(UITest, AStillMouseNoticesWidgetsThatComeAndGo) {
  GameObject* canvas = MakeCanvas();
  GameObject* box = MakeBox("Box", canvas, {400, 300}, {200, 100});
  auto* probe = box->AddComponent<HoverProbe>();
  box->SetActive(false);
  MouseTo({400, 300});
  Step(3);
  EXPECT_EQ(probe->enters, 0);
  box->SetActive(true);
  Step();
  EXPECT_EQ(probe->enters, 1);
  Step(5);
  EXPECT_EQ(probe->enters, 1);  // nothing changed: no second enter

  RT(box)->SetAnchoredPosition({700, 300});
  Step();
  EXPECT_NEAR(RT(box)->position().x, 700, 1.0f);
  // The box now spans x 600 to 800, so this point is outside both its old and its new place and
  // the move yields the one exit. Going to 700 then gives the second enter.
  MouseTo({100, 100});
  Step();
  EXPECT_EQ(probe->exits, 1);
  MouseTo({700, 300});
  Step();
  EXPECT_EQ(probe->enters, 2);
}
