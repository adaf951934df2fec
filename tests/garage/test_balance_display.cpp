/*
 * Checks how the garage shows money and marks what is new: the balance text and its animated
 * overlay, the red and green dots on car buttons, and the notice for a won item. A change of
 * balance or a flash hides the normal text, shows the overlay and adds to display->running(); when
 * that count is back to zero, the normal text returns. The dots follow stored preferences and the
 * shared CarFilter values, which a marker reads again on Refresh. Apart from the plain text check,
 * the tests build their objects on the garage fixture and then step the engine, since start-up and
 * animation happen in those steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/garage/garage_templates.h"
#include "garage/new_item_show.h"
#include "garage/ui_pnl_new_car.h"
#include "garage_fixture.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"
#include "race/race_catalogue.h"

using namespace platform;
using slipangle_test::GarageTest;

namespace {

// The three gaps between the groups are kept even when the groups before them are empty, while
// unused digit places give nothing. So 7 has three spaces before it and 1 000 has two. A minus
// sign stands directly before the first digit, and the largest int fills all ten places.
TEST(BalanceText, TenDigitPlacesInGroupsOfThree) {
  const struct {
    int credits;
    const char* text;
  } cases[] = {
      {1234567, " 1 234 567 Cr."},       {0, "   0 Cr."},
      {7, "   7 Cr."},                   {999, "   999 Cr."},
      {1000, "  1 000 Cr."},             {20000, "  20 000 Cr."},
      {2147483647, "2 147 483 647 Cr."}, {-1500, "  -1 500 Cr."},
  };
  for (const auto& c : cases) EXPECT_EQ(BalanceAdd::MoneyText(c.credits), c.text) << c.credits;
}

class BalanceTest : public GarageTest {
 protected:
  // Steps until every animation is over, the overlay standing in for the normal text meanwhile.
  void RunOut(BalanceAdd* display) {
    // The cap of 600 steps ends the loop if an animation never finishes; callers check running()
    // afterwards to tell the two endings apart.
    for (int i = 0; i < 600 && display->running() > 0; ++i) {
      EXPECT_FALSE(display->PlayerMoneyText->gameObject()->activeSelf());
      Step();
    }
  }
};

TEST_F(BalanceTest, SpendingCountsDownEarningCountsUpAndTheTextSwellsAndShrinksBack) {
  BalanceAdd* display = BalanceDisplay();
  // Stored before the garage manager is created, because its start-up puts the stored balance into
  // the normal text.
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, 5000);
  GameManager* gm = Garage();
  const int baseFont = display->Txt->fontSize;
  EXPECT_FALSE(display->gameObject()->activeSelf()) << "hidden until the balance changes";
  EXPECT_EQ(display->PlayerMoneyText->text, "  5 000 Cr.");

  // The first round counts down from 5000 to 1200, the second up from 1200 to 9800, on the same
  // display, so anything left over from the first would show in the second.
  for (const int target : {1200, 9800}) {
    const int from = gm->Player_Money();
    gm->set_Player_Money(target);
    int largest = 0;
    std::vector<long long> amounts;
    for (int i = 0; i < 600 && display->running() > 0; ++i) {
      largest = std::max(largest, display->Txt->fontSize);
      std::string digits;
      // Keeps only the digits, so the gaps and the unit drop out and "  5 000 Cr." is read as
      // 5000.
      for (char ch : display->Txt->text)
        if (ch >= '0' && ch <= '9') digits += ch;
      amounts.push_back(std::stoll(digits));
      StepSeconds(1.0 / 60);
    }
    ASSERT_EQ(display->running(), 0) << "the animation ends";
    EXPECT_EQ(largest, display->MaxFont);
    EXPECT_EQ(display->Txt->fontSize, baseFont);
    // The first sample is taken before any step, so the overlay must show the old balance from the
    // moment the new one is set.
    EXPECT_EQ(amounts.front(), from);
    EXPECT_EQ(amounts.back(), target) << "the last frame shows the new balance exactly";
    // Neighbouring samples may be equal, but none may move away from the target, in either
    // direction.
    for (std::size_t i = 1; i < amounts.size(); ++i) {
      if (target < from) EXPECT_LE(amounts[i], amounts[i - 1]);
      else EXPECT_GE(amounts[i], amounts[i - 1]);
    }
    EXPECT_FALSE(display->gameObject()->activeSelf());
    EXPECT_TRUE(display->PlayerMoneyText->gameObject()->activeSelf());
    EXPECT_EQ(display->PlayerMoneyText->text, BalanceAdd::MoneyText(target));
  }
}

TEST_F(BalanceTest, TheLastOfTwoOverlappingAnimationsRestoresTheNormalText) {
  BalanceAdd* display = BalanceDisplay();
  GameManager* gm = Garage();
  const int baseFont = display->Txt->fontSize;
  gm->set_Player_Money(100);
  // Leaves the count partly done, with the text already changed, so that the flash starts on top
  // of it.
  Step(5);
  gm->OpenShop();  // a red flash while the count runs
  EXPECT_EQ(display->running(), 2);
  RunOut(display);
  EXPECT_EQ(display->running(), 0);
  // If the second animation took the size it found as the normal one, it would put the swollen
  // size back at its end.
  EXPECT_EQ(display->Txt->fontSize, baseFont) << "the swollen size of the first animation is not kept";
  EXPECT_NE(display->Txt->color, Color(1, 0, 0, 1));
  EXPECT_TRUE(display->PlayerMoneyText->gameObject()->activeSelf());
}

TEST_F(BalanceTest, TheFlashWaitsOnGameTimeAndADisplayHiddenMidwayComesBackClean) {
  BalanceAdd* display = BalanceDisplay();
  Garage();
  const int baseFont = display->Txt->fontSize;
  display->Blink(0.5f);
  StepSeconds(0.1);
  EXPECT_EQ(display->Txt->color, Color(1, 0, 0, 1));
  Time::set_timeScale(0);  // paused: the flash holds
  // Two seconds of stepping are four times the length of the flash, yet it is still running, so
  // the flash must be measured in scaled time.
  StepSeconds(2);
  EXPECT_EQ(display->running(), 1);
  Time::set_timeScale(1);
  RunOut(display);
  EXPECT_EQ(display->running(), 0);

  display->Blink(0.5f);
  StepSeconds(0.1);
  display->gameObject()->SetActive(false);  // the garage closed the panel mid-flash
  // No step lies between hiding and these checks, so the clean-up has to happen as the object is
  // switched off and cannot wait for the animation's last frame.
  EXPECT_EQ(display->running(), 0);
  EXPECT_EQ(display->Txt->fontSize, baseFont);
  EXPECT_NE(display->Txt->color, Color(1, 0, 0, 1));
  EXPECT_TRUE(display->PlayerMoneyText->gameObject()->activeSelf());
}

// A car button with its marker, as the garage lays them out.
UI_Pnl_NewCar* CarButton(int car, bool filter) {
  GameObject* canvas = content::ui::MakeCanvas("Buttons", nullptr);
  GameObject* go = content::ui::UIObject("Car_" + std::to_string(car), canvas->transform());
  content::ui::RectOf(go)->Place({0.5f, 0.5f}, {200, 60});
  go->AddComponent<Image>();
  go->AddComponent<Button>();
  auto* marker = go->AddComponent<UI_Pnl_NewCar>();
  // Id and FilterCar are filled in after the component is added, so callers step once before they
  // look at the dots.
  marker->Id = "Car_ID_" + std::to_string(car);
  marker->FilterCar = filter;
  return marker;
}

TEST_F(GarageTest, ANewCarKeepsItsRedDotUntilItsButtonIsClickedAcrossRestarts) {
  MyPlayerPrefs::SetInt(ProgressKeys::CarShowState(6), 1);
  UI_Pnl_NewCar* marker = CarButton(6, false);
  Step();
  ASSERT_TRUE(marker->ActivateObj);
  EXPECT_TRUE(marker->ActivateObj->activeSelf());
  EXPECT_FALSE(marker->FilterObj) << "no green dot on a button outside the filter";
  marker->GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(marker->ActivateObj->activeSelf());

  // The first marker does not survive the restart and must not be touched again; only the stored
  // preferences carry over, and the content has to be registered anew.
  RestartEngine();
  content::RegisterContent();
  UI_Pnl_NewCar* again = CarButton(6, false);
  Step();
  EXPECT_FALSE(again->ActivateObj->activeSelf()) << "a looked-at car stays unmarked";
}

TEST_F(GarageTest, TheGreenDotMarksOnlyCarsPassingEveryFilter) {
  // The defaults restrict nothing: Any for the three kinds, -1 for the era and an empty id list.
  // Filters that are set must all pass, so era 2 with 4WD leaves only cars 6 and 15.
  struct Case {
    const char* name;
    CarOrigin origin = CarOrigin::Any;
    Aspiration aspiration = Aspiration::Any;
    CarType type = CarType::Any;
    int era = -1;
    std::vector<int> ids;
    bool use = true;
    std::vector<int> green;  // of cars 0, 2, 6, 7, 15
  };
  const Case cases[] = {
      {"no filter in use", CarOrigin::Japan, Aspiration::Any, CarType::Any, -1, {}, false, {}},
      {"Japanese", CarOrigin::Japan, Aspiration::Any, CarType::Any, -1, {}, true, {0, 6, 15}},
      {"era 2, 4WD", CarOrigin::Any, Aspiration::Any, CarType::_4WD, 2, {}, true, {6, 15}},
      {"twin turbo from Germany", CarOrigin::Germany, Aspiration::Twin_Turbo, CarType::Any, -1, {}, true, {7}},
      {"an id list", CarOrigin::Any, Aspiration::Any, CarType::Any, -1, {2, 15}, true, {2, 15}},
      {"everything open", CarOrigin::Any, Aspiration::Any, CarType::Any, -1, {}, true, {0, 2, 6, 7, 15}},
  };
  // Shares its order with markers, so index i means the same car in both.
  const int cars[] = {0, 2, 6, 7, 15};
  std::vector<UI_Pnl_NewCar*> markers;
  for (int car : cars) markers.push_back(CarButton(car, true));
  Step();
  for (const Case& c : cases) {
    // Cleared so that no value carries over between cases. The markers do carry over, so dots must
    // also go out: car 0 is green for "Japanese" and must be dark for "era 2, 4WD".
    CarFilter::Reset();
    CarFilter::OriginFilter = c.origin;
    CarFilter::AspirationFilter = c.aspiration;
    CarFilter::CarTypeFilter = c.type;
    CarFilter::CarEraFilter = c.era;
    CarFilter::CarIdFilters = c.ids;
    CarFilter::Use = c.use;
    for (std::size_t i = 0; i < markers.size(); ++i) {
      // The markers are asked to read the filter again here, as no step is taken after it changes.
      markers[i]->Refresh();
      ASSERT_TRUE(markers[i]->FilterObj);
      const bool expected = std::find(c.green.begin(), c.green.end(), cars[i]) != c.green.end();
      EXPECT_EQ(markers[i]->FilterObj->activeSelf(), expected) << c.name << ", car " << cars[i];
    }
  }
}

TEST_F(GarageTest, AWonCarsNoticeTappedDuringAPauseClosesOneSecondLater) {
  NewItemShow* notice = NewItemShow::ShowCar("ignored", nullptr);
  ASSERT_NE(notice, nullptr);
  // A Ref turns false once its object is destroyed, which a plain pointer would not show; the
  // notice itself must not be used after that.
  Ref<GameObject> root(notice->transform()->root()->gameObject());
  Step();
  Time::set_timeScale(0);
  // A tap on the picture in the middle of the screen, through the pointer like a finger.
  const Vector3 centre = notice->transform()->position();
  Input::InjectMousePosition({centre.x, centre.y});
  // Press and release get a step each, so the input is seen as down in one frame and up in the
  // next, which makes a click.
  Input::InjectMouseButton(0, true);
  Step();
  Input::InjectMouseButton(0, false);
  Step();
  EXPECT_TRUE(notice->closing());
  EXPECT_FALSE(notice->Pic->raycastTarget) << "a second tap does nothing";
  EXPECT_FALSE(notice->GetComponentInParent<Animator>()->GetBool("show"));
  // The two waits enclose the one second: the notice is still there after 0.9 and gone after 1.1.
  StepSeconds(0.9);
  EXPECT_TRUE(root) << "still fading out";
  StepSeconds(0.2);
  EXPECT_FALSE(root) << "gone on real time while the game is paused";
}

TEST_F(GarageTest, TheWheelNoticeComesFromItsOwnTemplate) {
  NewItemShow* notice = NewItemShow::ShowWheel("", nullptr);
  ASSERT_NE(notice, nullptr);
  // An instance is named after its template with "(Clone)" added, so the root's name shows which
  // template was used. An empty wheel id still gives a notice.
  EXPECT_EQ(notice->transform()->root()->gameObject()->name(), std::string(NewItemShow::kWheelTemplate) + "(Clone)");
}

}  // namespace
