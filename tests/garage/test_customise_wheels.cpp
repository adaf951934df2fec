/*
 * Works the wheel shop: pressing a wheel's button mounts it as a preview after a short pause, Buy
 * charges and stores it, and Back remounts the bought one. Open builds the panel and picks up the
 * shop instance that the other helpers depend on. Wheels are named by Id in the tests but stored
 * by their position in the garage's list, and WheelNumber translates between the two.
 */
#include <gtest/gtest.h>

#include "customise_fixture.h"
#include "garage/ui_pnl_new_car.h"
#include "garage/wheel_buttons.h"

using namespace platform;
using slipangle_test::CustomiseTest;

namespace {

class WheelShopTest : public CustomiseTest {
 protected:
  void Open(int money) {
    Showroom(money);
    ASSERT_NE(car, nullptr);
    Panel("Wheel_Selection_Menu", [](Transform* p, GameObject* m) { content::garage::BuildWheelPanel(p, m); });
    shop = Wheel_Buttons::Instance;
    ASSERT_NE(shop, nullptr);
    // Makes sure the shared instance belongs to the panel just built and not to some other object.
    ASSERT_EQ(shop->gameObject(), panel);
  }
  // The wheel number of the wheel called `id` in the garage's list.
  int WheelNumber(const std::string& id) const {
    for (std::size_t i = 0; i < gm->WheelsList.size(); ++i)
      if (gm->WheelsList[i].Id == id) return static_cast<int>(i);
    return -1;
  }
  // Presses wheel `id`'s button and waits for the shop's pause.
  void Try(const std::string& id) {
    ASSERT_TRUE(Press("Wheel_List/Wheel_" + id)) << id << " has a button";
    Step();
    // The wheel must not be the one already on trial: trying "Mesh" twice in a row would fail
    // here, as its number is already set.
    EXPECT_NE(car->Shopping_Wheel_ID, WheelNumber(id)) << "the try waits for the button's press to show";
    StepSeconds(0.35);
  }
  bool BuyShown() const { return Widget("Buy_Wheels")->activeSelf(); }

  Wheel_Buttons* shop = nullptr;
};

TEST_F(WheelShopTest, TheOwnWheelHidesTheBuyButtonAndBlanksThePrice) {
  Open(50000);
  const std::string own = gm->WheelsList[static_cast<std::size_t>(car->Wheel_ID)].Id;
  EXPECT_FALSE(BuyShown());
  // The blank price is a single space, not an empty text.
  EXPECT_EQ(TextOf("Wheel_Price"), " ");
  EXPECT_FALSE(Widget("Wheel_List/BtnPref")->activeSelf()) << "the template hides";

  Try("Mesh");
  EXPECT_EQ(car->Shopping_Wheel_ID, WheelNumber("Mesh"));
  EXPECT_NE(MountedWheel().find("Mesh"), std::string::npos) << MountedWheel();
  EXPECT_TRUE(BuyShown());
  EXPECT_EQ(TextOf("Wheel_Price"),
            std::to_string(gm->WheelsList[static_cast<std::size_t>(WheelNumber("Mesh"))].Price) + " Cr.");

  // Trying the car's own wheel again counts as nothing to buy, so the button and the price go back
  // to their first state.
  Try(own);
  EXPECT_FALSE(BuyShown());
  EXPECT_EQ(TextOf("Wheel_Price"), " ");
}

TEST_F(WheelShopTest, BuyingAtExactlyThePriceAndOneCreditShort) {
  const int price = 1500;  // the mesh wheel's price in the content
  Open(price - 1);
  ASSERT_EQ(gm->WheelsList[static_cast<std::size_t>(WheelNumber("Mesh"))].Price, price);
  Try("Mesh");
  ASSERT_TRUE(Press("Buy_Wheels"));
  EXPECT_TRUE(ShopOpened());
  EXPECT_EQ(gm->Player_Money(), price - 1);
  EXPECT_FALSE(MyPlayerPrefs::HasKey(ProgressKeys::CarWheel(0)));
  // Unlike the paint shop, a refused purchase does not undo the preview.
  EXPECT_NE(MountedWheel().find("Mesh"), std::string::npos) << "the try stays on until the player leaves";

  gm->set_Player_Money(price);
  StepSeconds(3);  // the count-up and the flash are over
  // No new try is needed, because the mesh wheel is still on trial from the refused purchase.
  ASSERT_TRUE(Press("Buy_Wheels"));
  EXPECT_FALSE(ShopOpened());
  EXPECT_EQ(gm->Player_Money(), 0);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, -1), 0);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarWheel(0), -1), WheelNumber("Mesh"));
  EXPECT_EQ(car->Wheel_ID, WheelNumber("Mesh"));
  // A second press does not charge for the wheel the car now has.
  gm->set_Player_Money(price);
  // The balance would cover the price again, so only the wheel already being owned can stop the
  // charge.
  ASSERT_TRUE(Press("Buy_Wheels"));
  EXPECT_EQ(gm->Player_Money(), price);
}

TEST_F(WheelShopTest, LeavingPutsTheBoughtWheelBack) {
  Open(50000);
  const std::string own = MountedWheel();
  Try("Turbine");
  ASSERT_NE(MountedWheel(), own);
  ASSERT_TRUE(Press("Back"));
  // Searched for as a part of the name, since a mounted copy's name holds more than the Id.
  EXPECT_NE(MountedWheel().find(gm->WheelsList[static_cast<std::size_t>(car->Wheel_ID)].Id), std::string::npos);
  EXPECT_EQ(car->Shopping_Wheel_ID, car->Wheel_ID);
  EXPECT_EQ(gm->Player_Money(), 50000);
  EXPECT_EQ(menu->toMainMenu, 1);
  EXPECT_TRUE(Widget("Back")->GetComponent<Button>()->isBackButton);
}

TEST_F(WheelShopTest, AHiddenWheelHasNoButtonUntilItIsWon) {
  Open(50000);
  const int secret = WheelNumber("Secret_Neon");
  ASSERT_GE(secret, 0);
  ASSERT_TRUE(gm->WheelsList[static_cast<std::size_t>(secret)].GetHide());
  EXPECT_EQ(Widget("Wheel_List/Wheel_Secret_Neon"), nullptr);
  // Compares both ways: each visible wheel has a button and no hidden one does.
  for (const Wheel& w : gm->WheelsList) EXPECT_EQ(Widget("Wheel_List/Wheel_" + w.Id) != nullptr, !w.GetHide()) << w.Id;
  // Every button shows its wheel's picture.
  Transform* pic = Widget("Wheel_List/Wheel_Mesh")->transform()->Find("Pic");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->gameObject()->GetComponent<Image>()->sprite.get(),
            gm->WheelsList[static_cast<std::size_t>(WheelNumber("Mesh"))].ShopPic.get());

  // Won in a race (as the results screen marks it): the next visit shows it with its red dot.
  gm->WheelsList[static_cast<std::size_t>(secret)].SetHide(false);
  MyPlayerPrefs::SetInt(ProgressKeys::WheelShowState(secret), 1);
  // Switching the panel off and on stands for the next visit; the newly visible wheel gets its
  // button when the panel is shown again.
  panel->SetActive(false);
  Step();
  panel->SetActive(true);
  Step();
  GameObject* button = Widget("Wheel_List/Wheel_Secret_Neon");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Widget("Wheel_List/Wheel_Mesh") != nullptr, true) << "the other buttons stay";
  GameObject* dot = button->GetComponent<UI_Pnl_NewCar>()->ActivateObj.get();
  ASSERT_NE(dot, nullptr);
  EXPECT_TRUE(dot->activeSelf());
  Try("Secret_Neon");
  // The dot goes out through the try itself, without another visit.
  EXPECT_FALSE(dot->activeSelf()) << "looked at";
  EXPECT_EQ(car->Shopping_Wheel_ID, secret);
}

}  // namespace
