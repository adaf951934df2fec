#include "content/tracks/tracks.h"

#include <algorithm>
#include <cmath>

#include "career/challenge_level.h"
#include "content/hud/race_hud.h"
#include "content/showcase/visuals.h"
#include "content/track/track_builder.h"
#include "content/tracks/race_quality.h"
#include "content/tracks/tracks_more.h"
#include "content/tracks/trackside_cameras.h"
#include "media/play_sound.h"
#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/skidmarks.h"
#include "race/car_spawn.h"
#include "race/course.h"
#include "race/lap_counter.h"
#include "race/level_manager.h"
#include "race/race_launch.h"
#include "replay/camera_angle_script.h"

using namespace platform;

namespace content {

// ---- the camera follows whichever car the race spawned ----

void FollowPlayerCar::LateUpdate() {
  auto* chase = GetComponent<ChaseCamera>();
  if (!chase) return;
  Transform* current = chase->target.get();
  if (current && current->gameObject()->CompareTag("Player")) return;
  if (GameObject* car = GameObject::FindWithTag("Player")) chase->target = Ref<Transform>(car->transform());
}

// ---- the tracks ----

const std::vector<TrackDesign>& TrackDesigns() {
  // Centre lines in driving order (metres, x right, z forward). Every bend is wide enough to
  // hold a slide through it and the straights are short enough to link them; the minimum
  // radius and the gap between neighbouring parts of the loop are checked by the tests.
  static const std::vector<TrackDesign> designs = [] {
    std::vector<TrackDesign> d;
    using Sc = TrackDesign::Scenery;
    auto add = [&](std::string name, int index, float width, std::vector<Vector3> pts, int practiceMinutes, int lights,
                   int cones, Sc scenery, Color ground) {
      TrackDesign t;
      t.scenery = scenery;
      t.ground = ground;
      t.name = std::move(name);
      t.buildIndex = index;
      t.width = width;
      t.controlPoints = std::move(pts);
      t.practiceMinutes = practiceMinutes;
      t.lights = lights;
      t.cones = cones;
      d.push_back(std::move(t));
    };
    // A runway and its taxiways: one long straight into a hairpin, then open sweepers.
    add("Track_Airfield", 4, 16,
        {{0, 0, -98},
         {98, 0, -101},
         {196, 0, -92},
         {259, 0, -56},
         {266, 0, 7},
         {224, 0, 42},
         {165, 0, 31},
         {123, 0, 59},
         {115, 0, 115},
         {63, 0, 151},
         {-14, 0, 143},
         {-67, 0, 101},
         {-56, 0, 42},
         {-98, 0, 0},
         {-87, 0, -63}},
        3, 0, 40, Sc::Hangars, Color(0.36f, 0.46f, 0.26f, 1));
    // Quays: square-ish corners between the warehouses and an S through the cranes.
    add("Track_Harbour", 5, 14,
        {{0, 0, -70},
         {84, 0, -73},
         {147, 0, -56},
         {165, 0, -7},
         {143, 0, 28},
         {140, 0, 77},
         {98, 0, 112},
         {35, 0, 98},
         {0, 0, 126},
         {-56, 0, 119},
         {-84, 0, 70},
         {-63, 0, 28},
         {-84, 0, -14},
         {-63, 0, -63}},
        3, 0, 40, Sc::Containers, Color(0.42f, 0.42f, 0.40f, 1));
    // Night streets: blocks, a long right-hander and a tight left back onto the avenue.
    add("Track_City", 6, 13,
        {{0, 0, -84},
         {77, 0, -84},
         {112, 0, -63},
         {112, 0, 0},
         {133, 0, 35},
         {168, 0, 56},
         {161, 0, 112},
         {112, 0, 126},
         {56, 0, 119},
         {42, 0, 70},
         {-14, 0, 56},
         {-70, 0, 77},
         {-112, 0, 49},
         {-105, 0, -14},
         {-63, 0, -77}},
        3, 1, 36, Sc::Blocks, Color(0.24f, 0.25f, 0.27f, 1));
    // A pass road: linked esses and one hairpin.
    add("Track_Mountain", 7, 12,
        {{0, 0, -112},
         {56, 0, -126},
         {105, 0, -98},
         {98, 0, -56},
         {66, 0, -35},
         {63, 0, 7},
         {112, 0, 28},
         {126, 0, 77},
         {84, 0, 119},
         {28, 0, 105},
         {-7, 0, 140},
         {-63, 0, 126},
         {-77, 0, 70},
         {-58, 0, 35},
         {-84, 0, 0},
         {-98, 0, -63},
         {-56, 0, -105}},
        4, 0, 34, Sc::Rocks, Color(0.24f, 0.38f, 0.18f, 1));
    // A club circuit: a fast kink, a double-apex right and a long left sweeper.
    add("Track_Circuit", 8, 15,
        {{0, 0, -112},
         {126, 0, -112},
         {210, 0, -98},
         {238, 0, -42},
         {196, 0, 0},
         {210, 0, 56},
         {168, 0, 105},
         {98, 0, 91},
         {56, 0, 126},
         {-28, 0, 133},
         {-98, 0, 98},
         {-92, 0, 42},
         {-126, 0, -14},
         {-112, 0, -84},
         {-63, 0, -112}},
        3, 0, 44, Sc::Stands, Color(0.28f, 0.50f, 0.22f, 1));
    // Dry lake: big open sweepers for long, fast slides.
    add("Track_Desert", 9, 18,
        {{0, 0, -140},
         {140, 0, -154},
         {266, 0, -112},
         {308, 0, -14},
         {266, 0, 84},
         {168, 0, 112},
         {84, 0, 182},
         {-28, 0, 196},
         {-126, 0, 154},
         {-154, 0, 56},
         {-98, 0, 0},
         {-140, 0, -84},
         {-84, 0, -140}},
        4, 0, 50, Sc::Mesas, Color(0.76f, 0.62f, 0.42f, 1));
    AddMoreTrackDesigns(d);
    return d;
  }();
  return designs;
}

const TrackDesign* FindTrackDesign(const std::string& name) {
  for (const TrackDesign& t : TrackDesigns())
    if (t.name == name) return &t;
  return nullptr;
}

BuiltTrack BuildTrackOf(const TrackDesign& design) {
  TrackSpec spec;
  spec.name = design.name;
  spec.controlPoints = design.controlPoints;
  spec.width = design.width;
  spec.cones = design.cones;
  spec.maxBankDegrees = design.maxBankDegrees;
  spec.terrain = design.terrain;
  spec.lampSpacing = design.lampSpacing;
  return BuildTrack(spec);
}

namespace {

constexpr int kAdditiveIndexBase = 10;

Material* SharedMaterial(const char* name, Color c) {
  static std::vector<Ref<Material>> cache;
  for (const auto& m : cache)
    if (m && m->name() == name) return m.get();
  Material* m = Material::Create(name, c);
  cache.emplace_back(m);
  return m;
}

Mesh* ConeMesh() {
  static Ref<Mesh> cone;
  if (cone) return cone.get();
  Mesh* m = Meshes::Cylinder(0.18f, 0.6f, 10);
  for (Vector3& v : m->vertices)
    if (v.y > 0) v = Vector3(v.x * 0.2f, v.y, v.z * 0.2f);
  m->RecalculateNormals();
  m->MarkChanged();
  cone = m;
  return m;
}

void Draw(GameObject* go, Mesh* mesh, Material* material) {
  go->AddComponent<MeshFilter>()->mesh = mesh;
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
}

GameObject* Child(Transform* parent, const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go;
}

// One crash sound for everything on the course (sources sit on the listener anyway).
PlaySound* CourseCrashSound(Transform* parent) {
  GameObject* go = Child(parent, "Crash Sound");
  auto* s = go->AddComponent<PlaySound>();
  s->Sound.emplace_back(AudioSynth::Crash());
  s->PlayOnStart = false;
  s->SFX = true;
  s->Volume = 0.8f;
  return s;
}

// A knock-able cone with its body, its look and its bounce.
GameObject* MakeCone(Transform* parent, const std::string& name, const Vector3& p, PlaySound* crash) {
  GameObject* cone = Child(parent, name);
  cone->transform()->SetPosition(p + Vector3(0, 0.3f, 0));
  cone->set_layer(kLayerProps);
  cone->set_tag("Cone");
  cone->AddComponent<BoxCollider>()->size = {0.35f, 0.6f, 0.35f};
  auto* rb = cone->AddComponent<Rigidbody>();
  rb->mass = 3.0f;
  rb->drag = 0.2f;
  Draw(cone, ConeMesh(), SharedMaterial("Cone", Color(1.0f, 0.45f, 0.05f, 1)));
  auto* blocker = cone->AddComponent<ConusBlocker>();
  blocker->Crash = crash;
  return cone;
}

// A stack of crates at the roadside that lies scattered once anything touches it.
void MakeCrates(Transform* parent, int k, const TrackFrame& f, float side, float halfWidth) {
  GameObject* prop = Child(parent, Str("Crates_", k));
  prop->transform()->SetPositionAndRotation(f.position + f.right * (side * (halfWidth - 0.9f)),
                                            Quaternion::LookRotation(f.forward));
  auto* trigger = prop->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->center = {0, 0.8f, 0};
  trigger->size = {1.4f, 1.2f, 1.4f};  // clear of the ground, so only what drives into it counts
  Material* wood = SharedMaterial("Crate", Color(0.62f, 0.45f, 0.25f, 1));
  GameObject* normal = Child(prop->transform(), "Part_Normal");
  for (int i = 0; i < 3; ++i) {
    GameObject* box = Child(normal->transform(), "Crate");
    box->transform()->SetLocalPosition({i == 2 ? 0.0f : (i == 0 ? -0.33f : 0.33f), i == 2 ? 0.95f : 0.32f, 0});
    Draw(box, Meshes::Box({0.62f, 0.62f, 0.62f}), wood);
  }
  GameObject* damaged = Child(prop->transform(), "Part_Damaged");
  for (int i = 0; i < 4; ++i) {
    GameObject* plank = Child(damaged->transform(), "Plank");
    plank->transform()->SetLocalPosition(
        {-0.6f + 0.4f * static_cast<float>(i), 0.05f, 0.3f * static_cast<float>(i % 2)});
    plank->transform()->SetLocalEulerAngles({0, 25.0f * static_cast<float>(i), 0});
    Draw(plank, Meshes::Box({0.9f, 0.08f, 0.25f}), wood);
  }
  auto* dmg = prop->AddComponent<Gta_Damage>();
  dmg->Part_Normal = normal;
  dmg->Part_Damaged = damaged;
}

// Indices of the `count` tightest bends, at least `apart` samples from each other.
std::vector<float> TightestBends(const BuiltTrack& t, int count, float apart) {
  std::vector<std::pair<float, float>> k;  // |curvature|, distance
  for (float s = 20; s < t.length - 20; s += 4) k.push_back({std::fabs(FrameAt(t, s).curvature), s});
  std::sort(k.begin(), k.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<float> out;
  for (const auto& [c, s] : k) {
    if (static_cast<int>(out.size()) == count) break;
    bool far = true;
    for (float o : out) far &= std::fabs(o - s) > apart;
    if (far) out.push_back(s);
  }
  return out;
}

// The trigger zone across the track and the two groups it switches: after the first half
// lap the start-area marker cones go and a chicane of cones appears further on.
void AddActivator(Transform* root, const BuiltTrack& t, float halfWidth, PlaySound* crash) {
  GameObject* startGroup = Child(root, "Block_StartCones");
  for (int i = 0; i < 6; ++i) {
    const TrackFrame f = FrameAt(t, 14.0f + 6.0f * static_cast<float>(i / 2));
    const float side = (i % 2 == 0) ? 1.0f : -1.0f;
    MakeCone(startGroup->transform(), Str("StartCone_", i), f.position + f.right * (side * (halfWidth - 2.2f)), crash);
  }
  GameObject* chicane = Child(root, "Block_Chicane");
  const float at = t.length * 0.62f;
  for (int i = 0; i < 6; ++i) {
    const TrackFrame f = FrameAt(t, at + 9.0f * static_cast<float>(i));
    const float side = (i % 2 == 0) ? 1.0f : -1.0f;
    MakeCone(chicane->transform(), Str("ChicaneCone_", i), f.position + f.right * (side * halfWidth * 0.45f), crash);
  }
  chicane->SetActive(false);

  const TrackFrame f = FrameAt(t, t.length * 0.45f);
  GameObject* zone = Child(root, "BlockActivator");
  zone->transform()->SetPositionAndRotation(f.position + Vector3(0, 1.5f, 0), Quaternion::LookRotation(f.forward));
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {halfWidth * 2, 3.0f, 2.0f};
  auto* act = zone->AddComponent<BlockActivator>();
  act->ActivateList.emplace_back(chicane);
  act->DeActivateList.emplace_back(startGroup);
}

// What stands beyond the barriers, merged into one mesh (one draw): boxes placed along the
// loop on both sides, kept clear of every part of the track.
void AddScenery(Transform* root, const BuiltTrack& t, const TrackDesign& d) {
  using Sc = TrackDesign::Scenery;
  std::uint32_t rng = 0x2545F491u ^ static_cast<std::uint32_t>(d.buildIndex * 7919);
  auto rand01 = [&rng] {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return static_cast<float>(rng & 0xFFFF) / 65535.0f;
  };
  struct Style {
    Vector3 minSize, maxSize;
    Color a, b;
    float spacing, offset;
  };
  // Every kind of scenery is listed below; the hangars' values stand in for any other.
  Style st{{14, 6, 10}, {26, 10, 18}, Color(0.62f, 0.64f, 0.66f, 1), Color(0.45f, 0.50f, 0.56f, 1), 70, 18};
  switch (d.scenery) {
    case Sc::Hangars:
      st = {{14, 6, 10}, {26, 10, 18}, Color(0.62f, 0.64f, 0.66f, 1), Color(0.45f, 0.50f, 0.56f, 1), 70, 18};
      break;
    case Sc::Containers:
      st = {{2.5f, 2.6f, 6}, {2.5f, 5.2f, 12}, Color(0.75f, 0.22f, 0.15f, 1), Color(0.15f, 0.35f, 0.60f, 1), 16, 9};
      break;
    case Sc::Blocks:
      st = {{12, 10, 12}, {20, 24, 20}, Color(0.35f, 0.36f, 0.42f, 1), Color(0.55f, 0.50f, 0.45f, 1), 26, 16};
      break;
    case Sc::Rocks:
      st = {{4, 3, 4}, {10, 9, 10}, Color(0.45f, 0.42f, 0.38f, 1), Color(0.30f, 0.40f, 0.22f, 1), 14, 9};
      break;
    case Sc::Stands:
      st = {{6, 4, 20}, {8, 7, 34}, Color(0.70f, 0.72f, 0.76f, 1), Color(0.20f, 0.30f, 0.65f, 1), 45, 12};
      break;
    case Sc::Mesas:
      st = {{12, 6, 12}, {30, 16, 30}, Color(0.70f, 0.45f, 0.28f, 1), Color(0.58f, 0.36f, 0.22f, 1), 60, 26};
      break;
    case Sc::Pines:
      st = {{5, 9, 5}, {8, 17, 8}, Color(0.13f, 0.30f, 0.14f, 1), Color(0.20f, 0.36f, 0.16f, 1), 11, 8};
      break;
    case Sc::Towers:
      st = {{14, 18, 14}, {22, 46, 22}, Color(0.20f, 0.21f, 0.26f, 1), Color(0.30f, 0.28f, 0.30f, 1), 30, 12};
      break;
    case Sc::Tyres:
      st = {{1, 1, 5}, {1, 1, 9}, Color(0.85f, 0.12f, 0.10f, 1), Color(0.92f, 0.92f, 0.92f, 1), 12, 1};
      break;
  }
  const float halfWidth = d.width * 0.5f;
  auto* mesh = Assets::Make<Mesh>(d.name + " Scenery");
  auto* glow = Assets::Make<Mesh>(d.name + " Scenery Lights");
  for (float s = 0; s < t.length; s += st.spacing) {
    for (float side : {-1.0f, 1.0f}) {
      const TrackFrame f = FrameAt(t, s + rand01() * st.spacing * 0.5f);
      const Vector3 size = st.minSize + (st.maxSize - st.minSize) * rand01();
      const float reach = 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
      const Vector3 c = f.position + f.right * (side * (halfWidth + 3.0f + st.offset * (0.5f + rand01()) + reach));
      bool clear = true;
      for (const Vector3& p : t.centerLine)
        if (Vec3::Distance(Vector3(p.x, 0, p.z), Vector3(c.x, 0, c.z)) < halfWidth + 3.0f + reach) {
          clear = false;
          break;
        }
      if (!clear || (d.sea && c.z < SeaShore(t, halfWidth))) continue;
      Mesh piece, lit;
      const Color col = rand01() < 0.5f ? st.a : st.b;
      if (!AddSceneryPiece(d.scenery, size, col, d.night, piece, lit))
        Meshes::AddBox(piece, {0, size.y * 0.5f, 0}, size, col);
      const Quaternion q = Quaternion::LookRotation(Vector3(f.forward.x, 0, f.forward.z)) *
                           Quaternion::Euler(0, (rand01() - 0.5f) * 20.0f, 0);
      const Vector3 foot(c.x, FootHeight(t, c, reach), c.z);  // on the hills, where there are any
      const Matrix4x4 place = glm::translate(Matrix4x4(1.0f), foot) * glm::mat4_cast(q.q);
      mesh->Append(piece, place);
      if (!lit.vertices.empty()) glow->Append(lit, place);
    }
  }
  mesh->RecalculateNormals();
  mesh->MarkChanged();
  GameObject* go = Child(root, "Scenery");
  Material* m = Material::Create(d.name + " Scenery", Color::white());
  m->glossiness = 0.05f;
  Draw(go, mesh, m);
  if (!glow->vertices.empty()) {
    glow->RecalculateNormals();
    glow->MarkChanged();
    Material* windows = Material::Create(d.name + " Scenery Lights", Color::white());
    windows->unlit = true;
    Draw(Child(root, "Scenery Lights"), glow, windows);
  }
}

void BuildRaceTrack(const TrackDesign& design) {
  PhysicsModule::Require();
  Skidmarks::ClearAll();
  BuiltTrack t = BuildTrackOf(design);
  Transform* root = t.root->transform();
  AddTrackVisuals(t.root);
  if (Transform* ground = root->Find("Ground"))
    if (auto* r = ground->gameObject()->GetComponent<MeshRenderer>())
      if (Material* m = r->sharedMaterial()) {
        // The grass texture is speckled around (0.30, 0.46, 0.20): scale it to the track's ground.
        const Color& g = design.ground;
        m->color = Color(g.r / 0.30f, g.g / 0.46f, g.b / 0.20f, 1);
      }
  AddScenery(root, t, design);
  if (design.sea) AddSea(root, t, design.width * 0.5f);
  GameObject* sun = AddSun();
  if (design.night) MakeNight(sun);
  const float halfWidth = design.width * 0.5f;
  PlaySound* crash = CourseCrashSound(root);

  // The finish gate's lap counter sleeps until the race clock finds the race has laps.
  if (Transform* gate = root->Find("Finish")) gate->gameObject()->AddComponent<LapCounter>()->set_enabled(false);
  if (Transform* spawn = root->Find("Car_Spawn_Position")) spawn->gameObject()->AddComponent<CarSpawn>();
  if (Transform* cones = root->Find("Cones"))
    for (Transform* c : cones->children()) c->gameObject()->AddComponent<ConusBlocker>()->Crash = crash;
  if (Transform* barriers = root->Find("Barriers"))
    for (Transform* b : barriers->children()) b->gameObject()->AddComponent<CollisionSound>()->Crash = crash;

  GameObject* props = Child(root, "Props");
  const std::vector<float> bends = TightestBends(t, 4, 60.0f);
  for (std::size_t k = 0; k < bends.size(); ++k) {
    const TrackFrame f = FrameAt(t, bends[k]);
    // On the outside of the bend, where a wide slide ends.
    MakeCrates(props->transform(), static_cast<int>(k), f, f.curvature > 0 ? -1.0f : 1.0f, halfWidth);
  }
  AddActivator(root, t, halfWidth, crash);
  auto* line = t.root->AddComponent<RacingLine>();
  line->path = t.centerLine;
  line->halfWidth = halfWidth;

  GameObject* level = GameObject::Create("Level");
  level->AddComponent<Level_Manager>()->Lights_State = design.lights;
  auto* clock = level->AddComponent<Challenge_Level>();
  clock->Minutes = design.practiceMinutes;  // the practice limit; a race takes its own
  clock->Seconds = 0;

  GameObject* rig = GameObject::Create("Main Camera Rig");
  auto* chase = rig->AddComponent<ChaseCamera>();
  if (Transform* spawn = root->Find("Car_Spawn_Position")) chase->target = Ref<Transform>(spawn);
  rig->AddComponent<FollowPlayerCar>();
  GameObject* view = AddChaseCameraView(rig);
  rig->AddComponent<Camera_Angle_Script>()->Main_Camera = view;

  AddTracksideCameras(root, t, design);
  AddRaceQuality(root, view->GetComponent<Camera>());
  AddRaceHud();
}

// Slalom cones down the airfield's runway for the cone level.
void BuildAirfieldCones() {
  PhysicsModule::Require();
  const TrackDesign* d = FindTrackDesign("Track_Airfield");
  if (!d) return;
  // The centre line only: the track itself is the main scene's.
  BuiltTrack t;
  t.centerLine = SampleClosedCurve(d->controlPoints, 2.0f);
  for (std::size_t i = 0; i < t.centerLine.size(); ++i)
    t.length += Vec3::Distance(t.centerLine[i], t.centerLine[(i + 1) % t.centerLine.size()]);
  GameObject* root = GameObject::Create("Level Cones");
  PlaySound* crash = CourseCrashSound(root->transform());
  const float halfWidth = d->width * 0.5f;
  int k = 0;
  // A slalom on the runway: alternate gates a car can swing through sideways.
  for (float s = 40; s < 200; s += 16, ++k) {
    const TrackFrame f = FrameAt(t, s);
    const float side = (k % 2 == 0) ? 1.0f : -1.0f;
    MakeCone(root->transform(), Str("SlalomCone_", k), f.position + f.right * (side * halfWidth * 0.3f), crash);
  }
  // A box of cones around the outside of the hairpin after the runway.
  const std::vector<float> bends = TightestBends(t, 2, 80.0f);
  for (float b : bends)
    for (int i = -2; i <= 2; ++i, ++k) {
      const TrackFrame f = FrameAt(t, b + 5.0f * static_cast<float>(i));
      const float side = f.curvature > 0 ? -1.0f : 1.0f;
      MakeCone(root->transform(), Str("BendCone_", k), f.position + f.right * (side * (halfWidth - 1.5f)), crash);
    }
}

}  // namespace

const std::vector<std::string>& RaceTrackScenes() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const TrackDesign& t : TrackDesigns()) n.push_back(t.name);
    return n;
  }();
  return names;
}

const std::vector<std::string>& RaceLevelScenes() {
  static const std::vector<std::string> names{"Track_Airfield_Cones"};
  return names;
}

void RegisterTracks() {
  for (const TrackDesign& t : TrackDesigns()) {
    const TrackDesign* d = &t;  // designs live for the program
    SceneManager::Register(t.name, t.buildIndex, [d] { BuildRaceTrack(*d); });
  }
  SceneManager::Register("Track_Airfield_Cones", kAdditiveIndexBase, BuildAirfieldCones);
  RegisterCameraTemplates();
}

std::string TrackLabel(const std::string& scene) {
  const std::string prefix = "Track_";
  std::string name = scene.rfind(prefix, 0) == 0 ? scene.substr(prefix.size()) : scene;
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace content
