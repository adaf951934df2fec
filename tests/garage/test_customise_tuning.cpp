/*
 * Works the tuning panel's livery, kit and wash buttons and checks the car, the labels and the
 * preferences after each press. Stored values must be written before Open, because the car loads
 * them when it is spawned. The helpers read through the car and info pointers, so both have to be
 * fetched again once another car is shown. The last test paints the body through the separate
 * colour tuner.
 */
#include <gtest/gtest.h>

#include "customise_fixture.h"
#include "garage/car_tuner.h"
#include "garage/vehicle_info.h"
#include "platform/render/texture.h"

using namespace platform;
using slipangle_test::CustomiseTest;

namespace {

class TuningTest : public CustomiseTest {
 protected:
  void Open(int carId = 0) {
    // The player starts with no credits, so each step that works here works without money.
    Showroom(0, carId);
    ASSERT_NE(car, nullptr);
    Panel("Tuning_Section_Menu", [](Transform* p, GameObject* m) { content::garage::BuildTuningPanel(p, m); });
    info = car->GetComponent<Vehicle_Info>();
    ASSERT_NE(info, nullptr);
  }
  // Reads the active children and not Current_Bodykit, so the tests judge the kit that is visible.
  // With no active child it gives -1.
  int ShownKit() const {
    Transform* kits = info->Body_Tuneable->transform();
    int shown = -1;
    for (int k = 0; k < kits->childCount(); ++k)
      if (kits->GetChild(k)->gameObject()->activeSelf()) shown = shown < 0 ? k : -2;
    return shown;  // -2: more than one
  }
  Vehicle_Info* info = nullptr;
};

TEST_F(TuningTest, LiveryAndBodyKitStepsWrapRoundAndAreStoredForFree) {
  Open();
  const int liveries = static_cast<int>(info->Liveries.size());
  const int kits = info->Body_Tuneable->transform()->childCount();
  // With a single livery or kit, stepping would stay in place and the wrap-round could not be
  // seen.
  ASSERT_GT(liveries, 1);
  ASSERT_GT(kits, 1);

  ASSERT_TRUE(Press("Livery_Down"));  // below the first: the last
  EXPECT_EQ(info->Current_Livery, liveries - 1);
  EXPECT_EQ(info->Car_Body->mainTexture.get(), info->Liveries.back().get());
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarLivery(0), -1), liveries - 1);
  ASSERT_TRUE(Press("Livery_Up"));  // past the last: the first
  EXPECT_EQ(info->Current_Livery, 0);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarLivery(0), -1), 0);
  Step();
  // The label counts from 1, so index 0 with three liveries reads "1 / 3".
  EXPECT_NE(TextOf("Livery_Value").find("1 / " + std::to_string(liveries)), std::string::npos)
      << TextOf("Livery_Value");

  ASSERT_TRUE(Press("Bodykit_Down"));
  EXPECT_EQ(ShownKit(), kits - 1);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarBodykit(0), -1), kits - 1);
  // As many steps as there are kits: with three kits, starting at 2, the order is 0, 1, 2.
  for (int k = 0; k < kits; ++k) ASSERT_TRUE(Press("Bodykit_Up"));
  EXPECT_EQ(ShownKit(), kits - 1) << "a whole round comes back to the same kit";
  ASSERT_TRUE(Press("Bodykit_Up"));
  EXPECT_EQ(ShownKit(), 0);
  Step();
  EXPECT_NE(TextOf("Bodykit_Value").find("1 / " + std::to_string(kits)), std::string::npos) << TextOf("Bodykit_Value");
  EXPECT_EQ(gm->Player_Money(), 0) << "nothing is charged";

  // Another car shown: stepping goes on from that car's own kit.
  MyPlayerPrefs::SetInt(ProgressKeys::CarBodykit(2), 1);
  gm->Shown_Car_ID = 2;
  gm->Spawn_Shown_Car();
  Step(2);
  // Both pointers still refer to the previous car, and ShownKit reads through info, so they are
  // replaced before the next check.
  car = gm->Current_Shown_Car->GetComponent<CarManager>();
  info = car->GetComponent<Vehicle_Info>();
  ASSERT_EQ(ShownKit(), 1);
  ASSERT_TRUE(Press("Bodykit_Up"));
  // Going on from the first car's kit 0 would give 1 here; 2 shows that the step began at this
  // car's own kit 1.
  EXPECT_EQ(ShownKit(), 2);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarBodykit(2), -1), 2);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarBodykit(0), -1), 0) << "the first car keeps its kit";
}

TEST_F(TuningTest, WashCleansTheCarAndTheBackButtonReturns) {
  MyPlayerPrefs::SetFloat(ProgressKeys::CarDirt(0), 0.7f);
  Open();
  ASSERT_FLOAT_EQ(info->Dirt_Level, 0.7f);
  ASSERT_TRUE(Press("Wash"));
  EXPECT_EQ(info->Dirt_Level, 0.0f);
  EXPECT_EQ(info->Dirt_Material->color.a, 0.0f);
  EXPECT_EQ(MyPlayerPrefs::GetFloat(ProgressKeys::CarDirt(0), -1), 0.0f);
  ASSERT_TRUE(Press("Back"));
  EXPECT_EQ(menu->toMainMenu, 1);
  EXPECT_TRUE(Widget("Back")->GetComponent<Button>()->isBackButton);
}

TEST_F(TuningTest, ApplyColorPaintsTheBodyFromFourBytes) {
  Open();
  auto* tuner = GameObject::Create("Tuner")->AddComponent<Car_Tuner_Color>();
  tuner->Main_color_R = 255;
  tuner->Main_color_G = 0;
  // Bytes are divided by 255, so 51 becomes 0.2 and 255 becomes 1.
  tuner->Main_color_B = 51;
  tuner->Main_color_A = 255;
  tuner->Apply_Color();
  EXPECT_EQ(info->Car_Color->color, Color(1, 0, 0.2f, 1));
  EXPECT_EQ(BodyColor(), Color(1, 0, 0.2f, 1)) << "the body shows the car's paint material";
}

}  // namespace
