/*
 * Works the paint panel through its own buttons: a swatch press previews a paint on the car, Buy
 * charges and stores it, and Back restores the bought one. Open must run first, since it builds
 * the panel and notes the bought paint that later checks compare with. Each outcome is read from
 * the car's colour, the balance, the price text and the preferences.
 */
#include <gtest/gtest.h>

#include "customise_fixture.h"
#include "garage/color_buttons.h"
#include "platform/audio/audio_source.h"

using namespace platform;
using slipangle_test::CustomiseTest;

namespace {

class PaintShopTest : public CustomiseTest {
 protected:
  // The paint panel on car 0 (bought paint: its default) with `money` credits.
  void Open(int money) {
    Showroom(money);
    ASSERT_NE(car, nullptr);
    categories = {};
    Panel("Paint_Selection_Menu",
          [&](Transform* p, GameObject* m) { categories = content::garage::BuildPaintPanel(p, m); });
    shop = panel->GetComponent<Color_Buttons>();
    ASSERT_NE(shop, nullptr);
    // Noted before any try, so tests can tell the car's own paint from a preview.
    bought = car->Paint_ID;
  }
  // Tries paint `n` through its swatch on its category page.
  void Try(int n) {
    // The bands are 0-17, 18-25, 26-41 and 42 upwards. PageOf must split at the same numbers:
    // paint 25 opens Tab_Chrome and is then looked up under Paint_Chrome.
    const char* tab = n < 18 ? "Tab_Usual" : n < 26 ? "Tab_Chrome" : n < 42 ? "Tab_Matte" : "Tab_Special";
    ASSERT_TRUE(Press(tab));
    GameObject* swatch =
        GameObject::Find("Garage_Canvas/Paint_Selection_Menu/" + PageOf(n) + "/Paint_" + std::to_string(n));
    ASSERT_NE(swatch, nullptr) << "paint " << n << " has a swatch on the page its tab shows";
    swatch->GetComponent<Button>()->onClick.Invoke();
    Step();
  }
  static std::string PageOf(int n) {
    return n < 18 ? "Paint_Usual" : n < 26 ? "Paint_Chrome" : n < 42 ? "Paint_Matte" : "Paint_Special";
  }
  // Counts the one-shot sounds on the shop's source. Finished ones drop out, so a test either
  // waits for silence or compares with an earlier count.
  int OneShots() const { return AudioModule::Get()->mixer().OneShotCount(shop->Menu_Source->id()); }

  content::garage::PaintCategories categories;
  Color_Buttons* shop = nullptr;
  int bought = 0;
};

TEST_F(PaintShopTest, EverySwatchShowsItsPaintAndTheTableItsPrice) {
  Open(50000);
  ASSERT_NE(categories.usual, nullptr);
  ASSERT_NE(categories.special, nullptr);
  EXPECT_TRUE(categories.usual->activeSelf());
  EXPECT_FALSE(categories.chrome->activeSelf()) << "one page at a time";
  EXPECT_EQ(TextOf("Paint_Price"), "0 Cr.") << "nothing tried yet";
  for (int n = 0; n < Color_Buttons::kPaintButtons; ++n) {
    GameObject* swatch = Widget(PageOf(n) + "/Paint_" + std::to_string(n));
    ASSERT_NE(swatch, nullptr) << n;
    EXPECT_EQ(swatch->GetComponent<Image>()->color, PaintColor(n).WithAlpha(1)) << n;
  }
  // The price bands at their edges, each through its own button; 17 then 18 changes the price.
  const struct {
    // Both sides of each price step are tried, so a limit shifted by one paint would show.
    int paint, price;
  } cases[] = {{0, 1000}, {17, 1000}, {18, 3000}, {25, 3000}, {26, 2500}, {41, 2500}, {42, 5000}, {61, 5000}};
  for (const auto& c : cases) {
    StepSeconds(0.2);  // the last select sound is over
    Try(c.paint);
    EXPECT_EQ(OneShots(), 1) << "the select sound for paint " << c.paint;
    EXPECT_EQ(TextOf("Paint_Price"), std::to_string(c.price) + " Cr.") << c.paint;
    EXPECT_EQ(car->Shopping_Paint_ID, c.paint);
    EXPECT_EQ(BodyColor(), PaintColor(c.paint)) << "paint " << c.paint << " is tried on the car";
  }
  EXPECT_EQ(gm->Player_Money(), 50000) << "trying is free";
}

TEST_F(PaintShopTest, BuyingWithExactlyThePriceLeavesNothingAndKeepsThePaint) {
  Open(3000);
  Try(18);
  // The select sound from the try may still be playing, so the buy sound is measured as a
  // difference.
  const int before = OneShots();
  ASSERT_TRUE(Press("Buy_Paint"));
  EXPECT_EQ(gm->Player_Money(), 0);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, -1), 0) << "saved";
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarPaint(0), -1), 18);
  EXPECT_EQ(car->Paint_ID, 18);
  EXPECT_EQ(BodyColor(), PaintColor(18));
  EXPECT_FALSE(ShopOpened());
  EXPECT_EQ(OneShots(), before + 1) << "the buy sound";

  // Bought paint stays when leaving, and the paint the car wears is not sold again.
  gm->set_Player_Money(5000);
  // The new balance of 5000 would cover the price of 3000, so an unchanged balance means a refusal
  // and not a lack of credit.
  ASSERT_TRUE(Press("Buy_Paint"));
  EXPECT_EQ(gm->Player_Money(), 5000);
  ASSERT_TRUE(Press("Back"));
  EXPECT_EQ(BodyColor(), PaintColor(18));
}

TEST_F(PaintShopTest, OneCreditShortOpensTheShopStoresNothingAndUndoesThePreview) {
  Open(2999);
  Try(20);
  ASSERT_EQ(BodyColor(), PaintColor(20));
  ASSERT_TRUE(Press("Buy_Paint"));
  EXPECT_TRUE(ShopOpened());
  EXPECT_EQ(gm->Player_Money(), 2999);
  // The key must be absent, not merely unchanged: a refused purchase writes nothing.
  EXPECT_FALSE(MyPlayerPrefs::HasKey(ProgressKeys::CarPaint(0)));
  EXPECT_EQ(car->Paint_ID, bought);
  EXPECT_EQ(BodyColor(), PaintColor(bought)) << "the car shows its own paint again";
}

TEST_F(PaintShopTest, LeavingWithoutBuyingPutsTheBoughtPaintBackForFree) {
  Open(50000);
  Try(5);
  // Two tries in a row, so leaving must return to the bought paint and not to the previous try, 5.
  Try(44);
  ASSERT_TRUE(Press("Back"));
  EXPECT_EQ(BodyColor(), PaintColor(bought));
  // The tried number goes back too. Left at 44, it would give the later Buy press something to
  // sell, and the balance covers it.
  EXPECT_EQ(car->Shopping_Paint_ID, bought);
  EXPECT_EQ(gm->Player_Money(), 50000);
  EXPECT_FALSE(MyPlayerPrefs::HasKey(ProgressKeys::CarPaint(0)));
  EXPECT_EQ(menu->toMainMenu, 1) << "the back button also returns to the main menu";
  EXPECT_TRUE(Widget("Back")->GetComponent<Button>()->isBackButton);
  // Back in the shop, Buy without trying anything buys nothing.
  ASSERT_TRUE(Press("Buy_Paint"));
  EXPECT_EQ(gm->Player_Money(), 50000);
}

}  // namespace
