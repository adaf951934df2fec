// The renderer features the quality levels switch: flattened shadows of chosen objects and a
// camera's draw distance with the fog closed before it. Headless: the frame the null backend
// would draw is checked.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/draw_distance.h"
#include "platform/render/planar_shadow.h"
#include "platform/render/render_module.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Builds small scenes of boxes, one sun and one camera, then reads the draw lists a frame would
// hold instead of pixels.
class RenderQualityTest : public slipangle_test::EngineTest {
 protected:
  Camera* MakeCamera(const Vector3& pos, const Vector3& lookAt) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition(pos);
    go->transform()->LookAt(lookAt);
    return go->AddComponent<Camera>();
  }
  // Makes a unit box, so its corners lie 0.5 from its centre. The position is set after the
  // parent, so parenting cannot shift it. A null parent leaves the box at the scene root, and a
  // null `m` leaves it without a material of its own.
  GameObject* MakeBox(const std::string& name, Transform* parent, const Vector3& pos, Material* m = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->mesh = Meshes::Box({1, 1, 1});
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(m);
    return go;
  }
  // The sun shining down at `elevation` degrees, towards +x.
  void Sun(float elevation) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(elevation, 90, 0));
    sun->AddComponent<Light>();
  }
  // Runs one engine frame before building the draw lists, so changes a test has just made are in
  // them. Calling it twice therefore also moves the game on by two frames.
  RenderFrame Frame() {
    Step();
    RenderFrame f;
    RenderModule::Get()->BuildFrame(f);
    return f;
  }
  // Shadow draws share the transparent list with real see-through objects such as glass, and
  // `drawOncePerPixel` on the material is what tells them apart here.
  static int Shadows(const CameraFrame& c) {
    int n = 0;
    for (const DrawItem& d : c.transparent) n += d.material->drawOncePerPixel ? 1 : 0;
    return n;
  }
};

TEST_F(RenderQualityTest, ShadowsFallAlongTheLightOntoTheGround) {
  const Vector3 light = Vec3::Normalized(Vector3(1, -1, 0));
  const Matrix4x4 flatten = PlanarShadow::Projection(light, 0.02f);
  // (0, 2, 0) stands 1.98 above the plane at 0.02, so it lands at x = 1.98. The last point already
  // lies on the plane and must map to itself.
  for (const Vector3& p : {Vector3(0, 2, 0), Vector3(-3, 5, 4), Vector3(1, 0.02f, 1)}) {
    const Vector3 q(flatten * Vector4(p, 1));
    EXPECT_NEAR(q.y, 0.02f, 1e-5f);
    // At 45 degrees a point lands as far beyond its foot as it stands above the ground.
    EXPECT_NEAR(q.x, p.x + (p.y - 0.02f), 1e-4f);
    EXPECT_NEAR(q.z, p.z, 1e-5f);
  }
}

TEST_F(RenderQualityTest, OpaqueActiveCastersDrawOneShadowEachOnlyUnderAHighSun) {
  Sun(45);
  MakeCamera({0, 30, -30}, {0, 0, 0});
  GameObject* car = GameObject::Create("Car");
  MakeBox("Body", car->transform(), {0, 1, 0});
  MakeBox("Roof", car->transform(), {0, 2, 0});
  Material* glass = Material::Create("Glass", Color(1, 1, 1, 0.5f));
  glass->blend = Material::Blend::Transparent;
  MakeBox("Glass", car->transform(), {0, 1.5f, 1}, glass);
  MakeBox("Hidden kit", car->transform(), {0, 1, -1})->SetActive(false);
  GameObject* go = GameObject::Create("Shadow");
  auto* shadow = go->AddComponent<PlanarShadow>();
  // The list names the root of the car; the body and roof are found below it as its children.
  shadow->casters = {car->transform()};

  RenderFrame f = Frame();
  ASSERT_EQ(f.cameras.size(), 1u);
  EXPECT_EQ(Shadows(f.cameras[0]), 2) << "body and roof; not the glass nor the switched-off kit";
  for (const DrawItem& d : f.cameras[0].transparent) {
    if (!d.material->drawOncePerPixel) continue;
    // Takes an upper corner of the unit box through the draw's matrix. Unflattened it would sit at
    // y = 1.5 for the body and 2.5 for the roof, so landing on the plane proves the matrix does
    // the flattening.
    const Vector3 corner(d.model * Vector4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_NEAR(corner.y, shadow->groundHeight + shadow->lift, 1e-4f) << "flat on the ground";
    EXPECT_LT(d.material->renderQueue, glass->renderQueue) << "drawn before what is see-through above it";
  }
  const Bounds b = shadow->bounds();
  // The roof's upper edge, at x = 0.5 and height 2.5, lands at x = 3 less the height of the shadow
  // plane. The car itself ends at x = 0.5, so a box that ignored the light would fail this.
  EXPECT_GT(b.max().x, 2.0f) << "the shadow's box reaches down-light of the car";
  EXPECT_LT(b.size().y, 0.01f);

  shadow->set_enabled(false);
  EXPECT_EQ(Shadows(Frame().cameras[0]), 0) << "switched off: no shadow draws";
  // Switched on again first, so the missing shadow below can come from the sun's angle alone. At 8
  // degrees a shadow would be about seven times as long as its caster is high.
  shadow->set_enabled(true);
  GameObject::Find("Sun")->transform()->SetRotation(Quaternion::Euler(8, 90, 0));
  EXPECT_EQ(Shadows(Frame().cameras[0]), 0) << "a sun near the horizon casts nothing";
}

TEST_F(RenderQualityTest, DrawDistanceCullsTheFarAndClosesTheFogBeforeIt) {
  Camera* cam = MakeCamera({0, 2, 0}, {0, 2, 10});
  MakeBox("Near", nullptr, {0, 2, 100});
  MakeBox("Far", nullptr, {0, 2, 400});
  GameObject* go = GameObject::Create("Draw Distance");
  auto* dd = go->AddComponent<DrawDistance>();
  dd->camera = cam;
  dd->distance = 600;
  dd->reducedDistance = 280;
  // Switching off and on after the fields are set makes the component apply them. The far plane is
  // checked straight after, with no frame in between.
  dd->set_enabled(false);
  dd->set_enabled(true);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 600);
  RenderFrame f = Frame();
  EXPECT_EQ(f.cameras[0].opaque.size(), 2u);
  EXPECT_FLOAT_EQ(f.cameras[0].fogEnd, RenderSettings::fogEndDistance) << "a far plane past the fog leaves it";
  EXPECT_FLOAT_EQ(f.cameras[0].fogStart, RenderSettings::fogStartDistance);

  dd->set_enabled(false);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 280);
  f = Frame();
  EXPECT_EQ(f.cameras[0].opaque.size(), 1u) << "the box at 400 m is culled";
  EXPECT_LT(f.cameras[0].fogEnd, 280.0f) << "faded out before the cut";
  EXPECT_LE(f.cameras[0].fogStart, f.cameras[0].fogEnd * 0.5f + 1e-3f);

  // Back on, the far plane is at 600 again, so the 280 read below must come from the destruction.
  // The Step lets the destroyed object go first.
  dd->set_enabled(true);
  Destroy(go);
  Step();
  EXPECT_FLOAT_EQ(cam->farClipPlane, 280) << "gone, as on phones: the near view stays";
}

// The component is never enabled on an active object here, so the shorter view cannot depend on a
// switch from on to off. Waking the holder must be enough, even without a frame run.
TEST_F(RenderQualityTest, ADrawDistanceSwitchedOffBeforeItWokeStillShortensTheView) {
  Camera* cam = MakeCamera({0, 2, 0}, {0, 2, 10});
  GameObject* holder = GameObject::Create("Holder");
  holder->SetActive(false);
  auto* dd = holder->AddComponent<DrawDistance>();
  dd->camera = cam;
  dd->set_enabled(false);
  holder->SetActive(true);
  EXPECT_FLOAT_EQ(cam->farClipPlane, dd->reducedDistance);
}

}  // namespace
