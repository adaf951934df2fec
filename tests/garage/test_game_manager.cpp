/*
 * Follows the garage manager from start-up to the race: it loads money and control scheme, spawns
 * cars, lets the player browse, select and buy, and opens the shop. Preferences, vehicle settings
 * and application values are shared global state, so tests set them before Garage or call Init
 * again to have them read. The shown car and the selected car are separate references: browsing
 * changes the shown one, and selecting or buying makes both the same object. The last test covers
 * an older shop component with its own buttons.
 */
#include <gtest/gtest.h>

#include "garage/older_components.h"
#include "garage_fixture.h"
#include "platform/application.h"
#include "platform/net/reachability.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"
#include "race/car_spawn.h"

using namespace platform;
using slipangle_test::GarageTest;

namespace {

TEST_F(GarageTest, AFreshInstallationStartsWithTheDefaultMoneyButtonsAndCarZero) {
  GameManager* gm = Garage();
  EXPECT_EQ(gm->Player_Money(), gm->Default_Player_Money);
  // Scheme 1 is the on-screen buttons, which is why tilt and wheel steering are both off.
  EXPECT_EQ(gm->Control_Type, 1);
  EXPECT_FALSE(VehicleSettings::useTiltSteering);
  EXPECT_FALSE(VehicleSettings::useWheelSteering);
  gm->Main_Menu_1st_Car_Spawn();
  CarManager* car = ShownCar(gm);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->Car_ID, 0);
  EXPECT_EQ(car->Owned_State, 1) << "car 0 is owned from the start";
  EXPECT_EQ(gm->Current_Selected_Car.get(), gm->Current_Shown_Car.get());
}

TEST_F(GarageTest, TheStoredSelectionAndSchemeWinAndTheGarageCarOnlyIdles) {
  // All three values must be stored before Garage, which reads the money and the scheme while
  // starting.
  MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, 15);
  MyPlayerPrefs::SetInt(ProgressKeys::ControlType, 2);
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, 1234);
  GameManager* gm = Garage({2, 0, 3});
  EXPECT_EQ(gm->Player_Money(), 1234);
  EXPECT_EQ(gm->Control_Type, 2);
  EXPECT_TRUE(VehicleSettings::useTiltSteering);
  gm->Main_Menu_1st_Car_Spawn();
  CarManager* car = ShownCar(gm);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->Car_ID, 15);
  EXPECT_EQ(gm->Selected_Car_String, "QM_Cars/Car_ID_15");
  GameObject* go = car->gameObject();
  EXPECT_EQ(go->layer(), 8);
  EXPECT_EQ(go->tag(), "Player");
  // Compared by distance and not exactly, which leaves the car up to half a unit of play around
  // the garage point {2, 0, 3}.
  EXPECT_LT(glm::length(go->transform()->position() - Vector3(2, 0, 3)), 0.5f);
  auto* vc = go->GetComponent<VehicleController>();
  ASSERT_NE(vc, nullptr);
  // The garage car has its engine starting but cannot be driven; the race car further down must
  // keep control.
  EXPECT_FALSE(vc->canControl);
  EXPECT_TRUE(vc->engineStarting);
}

TEST_F(GarageTest, ControlSchemesSetTheSteeringAndAreStored) {
  GameManager* gm = Garage();
  // The order of the rows matters. Wheel has to clear the tilt flag set by the row before, and UI
  // has to clear the wheel flag; with UI first, both flags would already be off.
  struct Case {
    void (GameManager::*op)();
    bool tilt, wheel;
    int stored;
  } cases[] = {{&GameManager::Controls_Accelerometer, true, false, 2},
               {&GameManager::Controls_Wheel, false, true, 3},
               {&GameManager::Controls_UI, false, false, 1}};
  for (const Case& c : cases) {
    (gm->*c.op)();
    EXPECT_EQ(VehicleSettings::useTiltSteering, c.tilt) << c.stored;
    EXPECT_EQ(VehicleSettings::useWheelSteering, c.wheel) << c.stored;
    EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::ControlType, 0), c.stored);
  }
  // An unknown stored scheme changes nothing at start.
  VehicleSettings::useWheelSteering = true;
  MyPlayerPrefs::SetInt(ProgressKeys::ControlType, 7);
  // The wheel flag was switched on just before, so a start that reset the steering for the unknown
  // scheme 7 would be noticed.
  gm->Init();
  EXPECT_TRUE(VehicleSettings::useWheelSteering);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::ControlType, 0), 7);
}

TEST_F(GarageTest, SpeedUnitFollowsTheDeviceLanguage) {
  struct Case {
    SystemLanguage language;
    SpeedUnit unit;
  } cases[] = {{SystemLanguage::English, SpeedUnit::MPH},
               {SystemLanguage::German, SpeedUnit::KMH},
               {SystemLanguage::Japanese, SpeedUnit::KMH}};
  GameManager* gm = Garage();
  for (const Case& c : cases) {
    Application::set_systemLanguage(c.language);
    // The same manager is initialised again for each row, as the language is read at that point.
    gm->Init();
    EXPECT_EQ(VehicleSettings::speedUnit, c.unit) << static_cast<int>(c.language);
  }
}

TEST_F(GarageTest, TheFirstBalanceAssignmentDoesNotAnimateLaterChangesDo) {
  // The display has to exist before the manager, or the start-up assignment would have nothing to
  // show the balance on.
  auto* display = BalanceDisplay();
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, 500);
  GameManager* gm = Garage();
  EXPECT_EQ(display->running(), 0) << "the start-up assignment shows the balance at once";
  // The number fills six places here, so 500 is preceded by three spaces.
  EXPECT_EQ(display->Txt->text, "   500 Cr.");
  gm->set_Player_Money(800);
  EXPECT_EQ(display->running(), 1);
  gm->set_Player_Money(800);
  EXPECT_EQ(display->running(), 1) << "no change, no count-up";
  // The new balance is stored straight away, while the count-up is still running.
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, 0), 800);
}

TEST_F(GarageTest, BuyingTheShownCar) {
  struct Case {
    int money;
    bool bought;
  };
  // Car 8 is for sale; the balance exactly equal to its price buys it and leaves 0.
  const Case cases[] = {{-1, false}, {0, true}, {+500, true}};
  for (const Case& c : cases) {
    // Each row starts from a fresh engine and empty preferences. Otherwise car 8, once bought,
    // would still be owned in the next row and the check for Owned_State 0 would fail.
    RestartEngine();
    MyPlayerPrefs::DeleteAll();
    content::RegisterContent();
    PhysicsModule::Require();
    auto* display = BalanceDisplay();
    GameManager* gm = Garage();
    gm->Shown_Car_ID = 8;
    gm->Spawn_Shown_Car();
    CarManager* car = ShownCar(gm);
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(car->Owned_State, 0);
    const int price = car->Price();
    ASSERT_GT(price, 0);
    // The row's number is the distance from the price: -1 is one credit short, 0 is exact, and
    // +500 must leave 500.
    gm->set_Player_Money(price + c.money);
    gm->Buy_Car();
    SCOPED_TRACE(c.money);
    if (c.bought) {
      EXPECT_EQ(gm->Player_Money(), c.money);
      EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, -1), c.money);
      EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(8), 0), 1);
      EXPECT_EQ(car->Owned_State, 1);
      // Buying also selects the car, without a separate call to Select_Car.
      EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, -1), 8);
      EXPECT_EQ(gm->Current_Selected_Car.get(), car->gameObject());
      EXPECT_NE(display->Txt->color, Color(1, 0, 0, 1));
    } else {
      EXPECT_EQ(gm->Player_Money(), price - 1);
      // A refused purchase leaves no ownership key at all, and the selection stays at car 0.
      EXPECT_FALSE(MyPlayerPrefs::HasKey(ProgressKeys::CarOwnedState(8)));
      EXPECT_EQ(car->Owned_State, 0);
      EXPECT_EQ(gm->Selected_Car_ID, 0);
      EXPECT_EQ(display->Txt->color, Color(1, 0, 0, 1)) << "too little credit opens the shop: the balance flashes red";
    }
  }
}

TEST_F(GarageTest, TheShopOpensTheDealsOnlyOnAMobileWithInternet) {
  auto* display = BalanceDisplay();
  GameManager* gm = Garage();
  gm->Main_Menu_1st_Car_Spawn();
  Step();
  GameObject* before = gm->Current_Shown_Car.get();
  gm->OpenShop();  // desktop: blink only
  Step();
  EXPECT_EQ(display->Txt->color, Color(1, 0, 0, 1));
  // Longer than the half second after which the mobile path replaces the car, so an unchanged car
  // means that path did not run.
  StepSeconds(1);
  EXPECT_EQ(gm->Current_Shown_Car.get(), before);

  Application::set_platform(RuntimePlatform::Android);
  Application::set_internetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  // Name lookups are answered here, so the test does not depend on a real connection.
  Network::set_resolver([](const std::string&) { return true; });
  gm->OpenShop();
  // The two waits enclose the delay: at 0.4 s the car must be unchanged, at 0.6 s it must be
  // replaced.
  StepSeconds(0.4);
  EXPECT_EQ(gm->Current_Shown_Car.get(), before);
  StepSeconds(0.2);
  EXPECT_NE(gm->Current_Shown_Car.get(), before) << "half a second later the selected car is put back";
  // Null would also differ from the earlier car, so this check makes sure that a car is really
  // there.
  EXPECT_NE(gm->Current_Shown_Car.get(), nullptr);
}

TEST_F(GarageTest, BrowsingShowsAnotherCarWithoutChangingTheSelection) {
  GameManager* gm = Garage();
  gm->Main_Menu_1st_Car_Spawn();
  Step();
  GameObject* selected = gm->Current_Selected_Car.get();
  gm->Shown_Car_ID = 4;
  gm->Spawn_Shown_Car();
  CarManager* shown = ShownCar(gm);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Car_ID, 4);
  EXPECT_EQ(FindObjectsOfType<CarManager>().size(), 1u) << "the previous car went";
  // Spawning another car to look at must not turn it into the selected one; that takes Select_Car.
  EXPECT_NE(gm->Current_Selected_Car.get(), shown->gameObject());
  (void)selected;
  gm->Select_Car();
  EXPECT_EQ(gm->Selected_Car_ID, 4);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, -1), 4);
  EXPECT_EQ(gm->Current_Selected_Car.get(), shown->gameObject());
}

TEST_F(GarageTest, AMissingCarTemplateLeavesNoCar) {
  // There is no car template for this number, so loading it finds nothing to spawn.
  MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, 99);
  GameManager* gm = Garage();
  gm->Main_Menu_1st_Car_Spawn();
  Step();
  EXPECT_EQ(gm->Current_Shown_Car.get(), nullptr);
  EXPECT_EQ(gm->Current_Selected_Car.get(), nullptr);
  EXPECT_TRUE(FindObjectsOfType<CarManager>().empty());
  // The race spawn meets the same missing template and must also leave the scene without a car.
  gm->Active_Car_Spawn({0, 0, 0});
  Step();
  EXPECT_TRUE(FindObjectsOfType<CarManager>().empty());
}

TEST_F(GarageTest, TheRaceCarStandsOnTheStartPointShiftedInItsFrame) {
  GameManager* gm = Garage({50, 0, 0});  // the garage point, not used while a start point exists
  GameObject* start = GameObject::Create("Start");
  start->transform()->SetPosition({10, 0, 20});
  start->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  start->AddComponent<CarSpawn>();
  Step();
  gm->Active_Car_Spawn({3, 0, 0});
  CarManager* car = ShownCar(gm);
  ASSERT_NE(car, nullptr);
  // The shift follows the start point's own axes. Turned by 90 degrees, its sideways 3 runs along
  // the world's z axis and not along x.
  const Vector3 expected = Vector3(10, 0, 20) + start->transform()->TransformDirection({3, 0, 0});
  EXPECT_LT(glm::length(car->transform()->position() - expected), 0.3f);
  // A dot product above 0.99 allows about 8 degrees between the two headings.
  EXPECT_GT(glm::dot(car->transform()->forward(), start->transform()->forward()), 0.99f);
  auto* vc = car->GetComponent<VehicleController>();
  ASSERT_NE(vc, nullptr);
  EXPECT_TRUE(vc->canControl) << "the race keeps the template's controller settings";
  EXPECT_EQ(car->gameObject()->tag(), "Player");
  EXPECT_EQ(gm->Current_Selected_Car.get(), car->gameObject());
}

TEST_F(GarageTest, ASecondGarageManagerGivesWay) {
  GameManager* first = Garage();
  GameManager::Create();
  // The second manager needs this frame to remove itself; the first must stay the instance.
  Step();
  EXPECT_EQ(GameManager::Instance, first);
  EXPECT_EQ(FindObjectsOfType<GameManager>().size(), 1u);
}

// The older five-car shop: its buttons follow the shown car's ownership.
TEST_F(GarageTest, TheOlderShopsButtonsFollowOwnership) {
  Garage();
  GameObject* shopObject = GameObject::Create("Shop");
  auto* shop = shopObject->AddComponent<Car_Buy_Manager>();
  for (int id : {0, 1, 2, 3, 4}) shop->Garage_Cars.push_back(Resources::Load("QM_Cars/Car_ID_" + std::to_string(id)));
  GameObject* buy = GameObject::Create("Buy");
  // The test reads interactable from this component, so the buy object needs a real button.
  buy->AddComponent<Button>();
  shop->Buy_Button = buy;
  shop->Select_Button = GameObject::Create("Select");
  shop->Buy_Button_Text = GameObject::Create("BuyText")->AddComponent<Text>();
  Step();  // its start shows the selected car
  EXPECT_EQ(shop->Shown_Car_ID, 0);
  struct Case {
    // Only state 0 leaves the buy button usable. For 2 and 3 it stays visible but only carries the
    // label, and for 1 the select button takes its place.
    int state;
    bool buyShown, selectShown, usable;
    const char* label;
  } cases[] = {{0, true, false, true, "Buy Car"},
               {1, false, true, false, "Owned"},
               {2, true, false, false, "Premium"},
               {3, true, false, false, "Prize Car"}};
  for (const Case& c : cases) {
    // Stored before the press, because the shop reads the ownership when the car is shown.
    MyPlayerPrefs::SetInt(ProgressKeys::CarOwnedState(2), c.state);
    // The method's number counts from 1 while car ids count from 0, so this shows car 2.
    shop->Selecet_Car_3();
    Step(2);
    SCOPED_TRACE(c.state);
    EXPECT_EQ(shop->Shown_Car_ID, 2);
    EXPECT_EQ(buy->activeSelf(), c.buyShown);
    EXPECT_EQ(shop->Select_Button->activeSelf(), c.selectShown);
    EXPECT_EQ(buy->GetComponent<Button>()->interactable, c.usable);
    EXPECT_EQ(shop->Buy_Button_Text->text, c.label);
  }
}

}  // namespace
