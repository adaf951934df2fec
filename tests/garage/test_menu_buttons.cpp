// The car-information panel and the garage's own buttons, through the real garage scene and
// its car catalogue.
#include <gtest/gtest.h>

#include "garage/menu_buttons.h"
#include "garage/menu_manager.h"
#include "garage_fixture.h"
#include "platform/application.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle_settings.h"
#include "race/race_catalogue.h"

using namespace platform;
using slipangle_test::GarageTest;

namespace {

// Shared steps for the panel tests. A test that needs a balance, an owned car or a control scheme
// writes it to the preferences first and then calls OpenCarSelection, which loads the scene.
class MenuButtonsTest : public GarageTest {
 protected:
  // Goes through Menu_Manager rather than switching the panel on by hand, then steps once more so
  // that the panel has had a frame.
  Menu_Buttons* OpenCarSelection() {
    SceneManager::LoadScene("main_menu");
    Step(3);
    Menu_Manager::Instance->To_Car_Selection_Menu();
    Step();
    return Menu_Buttons::Instance;
  }
  // Browses to car `id` the way the arrows do, and waits for it to stand in the showroom.
  CarManager* Browse(int id) {
    Menu_Buttons::Instance->Show_Car(id);
    // Show_Car takes effect after kShowCarDelay; the extra tenth of a second puts the read past
    // the swap.
    StepSeconds(Menu_Buttons::kShowCarDelay + 0.1);
    GameObject* car = GameManager::Instance->Current_Shown_Car.get();
    return car ? car->GetComponent<CarManager>() : nullptr;
  }
  // An unset reference gives a placeholder text, so a missing label shows up as a mismatch in the
  // failure message instead of a null dereference.
  static std::string TextOf(const Ref<Text>& t) { return t.get() ? t->text : "<none>"; }
  static bool Shown(const Ref<GameObject>& go) { return go.get() && go->activeSelf(); }
};

TEST_F(MenuButtonsTest, TheCarPanelShowsTheCarsFiguresAndWhetherItIsOwnedOrForSale) {
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, 50000);
  Menu_Buttons* mb = OpenCarSelection();
  ASSERT_NE(mb, nullptr);
  // Car 0 is owned from the start.
  EXPECT_EQ(TextOf(mb->Car_Cost), "Owned");
  EXPECT_TRUE(Shown(mb->Select_Car_B));
  EXPECT_FALSE(Shown(mb->Buy_Car_B));
  EXPECT_FALSE(mb->Car_Cost2->gameObject()->activeSelf());

  // Car 1, for sale: a Japanese naturally aspirated front-engined rear-drive car.
  CarManager* car = Browse(1);
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(car->Car_ID, 1);
  EXPECT_EQ(TextOf(mb->Car_Multiplier_Text), "Multiplier   X  1.1");
  EXPECT_EQ(TextOf(mb->Car_Era), "Era: 0");
  EXPECT_EQ(TextOf(mb->Aspiration), "Aspiration: NA");
  EXPECT_EQ(TextOf(mb->Type), "Type: 前置后驱");
  EXPECT_EQ(TextOf(mb->Car_Cost), "Price: 9000 Cr.");
  EXPECT_EQ(TextOf(mb->Car_Cost2), "9000 Cr.");
  EXPECT_TRUE(mb->Car_Cost2->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(mb->Buy_Car_B));
  EXPECT_FALSE(Shown(mb->Select_Car_B));
  EXPECT_EQ(mb->Car_Origin_Image->sprite.get(), mb->Car_Origin_Image_JAP.get());
  EXPECT_EQ(GameObject::Find("Canvas/Car_Selection_Menu/Car_Info/Car_Selection_Name")->GetComponent<Text>()->text,
            car->CarName);

  // Bought through its button: owned, selected, paid for.
  mb->Buy_Car_Button();
  EXPECT_EQ(GameManager::Instance->Player_Money(), 50000 - 9000);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, -1), 1);
  EXPECT_EQ(TextOf(mb->Car_Cost), "Owned");
  EXPECT_TRUE(Shown(mb->Select_Car_B));
}

TEST_F(MenuButtonsTest, LabelsOfEveryAspirationAndDriveType) {
  const char* aspirations[] = {"任意", "NA", "涡轮", "双涡轮", "增压"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Menu_Buttons::AspirationLabel(i), aspirations[i]);
  const char* types[] = {"任意", "前置后驱", "四驱", "混驱", "后驱", "四座四驱"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Menu_Buttons::TypeLabel(i), types[i]);
  // One past the last aspiration and one below the first type: out of range gives an empty label.
  EXPECT_EQ(Menu_Buttons::AspirationLabel(5), "");
  EXPECT_EQ(Menu_Buttons::TypeLabel(-1), "");
}

TEST_F(MenuButtonsTest, AnyOriginKeepsTheFlagAndAnUnknownOneChangesNothing) {
  Menu_Buttons* mb = OpenCarSelection();
  CarManager* car = Browse(2);  // German
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(mb->Car_Origin_Image->sprite.get(), mb->Car_Origin_Image_GER.get());
  // The multiplier changes together with the origin to serve as a marker: its text tells whether
  // UpdateCarInfo went on past the origin. Any leaves the flag alone and goes on, so 3 appears;
  // the value 9 ends the update before the multiplier is written, so the label stays at 3 although
  // the car now holds 4.
  car->Car_Origin = CarOrigin::Any;
  car->Score_Multiplier = 3;
  mb->UpdateCarInfo();
  EXPECT_EQ(mb->Car_Origin_Image->sprite.get(), mb->Car_Origin_Image_GER.get()) << "the flag before stays";
  EXPECT_EQ(TextOf(mb->Car_Multiplier_Text), "Multiplier   X  3") << "the rest is brought up to date";
  car->Car_Origin = static_cast<CarOrigin>(9);
  car->Score_Multiplier = 4;
  mb->UpdateCarInfo();
  EXPECT_EQ(TextOf(mb->Car_Multiplier_Text), "Multiplier   X  3") << "an unknown origin ends the update";
}

// Premium (7) and prize (5) cars keep the buttons of the car before them, and those buttons
// neither sell nor hand them out.
TEST_F(MenuButtonsTest, PremiumAndPrizeCarsKeepTheButtonsAndCannotBeHadThroughThem) {
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, 200000);
  Menu_Buttons* mb = OpenCarSelection();
  // Both starting points are needed: after car 0 Select is up and Buy is hidden, after car 1 the
  // other way round. Keeping the buttons thus has to hold for either state, not just for one that
  // happens to match.
  for (int before : {0, 1}) {  // owned, for sale
    for (int id : {7, 5}) {
      SCOPED_TRACE("car " + std::to_string(id) + " after car " + std::to_string(before));
      ASSERT_NE(Browse(before), nullptr);
      const bool buy = Shown(mb->Buy_Car_B), select = Shown(mb->Select_Car_B);
      const std::string cost = TextOf(mb->Car_Cost);
      CarManager* car = Browse(id);
      ASSERT_NE(car, nullptr);
      ASSERT_EQ(car->Owned_State, id == 7 ? 2 : 3);
      EXPECT_EQ(Shown(mb->Buy_Car_B), buy);
      EXPECT_EQ(Shown(mb->Select_Car_B), select);
      EXPECT_EQ(TextOf(mb->Car_Cost), cost);
      Step();
      EXPECT_TRUE(GameObject::Find("Canvas/Car_Selection_Menu/Car_Info/Car_Locked")) << "the lock says why";
      // Both handlers are called directly, whichever button is visible; the balance, the car's
      // owned key and the selection must come through untouched. A missing key reads as 0 here.
      mb->Buy_Car_Button();
      mb->Select_Car_Button();
      EXPECT_EQ(GameManager::Instance->Player_Money(), 200000);
      EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(id), 0), 0);
      EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, 0), 0);
    }
  }
}

TEST_F(MenuButtonsTest, BrowsingWrapsRoundTheCatalogueAndLeavingPutsTheSelectedCarBack) {
  Menu_Buttons* mb = OpenCarSelection();
  EXPECT_EQ(mb->NeighbourCar(-1), 15) << "before the first car comes the last";
  EXPECT_EQ(mb->NeighbourCar(+1), 1);
  ASSERT_NE(Browse(15), nullptr);
  EXPECT_EQ(mb->NeighbourCar(+1), 0);
  // From 15 the search steps down over 14, 13, 12 and 11, which have no car, and stops at 10.
  EXPECT_EQ(mb->NeighbourCar(-1), 10) << "numbers without a car are skipped";
  // The back button: the selected car returns, the browse is forgotten.
  mb->Show_Car(4);
  // The request for car 4 is still waiting out its delay when Back is pressed; it must not bring
  // that car in afterwards.
  GameObject::Find("Canvas/Car_Selection_Menu/Back")->GetComponent<Button>()->onClick.Invoke();
  StepSeconds(1);
  GameObject* car = GameManager::Instance->Current_Shown_Car.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->GetComponent<CarManager>()->Car_ID, 0);
  EXPECT_TRUE(Menu_Manager::Instance->New_Menu->activeSelf());
}

TEST_F(MenuButtonsTest, ControlSchemesAreStoredAndTheStoredOneIsAppliedAtStart) {
  MyPlayerPrefs::SetInt(ProgressKeys::ControlType, 3);
  Menu_Buttons* mb = OpenCarSelection();
  EXPECT_EQ(mb->Control_Type, 3);
  EXPECT_TRUE(VehicleSettings::useWheelSteering);
  struct Case {
    const char* button;
    int type;
    bool tilt, wheel;
  } cases[] = {{"Controls_UI", 1, false, false}, {"Controls_Accelerometer", 2, true, false},
               {"Controls_Wheel", 3, false, true}};
  Menu_Manager::Instance->To_Options_Screen();
  // Each scheme sets its own flag and clears the other: the table goes from 1, with both off, to
  // tilt and then to wheel, so the last press has to turn tilt off again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    GameObject* b = GameObject::Find(std::string("Canvas/Options_Menu/Options_Box/") + c.button);
    ASSERT_NE(b, nullptr);
    b->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::ControlType, 0), c.type);
    EXPECT_EQ(GameManager::Instance->Control_Type, c.type);
    EXPECT_EQ(VehicleSettings::useTiltSteering, c.tilt);
    EXPECT_EQ(VehicleSettings::useWheelSteering, c.wheel);
  }
}

TEST_F(MenuButtonsTest, LinksOpenOnlyWebAddresses) {
  std::vector<std::string> opened;
  // The handler holds a reference to the local list; registering it under this gives RemoveAll the
  // key to take it off again at the end.
  Application::urlOpened().Add(this, [&](const std::string& url) { opened.push_back(url); });
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {{"https://slipangle.example/games", true}, {"http://vk.com/x", true}, {"", false},
               {"javascript:alert(1)", false}, {"file:///etc/passwd", false}, {"ftp://x.example", false},
               {"https://x.example/a b", false}, {"HTTPS://upper.example", false}};
  // OpenLink returns whether the address was accepted. The table turns down other schemes, an
  // empty text, a space inside the address and a scheme in capitals.
  for (const Case& c : cases) EXPECT_EQ(Menu_Buttons::OpenLink(c.url), c.opens) << c.url;
  EXPECT_EQ(opened, (std::vector<std::string>{"https://slipangle.example/games", "http://vk.com/x"}));
  // The scene's buttons open the addresses of content/garage/links.json.
  opened.clear();
  OpenCarSelection();
  Menu_Manager::Instance->To_Options_Screen();
  GameObject::Find("Canvas/Options_Menu/Options_Box/YouTube_Button")->GetComponent<Button>()->onClick.Invoke();
  ASSERT_EQ(opened.size(), 1u);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
  Application::urlOpened().RemoveAll(this);
}

TEST_F(MenuButtonsTest, ATrackButtonStartsPracticeOnItsTrack) {
  OpenCarSelection();
  Menu_Manager::Instance->To_Challenge_Screen();
  EXPECT_EQ(Menu_Manager::Instance->Menu_ID, 5);
  Menu_Buttons::Instance->Load_Track("No_Such_Track");  // refused: nothing loads
  Step(10);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
  // A refused track leaves the listener on, while an accepted one turns it off as soon as the
  // button is pressed.
  EXPECT_TRUE(GameManager::Instance->ListenerEnabled());
  // Track 2 is the harbour; the button under its blocker starts it.
  Menu_Manager::Instance->To_Track_Section();
  GameObject* b = GameObject::Find("Canvas/Track_Section_Menu/Tracks/Track_2_Cell/Track_2");
  ASSERT_NE(b, nullptr);
  b->GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(GameManager::Instance->ListenerEnabled());
  EXPECT_FALSE(RaceEnvironment::isRace);
  EXPECT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "Track_Harbour"; }, 600));
}

TEST_F(MenuButtonsTest, SecretCarsShowOnceWon) {
  // Car 5 alone is marked as won before the scene loads, so its entry shows and the other stays
  // hidden. SecretCars and SecretCarIds run in parallel, the id being printed on failure.
  MyPlayerPrefs::SetInt(ProgressKeys::CarOwnedState(5), 1);
  Menu_Buttons* mb = OpenCarSelection();
  ASSERT_EQ(mb->SecretCars.size(), 2u);
  EXPECT_TRUE(Shown(mb->SecretCars[0])) << mb->SecretCarIds[0];
  EXPECT_FALSE(Shown(mb->SecretCars[1])) << mb->SecretCarIds[1];
}

}  // namespace
