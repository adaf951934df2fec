// The race cameras: the drift roll, the camera catalogue, the quality switch (on a hand-made
// scene and on a real track), and the trackside switch: its rule on a hand-made layout, a
// Drone camera's drone, and on a real track with the bot driving and the HUD's camera button.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/content.h"
#include "content/tracks/race_quality.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "e2e/bot_race_fixture.h"
#include "garage/game_manager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/draw_distance.h"
#include "platform/render/planar_shadow.h"
#include "platform/render/render_module.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_fixture.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "replay/build_swich_camera.h"
#include "replay/camera_angle_script.h"
#include "replay/camera_manager.h"
#include "replay/camera_setting_list.h"
#include "replay/drone_camera.h"
#include "replay/race_camera.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

float AngleBetween(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }

// ---- the drift roll ----

class DriftRollTest : public slipangle_test::VehicleTest {};

// While the car slides, the view rolls by 20 degrees for each unit of drift angle. Once the angle
// reads zero, the roll becomes 0.99 times the last non-zero angle, without the factor of 20. With
// a last angle of 0.5, the roll is 10 degrees during the slide and 0.495 after it.
TEST_F(DriftRollTest, LeansTwentyTimesTheSlideThenPointNinetyNineTimesTheLastAngleOnceItIsZero) {
  Car();
  car->gameObject()->set_tag("Player");
  GameObject* view = GameObject::Create("Main Camera");
  auto* roll = GameObject::Create("Roll")->AddComponent<Camera_Angle_Script>();
  roll->Main_Camera = view;
  Step(30);  // settled on the ground
  ASSERT_EQ(car->driftAngle(), 0.0f);

  // Sliding 30 degrees off where the car points.
  const Vector3 fwd = car->transform()->forward(), right = car->transform()->right();
  // 0.52 radians is just under 30 degrees. The squares of cosine and sine add up to 1, so the
  // speed is 12 whatever the angle.
  rb->set_velocity((fwd * std::cos(0.52f) + right * std::sin(0.52f)) * 12.0f);
  float last = 0;
  for (int i = 0; i < 5; ++i) {
    Step(1);
    const float a = car->driftAngle();
    // A zero here would mean the zero-angle rule was in force, and the check against 20 times the
    // angle would prove nothing about sliding.
    ASSERT_NE(a, 0.0f);
    last = a;
    EXPECT_LT(AngleBetween(view->transform()->localRotation(), Quaternion::Euler(0, 0, 20 * a)), 0.01f)
        << "frame " << i;
  }
  EXPECT_GT(std::fabs(last), 0.3f);

  // Stopped dead: the angle reads exactly 0, and the lean drops to 0.99 x the last angle.
  rb->set_velocity(Vec3::zero);
  rb->set_angularVelocity(Vec3::zero);
  // The angle may take some frames to reach zero, so the loop keeps recording it. The inner test
  // stops the final zero from overwriting the value that the component should have kept. If 30
  // frames are not enough, the assertion after the loop reports it.
  for (int i = 0; i < 30 && car->driftAngle() != 0; ++i) {
    Step(1);
    if (car->driftAngle() != 0) last = car->driftAngle();
  }
  ASSERT_EQ(car->driftAngle(), 0.0f);
  for (int i = 0; i < 10; ++i) {
    // Ten frames show that the lean is held and does not fade. If the factor were applied again
    // each frame, it would be down to about 0.90 of the last angle by the tenth.
    EXPECT_FLOAT_EQ(roll->Last_Drift_Angle, last);
    EXPECT_LT(AngleBetween(view->transform()->localRotation(), Quaternion::Euler(0, 0, 0.99f * last)), 0.01f);
    Step(1);
  }
}

// ---- the camera catalogue ----

class CameraCatalogueTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The templates and catalogue entries that the test looks up come from the registered content,
    // which goes in once the engine fixture is up.
    content::RegisterContent();
  }
};

TEST_F(CameraCatalogueTest, FindsTemplatesByIdAndDressesObjectsWithThem) {
  GameObject* track = CameraSettingList::GetCamPref("TrackCam");
  GameObject* wide = CameraSettingList::GetCamPref("WideCam");
  ASSERT_NE(track, nullptr);
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(track->GetComponent<CameraLens>(), nullptr);
  // Both lenses are asked about the same distance, because a lens's field of view changes with how
  // far away its subject is. Comparing them at different distances would say nothing about which
  // one is wider.
  EXPECT_GT(wide->GetComponent<CameraLens>()->FieldOfViewAt(40), track->GetComponent<CameraLens>()->FieldOfViewAt(40));
  EXPECT_EQ(CameraSettingList::GetCamPref("NoSuchCamera"), nullptr);
  EXPECT_EQ(CameraSettingList::GetCamPref(""), nullptr);
  // This entry's id matches, so the lookup gets past the search and fails only on the template
  // path. The result is the same null as for an unknown id, so callers have one failure to test
  // for.
  CameraSettingList::Instance()->List.push_back({"Broken", "No/Such/Template", nullptr});
  EXPECT_EQ(CameraSettingList::GetCamPref("Broken"), nullptr) << "an entry whose template does not exist";

  GameObject* mast = GameObject::Create("Mast");
  mast->transform()->SetPosition({5, 7, 5});
  GameObject* lens = CameraSettingList::AddCamera(mast, "TrackCam");
  ASSERT_NE(lens, nullptr);
  EXPECT_EQ(lens->transform()->parent(), mast->transform());
  EXPECT_FALSE(lens->isAsset()) << "a copy in the scene, not the template";
  EXPECT_EQ(lens->transform()->position(), mast->transform()->position());
  // A failed add must leave nothing behind. The child count stays at 1, which is the lens from the
  // successful call.
  EXPECT_EQ(CameraSettingList::AddCamera(mast, "NoSuchCamera"), nullptr);
  EXPECT_EQ(mast->transform()->childCount(), 1);
}

// ---- the quality switch ----

class Feature : public Component {
 public:
  // It has no behaviour of its own, because the test reads nothing but the enabled flag. Several
  // can sit on one object and still be switched separately.
  SA_COMPONENT(Feature)
};

class QualitySwitchTest : public slipangle_test::EngineTest {};

TEST_F(QualitySwitchTest, EachLevelSwitchesOffItsNestedSetAndUndoesTheLastLevel) {
  GameObject* scene = GameObject::Create("Scene");
  Feature* hi = scene->AddComponent<Feature>();   // off from Hi down
  Feature* med = scene->AddComponent<Feature>();  // off from Medium down
  Feature* low = scene->AddComponent<Feature>();  // off at Low only
  auto* sw = GameObject::Create("Quality")->AddComponent<BuildSwichCamera>();
  // The lists are nested, so LowMode holds everything the other two do. That is what lets the
  // switch undo any earlier level by turning LowMode back on before it turns off the new level's
  // list. A component added to HiMode or MedMode must therefore be in LowMode too.
  sw->HiMode = {hi};
  sw->MedMode = {hi, med};
  sw->LowMode = {hi, med, low};
  EXPECT_EQ(BuildSwichCamera::Instance, sw);
  struct Case {
    // The flags are the expected enabled states after the level is applied. Level 0 switches
    // nothing off, 1 uses HiMode, 2 MedMode and 3 LowMode. An unknown level such as 7 behaves like
    // 0.
    int level;
    bool hi, med, low;
  };
  // In an order that goes down and up again: each level is whole whatever came before.
  for (const Case& c : {Case{3, false, false, false}, Case{1, false, true, true}, Case{0, true, true, true},
                        Case{2, false, false, true}, Case{7, true, true, true}, Case{1, false, true, true}}) {
    SCOPED_TRACE(c.level);
    GameEnvironment::SetPCSetting(c.level);
    sw->SetQuality();
    EXPECT_EQ(hi->enabled(), c.hi);
    EXPECT_EQ(med->enabled(), c.med);
    EXPECT_EQ(low->enabled(), c.low);
  }
  // Only LowMode is ever switched back on: a component kept out of it stays off.
  Feature* loose = scene->AddComponent<Feature>();
  sw->HiMode.push_back(loose);
  // Level 1 turns the loose component off through HiMode. Level 0 then restores the LowMode list,
  // which brings back hi but not loose.
  GameEnvironment::SetPCSetting(1);
  sw->SetQuality();
  GameEnvironment::SetPCSetting(0);
  sw->SetQuality();
  EXPECT_FALSE(loose->enabled());
  EXPECT_TRUE(hi->enabled());
  // The static pointer has to be cleared with its object, or code that checks it before use would
  // reach a destroyed switch.
  Destroy(sw->gameObject());
  Step();
  EXPECT_EQ(BuildSwichCamera::Instance, nullptr);
}

class TrackQualityTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
  }
  // The track scene opened directly; the HUD spawns the selected car.
  void OpenCity() {
    GameManager::Create();
    SceneManager::LoadScene("Track_City");
    // A failed assertion in a helper returns only from the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The wait gives up after 600 steps.
    ASSERT_TRUE(StepUntil([] { return GameGUI::Instance && GameGUI::Instance->Prepared(); }, 600));
    Step(2);
  }
  // Null means either that the object is gone or that it has no PlanarShadow. A shadow that is
  // merely switched off is still returned, so callers can tell removed from disabled.
  static PlanarShadow* ShadowOf(const char* name) {
    GameObject* go = GameObject::Find(std::string("Track_City/") + name);
    return go ? go->GetComponent<PlanarShadow>() : nullptr;
  }
};

// What the switch does when the scene is made, by platform, with the Low level stored.
TEST_F(TrackQualityTest, PhonesLoseTheDesktopOnlyObjectsTheEditorKeepsAllAndDesktopsApplyTheLevel) {
  struct Case {
    RuntimePlatform platform;
    // Kept means that the object still exists, while on means that its component is enabled.
    // sceneryShadowOn is read only when the shadow was kept, so its value in the phone rows has no
    // effect.
    bool sceneryShadowKept, sceneryShadowOn, carShadowOn;
    float farPlane;
  };
  // With Low stored, desktop players keep the objects but have both shadows disabled and the far
  // plane at 280. The editor ignores the stored level and stays at 600. Phones lose the scenery
  // shadow object, keep the car's shadow enabled and still get 280.
  for (const Case& c : {Case{RuntimePlatform::LinuxPlayer, true, false, false, 280},
                        Case{RuntimePlatform::WindowsPlayer, true, false, false, 280},
                        Case{RuntimePlatform::WindowsEditor, true, true, true, 600},
                        Case{RuntimePlatform::Android, false, false, true, 280},
                        Case{RuntimePlatform::IPhonePlayer, false, false, true, 280}}) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    // Platform and level must be set before the scene loads, because the switch acts while the
    // scene is being made. The test never calls SetQuality itself.
    Application::set_platform(c.platform);
    GameEnvironment::SetPCSetting(PCQSettings::Low);
    SceneManager::LoadScene("Track_City");
    Step(2);
    ASSERT_NE(BuildSwichCamera::Instance, nullptr);
    PlanarShadow* scenery = ShadowOf("Scenery Shadow");
    EXPECT_EQ(scenery != nullptr, c.sceneryShadowKept);
    if (scenery) {
      EXPECT_EQ(scenery->enabled(), c.sceneryShadowOn);
    }
    ASSERT_NE(ShadowOf("Car Shadow"), nullptr);
    EXPECT_EQ(ShadowOf("Car Shadow")->enabled(), c.carShadowOn);
    // The draw distance object shares the fate of the scenery shadow, being removed on phones and
    // kept elsewhere, so one flag covers both.
    EXPECT_EQ(GameObject::Find("Track_City/Draw Distance") != nullptr, c.sceneryShadowKept);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_FLOAT_EQ(Camera::main()->farClipPlane, c.farPlane);
  }
}

TEST_F(TrackQualityTest, TheCarsShadowLiesOnWhatTheCarStandsOn) {
  engine().AddModule<PhysicsModule>();
  GameObject* deck = GameObject::Create("Raised road");
  // The deck is 1 high and centred at 2.5, so its top is at 3. The car's box is centred at 3.5 and
  // spans 3 to 4, resting exactly on the deck. Taking the car's own collider for ground would
  // therefore give a wrong height.
  deck->transform()->SetPosition({0, 2.5f, 0});
  deck->AddComponent<BoxCollider>()->size = {20, 1, 20};
  GameObject* car = GameObject::Create("Car");
  // The shadow is never handed the car. The tag is how it finds the one to cast, as the casters
  // check below confirms.
  car->set_tag("Player");
  car->transform()->SetPosition({0, 3.5f, 0});
  car->AddComponent<BoxCollider>()->size = {2, 1, 4};
  // A kinematic body is not moved by gravity or contacts, so the heights stay exact during the
  // steps.
  car->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* go = GameObject::Create("Car Shadow");
  auto* shadow = go->AddComponent<PlanarShadow>();
  go->AddComponent<content::ShadowOfPlayerCar>();
  Step(2);
  ASSERT_EQ(shadow->casters.size(), 1u);
  EXPECT_EQ(shadow->casters[0].get(), car->transform());
  EXPECT_NEAR(shadow->groundHeight, 3.0f, 1e-3f) << "on the deck's top, not the car's own body";
}

// Each lower level hands the renderer less: the frame the null backend is given, level by
// level, as the pause menu switches it during a race.
TEST_F(TrackQualityTest, LowerLevelsDrawLessOnTheRealTrack) {
  ASSERT_NO_FATAL_FAILURE(OpenCity());
  ASSERT_NE(BuildSwichCamera::Instance, nullptr);
  struct Seen {
    // A draw counts as a shadow when its material has drawOncePerPixel set. Triangles are summed
    // over every camera and over both the opaque and the transparent lists.
    int samples = 0, shadowDraws = 0;
    long long triangles = 0;
    float farPlane = 0;
  };
  std::vector<Seen> seen;
  for (int level = 0; level <= 3; ++level) {
    GameEnvironment::SetPCSetting(level);
    BuildSwichCamera::Instance->SetQuality();
    // The step lets the new level take effect in the scene before the frame is built and measured.
    Step(1);
    RenderFrame f;
    RenderModule::Get()->BuildFrame(f);
    Seen s;
    s.samples = QualitySettings::antiAliasing();
    s.farPlane = Camera::main()->farClipPlane;
    for (const CameraFrame& c : f.cameras)
      for (const auto* list : {&c.opaque, &c.transparent})
        for (const DrawItem& d : *list) {
          s.triangles += d.mesh->triangleCount();
          s.shadowDraws += d.material->drawOncePerPixel ? 1 : 0;
        }
    seen.push_back(s);
  }
  EXPECT_EQ(seen[0].samples, 8);
  EXPECT_EQ(seen[1].samples, 4);
  EXPECT_EQ(seen[2].samples, 2);
  EXPECT_EQ(seen[3].samples, 0);
  EXPECT_GT(seen[0].shadowDraws, seen[1].shadowDraws) << "Ultra: the scenery's shadows as well";
  EXPECT_GT(seen[1].shadowDraws, 0) << "Hi: the car's shadow";
  EXPECT_EQ(seen[2].shadowDraws, seen[1].shadowDraws);
  EXPECT_EQ(seen[3].shadowDraws, 0);
  EXPECT_FLOAT_EQ(seen[1].farPlane, 600);
  EXPECT_FLOAT_EQ(seen[2].farPlane, 280);
  EXPECT_FLOAT_EQ(seen[3].farPlane, 280);
  // Neighbouring levels may draw the same number of triangles, since a level can also save through
  // samples or far plane. Only the two ends of the scale must differ strictly.
  for (int level = 1; level <= 3; ++level) EXPECT_LE(seen[level].triangles, seen[level - 1].triangles) << level;
  EXPECT_GT(seen[0].triangles, seen[3].triangles);
}

// ---- the trackside switch on a hand-made layout ----

class TracksideSwitchTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    GameObject::Create("Race Cameras")->AddComponent<CameraManager>();
    rig = GameObject::Create("Main Camera Rig");
    chase = rig->AddComponent<ChaseCamera>();
    // The view belongs to whichever object the pivot is parented to, because the Camera component
    // sits on the pivot. The 60 degrees set here is the chase lens that must come back after a
    // zoomed camera.
    chase->pivot->gameObject()->AddComponent<Camera>()->fieldOfView = 60;
    car = GameObject::Create("Car")->transform();
    chase->target = car;
  }
  // The zone is a radius around the object's position. An ordinary camera gets a Cam child at zero
  // offset as the pivot's mount, while a drone camera gets none because its drone supplies the
  // mount. Tests step once after adding, so that the manager can register the camera.
  RaceCamera* Add(const char* name, const Vector3& at, float zone, RaceCameraType type = RaceCameraType::Ordinal) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* cam = go->AddComponent<RaceCamera>();
    cam->Type = type;
    cam->Distance = zone;
    if (type == RaceCameraType::Ordinal) {
      GameObject* lens = GameObject::Create("Cam");
      lens->transform()->SetParent(go->transform(), false);
      cam->Cam = lens->transform();
    }
    return cam;
  }
  Transform* Pivot() const { return chase->pivot.get(); }

  GameObject* rig = nullptr;
  ChaseCamera* chase = nullptr;
  Transform* car = nullptr;
};

// Distances include the five metres of height. At x = 21 the car is 21.6 from A and 19.7 from B, a
// lead of 1.9, which is too small to switch. At 22 it is 22.6 against 18.7, a lead of 3.9, and B
// takes over. At 72 it is 32.4 from B, outside the radius of 30.
TEST_F(TracksideSwitchTest, TheNearestZoneHoldingTheCarTakesTheViewAndNoneGivesItBackToTheChase) {
  RaceCamera* a = Add("A", {0, 5, 0}, 30);
  RaceCamera* b = Add("B", {40, 5, 0}, 30);
  RaceCamera* c = Add("C", {200, 5, 0}, 10);
  Step(1);
  ASSERT_EQ(CameraManager::Instance->list.size(), 3u);
  for (RaceCamera* cam : {a, b, c}) EXPECT_FALSE(cam->gameObject()->activeSelf()) << "hidden once registered";
  EXPECT_TRUE(chase->tracksideAvailable);
  CameraManager::Target = car;
  struct Case {
    float x;
    RaceCamera* expected;
  };
  // The car runs along x, five metres below the cameras' line.
  const Case cases[] = {
      {-50, nullptr}, {-24, a},       {10, a},
      {19, a},        {21, a},                        // B is nearer, but by less than the margin: A keeps the view
      {22, b},        {60, b},        {72, nullptr},  // out of B's zone: back to the chase view
      {199, c},       {215, nullptr},
  };
  float x = -60;
  for (const Case& k : cases) {
    // The car travels a metre per step because the answer depends on which camera already has the
    // view. At x = 21 a fresh choice would be B, and A keeps the view only because it held it
    // before. The position carries over from case to case.
    for (; x < k.x; x = std::min(k.x, x + 1.0f)) {
      car->SetPosition({x, 0, 0});
      Step(1);
    }
    car->SetPosition({k.x, 0, 0});
    Step(1);
    SCOPED_TRACE(k.x);
    EXPECT_EQ(CameraManager::Instance->CurCam.get(), k.expected);
    for (RaceCamera* cam : {a, b, c}) EXPECT_EQ(cam->gameObject()->activeSelf(), cam == k.expected);
    Transform* mount = k.expected ? k.expected->Cam.get() : rig->transform();
    EXPECT_EQ(Pivot()->parent(), mount);
    EXPECT_EQ(Pivot()->localPosition(), Vec3::zero);
    if (k.expected) {
      EXPECT_LT(Vec3::Angle(k.expected->Cam->forward(),
                            car->position() + Vec3::up * RaceCamera::kAimHeight - k.expected->Cam->position()),
                0.5f)
          << "the camera looks at the car";
    }
  }
  // At the origin the car is well inside A's zone, so only the missing target can explain the
  // chase view.
  CameraManager::Target = nullptr;
  car->SetPosition({0, 0, 0});
  Step(1);
  EXPECT_EQ(CameraManager::Instance->CurCam.get(), nullptr) << "nothing to film: the chase view";
  EXPECT_EQ(Pivot()->parent(), rig->transform());
}

TEST_F(TracksideSwitchTest, ALensZoomsOnTheCarAndTheChaseViewGetsItsFieldOfViewBack) {
  RaceCamera* a = Add("A", {0, 5, 0}, 60);
  a->Cam->gameObject()->AddComponent<CameraLens>()->frameWidth = 10;
  Step(1);
  CameraManager::Target = car;
  Camera* view = Pivot()->gameObject()->GetComponent<Camera>();
  for (float z : {8.0f, 30.0f}) {
    car->SetPosition({0, 0, z});
    Step(1);
    const float d = Vec3::Distance(a->Cam->position(), car->position() + Vec3::up * RaceCamera::kAimHeight);
    // The lens frames a fixed width of 10 at the aim point, so half the angle is atan(5 / d). At a
    // distance of 10 that gives about 53 degrees, and at 30 about 19.
    EXPECT_NEAR(view->fieldOfView, 2 * std::atan(5.0f / d) * Mathf::Rad2Deg, 0.05f) << z;
  }
  Add("B, no lens", {70, 5, 0}, 60);
  Step(1);
  // The car is now 45.3 from A and 25.5 from B, inside both zones, so the view passes directly
  // from one to the other. A's zoom must not carry over to a camera without a lens.
  car->SetPosition({45, 0, 0});
  Step(1);
  ASSERT_EQ(CameraManager::Instance->CurCam->gameObject()->name(), "B, no lens");
  EXPECT_FLOAT_EQ(view->fieldOfView, 60) << "straight from a zoomed camera: the chase view's lens";
  car->SetPosition({0, 0, 100});
  Step(1);
  EXPECT_EQ(CameraManager::Instance->CurCam.get(), nullptr);
  EXPECT_FLOAT_EQ(view->fieldOfView, 60);
}

// A Drone camera launches a fresh drone from the catalogue each time it takes over and puts it
// away when it hands over; without its drone in the catalogue it never takes the view.
TEST_F(TracksideSwitchTest, ADroneCameraFlysAFreshDroneEachTurnAndIsPassedOverWithoutOne) {
  RaceCamera* drone = Add("Drone", {0, 3, 0}, 20, RaceCameraType::Drone);
  drone->CamId = "TestDrone";
  Step(1);
  CameraManager::Target = car;
  car->SetPosition({0, 0, 5});
  Step(1);
  EXPECT_EQ(CameraManager::Instance->CurCam.get(), nullptr) << "no such drone in the catalogue";
  EXPECT_FALSE(chase->tracksideAvailable) << "so the camera button has no trackside view here";
  // Hood is the last mode before Trackside. With no camera able to film, the next mode skips
  // Trackside and wraps round to Chase.
  chase->SetMode(ChaseCamera::Hood);
  chase->NextMode();
  EXPECT_EQ(chase->cameraMode, ChaseCamera::Chase);
  EXPECT_EQ(Pivot()->parent(), rig->transform());

  // The flag lasts as long as the process, so running the test again does not register the same
  // template path twice.
  static bool registered = false;
  if (!registered) {
    registered = true;
    Resources::RegisterTemplate("Test/Drone", [](GameObject& root) {
      auto* d = root.AddComponent<DroneCamera>();
      GameObject* mount = GameObject::Create("CamPos");
      mount->transform()->SetParent(root.transform(), false);
      GameObject* pivot = GameObject::Create("CameraPos");
      pivot->transform()->SetParent(mount->transform(), false);
      d->CamPos = mount->transform();
      d->CameraPos = pivot->transform();
    });
  }
  CameraSettingList::Instance()->List.push_back({"TestDrone", "Test/Drone", nullptr});
  // A slot can be used again after its object is destroyed, so the generation is needed to tell
  // two drones apart. Two entries after two turns prove that the second drone was a new one.
  std::set<std::pair<std::uint32_t, std::uint32_t>> flown;  // slot and generation of each drone
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    car->SetPosition({0, 0, 5});
    Step(1);
    ASSERT_EQ(CameraManager::Instance->CurCam.get(), drone);
    DroneCamera* d = drone->drone();
    ASSERT_NE(d, nullptr);
    flown.insert({d->slot(), d->generation()});
    EXPECT_EQ(d->Target.get(), car);
    EXPECT_EQ(Pivot()->parent(), d->CameraPos.get());
    // This reference turns false once its object is destroyed, which makes it possible to ask
    // about the drone after it has gone. A raw pointer could not be tested that way.
    Ref<GameObject> rigOfDrone = d->gameObject();
    car->SetPosition({0, 0, 50});
    Step(1);
    EXPECT_EQ(CameraManager::Instance->CurCam.get(), nullptr);
    EXPECT_EQ(Pivot()->parent(), rig->transform()) << "the pivot leaves before the drone goes";
    EXPECT_FALSE(rigOfDrone) << "put away";
  }
  EXPECT_EQ(flown.size(), 2u);
}

// Whoever else takes the pivot (the replay's drone) keeps it, and the trackside cameras stand
// down until it comes back.
TEST_F(TracksideSwitchTest, APivotBorrowedByAnotherRigIsLeftWhereItIs) {
  RaceCamera* a = Add("A", {0, 5, 0}, 30);
  Step(1);
  CameraManager::Target = car;
  Step(1);
  ASSERT_EQ(CameraManager::Instance->CurCam.get(), a);
  GameObject* replayDrone = GameObject::Create("Replay Drone");
  Pivot()->SetParent(replayDrone->transform(), false);
  // Both positions are inside A's zone, at 5 and about 11.2 from it, so the camera stands down
  // because of the borrowed pivot and not because of distance.
  for (float x : {0.0f, 10.0f}) {
    car->SetPosition({x, 0, 0});
    Step(1);
    EXPECT_EQ(CameraManager::Instance->CurCam.get(), nullptr);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(Pivot()->parent(), replayDrone->transform());
  }
  Pivot()->SetParent(rig->transform(), false);
  Step(1);
  EXPECT_EQ(CameraManager::Instance->CurCam.get(), a) << "back on the rig: the switch goes on";
  EXPECT_EQ(Pivot()->parent(), a->Cam.get());
}

// ---- on a real track, with the bot driving ----

// The garage with the bot at the wheel, as the bot's races use it.
class TracksideRaceTest : public slipangle_test::BotRaceTest {
 protected:
  void Practise(const char* track) {
    ASSERT_TRUE(RaceLaunch::StartPractice(track));
    // The wait covers the start of the race, the chase camera and the camera manager, since the
    // lines below and the tests use all three. It gives up after 900 steps.
    ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart && ChaseCamera::Current() && CameraManager::Instance; },
                          60 * 15));
    chase = ChaseCamera::Current();
    car = GameObject::FindWithTag("Player")->transform();
  }
  std::vector<RaceCamera*> Cameras() const {
    std::vector<RaceCamera*> out;
    for (const auto& r : CameraManager::Instance->list)
      if (r) out.push_back(r.get());
    return out;
  }
  // The switch's promises for the frame just stepped.
  void ExpectSoundView() {
    // At most the current camera is active. If there is none, no camera able to film may have the
    // car in its zone. If there is one, it must hold the car itself, and a rival may be nearer
    // only by up to SwitchMargin. With a margin of 2, say, a rival at 18 is allowed while the
    // current camera is at 20.
    RaceCamera* cur = CameraManager::Instance->CurCam.get();
    const Vector3 p = car->position();
    for (RaceCamera* cam : Cameras()) {
      const float d = Vec3::Distance(cam->transform()->position(), p);
      EXPECT_EQ(cam->gameObject()->activeSelf(), cam == cur);
      // Cameras that cannot film, such as a drone camera without its drone, are passed over by the
      // switch, so their zones prove nothing.
      if (!cam->CanFilm() || cam == cur) continue;
      if (!cur) {
        EXPECT_GT(d, cam->Distance) << cam->gameObject()->name() << " holds the car but the view is the chase";
      } else if (d <= cam->Distance) {
        EXPECT_GE(d, Vec3::Distance(cur->transform()->position(), p) - CameraManager::Instance->SwitchMargin - 1e-3f)
            << cam->gameObject()->name() << " is nearer";
      }
    }
    if (cur) {
      EXPECT_LE(Vec3::Distance(cur->transform()->position(), p), cur->Distance);
      EXPECT_EQ(chase->pivot->parent(), cur->PivotMount());
    } else {
      EXPECT_EQ(chase->pivot->parent(), chase->transform());
    }
  }
  ChaseCamera* chase = nullptr;
  Transform* car = nullptr;
};

TEST_F(TracksideRaceTest, ALapInTracksideViewPassesTheCarFromZoneToZone) {
  ASSERT_NO_FATAL_FAILURE(Practise("Track_City"));
  // Choosing this mode is what sets the manager's target to the car. The test never sets the
  // target itself and checks it on each frame.
  chase->SetMode(ChaseCamera::Trackside);
  std::set<RaceCamera*> filmed;
  int handsBack = 0;
  RaceCamera* last = nullptr;
  for (int frame = 0; frame < 60 * 45; ++frame) {
    Step(1);
    ASSERT_EQ(CameraManager::Target.get(), car);
    ASSERT_NO_FATAL_FAILURE(ExpectSoundView()) << "frame " << frame;
    RaceCamera* cur = CameraManager::Instance->CurCam.get();
    if (cur) filmed.insert(cur);
    // This counts changes from a trackside camera to the chase view, not the frames spent in the
    // chase view.
    if (last && !cur) ++handsBack;
    last = cur;
    // The checks in ExpectSoundView are non-fatal, so the macro around it does not stop the loop.
    // Breaking here keeps one bad frame from being reported thousands of times.
    if (HasFailure()) break;
  }
  EXPECT_GE(filmed.size(), 3u) << "a lap passes several corners' cameras";
  EXPECT_GE(handsBack, 1) << "and somewhere between the zones the chase view comes back";
}

TEST_F(TracksideRaceTest, TheCameraButtonCyclesTheChaseViewsThenTracksideAndBack) {
  ASSERT_NO_FATAL_FAILURE(Practise("Track_City"));
  GameObject* go = GameObject::Find("RaceHUD");
  ASSERT_NE(go, nullptr);
  Transform* btn = go->transform()->FindDeep("CameraBtn");
  ASSERT_NE(btn, nullptr);
  auto press = [&] {
    // The click handler is called directly, with no pointer input. The step then lets the cameras
    // react before anything is checked.
    btn->gameObject()->GetComponent<Button>()->onClick.Invoke();
    Step(1);
  };
  ASSERT_EQ(chase->cameraMode, ChaseCamera::Chase);
  for (int mode : {ChaseCamera::Far, ChaseCamera::Top, ChaseCamera::Hood, ChaseCamera::Trackside}) {
    press();
    EXPECT_EQ(chase->cameraMode, mode);
    // The default of -1 matches no mode, so a choice that was never saved cannot pass.
    EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::HUDCamera, -1), mode);
  }
  EXPECT_EQ(CameraManager::Target.get(), car);
  ASSERT_TRUE(StepUntil([] { return CameraManager::Instance->CurCam.get() != nullptr; }, 60 * 40))
      << "the bot reaches a zone";
  RaceCamera* cur = CameraManager::Instance->CurCam.get();
  EXPECT_EQ(chase->pivot->parent(), cur->PivotMount());

  // This press comes while a trackside camera holds the view, which is the harder case. Within one
  // step the target must be cleared, the pivot must return to the chase rig and the camera that
  // was filming must be hidden.
  press();
  EXPECT_EQ(chase->cameraMode, ChaseCamera::Chase);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::HUDCamera, -1), ChaseCamera::Chase);
  EXPECT_EQ(CameraManager::Target.get(), nullptr);
  EXPECT_EQ(CameraManager::Instance->CurCam.get(), nullptr);
  EXPECT_EQ(chase->pivot->parent(), chase->transform());
  EXPECT_FALSE(cur->gameObject()->activeSelf());
}

}  // namespace
