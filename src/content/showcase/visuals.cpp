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
  std::uint32_t s = 0x9E3779B9u;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      float n = ((s & 0xFFFF) / 65535.0f - 0.5f) * amount;
      t->SetPixel(x, y, Color(base.r + n, base.g + n, base.b + n * 0.8f, 1));
    }
  t->repeat = true;
  return t;
}

Texture2D* StripeTexture() {
  auto* t = Assets::Make<Texture2D>(64, 8, "BarrierStripes");
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 8; ++y) t->SetPixel(x, y, (x / 16) % 2 ? Color(0.92f, 0.92f, 0.92f, 1) : Color(0.80f, 0.10f, 0.08f, 1));
  return t;
}

void Draw(GameObject* go, Mesh* mesh, Material* material) {
  go->AddComponent<MeshFilter>()->mesh = mesh;
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
}

GameObject* Child(GameObject* parent, const std::string& name, const Vector3& local = {0, 0, 0}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->SetLocalPosition(local);
  go->set_layer(parent->layer());
  return go;
}

Mesh* ConeMesh() {
  static Ref<Mesh> cone;
  if (cone) return cone.get();
  Mesh* m = Meshes::Cylinder(0.18f, 0.6f, 10);
  for (Vector3& v : m->vertices)
    if (v.y > 0) {
      v.x *= 0.2f;
      v.z *= 0.2f;
    }
  m->RecalculateNormals();
  m->MarkChanged();
  cone = m;
  return m;
}

}  // namespace

// ---- behaviour ----

void WheelSmoke::LateUpdate() {
  auto* w = dynamic_cast<WheelCollider*>(wheel.get());
  ParticleSystem* ps = smoke.get();
  if (!w || !ps) return;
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
  src->pitch = AudioSynth::EnginePitch(std::max(600.0f, vc->engineRPM()));
  src->volume = 0.25f + 0.35f * vc->throttleInput();
  if (!src->isPlaying()) src->Play();
}

// ---- builders ----

void AddTrackVisuals(GameObject* root) {
  if (!root) return;
  Transform* rt = root->transform();
  Matrix4x4 toRoot = rt->worldToLocalMatrix();

  if (Transform* ground = rt->Find("Ground")) {
    if (auto* box = ground->gameObject()->GetComponent<BoxCollider>()) {
      Material* grass = Material::Create("Grass", Color::white(), NoiseTexture("Grass", Color(0.30f, 0.46f, 0.20f, 1), 0.10f));
      grass->mainTextureScale = {box->size.x / 5.0f, box->size.z / 5.0f};
      grass->glossiness = 0.0f;
      grass->renderQueue = 2100;  // after the road and everything on it, which hide most of it
      Draw(ground->gameObject(), Meshes::Box(box->size), grass);
    }
  }

  // The road: through the midpoints of the barrier pairs (one on each side per centre-line
  // step), as wide as the gap between them.
  if (Transform* barriers = rt->Find("Barriers")) {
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
      if (k % 2 == 1) {
        auto* other = kids[k - 1]->gameObject()->GetComponent<BoxCollider>();
        Vector3 a = kids[k - 1]->position(), b = kids[k]->position();
        float gap = Vec3::Distance(a, b) - box->size.x * 0.5f - (other ? other->size.x * 0.5f : 0);
        if (gap > 3 && gap < 60) {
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
    if (mids.size() >= 3 && widths > 0) {
      mids.push_back(mids.front());  // closed, without laying the first stretch twice
      Material* asphalt = Material::Create("Asphalt", Color::white(), NoiseTexture("Asphalt", Color(0.30f, 0.30f, 0.32f, 1), 0.06f));
      asphalt->mainTextureScale = {2.0f, 0.3f};
      asphalt->glossiness = 0.0f;
      asphalt->renderQueue = 2050;
      GameObject* road = Child(root, "Road");
      Draw(road, Meshes::Ribbon(mids, width / widths + 0.6f), asphalt);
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
      for (float side : {-1.0f, 1.0f}) {
        GameObject* post = Child(gate->gameObject(), "Finish Post", {side * (box->size.x * 0.5f + 1), 0.75f, 0});
        Draw(post, Meshes::Box({0.3f, 4.5f, 0.3f}), Material::Create("Post", Color(0.8f, 0.8f, 0.82f, 1)));
      }
    }
  }

  if (Transform* cones = rt->Find("Cones")) {
    Material* orange = Material::Create("Cone", Color(1.0f, 0.45f, 0.05f, 1));
    for (Transform* c : cones->children()) Draw(c->gameObject(), ConeMesh(), orange);
  }
}

void AddCarVisuals(GameObject* car, const CarParams& p) {
  if (!car) return;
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
  lamps->unlit = true;
  Draw(Child(visual, "Lights Mesh"), parts.lights, lamps);
  Material* wheel = Material::Create("Car_Wheel", Color::white());
  wheel->glossiness = 0.1f;
  for (const char* n : {"FL", "FR", "RL", "RR"}) {
    Transform* mount = car->transform()->Find(std::string("Wheel_Position_") + n);
    if (!mount) continue;
    GameObject* w = Child(mount->gameObject(), "Wheel Mesh");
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
      ps->emission.enabled = false;
      auto* ws = wt->gameObject()->AddComponent<WheelSmoke>();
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
  auto* chase = rig ? rig->GetComponent<ChaseCamera>() : nullptr;
  GameObject* pivot = nullptr;
  if (chase && chase->pivot.get()) {
    pivot = chase->pivot->gameObject();
  } else if (rig) {
    pivot = Child(rig, "Camera Pivot");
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
