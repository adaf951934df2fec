// The render model headless: per-camera visibility callbacks, camera maths, materials,
// particles, ribbons and the frame the null backend is handed.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/render_module.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/mesh_checks.h"

using namespace platform;

namespace {

// Runs the render model without a window and checks what it decides rather than what it draws.
// Scenes are built from cameras and unit boxes, stepped so that culling and simulation happen, and
// then read back through callbacks, counters or a frame built on request. Mesh builders, materials
// and filled images are called directly and judged by their geometry and values. Most expected
// numbers follow from the scene's layout, so moving a camera or box means working them out again.
class RenderTest : public slipangle_test::EngineTest {
 protected:
  // The position is set before LookAt, because the direction to the target depends on where the
  // camera stands. Each camera made here carries the MainCamera tag, so a test with two of them
  // has two candidates for Camera::main.
  GameObject* MakeCamera(const Vector3& pos, const Vector3& lookAt, float depth = 0) {
    GameObject* go = GameObject::Create("Camera");
    go->set_tag("MainCamera");
    go->transform()->SetPosition(pos);
    go->transform()->LookAt(lookAt);
    go->AddComponent<Camera>()->depth = depth;
    return go;
  }
  // Each box is a unit cube of 12 triangles with its own renderer; the triangle total in the frame
  // test counts on that.
  GameObject* MakeBox(const std::string& name, const Vector3& pos) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->mesh = Meshes::Box({1, 1, 1});
    go->AddComponent<MeshRenderer>();
    return go;
  }
};

// Keeps the callbacks in the order they arrive, so a test can compare the whole history and catch
// a repeated or missing call, not just the last state.
class VisibilityProbe : public Component {
 public:
  SA_COMPONENT(VisibilityProbe)
  std::vector<std::string> events;
  void OnBecameVisible() override { events.push_back("visible"); }
  void OnBecameInvisible() override { events.push_back("invisible"); }
};

TEST_F(RenderTest, VisibilityCallbacksFireOnceOnEachChangeHeadless) {
  MakeCamera({0, 1, -10}, {0, 1, 0});
  GameObject* box = MakeBox("Box", {0, 1, 0});
  auto* probe = box->AddComponent<VisibilityProbe>();
  Step(3);
  // Three steps but one event: the callback reports a change of state, not each visible frame.
  EXPECT_EQ(probe->events, std::vector<std::string>{"visible"});
  EXPECT_TRUE(box->GetComponent<MeshRenderer>()->isVisible());

  box->transform()->SetPosition({0, 1, -30});  // behind the camera
  Step(2);
  EXPECT_EQ(probe->events, (std::vector<std::string>{"visible", "invisible"}));

  box->transform()->SetPosition({60, 1, 5});  // far outside the field of view
  Step();
  box->transform()->SetPosition({0, 1, 2000});  // beyond the far plane
  Step();
  // Going from one unseen place to another is no change, so the count stays at two.
  EXPECT_EQ(probe->events.size(), 2u);

  box->transform()->SetPosition({0.5f, 1, 5});
  Step();
  EXPECT_EQ(probe->events.back(), "visible");
  // Disabling the renderer makes it invisible at once.
  box->GetComponent<MeshRenderer>()->set_enabled(false);
  // No step runs between the switch and this check, so the callback has to come from set_enabled
  // itself.
  EXPECT_EQ(probe->events.back(), "invisible");
  EXPECT_EQ(probe->events.size(), 4u);
}

TEST_F(RenderTest, AnyCameraCountsAndCullingMasksAreRespected) {
  GameObject* front = MakeCamera({0, 1, -10}, {0, 1, 0});
  GameObject* side = MakeCamera({-10, 1, 40}, {0, 1, 40}, 1);
  GameObject* far = MakeBox("Far", {0, 1, 40});  // seen by the side camera only
  auto* probe = far->AddComponent<VisibilityProbe>();
  // From z = -10 a far plane of 30 ends at z = 20, well short of the box at z = 40. That leaves
  // the side camera, 10 units away, as the only one that can see it.
  front->GetComponent<Camera>()->farClipPlane = 30;
  Step();
  EXPECT_TRUE(far->GetComponent<MeshRenderer>()->isVisible());
  // Clears bit 5 and leaves the other layers on. Once the box moves to layer 5 the side camera
  // skips it, and the front one still cannot reach it, so no camera is left.
  side->GetComponent<Camera>()->cullingMask = ~(1 << 5);
  far->set_layer(5);
  Step();
  EXPECT_FALSE(far->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_EQ(probe->events, (std::vector<std::string>{"visible", "invisible"}));
  // Cameras draw in depth order; Camera::main is the tagged one.
  auto cams = Camera::allCameras();
  // The front camera has depth 0 and the side one depth 1. Both carry the tag, so the check on
  // Camera::main also fixes which of the two is chosen.
  ASSERT_EQ(cams.size(), 2u);
  EXPECT_EQ(cams[0]->gameObject(), front);
  EXPECT_EQ(Camera::main()->gameObject(), front);
}

TEST_F(RenderTest, CameraPointConversionsRoundTrip) {
  GameObject* camGo = MakeCamera({3, 2, -8}, {0, 0, 0});
  Camera* cam = camGo->GetComponent<Camera>();
  Step();
  Vector3 target(0, 0, 0);
  Vector3 s = cam->WorldToScreenPoint(target);
  // The expected centre of (640, 360) means a screen of 1280 x 720.
  EXPECT_NEAR(s.x, 640, 0.5f);  // looked at: the middle of the screen
  EXPECT_NEAR(s.y, 360, 0.5f);
  // Screen z is a distance in world units, not a 0 to 1 depth value. The target lies on the view
  // axis, so it equals the full distance, sqrt(9 + 4 + 64), about 8.77.
  EXPECT_NEAR(s.z, Vec3::Distance({3, 2, -8}, target), 1e-3f);
  Vector3 p(1.5f, 0.5f, 2.0f);
  Vector3 sp = cam->WorldToScreenPoint(p);
  // The z from the first conversion has to be passed back in: x and y alone name a whole ray, and
  // z picks the point on it.
  Vector3 back = cam->ScreenToWorldPoint(sp);
  EXPECT_NEAR(back.x, p.x, 1e-3f);
  EXPECT_NEAR(back.y, p.y, 1e-3f);
  EXPECT_NEAR(back.z, p.z, 1e-3f);
  Ray r = cam->ScreenPointToRay({640, 360});
  EXPECT_NEAR(glm::dot(r.direction, Vec3::Normalized(target - Vector3(3, 2, -8))), 1.0f, 1e-4f);
  // Points to the right of the view land on the right of the screen (no mirror image).
  Vector3 right = cam->WorldToScreenPoint(camGo->transform()->position() + camGo->transform()->forward() * 5.0f +
                                          camGo->transform()->right());
  EXPECT_GT(right.x, 640);
  Vector3 up = cam->WorldToScreenPoint(camGo->transform()->position() + camGo->transform()->forward() * 5.0f + Vector3(0, 1, 0));
  // Screen y grows upwards, so a point above the view axis lands above 360.
  EXPECT_GT(up.y, 360);
}

TEST_F(RenderTest, MaterialInstancesAreOwnCopiesAndNamedPropertiesWork) {
  Material* shared = Material::Create("Car_Body_Paint", Color::red());
  GameObject* a = MakeBox("A", {0, 0, 0});
  GameObject* b = MakeBox("B", {2, 0, 0});
  a->GetComponent<MeshRenderer>()->set_sharedMaterial(shared);
  b->GetComponent<MeshRenderer>()->set_sharedMaterial(shared);
  // The first call to material() gives this renderer its own copy and puts it in use. Box B is
  // only asked for sharedMaterial(), which makes no copy, so it must still hold the original.
  Material* own = a->GetComponent<MeshRenderer>()->material();
  own->SetColor("_Color", Color::blue());
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Car_Body_Paint (Instance)");
  EXPECT_EQ(shared->color, Color::red());
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial(), shared);
  EXPECT_EQ(a->GetComponent<MeshRenderer>()->material(), own);  // made once
  // The named property and the plain field are two ways to the same value: set by name here, read
  // from the field below.
  own->SetColor("_EmissionColor", Color::white());
  EXPECT_EQ(own->emission, Color::white());
  own->SetFloat("_Glossiness", 0.5f);
  EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.5f);
  // An unknown colour name reads as black rather than failing.
  EXPECT_EQ(own->GetColor("_Missing"), Color::black());
  // Paint: every property comes over, the name stays.
  Material* chrome = Material::Create("Chrome", Color(0.9f, 0.9f, 0.95f, 1));
  chrome->glossiness = 1.0f;
  chrome->SetFloat("_Metallic", 1.0f);
  // The source was filled both ways, glossiness through its field and _Metallic by name, and both
  // must arrive. The 0.5 set earlier has to give way to 1.
  own->CopyPropertiesFromMaterial(*chrome);
  EXPECT_EQ(own->color, chrome->color);
  EXPECT_FLOAT_EQ(own->glossiness, 1.0f);
  EXPECT_FLOAT_EQ(own->GetFloat("_Metallic"), 1.0f);
  EXPECT_EQ(own->name(), "Car_Body_Paint (Instance)");
  // A clone of the object gets its own instance on first use.
  GameObject* copy = Instantiate(a);
  EXPECT_NE(copy->GetComponent<MeshRenderer>()->material(), own);
}

TEST_F(RenderTest, SmokeEmitsAtItsRateStopsAndClears) {
  GameObject* go = GameObject::Create("Smoke");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->emission.rateOverTime = 30;
  ps->startLifetime = 10;
  StepSeconds(1.0);
  // 30 a second for one second; the tolerance of 2 allows for where the step boundaries fall. The
  // lifetime of 10 seconds outlasts all the steps up to Clear, so until then the count only grows.
  EXPECT_NEAR(ps->particleCount(), 30, 2);
  ps->emission.enabled = false;
  StepSeconds(1.0);
  EXPECT_NEAR(ps->particleCount(), 30, 2);  // nothing new, nothing expired yet
  ps->emission.enabled = true;
  ps->emission.rateOverTime = 60;
  StepSeconds(0.5);
  // The 30 still alive plus 60 x 0.5 new ones.
  EXPECT_NEAR(ps->particleCount(), 60, 3);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  // Emission is still enabled at 60 a second, so only Stop keeps the count at zero through the
  // next steps.
  ps->Stop();
  StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->maxParticles = 5;
  // Emit works on a stopped system too, but the cap holds: of 20 asked for, 5 exist.
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 5);
  // Short-lived puffs die on their own.
  ps->Clear();
  ps->startLifetime = 0.2f;
  // The system is still stopped, so nothing replaces these five once their 0.2 seconds are over.
  ps->Emit(5);
  StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderTest, RibbonsAreBuiltFromPointListsAndFrameTheCamera) {
  MakeCamera({0, 5, -10}, {0, 0, 5});
  GameObject* go = GameObject::Create("Marks");
  auto* rib = go->AddComponent<RibbonRenderer>();
  std::vector<RibbonRenderer::Point> strip;
  for (int i = 0; i < 10; ++i) strip.push_back({{0, 0, static_cast<float>(i)}, {0, 1, 0}, 1});
  rib->SetStrips({strip, {strip[0]}, {}});  // lists shorter than two points draw nothing
  EXPECT_EQ(rib->stripCount(), 1);
  // Ten points make nine segments of two triangles each.
  EXPECT_EQ(rib->triangleCount(), 18);
  Bounds b = rib->bounds();
  // The strip runs along Z, so its extent in X is the ribbon's width alone, and in Z it spans 0 to
  // 9.
  EXPECT_NEAR(b.size().x, rib->width, 1e-4f);
  EXPECT_NEAR(b.size().z, 9, 1e-4f);
  Step();
  RenderFrame f;
  RenderModule::Get()->BuildFrame(f);
  ASSERT_EQ(f.cameras.size(), 1u);
  ASSERT_EQ(f.cameras[0].transparent.size(), 1u);  // marks blend over the road
  EXPECT_EQ(f.cameras[0].transparent[0].mesh->triangleCount(), 18);
}

TEST_F(RenderTest, FrameSortsOpaqueAndTransparentAndCarriesTheUI) {
  MakeCamera({0, 1, -10}, {0, 1, 0});
  GameObject* near = MakeBox("Near", {0, 1, -5});
  GameObject* far = MakeBox("Far", {0, 1, 5});
  GameObject* glass = MakeBox("Glass", {0, 1, 0});
  Material* g = Material::Create("Glass", Color(1, 1, 1, 0.5f));
  // The blend mode is what moves the box to the transparent list; the opaque list below must hold
  // just the other two.
  g->blend = Material::Blend::Transparent;
  glass->GetComponent<MeshRenderer>()->set_sharedMaterial(g);
  GameObject* sun = GameObject::Create("Sun");
  // A quarter turn about X tips the light's forward axis from +Z to straight down.
  sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
  sun->AddComponent<Light>()->intensity = 0.8f;
  GameObject* canvas = GameObject::Create("Canvas", std::make_unique<RectTransform>());
  canvas->AddComponent<Canvas>();
  GameObject* label = GameObject::Create("Label", std::make_unique<RectTransform>());
  label->transform()->SetParent(canvas->transform(), false);
  label->AddComponent<Text>()->text = "Drift";
  Step();
  RenderFrame f;
  RenderModule::Get()->BuildFrame(f);
  ASSERT_EQ(f.cameras.size(), 1u);
  ASSERT_EQ(f.cameras[0].opaque.size(), 2u);
  // Opaque boxes are expected nearest first: 5 units from the camera, then 15.
  EXPECT_EQ(f.cameras[0].opaque[0].mesh, near->GetComponent<MeshFilter>()->mesh.get());
  (void)far;
  EXPECT_EQ(f.cameras[0].transparent.size(), 1u);
  EXPECT_NEAR(f.light.direction.y, -1.0f, 1e-4f);  // straight down
  EXPECT_FLOAT_EQ(f.light.intensity, 0.8f);
  EXPECT_FALSE(f.ui.commands.empty());
  EXPECT_NE(f.uiAtlas, nullptr);
  Step();
  // Three boxes of 12 triangles give 36. The label is in the frame but adds to neither number.
  EXPECT_EQ(RenderModule::Get()->stats().drawCalls, 3);
  EXPECT_EQ(RenderModule::Get()->stats().triangles, 36);
  // The null renderer has no pixels to save.
  EXPECT_FALSE(RenderModule::Get()->SaveScreenshot((dataDir() / "x.png").string()));
}

TEST_F(RenderTest, ProceduralMeshesAreClosedAndFaceOutwards) {
  struct Case {
    const char* what;
    Mesh* mesh;
  };
  Meshes::CarParts car = Meshes::Car();
  const Case cases[] = {{"box", Meshes::Box({2, 1, 3})}, {"cylinder", Meshes::Cylinder(0.5f, 2, 12)},
                        {"car body", car.body}, {"wheel", car.wheel}};
  for (const Case& c : cases) {
    ASSERT_GT(c.mesh->triangleCount(), 0) << c.what;
    // Every face normal points away from the mesh's centre (outward winding).
    Vector3 centre = c.mesh->bounds().center;
    int inward = 0;
    for (std::size_t i = 0; i + 2 < c.mesh->triangles.size(); i += 3) {
      const auto& v = c.mesh->vertices;
      Vector3 a = v[c.mesh->triangles[i]], b = v[c.mesh->triangles[i + 1]], d = v[c.mesh->triangles[i + 2]];
      // The cross product takes its direction from the order of the corners, so this tests the
      // winding and not the stored normals.
      Vector3 n = glm::cross(b - a, d - a);
      Vector3 mid = (a + b + d) / 3.0f;
      if (glm::dot(n, mid - centre) < -1e-5f) ++inward;
    }
    // Comparing with the centre is only a fair test for convex shapes. On a hollow or dented one a
    // rightly wound face may point towards the centre, so the car body and wheel are held only to
    // having triangles.
    if (std::string(c.what) == "box" || std::string(c.what) == "cylinder") {
      EXPECT_EQ(inward, 0) << c.what;
    }
  }
  EXPECT_NEAR(Meshes::Box({2, 1, 3})->bounds().size().z, 3, 1e-5f);
  Mesh* plane = Meshes::Plane(10, 20, 4);
  // 4 x 4 cells of two triangles each.
  EXPECT_EQ(plane->triangleCount(), 32);
  EXPECT_NEAR(plane->bounds().size().z, 20, 1e-5f);
  // Bounds of a rotated box cover its corners.
  Bounds b = Meshes::Box({2, 1, 1})->bounds().Transformed(glm::rotate(Matrix4x4(1.0f), Mathf::PI / 2, Vector3(0, 1, 0)));
  // The half sizes are (1, 0.5, 0.5); a quarter turn about Y swaps X and Z, giving (0.5, 0.5, 1).
  EXPECT_NEAR(b.extents.z, 1, 1e-4f);
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
}

TEST_F(RenderTest, LoftsLathesAndMirroredCopiesAreClosedAndFaceOutwards) {
  // A capped square tube, its rings wound as the loft asks (up the +X side as they advance in Z).
  Mesh tube;
  std::vector<std::vector<Vector3>> rings;
  for (float z : {0.0f, 1.0f, 2.5f}) rings.push_back({{1, -1, z}, {1, 1, z}, {-1, 1, z}, {-1, -1, z}});
  Meshes::AddLoft(tube, rings, true);
  // A spindle turned on the X axis: its end rings are points and close it.
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  Mesh spindle;
  // Each profile point is a position along X and a radius, and each of the four segments between
  // the five points takes one colour.
  Meshes::AddLathe(spindle, {{-1, 0}, {-1, 0.5f}, {0, 1}, {1, 0.5f}, {1, 0}}, 10, {red, red, blue, blue});
  // The tube mirrored in X: still wound outwards.
  Mesh mirrored;
  // A scale of -1 on one axis turns every triangle inside out, so Append has to reverse the corner
  // order to keep the faces outward.
  mirrored.Append(tube, glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1)));
  struct Case {
    const char* what;
    const Mesh* mesh;
    double volume;
  };
  // The tube is 2 x 2 x 2.5 = 10. The spindle has ten flat sides, so its cross-section is 5 sin
  // 36°, about 2.94 times the radius squared; two tapered halves of 0.583 times that make 3.43.
  const Case cases[] = {{"tube", &tube, 10.0}, {"mirrored tube", &mirrored, 10.0}, {"spindle", &spindle, 3.43}};
  for (const Case& c : cases) {
    const slipangle_test::MeshCheck m = slipangle_test::CheckMesh(*c.mesh);
    EXPECT_TRUE(m.closedAndOutward()) << c.what << ": " << m.openEdges << " open edges, volume " << m.volume;
    EXPECT_EQ(m.degenerate, 0) << c.what << ": rings shrunk to a point leave no slivers";
    EXPECT_EQ(m.normalsAgainstWinding, 0) << c.what;
    EXPECT_NEAR(m.volume, c.volume, c.volume * 0.1) << c.what;
  }
  // The lathe's colours go by profile segment: the -X half red, the +X half blue.
  for (std::size_t i = 0; i < spindle.vertices.size(); ++i) {
    // At x = 0 the red and blue segments meet, so a vertex there has no single expected colour.
    if (std::abs(spindle.vertices[i].x) < 0.99f) continue;  // the ends only: one segment each
    EXPECT_EQ(spindle.colors[i], spindle.vertices[i].x < 0 ? red : blue);
  }

  // A triangle without area is left out; one with area gets its face normal and colour.
  Mesh m;
  EXPECT_FALSE(Meshes::AddTriangle(m, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(Meshes::AddTriangle(m, {0, 0, 0}, {1, 0, 0}, {2, 0, 0})) << "in a line";
  // Comparisons with NaN are false, so a check of the form "area too small" would let this one
  // through.
  EXPECT_FALSE(Meshes::AddTriangle(m, {0, 0, 0}, {1, 0, 0}, {std::nanf(""), 0, 0}));
  // A refused triangle must leave nothing behind, not even some of its corners.
  EXPECT_TRUE(m.vertices.empty());
  EXPECT_TRUE(Meshes::AddTriangle(m, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}, blue));
  ASSERT_EQ(m.normals.size(), 3u);
  EXPECT_NEAR(m.normals[0].x, 1.0f, 1e-6f);
  ASSERT_EQ(m.colors.size(), 3u);
  EXPECT_EQ(m.colors[2], blue);
}

TEST_F(RenderTest, RadialFillCoversItsShareOfTheRectangle) {
  GameObject* canvas = GameObject::Create("Canvas", std::make_unique<RectTransform>());
  canvas->AddComponent<Canvas>();
  GameObject* go = GameObject::Create("Meter", std::make_unique<RectTransform>());
  go->transform()->SetParent(canvas->transform(), false);
  static_cast<RectTransform*>(go->transform())->SetSizeDelta({100, 100});
  auto* img = go->AddComponent<Image>();
  img->type = Image::Type::Filled;
  // Builds a fresh draw list on each call, so it sees the current method and fill, and adds up the
  // triangle areas. Overlapping triangles would count twice and push the share too high.
  auto area = [&]() {
    UIDrawList dl;
    img->Populate(dl, 1, false, {});
    float a = 0;
    for (std::size_t i = 0; i + 2 < dl.indices.size(); i += 3) {
      Vector2 p = dl.vertices[dl.indices[i]].position, q = dl.vertices[dl.indices[i + 1]].position,
              r = dl.vertices[dl.indices[i + 2]].position;
      a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
  };
  struct Case {
    Image::FillMethod method;
    float fill;
    float expected;  // share of the 100 x 100 square
  };
  const Case cases[] = {{Image::FillMethod::Horizontal, 0.3f, 0.3f}, {Image::FillMethod::Vertical, 0.75f, 0.75f},
                        {Image::FillMethod::Radial360, 0.25f, 0.25f}, {Image::FillMethod::Radial360, 0.6f, 0.6f},
                        {Image::FillMethod::Radial180, 0.5f, 0.5f},   {Image::FillMethod::Radial90, 0.5f, 0.5f},
                        {Image::FillMethod::Radial360, 0.0f, 0.0f},   {Image::FillMethod::Radial360, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillAmount = c.fill;
    // The tolerance matters for a sweep by angle. From the middle of a side, 0.6 of a turn covers
    // half the square plus a 36° wedge, 0.5 + 0.125 tan 36°, about 0.591 and not exactly 0.6.
    EXPECT_NEAR(area() / 10000.0f, c.expected, 0.01f) << static_cast<int>(c.method) << " at " << c.fill;
  }
}

}  // namespace

namespace {
// Destroys a sibling component at once from its visibility callback.
class SiblingKiller : public Component {
 public:
  SA_COMPONENT(SiblingKiller)
  void OnBecameInvisible() override {
    // The lookup comes back null once the probe is gone, so a later callback does nothing.
    if (auto* probe = GetComponent<VisibilityProbe>()) DestroyImmediate(probe);
  }
};
}  // namespace

TEST_F(RenderTest, AComponentDestroyedByAnEarlierVisibilityCallbackIsNotCalled) {
  MakeCamera({0, 1, -10}, {0, 1, 0});
  GameObject* box = MakeBox("Box", {0, 1, 0});
  // Added before the probe so that its callback comes first; the other way round the probe would
  // be called while still alive and the test would prove nothing.
  box->AddComponent<SiblingKiller>();
  // A Ref turns false when its component is destroyed, whereas a raw pointer would dangle and
  // could not be checked after the steps.
  Ref<VisibilityProbe> probe = box->AddComponent<VisibilityProbe>();
  Step(2);
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->events, std::vector<std::string>{"visible"});
  box->transform()->SetPosition({0, 1, -30});
  Step(2);  // the killer runs first and frees the probe, which must not be called afterwards
  EXPECT_FALSE(probe);
  EXPECT_NE(box->GetComponent<SiblingKiller>(), nullptr);
}
