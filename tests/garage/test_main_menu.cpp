/*
 * Loads the real main menu with a stored car and balance, then checks what stands in the showroom,
 * what the money text says and which buttons the race screens offer. The preferences are written
 * before the scene loads and a few frames are stepped after it, so the checks see the values the
 * scene picked up. Panel changes go as messages to Menu_Manager, and the back button's own click
 * handler returns to the first panel.
 */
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
  // Two seconds give the body time to settle, or to drop far below the floor if nothing holds it
  // up.
  StepSeconds(2);
  EXPECT_GT(car->transform()->position().y, -0.2f) << "the car stands on the showroom floor";
  EXPECT_EQ(GameObject::Find("Car_Name")->GetComponent<Text>()->text, car->GetComponent<CarManager>()->CarName);
  auto* money = GameObject::Find("Current_Money_Text")->GetComponent<Text>();
  // Thousands are grouped with spaces, so 1234567 reads 1 234 567; a substring search leaves the
  // padding out of this check.
  EXPECT_NE(money->text.find("1 234 567 Cr."), std::string::npos) << money->text;
  gm->set_Player_Money(1000);
  StepSeconds(3);  // the count-down to the new balance
  EXPECT_EQ(money->text, "  1 000 Cr.") << "the money follows the balance";
  EXPECT_TRUE(money->gameObject()->activeSelf());

  // Practice is the track screen's: a button per race track.
  GameObject::Find("Menu_Manager")->SendMessage("To_Track_Section");
  // The cells are numbered from 1, hence the loop up to and including size().
  for (std::size_t n = 1; n <= content::RaceTrackScenes().size(); ++n)
    EXPECT_NE(GameObject::Find("Canvas/Track_Section_Menu/Tracks/Track_" + std::to_string(n) + "_Cell"), nullptr) << n;
  // The races are the career's, behind its locks: the challenge screen starts none of them.
  GameObject::Find("Menu_Manager")->SendMessage("To_Challenge_Screen");
  GameObject* challenge = GameObject::Find("Canvas/Challenge_Menu");
  ASSERT_NE(challenge, nullptr);
  ASSERT_TRUE(challenge->activeInHierarchy());
  std::vector<Button*> buttons = challenge->GetComponentsInChildren<Button>();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_TRUE(buttons[0]->isBackButton);
  buttons[0]->onClick.Invoke();
  EXPECT_TRUE(GameObject::Find("Canvas/New_Menu")->activeInHierarchy());
}

}  // namespace
