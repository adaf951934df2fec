/*
 * Gives the physics objects of a track and a car something to see and hear. AddTrackVisuals finds
 * the track's parts by name and reads their colliders back as geometry, so the drawing follows the
 * shapes the car drives on; parts that are absent are passed over. AddCarVisuals hangs meshes on
 * the car and its wheel mounts, then adds WheelSmoke and EngineSound, which read the wheel and the
 * controller every frame and drive the particles and the audio source. The builders need the
 * physics objects to exist already and add new components on each call, so they should run once
 * per track, car or rig.
 */
#include "content/showcase/visuals.h"

#include <cmath>
#include <string>

#include "platform/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_collider.h"

using namespace platform;

namespace content {

namespace {

// A small deterministic noise texture: base colour with speckles, tiled across surfaces.
Texture2D* NoiseTexture(const std::string& name, Color base, float amount, int size = 64) {
  auto* t = Assets::Make<Texture2D>(size, size, name);
  // A fixed seed gives the same speckles on every run. It must not be zero, because the shifts and
  // xors below would then yield zero for ever.
  std::uint32_t s = 0x9E3779B9u;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      // The low 16 bits become a number from -0.5 to 0.5 times `amount`: with 0.06, a channel
      // moves by at most 0.03 from the base colour.
      float n = ((s & 0xFFFF) / 65535.0f - 0.5f) * amount;
      t->SetPixel(x, y, Color(base.r + n, base.g + n, base.b + n * 0.8f, 1));
    }
  // Needed because the materials scale the uvs well past 1 to lay many tiles.
  t->repeat = true;
  return t;
}

// Bands of 16 pixels: red, white, red, white across the 64, so the pattern continues evenly when
// laid end to end.
Texture2D* StripeTexture() {
  auto* t = Assets::Make<Texture2D>(64, 8, "BarrierStripes");
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 8; ++y) t->SetPixel(x, y, (x / 16) % 2 ? Color(0.92f, 0.92f, 0.92f, 1) : Color(0.80f, 0.10f, 0.08f, 1));
  return t;
}

// Adds its own filter and renderer, so call it once per object; groups that need several meshes
// draw each on a Child of its own.
void Draw(GameObject* go, Mesh* mesh, Material* material) {
  go->AddComponent<MeshFilter>()->mesh = mesh;
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
}

GameObject* Child(GameObject* parent, const std::string& name, const Vector3& local = {0, 0, 0}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->SetLocalPosition(local);
  // The layer is copied once, so a later change of the parent's layer is not followed here.
  go->set_layer(parent->layer());
  return go;
}

// Makes a cone from a cylinder by drawing in the vertices above its middle to a fifth: 0.18 from
// the axis becomes 0.036. The mesh is kept and shared, so changing it changes every cone.
Mesh* ConeMesh() {
  static Ref<Mesh> cone;
  if (cone) return cone.get();
  Mesh* m = Meshes::Cylinder(0.18f, 0.6f, 10);
  for (Vector3& v : m->vertices)
    if (v.y > 0) {
      v.x *= 0.2f;
      v.z *= 0.2f;
    }
  // The sides now slope, so the cylinder's normals no longer fit.
  m->RecalculateNormals();
  m->MarkChanged();
  cone = m;
  return m;
}

Material* AsphaltMaterial() {
  Material* asphalt =
      Material::Create("Asphalt", Color::white(), NoiseTexture("Asphalt", Color(0.30f, 0.30f, 0.32f, 1), 0.06f));
  // The raised road's v runs in metres, so 0.3 repeats the texture about every 3.3 m along it, and
  // 2 lays two tiles across.
  asphalt->mainTextureScale = {2.0f, 0.3f};
  asphalt->glossiness = 0.0f;
  // Below the grass's 2100, so the road is drawn before the ground that it covers.
  asphalt->renderQueue = 2050;
  return asphalt;
}

MeshCollider* SurfaceOf(GameObject* go) {
  auto* mesh = go ? go->GetComponent<MeshCollider>() : nullptr;
  // Six vertices are three left and right pairs, the least a road surface is drawn from; smaller
  // shapes and missing objects give null, and the callers then draw nothing.
  return mesh && mesh->vertices.size() >= 6 ? mesh : nullptr;
}

// The hills round a track: the terrain's triangles with the ground's grass, tiled as on the
// ground box (one tile per 5 m).
void AddTerrainVisual(GameObject* terrain, Material* grass, const Vector3& groundSize) {
  MeshCollider* shape = SurfaceOf(terrain);
  if (!shape) return;
  auto* mesh = Assets::Make<Mesh>("Terrain");
  // On ground 200 m wide, a vertex at x = 50 gets u = 0.25, and the grass scale of 200 / 5 = 40
  // turns that into 10 tiles, the same as 50 / 5. The vertices stay in the terrain's own space,
  // since the mesh is drawn on the terrain object.
  for (const Vector3& v : shape->vertices) {
    mesh->vertices.push_back(v);
    // The material's scale tiles the box's whole top; the same number per metre here.
    mesh->uv.emplace_back(v.x / std::max(1.0f, groundSize.x), v.z / std::max(1.0f, groundSize.z));
  }
  for (int i : shape->triangles) mesh->triangles.push_back(static_cast<std::uint32_t>(i));
  mesh->RecalculateNormals();
  mesh->MarkChanged();
  Draw(terrain, mesh, grass);
}

// A road of its own, drawn from its surface (left and right edge per sample): the asphalt,
// and under it the deck's edges, with walls down to the ground where it stands on nothing
// (`walls`: no terrain carries it) and an open span where another part of the road passes
// below.
void AddRaisedRoadVisuals(GameObject* surfaceGo, bool walls) {
  MeshCollider* shape = SurfaceOf(surfaceGo);
  if (!shape) return;
  const std::vector<Vector3>& v = shape->vertices;
  // Vertices 2i and 2i + 1 are the two edges of sample i; all the indexing below rests on this
  // order.
  const std::size_t samples = v.size() / 2;
  auto* road = Assets::Make<Mesh>("Road");
  float along = 0;
  for (std::size_t i = 0; i < samples; ++i) {
    const Vector3 middle = (v[2 * i] + v[2 * i + 1]) * 0.5f;
    // Distance along the middle of the road becomes the texture's v, so the asphalt is not
    // stretched where samples lie further apart.
    if (i > 0) along += Vec3::Distance(middle, (v[2 * i - 2] + v[2 * i - 1]) * 0.5f);
    road->vertices.insert(road->vertices.end(), {v[2 * i], v[2 * i + 1]});
    road->uv.insert(road->uv.end(), {{0, along}, {1, along}});
  }
  for (int i : shape->triangles) road->triangles.push_back(static_cast<std::uint32_t>(i));
  road->RecalculateNormals();
  road->MarkChanged();
  Draw(Child(surfaceGo, "Road"), road, AsphaltMaterial());

  // The deck: where something passes below, a slab this thick; elsewhere down to the ground.
  constexpr float kDeck = 0.9f, kClearance = 3.0f;
  // Height of the deck's lower edge at each sample; 0 is taken as ground level.
  std::vector<float> bottom(samples, 0.0f);
  for (std::size_t i = 0; i < samples; ++i) {
    const Vector3 mi = (v[2 * i] + v[2 * i + 1]) * 0.5f;
    const float reach = Vec3::Distance(v[2 * i], v[2 * i + 1]) * 0.5f;
    bool span = false;
    for (std::size_t j = 0; j < samples && !span; ++j) {
      const Vector3 mj = (v[2 * j] + v[2 * j + 1]) * 0.5f;
      // A sample passes below if its middle is more than 3 lower and near enough sideways, within
      // the road's width plus 3. For a 10 m wide road at height 6, a stretch at height 2 counts up
      // to 13 m away, one at height 4 does not. The loop stops at the first hit.
      span = mj.y < mi.y - kClearance && std::hypot(mi.x - mj.x, mi.z - mj.z) < 2 * reach + 3.0f;
    }
    // A slab at height 6 has its underside at 5.1; near the ground it is held at 0. With terrain
    // to carry the road (`walls` false) every sample is a slab, otherwise only the spans are.
    bottom[i] = span || !walls ? std::max(0.0f, mi.y - kDeck) : 0.0f;
  }
  auto* deck = Assets::Make<Mesh>("Road Deck");
  for (std::size_t i = 0; i < samples; ++i) {
    // The last sample joins the first, as the road is a closed loop.
    const std::size_t k = (i + 1) % samples;
    // With all four corners practically on the ground there is no side to show.
    if (v[2 * i].y < 0.1f && v[2 * k].y < 0.1f && v[2 * i + 1].y < 0.1f && v[2 * k + 1].y < 0.1f) continue;
    for (int side = 0; side < 2; ++side) {
      const Vector3 a = v[2 * i + side], b = v[2 * k + side];
      // Each quad gets four vertices of its own, so the recalculated normals are not blended
      // across the edge between a side and the underside.
      const auto base = static_cast<std::uint32_t>(deck->vertices.size());
      deck->vertices.insert(deck->vertices.end(), {a, b, Vector3(b.x, bottom[k], b.z), Vector3(a.x, bottom[i], a.z)});
      deck->triangles.insert(deck->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (bottom[i] > 0 || bottom[k] > 0) {  // the underside of a slab
      const auto base = static_cast<std::uint32_t>(deck->vertices.size());
      // Left, right, next right, next left runs round the quad without crossing it. s / 2 leads
      // from the vertex back to its sample: 2k + 1 gives k.
      for (std::size_t s : {2 * i, 2 * i + 1, 2 * k + 1, 2 * k})
        deck->vertices.push_back(Vector3(v[s].x, bottom[s / 2], v[s].z));
      deck->triangles.insert(deck->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  // A road that lies flat on the ground has no deck, so no object or material is made for it.
  if (deck->vertices.empty()) return;
  deck->RecalculateNormals();
  deck->MarkChanged();
  Material* concrete = Material::Create("Concrete", Color(0.58f, 0.57f, 0.54f, 1));
  concrete->glossiness = 0.05f;
  concrete->doubleSided = true;  // seen from the road below as well as from beside it
  Draw(Child(surfaceGo, "Road Deck"), deck, concrete);
}

// Street lamps on the objects the track builder placed (each faces the road): a post, an arm
// over the road, a glowing head and the pool of light it throws on the road.
void AddLampVisuals(GameObject* lamps) {
  constexpr float kHeight = 7.0f, kArm = 3.2f, kPool = 7.5f;
  Mesh posts, heads;
  auto* pools = Assets::Make<Mesh>("Lamp Light");
  const Color warm(1.0f, 0.80f, 0.50f, 0.55f);
  // Every lamp is baked into the group's space, so the whole row takes three meshes, drawn on
  // children that sit at the group's origin.
  const Matrix4x4 toGroup = lamps->transform()->worldToLocalMatrix();
  for (Transform* lamp : lamps->transform()->children()) {
    const Matrix4x4 m = toGroup * lamp->localToWorldMatrix();
    // Builds a box in the lamp's own space, where +z points over the road, and appends it moved by
    // the lamp's matrix.
    auto add = [&m](Mesh& into, const Vector3& center, const Vector3& size) {
      Mesh part;
      Meshes::AddBox(part, center, size);
      into.Append(part, m);
    };
    add(posts, {0, kHeight * 0.5f, 0}, {0.22f, kHeight, 0.22f});
    add(posts, {0, kHeight, kArm * 0.5f}, {0.12f, 0.12f, kArm});
    add(heads, {0, kHeight - 0.12f, kArm}, {0.45f, 0.16f, 0.9f});
    // A disc on the road under the head, bright in the middle and gone at the rim.
    const Vector3 centre = Vector3(m * glm::vec4(0, 0.06f, kArm, 1));
    // Index of the disc's centre, taken before it is added; the 18 rim vertices follow at base + 1
    // to base + 18.
    const auto base = static_cast<std::uint32_t>(pools->vertices.size());
    pools->vertices.push_back(centre);
    pools->colors.push_back(warm);
    constexpr int kRim = 18;
    for (int r = 0; r < kRim; ++r) {
      const float a = 2 * Mathf::PI * static_cast<float>(r) / kRim;
      // The offsets leave out the lamp's rotation: a full circle looks the same however the lamp
      // is turned about the vertical.
      pools->vertices.push_back(centre + Vector3(std::sin(a) * kPool, 0, std::cos(a) * kPool));
      // Same colour with zero alpha, so the light fades out smoothly between centre and rim.
      pools->colors.push_back(Color(warm.r, warm.g, warm.b, 0));
      // The modulo closes the fan: for r = 17 the triangle is base, base + 18, base + 1.
      pools->triangles.insert(pools->triangles.end(), {base, base + 1 + static_cast<std::uint32_t>(r),
                                                       base + 1 + static_cast<std::uint32_t>((r + 1) % kRim)});
    }
  }
  // No lamps were placed, so nothing is drawn.
  if (posts.vertices.empty()) return;
  auto* postMesh = Assets::Make<Mesh>("Lamp Posts");
  postMesh->Append(posts, Matrix4x4(1.0f));
  postMesh->RecalculateNormals();
  postMesh->MarkChanged();
  Material* metal = Material::Create("Lamp Post", Color(0.28f, 0.30f, 0.33f, 1));
  metal->glossiness = 0.4f;
  Draw(Child(lamps, "Lamp Posts"), postMesh, metal);
  auto* headMesh = Assets::Make<Mesh>("Lamp Heads");
  headMesh->Append(heads, Matrix4x4(1.0f));
  // The heads use an unlit material, so their normals are not recalculated as they are for the
  // posts.
  headMesh->MarkChanged();
  Material* glow = Material::Create("Lamp Head", Color(1.0f, 0.92f, 0.70f, 1));
  glow->unlit = true;
  Draw(Child(lamps, "Lamp Heads"), headMesh, glow);
  // The discs were built by hand, so normals and uvs are filled in to match the number of
  // vertices.
  pools->normals.assign(pools->vertices.size(), Vec3::up);
  pools->uv.assign(pools->vertices.size(), Vector2(0, 0));
  pools->MarkChanged();
  Material* light = Material::Create("Lamp Light", Color::white());
  light->unlit = true;
  // Additive light brightens what is already on screen, so overlapping pools can be drawn in
  // either order. The queue of 3000 puts them after the road and the grass.
  light->blend = Material::Blend::Additive;
  light->renderQueue = 3000;
  Draw(Child(lamps, "Lamp Light"), pools, light);
}
}  // namespace

// ---- behaviour ----

void WheelSmoke::LateUpdate() {
  // References are held as plain components; if the wheel or the particle system is missing, the
  // frame is skipped.
  auto* w = dynamic_cast<WheelCollider*>(wheel.get());
  ParticleSystem* ps = smoke.get();
  if (!w || !ps) return;
  // Only the emission is switched, so puffs already in the air are left alone when the slide ends.
  // With the default of 4 puffs per m/s, the cap of 24 is reached at 6 m/s of sliding.
  ps->emission.enabled = w->isSmoking();
  // Capped: every puff is a large blended quad, and software GL pays for each pixel.
  ps->emission.rateOverTime = std::min(24.0f, w->slipSpeed() * ratePerSlip);
  // Puffs start where the tyre meets the road.
  ps->transform()->SetPosition(w->transform()->position() - Vector3(0, w->radius + w->compression() * 0.0f, 0));
}

void EngineSound::Update() {
  auto* vc = dynamic_cast<VehicleController*>(vehicle.get());
  auto* src = dynamic_cast<AudioSource*>(source.get());
  if (!vc || !src) return;
  // At least 600 rpm is used, so the note does not drop below an idle pitch when the engine turns
  // slower.
  src->pitch = AudioSynth::EnginePitch(std::max(600.0f, vc->engineRPM()));
  // From 0.25 with the throttle closed to 0.60 fully open, so the engine is still heard when
  // coasting.
  src->volume = 0.25f + 0.35f * vc->throttleInput();
  // Nothing else here starts the source: the first Update does, and it starts it again if it has
  // stopped.
  if (!src->isPlaying()) src->Play();
}

// ---- builders ----

void AddTrackVisuals(GameObject* root) {
  if (!root) return;
  Transform* rt = root->transform();
  Matrix4x4 toRoot = rt->worldToLocalMatrix();

  if (Transform* ground = rt->Find("Ground")) {
    // The hills are drawn inside this branch because they need the grass and the box's size;
    // without a ground box neither is drawn.
    if (auto* box = ground->gameObject()->GetComponent<BoxCollider>()) {
      Material* grass = Material::Create("Grass", Color::white(), NoiseTexture("Grass", Color(0.30f, 0.46f, 0.20f, 1), 0.10f));
      grass->mainTextureScale = {box->size.x / 5.0f, box->size.z / 5.0f};
      grass->glossiness = 0.0f;
      grass->renderQueue = 2100;  // after the road and everything on it, which hide most of it
      Draw(ground->gameObject(), Meshes::Box(box->size), grass);
      // The hills wear the same grass (whoever tints the ground tints them too).
      if (Transform* terrain = rt->Find("Terrain")) AddTerrainVisual(terrain->gameObject(), grass, box->size);
    }
  }

  // The road: through the midpoints of the barrier pairs (one on each side per centre-line
  // step), as wide as the gap between them.
  Transform* surface = rt->Find("Road Surface");
  // Without terrain nothing carries a raised road, so walls are asked for.
  if (surface) AddRaisedRoadVisuals(surface->gameObject(), rt->Find("Terrain") == nullptr);
  if (Transform* barriers = rt->Find("Barriers")) {
    // All barriers go into one mesh in the root's space, which makes them a single draw instead of
    // one per box.
    auto* merged = Assets::Make<Mesh>("Barriers");
    std::vector<Vector3> mids;
    float width = 0;
    int widths = 0;
    const auto& kids = barriers->children();
    for (std::size_t k = 0; k < kids.size(); ++k) {
      auto* box = kids[k]->gameObject()->GetComponent<BoxCollider>();
      if (!box) continue;
      Mesh piece;
      Meshes::AddBox(piece, {0, 0, 0}, box->size);
      merged->Append(piece, toRoot * kids[k]->localToWorldMatrix());
      // The children alternate between the two sides, so each odd one pairs with the one before
      // it. Reordering them, or adding a single child in between, would pair the wrong boxes.
      if (k % 2 == 1) {
        auto* other = kids[k - 1]->gameObject()->GetComponent<BoxCollider>();
        Vector3 a = kids[k - 1]->position(), b = kids[k]->position();
        // Centre to centre, less half of each box's thickness: boxes 0.5 thick and 12 apart leave
        // 11.5.
        float gap = Vec3::Distance(a, b) - box->size.x * 0.5f - (other ? other->size.x * 0.5f : 0);
        // Gaps outside 3 to 60 are not taken for a road and add neither a midpoint nor a width.
        if (gap > 3 && gap < 60) {
          // The midpoint is put at world height 0, moved into the root's space and set 5 mm up, so
          // the road does not flicker against the ground.
          Vector3 m = (a + b) * 0.5f;
          mids.push_back(Vector3(rt->InverseTransformPoint(Vector3(m.x, 0, m.z)).x, 0.005f,
                                 rt->InverseTransformPoint(Vector3(m.x, 0, m.z)).z));
          width += gap;
          ++widths;
        }
      }
    }
    GameObject* walls = Child(root, "Barrier Visuals");
    Draw(walls, merged, Material::Create("Barrier", Color::white(), StripeTexture()));
    if (surface) {
      // A road of its own was drawn from its surface.
    } else if (mids.size() >= 3 && widths > 0) {
      mids.push_back(mids.front());  // closed, without laying the first stretch twice
      GameObject* road = Child(root, "Road");
      // The ribbon has one width, the average gap, plus 0.6 so that its edges reach 0.3 under the
      // barriers on each side.
      Draw(road, Meshes::Ribbon(mids, width / widths + 0.6f), AsphaltMaterial());
    } else {
      Log::Warning("track visuals: no barrier pairs to lay the road along");
    }
  }

  if (Transform* gate = rt->Find("Finish")) {
    if (auto* box = gate->gameObject()->GetComponent<BoxCollider>()) {
      // A white line across the road and a banner above it.
      GameObject* line = Child(gate->gameObject(), "Finish Line", {0, -1.48f, 0});
      Material* white = Material::Create("Finish Line", Color(0.95f, 0.95f, 0.95f, 1));
      Draw(line, Meshes::Box({box->size.x, 0.02f, 0.6f}), white);
      GameObject* banner = Child(gate->gameObject(), "Finish Banner", {0, 3.0f, 0});
      Draw(banner, Meshes::Box({box->size.x + 2, 0.8f, 0.2f}), Material::Create("Banner", Color(0.1f, 0.2f, 0.6f, 1)));
      // Offsets are from the gate's centre. A post 4.5 tall centred at 0.75 spans -1.5 to 3, the
      // height of the banner's middle. For a gate 10 wide the posts stand at -6 and 6, where the
      // 12 wide banner ends.
      for (float side : {-1.0f, 1.0f}) {
        GameObject* post = Child(gate->gameObject(), "Finish Post", {side * (box->size.x * 0.5f + 1), 0.75f, 0});
        Draw(post, Meshes::Box({0.3f, 4.5f, 0.3f}), Material::Create("Post", Color(0.8f, 0.8f, 0.82f, 1)));
      }
    }
  }

  if (Transform* cones = rt->Find("Cones")) {
    Material* orange = Material::Create("Cone", Color(1.0f, 0.45f, 0.05f, 1));
    // Each cone keeps a renderer of its own, so it can be moved by itself, while mesh and material
    // are shared.
    for (Transform* c : cones->children()) Draw(c->gameObject(), ConeMesh(), orange);
  }
  if (Transform* lamps = rt->Find("Lamps")) AddLampVisuals(lamps->gameObject());
}

void AddCarVisuals(GameObject* car, const CarParams& p) {
  if (!car) return;
  // The drawn body is 0.4 taller than the body size in the car's data.
  Vector3 size(p.bodySize.x, p.bodySize.y + 0.4f, p.bodySize.z);
  Meshes::CarParts parts = Meshes::Car(size);
  GameObject* visual = Child(car, "Visual");
  Material* paint = Material::Create("Car_Body_Paint", Color(0.78f, 0.06f, 0.05f, 1));
  paint->glossiness = 0.8f;
  Draw(Child(visual, "Body Mesh"), parts.body, paint);
  Material* glass = Material::Create("Car_Glass", Color(0.08f, 0.12f, 0.18f, 0.75f));
  glass->blend = Material::Blend::Transparent;
  glass->glossiness = 1.0f;
  Draw(Child(visual, "Glass Mesh"), parts.glass, glass);
  Material* lamps = Material::Create("Car_Lights", Color::white());
  // Unlit, so the lamps look the same on the side turned away from the sun.
  lamps->unlit = true;
  Draw(Child(visual, "Lights Mesh"), parts.lights, lamps);
  Material* wheel = Material::Create("Car_Wheel", Color::white());
  wheel->glossiness = 0.1f;
  for (const char* n : {"FL", "FR", "RL", "RR"}) {
    Transform* mount = car->transform()->Find(std::string("Wheel_Position_") + n);
    if (!mount) continue;
    GameObject* w = Child(mount->gameObject(), "Wheel Mesh");
    // The x scale is the tyre's width; y and z take the wheel's radius, so the drawn tyre follows
    // the car's data.
    w->transform()->SetLocalScale({0.24f, p.wheelRadius, p.wheelRadius});
    Draw(w, parts.wheel, wheel);
  }

  // Smoke from the rear tyres, engine note from the car.
  if (Transform* colliders = car->transform()->Find("Wheel Colliders")) {
    for (const char* n : {"RL", "RR"}) {
      Transform* wt = colliders->Find(n);
      if (!wt) continue;
      GameObject* smokeGo = GameObject::Create(std::string("Tyre Smoke ") + n);  // world space, not under the car
      auto* ps = smokeGo->AddComponent<ParticleSystem>();
      // Off until WheelSmoke sees the wheel slide.
      ps->emission.enabled = false;
      auto* ws = wt->gameObject()->AddComponent<WheelSmoke>();
      // WheelSmoke sits on the wheel collider's object and points to the smoke object, which it
      // moves to the contact point each frame.
      ws->wheel = Ref<Component>(wt->gameObject()->GetComponent<WheelCollider>());
      ws->smoke = ps;
    }
  }
  auto* src = car->AddComponent<AudioSource>();
  src->clip = AudioSynth::EngineLoop(0.5f);
  src->loop = true;
  src->volume = 0.3f;
  auto* es = car->AddComponent<EngineSound>();
  es->vehicle = Ref<Component>(car->GetComponent<VehicleController>());
  es->source = Ref<Component>(src);
}

GameObject* AddChaseCameraView(GameObject* rig) {
  // Picks where the camera goes: the pivot the chase camera already has, else a new child of the
  // rig, else an object of its own when there is no rig. One of the three applies, so `pivot` is
  // set from here on.
  auto* chase = rig ? rig->GetComponent<ChaseCamera>() : nullptr;
  GameObject* pivot = nullptr;
  if (chase && chase->pivot.get()) {
    pivot = chase->pivot->gameObject();
  } else if (rig) {
    pivot = Child(rig, "Camera Pivot");
    // The chase camera has to know the new pivot, or it would have none to work with.
    if (chase) chase->pivot = Ref<Transform>(pivot->transform());
  } else {
    pivot = GameObject::Create("Main Camera");
  }
  pivot->set_tag("MainCamera");
  auto* cam = pivot->AddComponent<Camera>();
  cam->fieldOfView = 60;
  cam->farClipPlane = 600;
  pivot->AddComponent<AudioListener>();
  return pivot;
}

GameObject* AddSun() {
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->SetRotation(Quaternion::Euler(50, -35, 0));
  auto* l = sun->AddComponent<Light>();
  l->intensity = 1.0f;
  return sun;
}

}  // namespace content
