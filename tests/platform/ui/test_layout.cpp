// Rect transform layout: anchors, pivot, size and the canvas scaler give screen rectangles.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "ui_helpers.h"

using namespace platform;
using namespace ui_test;

namespace {

struct LayoutCase {
  const char* what;
  int screenW, screenH;
  float match;
  Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Vector3 scale;
  Rect expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class LayoutTable : public UITest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, ScreenRectFollowsAnchorsPivotAndScale) {
  const LayoutCase& c = GetParam();
  Screen::SetResolution(c.screenW, c.screenH, false);
  GameObject* canvas = MakeCanvas();
  canvas->GetComponent<Canvas>()->matchWidthOrHeight = c.match;
  GameObject* go = MakeUI("Box", canvas);
  RectTransform* rt = RT(go);
  rt->SetAnchors(c.anchorMin, c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->SetSizeDelta(c.sizeDelta);
  rt->SetAnchoredPosition(c.anchored);
  rt->SetLocalScale(c.scale);
  Step();
  Rect r = rt->screenRect();
  EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.what;
  EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.what;
  EXPECT_NEAR(r.width, c.expected.width, 0.01f) << c.what;
  EXPECT_NEAR(r.height, c.expected.height, 0.01f) << c.what;
  // The object's world position is its pivot on screen.
  EXPECT_NEAR(rt->position().x, r.x + r.width * c.pivot.x, 0.01f) << c.what;
  EXPECT_NEAR(rt->position().y, r.y + r.height * c.pivot.y, 0.01f) << c.what;
}

const Vector2 kMid{0.5f, 0.5f};
const Vector3 kOne{1, 1, 1};

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTable,
    ::testing::Values(
        LayoutCase{"centred at reference size", 1280, 720, 0, kMid, kMid, kMid, {0, 0}, {100, 50}, kOne, {590, 335, 100, 50}},
        LayoutCase{"double resolution doubles everything", 2560, 1440, 0, kMid, kMid, kMid, {0, 0}, {100, 50}, kOne,
                   {1180, 670, 200, 100}},
        LayoutCase{"wide screen matched to height", 1920, 720, 1, kMid, kMid, kMid, {0, 0}, {100, 50}, kOne,
                   {910, 335, 100, 50}},
        LayoutCase{"wide screen matched to width", 1920, 720, 0, kMid, kMid, kMid, {0, 0}, {100, 50}, kOne,
                   {885, 322.5f, 150, 75}},
        LayoutCase{"top-left corner with offset", 1280, 720, 0, {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 40}, kOne,
                   {10, 660, 200, 40}},
        LayoutCase{"stretched with a margin", 1280, 720, 0, {0, 0}, {1, 1}, kMid, {0, 0}, {-20, -20}, kOne,
                   {10, 10, 1260, 700}},
        LayoutCase{"bottom-right at scale factor 2", 2560, 1440, 0, {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 50}, kOne,
                   {2450, 10, 100, 100}},
        LayoutCase{"horizontal band, pivot at the bottom", 1280, 720, 0, {0, 0.25f}, {1, 0.25f}, {0.5f, 0}, {0, 10},
                   {-100, 60}, kOne, {50, 190, 1180, 60}},
        LayoutCase{"local scale grows about the pivot", 1280, 720, 0, kMid, kMid, {0, 0}, {0, 0}, {100, 50}, {2, 2, 1},
                   {640, 360, 200, 100}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(CanvasScaler, BlendsWidthAndHeightLogarithmically) {
  const Vector2 ref{1280, 720};
  EXPECT_FLOAT_EQ(Canvas::ComputeScaleFactor({1920, 1080}, ref, 0.0f), 1.5f);
  EXPECT_FLOAT_EQ(Canvas::ComputeScaleFactor({1920, 1080}, ref, 1.0f), 1.5f);
  // Width ratio 1, height ratio 2: halfway in log space is sqrt(2).
  EXPECT_NEAR(Canvas::ComputeScaleFactor({1280, 1440}, ref, 0.5f), std::sqrt(2.0f), 1e-5f);
  // A phone in portrait matched to width.
  EXPECT_NEAR(Canvas::ComputeScaleFactor({720, 1280}, ref, 0.0f), 0.5625f, 1e-6f);
  // Nonsense sizes fall back to 1 instead of dividing by zero.
  EXPECT_FLOAT_EQ(Canvas::ComputeScaleFactor({0, 0}, ref, 0.0f), 1.0f);
}

// Expand fits the whole reference: a wide phone gets a taller-than-wide canvas of height 720,
// a 4:3 tablet a canvas of width 1280.
TEST(CanvasScaler, ExpandKeepsTheWholeReferenceOnScreen) {
  const Vector2 ref{1280, 720};
  EXPECT_FLOAT_EQ(Canvas::ComputeExpandScaleFactor({1280, 592}, ref), 592.0f / 720.0f);
  EXPECT_FLOAT_EQ(Canvas::ComputeExpandScaleFactor({1024, 768}, ref), 0.8f);
  EXPECT_FLOAT_EQ(Canvas::ComputeExpandScaleFactor({1920, 1080}, ref), 1.5f);
  EXPECT_FLOAT_EQ(Canvas::ComputeExpandScaleFactor({0, 592}, ref), 1.0f);
}

TEST_F(UITest, NestedRectsUseTheParentRectangle) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeUI("Panel", canvas);
  RT(panel)->Place(kMid, {400, 200});
  GameObject* left = MakeUI("Left", panel);
  RT(left)->SetAnchors({0, 0}, {0.5f, 1});
  RT(left)->SetSizeDelta({0, 0});
  Step();
  Rect r = RT(left)->screenRect();
  EXPECT_NEAR(r.x, 440, 0.01f);
  EXPECT_NEAR(r.y, 260, 0.01f);
  EXPECT_NEAR(r.width, 200, 0.01f);
  EXPECT_NEAR(r.height, 200, 0.01f);
  // Moving the parent carries the child.
  RT(panel)->SetAnchoredPosition({100, 0});
  EXPECT_NEAR(RT(left)->screenRect().x, 540, 0.01f);
}

TEST_F(UITest, PositionDividedByScaleFactorSurvivesAResolutionChange) {
  // What a saved control layout relies on: a stored (position / scale factor) placed again
  // (times the new scale factor) lands on the same spot relative to the screen.
  GameObject* canvas = MakeCanvas();
  GameObject* pedal = MakeUI("Gas", canvas);
  RT(pedal)->Place({0, 0}, {80, 80}, {0, 0}, Vector2(0.5f, 0.5f));
  Step();
  Canvas* c = canvas->GetComponent<Canvas>();
  RT(pedal)->SetPosition({300, 200, 0});
  Vector3 saved = RT(pedal)->position() / c->scaleFactor();
  EXPECT_NEAR(RT(pedal)->anchoredPosition().x, 300, 0.01f);

  Screen::SetResolution(2560, 1440, false);
  Step();
  EXPECT_FLOAT_EQ(c->scaleFactor(), 2.0f);
  // The anchored position is kept across the resize, so the pedal scales with the screen.
  EXPECT_NEAR(RT(pedal)->position().x, 600, 0.01f);
  RT(pedal)->SetPosition(saved * c->scaleFactor());
  EXPECT_NEAR(RT(pedal)->position().x, 600, 0.01f);
  EXPECT_NEAR(RT(pedal)->position().y, 400, 0.01f);
  EXPECT_NEAR(RT(pedal)->anchoredPosition().y, 200, 0.01f);
}

TEST_F(UITest, OffsetsAndSizeHelpersAgree) {
  GameObject* canvas = MakeCanvas();
  GameObject* go = MakeUI("Bar", canvas);
  RectTransform* rt = RT(go);
  rt->Stretch();
  rt->SetOffsetMin({20, 30});
  rt->SetOffsetMax({-40, -50});
  Step();
  Rect r = rt->screenRect();
  EXPECT_NEAR(r.x, 20, 0.01f);
  EXPECT_NEAR(r.y, 30, 0.01f);
  EXPECT_NEAR(r.xMax(), 1240, 0.01f);
  EXPECT_NEAR(r.yMax(), 670, 0.01f);
  rt->SetSizeWithCurrentAnchors(0, 640);
  EXPECT_NEAR(rt->rect().width, 640, 0.01f);
}

// A race turns its HUD needle every frame; the on-screen controls' canvas beside it must not be
// laid out again with it, but still is when something in its own tree changes.
TEST_F(UITest, OnlyTheCanvasesWhoseTreesChangedAreLaidOutAgain) {
  GameObject* hud = MakeCanvas("HUD", 10);
  GameObject* needle = MakeUI("Needle", hud);
  RT(needle)->Place(kMid, {4, 80});
  GameObject* controls = MakeCanvas("Controls", 12);
  GameObject* left = MakeUI("Left", controls);
  RT(left)->Place({0, 0}, {200, 200}, {100, 100});
  GameObject* right = MakeUI("Right", controls);
  RT(right)->Place({1, 0}, {200, 200}, {-100, 100});
  GameObject* pedal = MakeUI("Pedal", left);
  RT(pedal)->Place(kMid, {50, 50});
  Step();
  Canvas* a = hud->GetComponent<Canvas>();
  Canvas* b = controls->GetComponent<Canvas>();
  const std::uint64_t aBefore = a->layoutCount(), bBefore = b->layoutCount();
  for (int i = 0; i < 10; ++i) {
    needle->transform()->SetLocalEulerAngles({0, 0, 10.0f * i});
    Step();
  }
  EXPECT_EQ(a->layoutCount(), aBefore + 10) << "the turning needle's canvas, on each frame it turned";
  EXPECT_EQ(b->layoutCount(), bBefore) << "the canvas beside it stands still";

  // A new parent is what no setter lays out: the pass must still see it in its canvas, and
  // leave nothing for a full layout to change.
  auto laidOutInFull = [&] {
    const Vector3 before = RT(pedal)->position();
    UIModule::Get()->LayoutAll();
    return Vec3::Distance(RT(pedal)->position(), before) < 0.01f;
  };
  pedal->transform()->SetParent(right->transform(), false);
  Step();
  EXPECT_EQ(b->layoutCount(), bBefore + 1);
  EXPECT_GT(RT(pedal)->screenRect().center().x, 640) << "it went over to the right";
  EXPECT_TRUE(laidOutInFull());
  Screen::SetResolution(1920, 1080, false);
  Step();
  EXPECT_GE(b->layoutCount(), bBefore + 3) << "a new screen size lays out every canvas";
  EXPECT_TRUE(laidOutInFull());
}

}  // namespace
