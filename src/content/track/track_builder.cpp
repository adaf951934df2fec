#include "content/track/track_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace platform;

namespace content {

namespace {
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

GameObject* Box(const std::string& name, Transform* parent, const Vector3& pos, const Quaternion& rot,
                const Vector3& size, const std::string& tag) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  go->transform()->SetPositionAndRotation(pos, rot);
  go->set_tag(tag);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  return go;
}
}  // namespace

std::vector<Vector3> SampleClosedCurve(const std::vector<Vector3>& pts, float spacing) {
  std::vector<Vector3> dense;
  const int n = static_cast<int>(pts.size());
  if (n < 3) return dense;
  for (int i = 0; i < n; ++i) {
    const Vector3& p0 = pts[static_cast<std::size_t>((i - 1 + n) % n)];
    const Vector3& p1 = pts[static_cast<std::size_t>(i)];
    const Vector3& p2 = pts[static_cast<std::size_t>((i + 1) % n)];
    const Vector3& p3 = pts[static_cast<std::size_t>((i + 2) % n)];
    for (int k = 0; k < 40; ++k) {
      Vector3 p = CatmullRom(p0, p1, p2, p3, k / 40.0f);
      p.y = 0;
      dense.push_back(p);
    }
  }
  // Resample evenly by arc length.
  std::vector<Vector3> out{dense.front()};
  float carry = 0;
  for (std::size_t i = 1; i <= dense.size(); ++i) {
    Vector3 a = dense[i - 1], b = dense[i % dense.size()];
    float seg = Vec3::Distance(a, b);
    while (carry + seg >= spacing) {
      const float t = (spacing - carry) / seg;
      a = a + (b - a) * t;
      seg = Vec3::Distance(a, b);
      carry = 0;
      out.push_back(a);
    }
    carry += seg;
  }
  if (out.size() > 2 && Vec3::Distance(out.back(), out.front()) < spacing * 0.5f) out.pop_back();
  return out;
}

TrackFrame FrameAt(const BuiltTrack& track, float distance) {
  TrackFrame f;
  const auto& c = track.centerLine;
  const int n = static_cast<int>(c.size());
  if (n < 3 || track.length <= 0) return f;
  float d = std::fmod(distance, track.length);
  if (d < 0) d += track.length;
  int i = 0;
  for (; i < n; ++i) {
    const float seg = Vec3::Distance(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>((i + 1) % n)]);
    if (d <= seg || i == n - 1) {
      const float t = seg > 0 ? std::clamp(d / seg, 0.0f, 1.0f) : 0.0f;
      f.position = c[static_cast<std::size_t>(i)] + (c[static_cast<std::size_t>((i + 1) % n)] - c[static_cast<std::size_t>(i)]) * t;
      break;
    }
    d -= seg;
  }
  const Vector3 prev = c[static_cast<std::size_t>((i - 1 + n) % n)];
  const Vector3 next = c[static_cast<std::size_t>((i + 2) % n)];
  f.forward = Vec3::Normalized(next - prev);
  f.right = Vec3::Cross(Vec3::up, f.forward);
  // Turning of the heading over the three segments around the point.
  const Vector3 a = Vec3::Normalized(c[static_cast<std::size_t>(i)] - prev);
  const Vector3 b = Vec3::Normalized(next - c[static_cast<std::size_t>((i + 1) % n)]);
  const float len = Vec3::Distance(prev, next);
  const float turn = std::atan2(Vec3::Cross(a, b).y, Vec3::Dot(a, b));
  f.curvature = len > 0 ? turn / len : 0.0f;
  return f;
}

BuiltTrack BuildTrack(const TrackSpec& spec) {
  BuiltTrack built;
  const float spacing = std::max(0.5f, spec.sampleSpacing);
  built.centerLine = SampleClosedCurve(spec.controlPoints, spacing);
  const auto& c = built.centerLine;
  const int n = static_cast<int>(c.size());
  GameObject* root = GameObject::Create(spec.name);
  built.root = root;
  if (n < 3) {
    Log::Error(Str("track ", spec.name, ": the centre line needs at least three points"));
    return built;
  }
  auto tangent = [&](int i) {
    return Vec3::Normalized(c[static_cast<std::size_t>((i + 1) % n)] - c[static_cast<std::size_t>((i - 1 + n) % n)]);
  };
  Vector3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < n; ++i) {
    lo = glm::min(lo, c[static_cast<std::size_t>(i)]);
    hi = glm::max(hi, c[static_cast<std::size_t>(i)]);
    built.length += Vec3::Distance(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>((i + 1) % n)]);
  }
  const float margin = spec.width + 40.0f;
  const Vector3 mid = (lo + hi) * 0.5f;
  Box("Ground", root->transform(), {mid.x, -0.5f, mid.z}, Quaternion(), {hi.x - lo.x + 2 * margin, 1, hi.z - lo.z + 2 * margin},
      "Ground");

  // Barriers: one box per few samples on each side, long enough to close the gaps at bends.
  GameObject* barriers = GameObject::Create("Barriers");
  barriers->transform()->SetParent(root->transform(), false);
  const int step = std::max(1, static_cast<int>(spec.barrierSegment / spacing));
  const float off = spec.width * 0.5f + spec.barrierThickness * 0.5f;
  int count = 0;
  for (int i = 0; i < n; i += step) {
    const int j = std::min(i + step, n) % n;
    for (int side = -1; side <= 1; side += 2) {
      const Vector3 a = c[static_cast<std::size_t>(i)] + Vec3::Cross(Vec3::up, tangent(i)) * (off * side);
      const Vector3 b = c[static_cast<std::size_t>(j)] + Vec3::Cross(Vec3::up, tangent(j)) * (off * side);
      const Vector3 d = b - a;
      const float len = Vec3::Magnitude(d);
      if (len < 1e-3f) continue;
      Box(Str("Barrier_", count++), barriers->transform(), (a + b) * 0.5f + Vector3(0, spec.barrierHeight * 0.5f, 0),
          Quaternion::LookRotation(d), {spec.barrierThickness, spec.barrierHeight, len + spec.barrierThickness}, "Barrier")
          ->GetComponent<BoxCollider>()
          ->friction = 0.2f;
    }
  }

  // The gate across the track at the first sample. The car starts a few metres before it, so
  // its first crossing, just after the start, begins lap 1.
  GameObject* gate = GameObject::Create("Finish");
  gate->transform()->SetParent(root->transform(), false);
  gate->transform()->SetPositionAndRotation(c[0] + Vector3(0, 1.5f, 0), Quaternion::LookRotation(tangent(0)));
  auto* trigger = gate->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {spec.width, 3.0f, 1.0f};

  const int startGap = std::clamp(static_cast<int>(std::ceil(kStartBeforeGate / spacing)), 1, std::max(1, n / 4));
  const int spawnIndex = n - startGap;
  GameObject* spawn = GameObject::Create("Car_Spawn_Position");
  spawn->transform()->SetParent(root->transform(), false);
  spawn->transform()->SetPositionAndRotation(c[static_cast<std::size_t>(spawnIndex)],
                                             Quaternion::LookRotation(tangent(spawnIndex)));

  // Cones along the outer edges, clear of the racing line, from a little past the gate.
  GameObject* cones = GameObject::Create("Cones");
  cones->transform()->SetParent(root->transform(), false);
  for (int k = 0; k < spec.cones; ++k) {
    const int i = (startGap + 6 + k * n / std::max(1, spec.cones)) % n;
    const float side = (k % 2 == 0) ? 1.0f : -1.0f;
    const Vector3 p = c[static_cast<std::size_t>(i)] + Vec3::Cross(Vec3::up, tangent(i)) * (side * (spec.width * 0.5f - 0.8f));
    GameObject* cone = GameObject::Create(Str("Cone_", k));
    cone->transform()->SetParent(cones->transform(), false);
    cone->transform()->SetPosition(p + Vector3(0, 0.3f, 0));
    cone->set_layer(kLayerProps);
    cone->set_tag("Cone");
    auto* box = cone->AddComponent<BoxCollider>();
    box->size = {0.35f, 0.6f, 0.35f};
    auto* rb = cone->AddComponent<Rigidbody>();
    rb->mass = 3.0f;
    rb->drag = 0.2f;
  }
  return built;
}

}  // namespace content
