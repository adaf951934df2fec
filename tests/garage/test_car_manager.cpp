/*
 * Checks the garage car's own behaviour: collision penalties, the stop light, painting, wheel
 * mounting, stored vehicle settings, dirt, and hidden wheels. Most tests store preferences first
 * and then call Car, because the spawned car takes its paint, livery, kit and dirt from them.
 * Results are read back from the component, its materials and the preferences, which shows both
 * the visible effect and what is saved. Tests that build their own objects call Garage directly
 * and reach the manager through its static instance.
 */
#include <gtest/gtest.h>

#include "garage/car_setup.h"
#include "garage/vehicle_info.h"
#include "garage_fixture.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/player_input.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/drift_score.h"
#include "race/race_catalogue.h"

using namespace platform;
using slipangle_test::GarageTest;

namespace {

class CarManagerTest : public GarageTest {
 protected:
  // The selected id has to be stored before the manager is created and the car spawned. Any other
  // preference the car should load must likewise be written before this call. The result can be
  // null, so callers assert on it first.
  CarManager* Car(int id = 0) {
    MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, id);
    gm = Garage();
    gm->Main_Menu_1st_Car_Spawn();
    return ShownCar(gm);
  }
  // Looks the child up by name at any depth and gives null when the child or its renderer is
  // missing. It returns the shared material pointer, so two results can be compared to see whether
  // two cars use the same material object.
  static Material* MaterialOf(GameObject* car, const std::string& child) {
    Transform* t = car->transform()->FindDeep(child);
    auto* r = t ? t->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    return r ? r->sharedMaterial() : nullptr;
  }
  // Set by Car alone; it stays null in tests that call Garage themselves.
  GameManager* gm = nullptr;
};

TEST_F(CarManagerTest, TwoCollisionsWithinOneSecondCostThePenaltyOnce) {
  CarManager* car = Car();
  ASSERT_NE(car, nullptr);
  car->OnCollisionEnter(Collision{});  // no scorer yet: nothing, not even a cool-down
  EXPECT_FALSE(car->CooldownRunning());
  auto* scorer = GameObject::Create("Drift Score")->AddComponent<Drift_Score>();
  Step();
  // The numbers below rest on this penalty: 60 - 100 is held at 0, and 150 - 100 leaves 50.
  ASSERT_EQ(RaceEnvironment::HitPenalty, 100.0f);

  scorer->Current_Drift_Score = 60;
  car->OnCollisionEnter(Collision{});
  EXPECT_EQ(scorer->Current_Drift_Score, 0.0f) << "the running drift never goes below 0";
  // Refilled because a second penalty on a score of 0 would be held at 0 and look the same as no
  // penalty.
  scorer->Current_Drift_Score = 150;
  StepSeconds(0.5);
  car->OnCollisionEnter(Collision{});
  EXPECT_EQ(scorer->Current_Drift_Score, 150.0f) << "a second hit within 1 s is ignored";
  StepSeconds(0.6);  // 1.1 s after the first hit
  // Only 0.6 s have passed since the ignored hit, so this also shows that an ignored hit does not
  // restart the cool-down.
  EXPECT_FALSE(car->CooldownRunning());
  car->OnCollisionEnter(Collision{});
  EXPECT_EQ(scorer->Current_Drift_Score, 50.0f);

  // A disabled car component takes no penalty.
  StepSeconds(1.1);
  // The wait before this has ended the cool-down, so the unchanged 50 can only come from the
  // component being disabled.
  car->set_enabled(false);
  car->OnCollisionEnter(Collision{});
  EXPECT_EQ(scorer->Current_Drift_Score, 50.0f);
}

TEST_F(CarManagerTest, StopLightRule) {
  CarManager* car = Car();
  ASSERT_NE(car, nullptr);
  GameObject* hud = GameObject::Create("Dashboard");
  auto* dash = hud->AddComponent<DashboardInputs>();
  Step();
  // The foot brake counts only while the direction is 1: the same 0.5 gives no light at -1. The
  // hand brake lights it in both directions, even with the foot brake at 0.
  struct Case {
    int direction;
    float brake, handbrake;
    bool on;
  } cases[] = {{1, 0.5f, 0, true}, {1, 0, 0, false}, {-1, 0.5f, 0, false}, {-1, 0.5f, 1, true}, {1, 0, 1, true}};
  for (const Case& c : cases) {
    dash->direction = c.direction;
    dash->Brake = c.brake;
    dash->Handbrake = c.handbrake;
    // Called by hand so that each row is judged on the values just written, with no frame in
    // between.
    car->Update();
    EXPECT_EQ(car->Light(), c.on) << c.direction << " " << c.brake << " " << c.handbrake;
  }
  // Without driving controls only the hand brake lights it.
  Destroy(hud);
  Step();
  auto* vc = car->GetComponent<VehicleController>();
  // With the player input component gone, the values written to the controller's input below are
  // the ones the light is judged on.
  DestroyImmediate(car->GetComponent<VehiclePlayerInput>());
  vc->canControl = true;
  vc->input.brake = 1;
  Step(3);
  EXPECT_FALSE(car->Light());
  vc->input.handbrake = 1;
  Step(3);
  EXPECT_TRUE(car->Light());
}

TEST_F(CarManagerTest, PaintReachesOnlyMaterialsWhoseNamesExtendTheBodys) {
  Garage();
  GameObject* root = GameObject::Create("Car");
  Material* body = Material::Create("Car_Body", Color(0.1f, 0.1f, 0.1f, 1));
  // A name must begin with the body's name and go on after it. "Car_Body" itself adds nothing,
  // "Car_Bod" is too short and "Glass" is unrelated, so these three keep their colour.
  struct Part {
    const char* material;
    bool painted;
  } parts[] = {{"Car_Body", false}, {"Car_Body_Paint", true}, {"Car_Body_Paint_Kit", true}, {"Car_Bod", false}, {"Glass", false}};
  std::vector<MeshRenderer*> renderers;
  for (const Part& p : parts) {
    GameObject* go = GameObject::Create(p.material);
    go->transform()->SetParent(root->transform(), false);
    auto* r = go->AddComponent<MeshRenderer>();
    // The first part carries the very material passed as the body, so the check after the loop
    // would notice if painting wrote into it.
    r->set_sharedMaterial(std::string(p.material) == "Car_Body" ? body : Material::Create(p.material, Color::white()));
    renderers.push_back(r);
  }
  const Material* paint = gm ? gm->CarColor(20) : GameManager::Instance->CarColor(20);
  ASSERT_NE(paint, nullptr);
  for (int paintId : {20, 45}) {  // twice: the second time the renderers hold their own copies
    const Color want = GameManager::Instance->CarColor(paintId)->color;
    CarSetup::Update_Color(root, body, nullptr, paintId);
    for (std::size_t i = 0; i < renderers.size(); ++i)
      EXPECT_EQ(renderers[i]->sharedMaterial()->color == want, parts[i].painted) << parts[i].material << " " << paintId;
  }
  EXPECT_EQ(body->color, Color(0.1f, 0.1f, 0.1f, 1)) << "the body material itself is left alone";
  // A paint number outside the list changes nothing.
  const Color before = renderers[1]->sharedMaterial()->color;
  // The paint shop tests use numbers up to 61, so 62 is the first one past the end.
  CarSetup::Update_Color(root, body, nullptr, 62);
  EXPECT_EQ(renderers[1]->sharedMaterial()->color, before);
}

TEST_F(CarManagerTest, TheShopPaintTriesOnTheCarAndTheBoughtPaintComesBack) {
  MyPlayerPrefs::SetInt(ProgressKeys::CarPaint(0), 5);
  CarManager* car = Car();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->Paint_ID, 5);
  Material* trim = MaterialOf(car->gameObject(), "Trim Mesh");
  // Copied by value before the preview; reading it through the pointer later could compare a
  // changed material with itself.
  const Color trimColor = trim->color;
  EXPECT_EQ(MaterialOf(car->gameObject(), "Body Mesh")->color, gm->CarColor(5)->color);
  car->Shopping_Paint_ID = 30;
  car->Update_Shop_Color();
  EXPECT_EQ(MaterialOf(car->gameObject(), "Body Mesh")->color, gm->CarColor(30)->color);
  EXPECT_EQ(MaterialOf(car->gameObject(), "Trim Mesh")->color, trimColor);
  // Goes back to Paint_ID, which is still 5 because the preview used only Shopping_Paint_ID.
  car->Update_Color();
  EXPECT_EQ(MaterialOf(car->gameObject(), "Body Mesh")->color, gm->CarColor(5)->color);
  // Another copy of the same car keeps its own paint.
  GameObject* other = Instantiate(Resources::Load("QM_Cars/Car_ID_0"));
  // Different material objects mean that painting one car cannot recolour the other.
  EXPECT_NE(MaterialOf(other, "Body Mesh"), MaterialOf(car->gameObject(), "Body Mesh"));
}

TEST_F(CarManagerTest, WheelsAreMountedFrontLeftFrontRightRearLeftRearRight) {
  Garage();
  GameObject* model = GameObject::Create("Model");
  // A scale other than 1 is needed here, or the check for a local scale of 1 on the mounted copy
  // would prove nothing.
  model->transform()->SetLocalScale({2, 2, 2});
  std::vector<GameObject*> mounts;
  for (const char* n : {"FL", "FR", "RL", "RR"}) {
    GameObject* m = GameObject::Create(n);
    // Two old children on each mount, so a final count of 1 shows that both were removed and not
    // just the first.
    for (int k = 0; k < 2; ++k) GameObject::Create("Old")->transform()->SetParent(m->transform(), false);
    mounts.push_back(m);
  }
  CarSetup::Update_Wheels(model, mounts);
  for (GameObject* m : mounts) {
    ASSERT_EQ(m->transform()->childCount(), 1) << m->name() << ": the old wheels went at once";
    Transform* w = m->transform()->GetChild(0);
    EXPECT_EQ(w->gameObject()->name(), "Model(Clone)");
    EXPECT_EQ(w->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(w->localScale(), Vector3(1, 1, 1));
  }

  // On a car: the stored wheel's model on the mounts, in the order of the mount fields.
  MyPlayerPrefs::SetInt(ProgressKeys::CarWheel(0), 3);
  MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, 0);
  GameManager::Instance->Main_Menu_1st_Car_Spawn();
  CarManager* car = ShownCar(GameManager::Instance);
  ASSERT_NE(car, nullptr);
  std::vector<GameObject*> carMounts = car->WheelMounts();
  ASSERT_EQ(carMounts.size(), 4u);
  const char* order[4] = {"Wheel_Position_FL", "Wheel_Position_FR", "Wheel_Position_RL", "Wheel_Position_RR"};
  // An instantiated copy is named after its template plus "(Clone)", so the expected name is built
  // from the list's Id.
  const std::string wheelName = GameManager::Instance->WheelsList[3].Id + "(Clone)";
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(carMounts[static_cast<std::size_t>(i)]->name(), order[i]);
    ASSERT_EQ(carMounts[static_cast<std::size_t>(i)]->transform()->childCount(), 1);
    EXPECT_EQ(carMounts[static_cast<std::size_t>(i)]->transform()->GetChild(0)->gameObject()->name(), wheelName);
  }
  // A wheel number outside the list keeps the wheels on.
  car->Shopping_Wheel_ID = 99;
  car->Update_Shop_Wheels();
  // This would fail if the old wheels were taken off before the number 99 was checked against the
  // list.
  EXPECT_EQ(carMounts[0]->transform()->GetChild(0)->gameObject()->name(), wheelName);
}

TEST_F(CarManagerTest, VehicleInfoKeysAndTheirOddSpelling) {
  // The keys are spelled out here and not taken from ProgressKeys, so a changed spelling fails the
  // test. Saved settings are found only under the exact text.
  MyPlayerPrefs::SetInt("Car_ID4 Livery", 2);
  MyPlayerPrefs::SetInt("Car_ID4 Bodykit", 1);
  MyPlayerPrefs::SetFloat("Car_ID4 Dirt", 0.5f);
  CarManager* car = Car(4);
  ASSERT_NE(car, nullptr);
  auto* info = car->GetComponent<Vehicle_Info>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Current_Livery, 2);
  EXPECT_EQ(info->Car_Body->mainTexture.get(), info->Liveries[2].get());
  EXPECT_EQ(info->Current_Bodykit, 1);
  GameObject* tune = info->Body_Tuneable.get();
  ASSERT_NE(tune, nullptr);
  for (int k = 0; k < tune->transform()->childCount(); ++k)
    EXPECT_EQ(tune->transform()->GetChild(k)->gameObject()->activeSelf(), k == 1) << k;
  EXPECT_FLOAT_EQ(info->Dirt_Material->color.a, 0.5f);
  EXPECT_FLOAT_EQ(info->Dirt_Level, 0.5f);
  auto* dirtLayer = car->transform()->FindDeep("Dirt Mesh")->gameObject()->GetComponent<MeshRenderer>();
  EXPECT_TRUE(dirtLayer->enabled());

  info->Current_Livery = 3;
  info->Livery_Update();
  EXPECT_EQ(MyPlayerPrefs::GetInt("Car_ID4 Livery", -1), 3);
  info->Current_Bodykit = 9;  // past the last kit: the last one
  info->Bodykit_Update();
  EXPECT_EQ(MyPlayerPrefs::GetInt("Car_ID4 Bodykit", -1), tune->transform()->childCount() - 1);
  // The update holds the number within the range at both ends. The wrap-round of the tuning
  // panel's buttons must therefore happen before the update is called.
  info->Current_Bodykit = -1;
  info->Bodykit_Update();
  EXPECT_EQ(MyPlayerPrefs::GetInt("Car_ID4 Bodykit", -1), 0);
  info->Car_Wash();
  // The fallback of -1 keeps a missing key from passing as a stored 0.
  EXPECT_EQ(MyPlayerPrefs::GetFloat("Car_ID4 Dirt", -1), 0.0f);
  EXPECT_FLOAT_EQ(info->Dirt_Material->color.a, 0.0f);
  EXPECT_FALSE(dirtLayer->enabled()) << "a clean car draws no dirt";
  // No key with an underscore was made for them.
  EXPECT_FALSE(MyPlayerPrefs::HasKey("Car_ID_4 Livery"));
  EXPECT_FALSE(MyPlayerPrefs::HasKey("Car_ID_4_Livery"));
}

TEST_F(CarManagerTest, DrivingFasterThanThirtyDirtiesTheCarAndCountsTheMileage) {
  GameObject* ground = GameObject::Create("Ground");
  // The box is 1 high and centred at -0.5, which puts its top at y = 0.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
  CarManager* car = Car(0);
  ASSERT_NE(car, nullptr);
  auto* info = car->GetComponent<Vehicle_Info>();
  auto* vc = car->GetComponent<VehicleController>();
  DestroyImmediate(car->GetComponent<VehiclePlayerInput>());
  vc->canControl = true;
  vc->input.throttle = 1;
  StepSeconds(1);
  EXPECT_EQ(info->Dirt_Progress, 0.0f) << "slow driving leaves the car clean";
  EXPECT_FALSE(MyPlayerPrefs::HasKey("Car_ID0 Dirt"));
  double fast = 0;
  for (int i = 0; i < 5 * 60; ++i) {
    Step();
    // An independent sum of the time spent above the threshold, used as the reference for the
    // car's own count.
    if (vc->speed() > Vehicle_Info::kDirtSpeed) fast += kFrame;
  }
  ASSERT_GT(fast, 1.0);
  // Dirt grows by 1/300 for each second of fast driving, so 3 s give 0.01. The tolerance is worth
  // two such seconds.
  EXPECT_NEAR(info->Dirt_Progress, fast / 300.0, 2.0 / 300.0);
  EXPECT_NEAR(MyPlayerPrefs::GetFloat("Car_ID0 Dirt", -1), info->Dirt_Progress, 1e-6);
  EXPECT_GT(info->Mileage, 0.0f);
}

TEST_F(CarManagerTest, SecretWheelsStayHiddenUntilTheirKeySaysOtherwise) {
  Garage();
  std::vector<Wheel>& wheels = GameManager::Instance->WheelsList;
  ASSERT_FALSE(wheels.empty());
  EXPECT_FALSE(wheels[0].GetHide());
  int hidden = 0;
  for (Wheel& w : wheels) hidden += w.GetHide() ? 1 : 0;
  EXPECT_GE(hidden, 2);
  Wheel* secret = nullptr;
  // Ends with the last hidden wheel in the list.
  for (Wheel& w : wheels)
    if (w.GetHide()) secret = &w;
  ASSERT_NE(secret, nullptr);
  secret->SetHide(false);
  // The key joins the Id and "Hide" without a separator, as in "Wheel_Secret_NeonHide".
  EXPECT_EQ(MyPlayerPrefs::GetInt("Wheel_" + secret->Id + "Hide", -1), 0);
  EXPECT_FALSE(secret->GetHide());
  // Written behind the wheel's back: GetHide has to read the preference each time and not remember
  // what SetHide was given.
  MyPlayerPrefs::SetInt("Wheel_" + secret->Id + "Hide", 1);
  EXPECT_TRUE(secret->GetHide());
}

}  // namespace
