/*
 * Turns the JSON for cars, wheels and paints into scene objects, meshes, materials, textures and
 * sounds. BuildCarBody assembles a whole car on a given root, while RegisterGarageLists and
 * RegisterCarPicture hand the resource system closures that build wheel models, pictures and the
 * garage catalogue when they are run. Both routes draw on the same static caches, which hold Refs
 * and make an asset again once its Ref has gone null. Paint and wheel ids are positions in the
 * lists returned by Paints and WheelDocs, so the order of the entries in those JSON files matters.
 */
#include "content/cars/car_templates.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/cars/car_body.h"
#include "content/cars/car_picture.h"
#include "content/cars/car_shape.h"
#include "content/content_files.h"
#include "content/showcase/visuals.h"
#include "content/track/freedrive.h"
#include "content/track/track_builder.h"
#include "garage/car_manager.h"
#include "garage/garage_catalogue.h"
#include "garage/vehicle_info.h"
#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/scene.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_collider.h"
#include "race/slip_rater.h"

using namespace platform;
using nlohmann::json;

namespace content {

namespace {

const Color kGlassColor(0.04f, 0.06f, 0.09f, 0.93f);
// The see-through layers of a car, drawn in this order: the livery, the dirt over it, the
// glass over both (blended layers write no depth, so the order decides what is on top).
constexpr int kLiveryQueue = 3000, kDirtQueue = 3001, kGlassQueue = 3002;

// Reads [r, g, b] or [r, g, b, a]. Fewer than three entries, or a non-number among the first
// three, gives the whole fallback, so [0.2, 0.4] is not partly used. A missing or non-numeric
// alpha becomes 1. Values are not clamped.
Color ColorOf(const json& j, const Color& fallback) {
  if (!j.is_array() || j.size() < 3) return fallback;
  for (std::size_t i = 0; i < 3; ++i)
    if (!j[i].is_number()) return fallback;
  return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 && j[3].is_number() ? j[3].get<float>() : 1.0f);
}

GameObject* Child(GameObject* parent, const std::string& name, const Vector3& local = {0, 0, 0}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->SetLocalPosition(local);
  return go;
}

MeshRenderer* Draw(GameObject* go, Mesh* mesh, Material* material) {
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto* r = go->AddComponent<MeshRenderer>();
  r->set_sharedMaterial(material);
  return r;
}

// Reaches only the children that exist at the time of the call, which is why BuildCarBody calls it
// last.
void SetLayerRecursive(GameObject* go, int layer) {
  go->set_layer(layer);
  for (Transform* c : go->transform()->children()) SetLayerRecursive(c->gameObject(), layer);
}

// ---- the paint list ----

struct PaintList {
  std::vector<Ref<Material>> materials;
  // Index of the first paint in each run of equal group names: groups a, a, b give 0, 2. Only
  // neighbours are compared, so a group that comes back later in the list starts a new run.
  std::vector<int> groupStart;
};

// Built once per run (materials are run assets); rebuilt when the assets went with an engine.
PaintList& Paints() {
  // One dead Ref is enough to rebuild the whole list, so materials from two engines never mix. An
  // empty list counts as dead too, so after a failed read the next call tries the file again. The
  // list is refilled in place, which keeps references to it valid.
  static PaintList list;
  bool alive = !list.materials.empty();
  for (const auto& m : list.materials) alive = alive && m.get();
  if (alive) return list;
  list = {};
  json doc = ReadContentJson("paints.json");
  if (!doc.is_object() || !doc.contains("paints") || !doc["paints"].is_array()) {
    Log::Error("content: paints.json has no \"paints\" list; cars keep their template paint");
    return list;
  }
  int index = 0;
  std::string lastGroup;
  for (const json& p : doc["paints"]) {
    const std::string group = p.is_object() ? p.value("group", std::string("usual")) : std::string("usual");
    if (group != lastGroup) {
      list.groupStart.push_back(index);
      lastGroup = group;
    }
    char name[32];
    std::snprintf(name, sizeof name, "Paint_%02d", index);
    // An entry that is not an object still takes its slot, as plain white, because paint ids are
    // indices: dropping it would shift every later id by one.
    Material* m = Material::Create(name, p.is_object() ? ColorOf(p.value("color", json()), Color::white()) : Color::white());
    if (p.is_object()) {
      m->glossiness = std::clamp(p.value("glossiness", 0.5f), 0.0f, 1.0f);
      if (p.contains("emission")) m->emission = ColorOf(p["emission"], Color::black());
    }
    list.materials.push_back(m);
    ++index;
  }
  return list;
}

// ---- the wheel list ----

const json& WheelDocs() {
  // Read once and kept for the whole run, even if the result is empty; being plain JSON, it
  // doesn't depend on engine assets as the paints do. A wheel's index counts only the entries kept
  // here. Every kept entry has a text Id, which RegisterGarageLists relies on when it reads the Id
  // without a check.
  static json wheels = [] {
    json doc = ReadContentJson("wheels.json");
    if (!doc.is_object() || !doc.contains("wheels") || !doc["wheels"].is_array()) {
      Log::Error("content: wheels.json has no \"wheels\" list; cars keep their template wheels");
      return json::array();
    }
    json out = json::array();
    for (const json& w : doc["wheels"]) {
      if (!w.is_object() || !w.contains("Id") || !w["Id"].is_string()) {
        Log::Warning("content: a wheel without a text Id is skipped");
        continue;
      }
      out.push_back(w);
    }
    return out;
  }();
  return wheels;
}

// A wheel of radius 1 turning about X: the tyre round a rim whose face is recessed by the
// dish, with its spokes and hub on both faces (the same model goes on either side).
Mesh* WheelMesh(const json& w) {
  // Cached by Id, so two entries with the same Id share the first one's mesh. The Ref reads null
  // once the mesh is gone, and the wheel is then built again.
  static std::map<std::string, Ref<Mesh>> cache;
  const std::string id = w.value("Id", std::string());
  if (Mesh* m = cache[id].get()) return m;
  const float width = std::clamp(w.value("width", 0.72f), 0.4f, 1.2f);
  const float dish = std::clamp(w.value("dish", 0.0f), 0.0f, 0.3f);
  const int spokes = std::clamp(w.value("spokes", 5), 2, 16);
  const Color rim = ColorOf(w.value("rim", json()), Color(0.75f, 0.75f, 0.78f, 1));
  const Color tyre(0.07f, 0.07f, 0.07f, 1), well = rim * 0.4f + Color(0, 0, 0, 0.6f);
  Mesh* mesh = Assets::Make<Mesh>("Wheel_" + id);
  // The dish is capped at h - 0.1, so the face stays at least 0.07 from the middle and the two
  // sides cannot cross. The default width 0.72 without dish gives h = 0.36 and face = 0.33; width
  // 0.4 with dish 0.3 gives h = 0.2, a dish cut to 0.1 and face = 0.07.
  const float h = width * 0.5f, face = h - 0.03f - std::min(dish, h - 0.1f);
  // One face, from the tread's edge in to the hub: sidewall, bead, rim lip, the dish, the
  // face behind the spokes, the hub.
  const std::vector<Vector2> half = {{h - 0.06f, 1.0f},   {h, 0.88f},    {h, 0.68f},
                                     {face, 0.62f},       {face, 0.17f}, {face + 0.03f, 0.15f},
                                     {face + 0.03f, 0.0f}};
  // One colour for each stretch between neighbouring points, so six for the seven points above.
  // Adding a point to the profile needs a colour here as well.
  const std::vector<Color> halfColors = {tyre, tyre, rim, well, rim, rim};
  std::vector<Vector2> profile;
  std::vector<Color> colors;
  // The far side is the same half with x negated and walked backwards, from hub to tread; the near
  // side then runs from tread to hub. That makes 14 points and 6 + 1 + 6 = 13 colours, the single
  // one being the tread that joins the halves.
  for (auto it = half.rbegin(); it != half.rend(); ++it) profile.push_back({-it->x, it->y});
  for (auto it = halfColors.rbegin(); it != halfColors.rend(); ++it) colors.push_back(*it);
  colors.push_back(tyre);  // the tread
  profile.insert(profile.end(), half.begin(), half.end());
  colors.insert(colors.end(), halfColors.begin(), halfColors.end());
  Meshes::AddLathe(*mesh, profile, 12, colors);
  // More spokes are thinner ones: 5 give 0.16, 2 would give 0.4 and are held to 0.2, and 16 come
  // out at 0.05.
  const float spokeWidth = std::clamp(0.8f / static_cast<float>(spokes), 0.05f, 0.2f);
  for (float side : {-1.0f, 1.0f})
    for (int s = 0; s < spokes; ++s) {
      Mesh spoke;
      // Each spoke is made pointing up, its centre just outside the recessed face, and then turned
      // about the axle by its share of a full turn; five spokes stand 72 degrees apart.
      Meshes::AddBox(spoke, {side * (face + 0.012f), 0.39f, 0}, {0.03f, 0.46f, spokeWidth}, rim);
      const float a = Mathf::PI * 2.0f * static_cast<float>(s) / static_cast<float>(spokes);
      mesh->Append(spoke, glm::rotate(Matrix4x4(1.0f), a, Vector3(1, 0, 0)));
    }
  mesh->MarkChanged();
  cache[id] = mesh;
  return mesh;
}

// The tyre and rim colours are in the mesh, so the material stays white. Glow applies to the
// material as a whole, at half the rim colour; without a readable rim colour it is black, unlike
// the grey that WheelMesh falls back to.
Material* WheelMaterial(const json& w) {
  static std::map<std::string, Ref<Material>> cache;
  const std::string id = w.value("Id", std::string());
  if (Material* m = cache[id].get()) return m;
  Material* m = Material::Create("Car_Wheel_" + id, Color::white());
  m->glossiness = 0.35f;
  if (w.value("glow", false)) m->emission = ColorOf(w.value("rim", json()), Color::black()) * 0.5f;
  cache[id] = m;
  return m;
}

void BuildWheelModel(GameObject& root, const json& w) {
  GameObject* mesh = Child(&root, "Wheel Mesh");
  Draw(mesh, WheelMesh(w), WheelMaterial(w));
}

// Null for an index outside the list. Callers then try index 0, which is null as well when the
// list is empty, so they must still handle having no wheel. The pointer goes into the static list
// and stays valid.
const json* WheelDoc(int index) {
  const json& all = WheelDocs();
  if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
  return &all[static_cast<std::size_t>(index)];
}

// ---- pictures ----

Texture2D* WheelPicture(const json& w) {
  // Rings by distance from the centre in pixels: background beyond 30, tyre from 21 to 30, rim
  // from 19 to 21, spokes and gaps inside that, and the hub below 5. Unlike the wheel mesh, the
  // picture is not cached, so each call makes a new texture.
  const int n = 64;
  auto* t = Assets::Make<Texture2D>(n, n, "WheelPic");
  t->Fill(Color(0.12f, 0.13f, 0.16f, 1));
  const Color rim = ColorOf(w.value("rim", json()), Color(0.75f, 0.75f, 0.78f, 1));
  const int spokes = std::clamp(w.value("spokes", 5), 2, 16);
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      const float dx = x - n * 0.5f + 0.5f, dy = y - n * 0.5f + 0.5f, r = std::sqrt(dx * dx + dy * dy);
      if (r > 30) continue;
      if (r > 21) {
        t->SetPixel(x, y, Color(0.05f, 0.05f, 0.05f, 1));
        continue;
      }
      // The angle measured in spokes, so each whole number is the middle of one. With five spokes
      // it runs from -2.5 to 2.5, and being within 0.14 of a whole number makes a spoke cover 28%
      // of its 72 degrees, about 20.
      const float a = std::atan2(dy, dx) * spokes / (Mathf::PI * 2.0f);
      const bool spoke = std::fabs(a - std::round(a)) < 0.14f || r < 5 || r > 19;
      t->SetPixel(x, y, spoke ? rim : rim * 0.4f + Color(0, 0, 0, 0.6f));
    }
  return t;
}

// ---- liveries ----

// The liveries over the flanks: u runs from the nose back, v from the sill up to the belt; a
// side is about nine times as long as it is tall, which the round shapes allow for. The edge
// rows and columns stay clear, so nothing smears past the ends.
Texture2D* LiveryTexture(int kind) {
  // The kind indexes this array directly, so it must be 0 to 3. Kind 0 draws nothing and stays
  // fully clear: it is the bare paint a car starts with.
  static Ref<Texture2D> cache[4];
  if (Texture2D* t = cache[kind].get()) return t;
  const int w = 256, h = 32;
  auto* t = Assets::Make<Texture2D>(w, h, "Livery_" + std::to_string(kind));
  t->Fill(Color(1, 1, 1, 0));
  // A 3 x 5 figure "8" for the roundel: it reads the same on the side where u runs right to left.
  const char* eight[5] = {"###", "#.#", "###", "#.#", "###"};
  const Color white(0.95f, 0.95f, 0.95f, 1), ink(0.06f, 0.06f, 0.07f, 1);
  for (int x = 1; x < w - 1; ++x)
    for (int y = 1; y < h - 1; ++y) {
      const float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
      Color c(0, 0, 0, 0);
      switch (kind) {
        case 1:  // twin stripes with a pinstripe between
          if ((v > 0.3f && v < 0.42f) || (v > 0.56f && v < 0.68f)) c = white;
          else if (v > 0.475f && v < 0.505f) c = Color(0.85f, 0.1f, 0.08f, 1);
          break;
        case 2: {  // a roundel with a number on the door
          const float du = (u - 0.5f) * 9.0f, dv = v - 0.52f, r = std::sqrt(du * du + dv * dv);
          if (r < 0.36f) c = white;
          // Cells of 0.1 by 0.1 centred on the roundel, with row 0 at the top. At its middle, du =
          // 0 and dv = 0 give column floor(1.5) = 1 and row floor(2.5) = 2, the "#" in the
          // figure's centre bar.
          const int gx = static_cast<int>(std::floor((du + 0.15f) / 0.1f)), gy = static_cast<int>(std::floor((0.25f - dv) / 0.1f));
          if (r < 0.3f && gx >= 0 && gx < 3 && gy >= 0 && gy < 5 && eight[gy][gx] == '#') c = ink;
          break;
        }
        case 3: {  // flames licking back from the front wheel arch
          const float reach = 0.62f;
          if (u > reach) break;
          const float along = u / reach;
          // The absolute sine over 4.5 half-waves gives five peaks, at along = 1/9, 3/9, 5/9, 7/9
          // and 1. The flame's top is 0.55 at the nose end, about 0.86 at the first peak, and
          // sinks to 0.1 at the far end.
          const float tongue = std::abs(std::sin(along * Mathf::PI * 4.5f));
          const float top = (1.0f - along) * (0.45f + 0.4f * tongue) + 0.1f;
          if (v > 0.08f && v < top) {
            // 0 at the bottom edge (yellow) to 1 at the tip (red). The floor of 0.05 keeps the
            // division tame where the flame thins out to 0.1 - 0.08 = 0.02.
            const float heat = (v - 0.08f) / std::max(0.05f, top - 0.08f);
            c = Color::Lerp(Color(1.0f, 0.85f, 0.15f, 1), Color(0.9f, 0.15f, 0.04f, 1), heat);
          }
          break;
        }
        default:
          break;
      }
      if (c.a > 0) t->SetPixel(x, y, c);
    }
  cache[kind] = t;
  return t;
}

Texture2D* DirtTexture() {
  static Ref<Texture2D> cached;
  if (Texture2D* t = cached.get()) return t;
  auto* t = Assets::Make<Texture2D>(16, 16, "Dirt");
  // A fixed seed and wrapping unsigned arithmetic give the same speckles on every run. One noise
  // value drives colour and alpha together, so the lighter specks are also the more opaque ones,
  // from 0.5 to 1.
  std::uint32_t s = 12345;
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y) {
      s = s * 1664525u + 1013904223u;
      const float n = static_cast<float>((s >> 8) & 0xff) / 255.0f;
      t->SetPixel(x, y, Color(0.35f + 0.1f * n, 0.27f + 0.08f * n, 0.17f, 0.5f + 0.5f * n));
    }
  cached = t;
  return t;
}

// One clip serves all the cars; each car has its own AudioSource to play it.
AudioClip* EngineClip() {
  static Ref<AudioClip> cached;
  if (AudioClip* c = cached.get()) return c;
  AudioClip* c = AudioSynth::EngineLoop(0.5f);
  cached = c;
  return c;
}

AudioClip* SelectSound() {
  static Ref<AudioClip> cached;
  if (AudioClip* c = cached.get()) return c;
  AudioClip* c = AudioSynth::Beep(880.0f, 0.12f);
  cached = c;
  return c;
}

// ---- car body ----

// The body of each car, built once from its shape and shared by every copy of it.
const CarBodyMeshes& MeshesFor(int carId, const CarShape& shape) {
  // The key is the car id alone: on a hit the shape passed in is ignored, so two cars with the
  // same id share a body whatever their look says. Roots without a CarManager use id 0. The body
  // and the last kit stand for the whole set when checking that the meshes are still alive. Map
  // entries don't move, so the returned reference survives later insertions.
  static std::map<int, CarBodyMeshes> cache;
  auto it = cache.find(carId);
  if (it != cache.end() && it->second.body.get() && it->second.kits[2].get()) return it->second;
  return cache[carId] = BuildCarBodyMeshes(shape);
}

}  // namespace

// The catalogue entries and the registrations both take their paths from these two functions,
// which keeps them in step.
std::string WheelModelPath(const std::string& id) { return "Wheels/" + id; }
std::string WheelPicPath(const std::string& id) { return "Pictures/Wheel_" + id; }

// The particle system must be on the same object as this component. If it or the wheel is missing,
// nothing happens.
void TyreSmokeSwitch::LateUpdate() {
  auto* w = dynamic_cast<WheelCollider*>(wheel.get());
  auto* ps = GetComponent<ParticleSystem>();
  if (w && ps) ps->emission.enabled = w->isSmoking();
}

// The CarManager has to be on the root before this runs, as its car, paint and wheel ids are read
// here; without one they are all 0 and the references at the end are not filled in. A look that is
// missing or not an object is treated as empty.
void BuildCarBody(GameObject& root, const json& car) {
  CarManager* cm = root.GetComponent<CarManager>();
  const int id = cm ? cm->Car_ID : 0;
  const std::string where = "car " + std::to_string(id);
  const json physics = car.is_object() && car.contains("physics") ? car["physics"] : json::object();
  const json look = car.is_object() && car.contains("look") && car["look"].is_object() ? car["look"] : json::object();
  const CarParams p = CarParamsFromJson(physics, where);

  // Comes before the rest because later steps look up the wheel colliders, the wheel mounts and
  // the VehicleController under the root.
  BuildVehicleOn(&root, p);
  // The tyres roll through cones (the body still knocks them away) instead of climbing them.
  for (WheelCollider* w : root.GetComponentsInChildren<WheelCollider>(true)) w->rayLayerMask &= ~(1u << kLayerProps);

  const CarBodyMeshes& meshes = MeshesFor(id, ReadCarShape(look, p, where));
  PaintList& paints = Paints();
  const int paintId = cm ? cm->Default_Paint_ID : 0;
  const Color paint = paintId >= 0 && paintId < static_cast<int>(paints.materials.size())
                          ? paints.materials[static_cast<std::size_t>(paintId)]->color
                          : Color(0.78f, 0.06f, 0.05f, 1);

  // Materials of this car. Paint code paints those whose names extend the body material's
  // ("Car_Body_Paint", "Car_Body_Paint_Kit"); the body material itself is the trim.
  Material* body = Material::Create("Car_Body", Color(0.09f, 0.09f, 0.1f, 1));
  body->glossiness = 0.2f;
  // Body and kit paint are separate materials, made anew for this car, so either can be recoloured
  // without touching the other or another car.
  Material* bodyPaint = Material::Create("Car_Body_Paint", paint);
  bodyPaint->glossiness = 0.7f;
  Material* kitPaint = Material::Create("Car_Body_Paint_Kit", paint);
  kitPaint->glossiness = 0.7f;
  // Copies the list's material instead of using it, so recolouring a car leaves the shared paint
  // as it was. The copy also replaces the gloss of 0.7, which therefore lasts only when the paint
  // id is out of range and the fallback red is used.
  if (paintId >= 0 && paintId < static_cast<int>(paints.materials.size())) {
    bodyPaint->CopyPropertiesFromMaterial(*paints.materials[static_cast<std::size_t>(paintId)]);
    kitPaint->CopyPropertiesFromMaterial(*paints.materials[static_cast<std::size_t>(paintId)]);
  }

  GameObject* visual = Child(&root, "Visual");
  Draw(Child(visual, "Body Mesh"), meshes.body.get(), bodyPaint);
  Draw(Child(visual, "Extras Mesh"), meshes.extras.get(), bodyPaint);
  Draw(Child(visual, "Trim Mesh"), meshes.trim.get(), body);
  if (look.contains("stripe")) {
    Material* stripe = Material::Create("Car_Stripe", ColorOf(look["stripe"], Color::white()));
    stripe->glossiness = 0.6f;
    Draw(Child(visual, "Stripe Mesh"), meshes.stripe.get(), stripe);
  }
  Material* glass = Material::Create("Car_Glass", kGlassColor);
  glass->blend = Material::Blend::Transparent;
  glass->glossiness = 1.0f;
  glass->renderQueue = kGlassQueue;
  Draw(Child(visual, "Glass Mesh"), meshes.glass.get(), glass);
  Material* lamps = Material::Create("Car_Lights", Color::white());
  lamps->unlit = true;
  Draw(Child(visual, "Lights Mesh"), meshes.lights.get(), lamps);

  // The stop and head lights hang from the root as objects of their own and start inactive; the
  // CarManager receives both below. What is parented to them, such as the lamp pods, shows and
  // hides with them.
  GameObject* stop = Child(&root, "StopLight");
  Material* stopMat = Material::Create("Car_StopLight", Color(1.0f, 0.1f, 0.08f, 1));
  stopMat->unlit = true;
  stopMat->emission = Color(1.0f, 0.1f, 0.05f, 1);
  Draw(stop, meshes.stop.get(), stopMat);
  stop->SetActive(false);
  GameObject* head = Child(&root, "FrontLight");
  Material* headMat = Material::Create("Car_HeadLight", Color(1.0f, 0.97f, 0.85f, 1));
  headMat->unlit = true;
  headMat->emission = Color(1.0f, 0.95f, 0.8f, 1);
  Draw(head, meshes.head.get(), headMat);
  // Pop-up lamps: the painted pods stand up with the lamps.
  if (Mesh* pods = meshes.popups.get()) Draw(Child(head, "Lamp Pods"), pods, bodyPaint);
  head->SetActive(false);

  // Livery decals and dirt over the paint.
  Material* liveryMat = Material::Create("Car_Livery", Color::white(), LiveryTexture(0));
  liveryMat->blend = Material::Blend::Transparent;
  liveryMat->renderQueue = kLiveryQueue;
  Draw(Child(visual, "Livery Mesh"), meshes.livery.get(), liveryMat);
  // The tint starts with zero alpha, so a new car is clean. Vehicle_Info gets this material below.
  Material* dirt = Material::Create("Car_Dirt", Color(1, 1, 1, 0), DirtTexture());
  dirt->blend = Material::Blend::Transparent;
  dirt->glossiness = 0.0f;
  dirt->renderQueue = kDirtQueue;
  GameObject* dirtGo = Child(visual, "Dirt Mesh");
  // Just outside the paint, under the decals and glass.
  dirtGo->transform()->SetLocalScale({1.005f, 1.003f, 1.0015f});
  // The same mesh as the paint, swollen a little so the two surfaces don't coincide. For the
  // default shape, the side at x = 0.9 moves out 4.5 mm and the front at z = 2.15 about 3 mm.
  Draw(dirtGo, meshes.body.get(), dirt);

  // Body kits: stock (the car's own spoiler, if any), sport, wide; each with its unpainted parts.
  GameObject* kits = Child(&root, "Body_Tuneable");
  const char* kitNames[3] = {"Kit_Stock", "Kit_Sport", "Kit_Wide"};
  for (int k = 0; k < 3; ++k) {
    GameObject* kit = Child(kits, kitNames[k]);
    // An empty kit still gets its object, so the three children keep their order and stock can be
    // chosen even when it has nothing to draw. The trim hangs under its kit and is switched with
    // it.
    if (meshes.kits[k]->triangleCount() > 0) Draw(kit, meshes.kits[k].get(), kitPaint);
    if (meshes.kitTrim[k]->triangleCount() > 0)
      Draw(Child(kit, std::string(kitNames[k]) + " Trim"), meshes.kitTrim[k].get(), body);
    kit->set_tag("Bodykit");
    kit->SetActive(k == 0);
  }

  // Wheels: the mounts carry the wheel's size; the models are radius 1.
  const int wheelId = cm ? cm->Default_Wheel_ID : 0;
  const json* wheelDoc = WheelDoc(wheelId);
  if (!wheelDoc) wheelDoc = WheelDoc(0);
  // Pointers to the CarManager's own fields, in the same order as the names below; they stay null
  // without a CarManager. A mount that isn't found is skipped and its field is left alone.
  Ref<GameObject>* mountRefs[4] = {nullptr, nullptr, nullptr, nullptr};
  if (cm) {
    mountRefs[0] = &cm->Wheel_Position_FL;
    mountRefs[1] = &cm->Wheel_Position_FR;
    mountRefs[2] = &cm->Wheel_Position_RL;
    mountRefs[3] = &cm->Wheel_Position_RR;
  }
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  for (int i = 0; i < 4; ++i) {
    Transform* mount = root.transform()->Find(std::string("Wheel_Position_") + names[i]);
    if (!mount) continue;
    // Scales the radius-1 model to metres: at a wheel radius of 0.33, the default width of 0.72
    // becomes about 0.24 m.
    mount->SetLocalScale({p.wheelRadius, p.wheelRadius, p.wheelRadius});
    if (wheelDoc) {
      GameObject* model = Child(mount->gameObject(), "Wheel_" + wheelDoc->value("Id", std::string()));
      BuildWheelModel(*model, *wheelDoc);
    }
    if (mountRefs[i]) *mountRefs[i] = mount->gameObject();
  }

  // Tyre smoke under every wheel; the front ones switch themselves off.
  if (Transform* colliders = root.transform()->Find("Wheel Colliders")) {
    // How far a spring is pressed by a quarter of the car's weight: 1200 kg on a 35000 N/m spring
    // gives 2943 / 35000 = 0.084 m. The lower limit of 1000 guards against dividing by zero.
    const float rest = p.mass * 9.81f * 0.25f / std::max(1000.0f, p.spring);
    for (Transform* wt : colliders->children()) {
      // Puts the smoke 5 cm above the bottom of the tyre when the car stands at rest. With 0.2 m
      // of travel, 0.084 m of it pressed in, and a radius of 0.33, y is -0.116 - 0.33 + 0.05 =
      // -0.396.
      GameObject* smoke = Child(wt->gameObject(), "Smoke", {0, -(p.suspensionDistance - rest) - p.wheelRadius + 0.05f, 0});
      auto* ps = smoke->AddComponent<ParticleSystem>();
      // Off until the switch's first LateUpdate sees the wheel smoking.
      ps->emission.enabled = false;
      smoke->AddComponent<SlipRater>();
      smoke->AddComponent<TyreSmokeSwitch>()->wheel = Ref<Component>(wt->gameObject()->GetComponent<WheelCollider>());
    }
  }

  // Engine note.
  GameObject* sounds = Child(&root, "All Audio Sources");
  auto* src = sounds->AddComponent<AudioSource>();
  src->clip = EngineClip();
  src->loop = true;
  src->volume = 0.3f;
  auto* es = sounds->AddComponent<EngineSound>();
  es->vehicle = Ref<Component>(root.GetComponent<VehicleController>());
  es->source = Ref<Component>(src);

  GameObject* plate = Child(&root, "Name_Plate", {0, p.bodySize.y + 1.2f, 0});

  if (cm) {
    cm->Car_Body_Material = body;
    cm->Select_Car_Sound = SelectSound();
    cm->AllSounds = sounds;
    cm->FrontLight = head;
    cm->StopLight = stop;
    cm->NameObj = plate;
    if (!cm->CarPic.empty()) cm->CarPicSprite = Resources::LoadAsset<Sprite>(cm->CarPic);
  }
  auto* info = root.AddComponent<Vehicle_Info>();
  info->Car_ID = id;
  // Car_Color is the body's paint material, while Car_Body is the livery layer over it, not the
  // trim that the CarManager holds as Car_Body_Material.
  info->Car_Color = bodyPaint;
  info->Car_Body = liveryMat;
  info->Dirt_Material = dirt;
  // In order of kind, so index 0 is the clear one already on the livery material.
  for (int k = 0; k < 4; ++k) info->Liveries.push_back(LiveryTexture(k));
  info->Body_Tuneable = kits;

  SetLayerRecursive(&root, kLayerCar);
}

void RegisterGarageLists() {
  const json& wheels = WheelDocs();
  for (const json& w : wheels) {
    const std::string id = w["Id"].get<std::string>();
    // The closure keeps its own copy of the entry, because it runs after this loop has ended.
    Resources::RegisterTemplate(WheelModelPath(id), [w](GameObject& root) { BuildWheelModel(root, w); });
    Resources::RegisterAsset(WheelPicPath(id), [w]() -> std::unique_ptr<Object> {
      Texture2D* t = WheelPicture(w);
      return std::make_unique<Sprite>(Ref<Texture2D>(t), Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())));
    });
  }
  Resources::RegisterTemplate(GarageCatalogue::kTemplate, [](GameObject& root) {
    auto* cat = root.AddComponent<GarageCatalogue>();
    for (const json& w : WheelDocs()) {
      Wheel wheel;
      wheel.Id = w["Id"].get<std::string>();
      wheel.ModelPath = WheelModelPath(wheel.Id);
      wheel.ShopPicPath = WheelPicPath(wheel.Id);
      // Loads by path, so it needs the picture registrations made in the loop above.
      wheel.ShopPic = Resources::LoadAsset<Sprite>(wheel.ShopPicPath);
      wheel.Price = std::max(0, w.value("Price", 0));
      // A wheel is hidden unless its entry says "Hide": false. In the line before, a negative
      // price is raised to 0.
      wheel.Hide = w.value("Hide", true);
      cat->WheelsList.push_back(std::move(wheel));
    }
    PaintList& paints = Paints();
    // The group starts are indices into this list of colours, so the two must come from the same
    // Paints call.
    cat->Car_Colors = paints.materials;
    cat->PaintGroupStart = paints.groupStart;
  });
}

// Follows BuildCarBody's rules for ids, paint and wheel fallbacks, and shares its mesh cache
// through the car id, so the picture and the drivable car show the same body. With no wheels
// listed at all, the picture is drawn with a null wheel mesh.
void RegisterCarPicture(const std::string& path, const json& car) {
  Resources::RegisterAsset(path, [car]() -> std::unique_ptr<Object> {
    const int id = car.value("Car_ID", 0);
    const std::string where = "car " + std::to_string(id) + " picture";
    const json physics = car.contains("physics") ? car["physics"] : json::object();
    const json look = car.contains("look") && car["look"].is_object() ? car["look"] : json::object();
    const CarParams p = CarParamsFromJson(physics, where);
    PaintList& paints = Paints();
    const int paintId = car.value("Default_Paint_ID", 0);
    const Color c = paintId >= 0 && paintId < static_cast<int>(paints.materials.size())
                        ? paints.materials[static_cast<std::size_t>(paintId)]->color
                        : Color(0.78f, 0.06f, 0.05f, 1);
    const json* wheel = WheelDoc(car.value("Default_Wheel_ID", 0));
    if (!wheel) wheel = WheelDoc(0);
    Texture2D* t =
        RenderCarPicture(MeshesFor(id, ReadCarShape(look, p, where)), c, wheel ? WheelMesh(*wheel) : nullptr);
    return std::make_unique<Sprite>(Ref<Texture2D>(t), Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())));
  });
}

}  // namespace content
