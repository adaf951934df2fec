#include <gtest/gtest.h>

#include "content/boot/boot_content.h"
#include "content/tracks/tracks.h"
#include "garage_fixture.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/race_catalogue.h"

using namespace platform;
using slipangle_test::GarageTest;

namespace {

TEST_F(GarageTest, TheMainMenuShowsTheSelectedCarTheMoneyAndTheWaysToRace) {
  MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, 3);
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, 1234567);
  SceneManager::LoadScene("main_menu");
  Step(3);
  GameManager* gm = GameManager::Instance;
  ASSERT_NE(gm, nullptr);
  GameObject* car = gm->Current_Shown_Car.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->GetComponent<CarManager>()->Car_ID, 3);
  GameObject* spawn = GameObject::Find("Car_Spawn_Position");
  ASSERT_NE(spawn, nullptr);
  EXPECT_LT(glm::length(car->transform()->position() - spawn->transform()->position()), 0.5f);
  EXPECT_FALSE(car->GetComponent<VehicleController>()->canControl);
  StepSeconds(2);
  EXPECT_GT(car->transform()->position().y, -0.2f) << "the car stands on the showroom floor";
  EXPECT_EQ(GameObject::Find("Car_Name")->GetComponent<Text>()->text, car->GetComponent<CarManager>()->CarName);
  auto* money = GameObject::Find("Current_Money_Text")->GetComponent<Text>();
  EXPECT_NE(money->text.find("1 234 567 Cr."), std::string::npos) << money->text;
  gm->set_Player_Money(1000);
  StepSeconds(3);  // the count-down to the new balance
  EXPECT_EQ(money->text, "  1 000 Cr.") << "the money follows the balance";
  EXPECT_TRUE(money->gameObject()->activeSelf());

  // Practice is the track screen's: a button per race track.
  GameObject::Find("Menu_Manager")->SendMessage("To_Track_Section");
  for (std::size_t n = 1; n <= content::RaceTrackScenes().size(); ++n)
    EXPECT_NE(GameObject::Find("Canvas/Track_Section_Menu/Tracks/Track_" + std::to_string(n) + "_Cell"), nullptr) << n;
  // Until the career screens exist the challenge screen lists every race.
  GameObject::Find("Menu_Manager")->SendMessage("To_Challenge_Screen");
  // A race button per level of every race on an existing track; the first one starts it.
  RaceList* list = Resources::Load<RaceList>("RaceList");
  ASSERT_NE(list, nullptr);
  const RaceSetup* first = nullptr;
  for (const RaceSetup& r : list->Race) {
    if (!SceneManager::Exists(r.SceneName)) continue;
    if (!first) first = &r;
    for (std::size_t level = 0; level < r.Complicacy.size(); ++level)
      EXPECT_NE(GameObject::Find("Canvas/Challenge_Menu/Race_" + std::to_string(r.Challenge_ID) + "_" + std::to_string(level)), nullptr);
  }
  ASSERT_NE(first, nullptr) << "at least one race runs on a built track";
  const std::string scene = first->SceneName;
  MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, 0);  // a car every race admits
  GameObject* button = GameObject::Find("Canvas/Challenge_Menu/Race_" + std::to_string(first->Challenge_ID) + "_1");
  ASSERT_NE(button, nullptr);
  button->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(RaceEnvironment::SceneName, scene);
  EXPECT_TRUE(RaceEnvironment::isRace);
  EXPECT_TRUE(StepUntil([&] { return SceneManager::GetActiveScene().name() == scene; }, 600));
}

}  // namespace
