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

// Above this the road has left the ground (m).
constexpr float kOnTheGround = 0.05f;
// A road of its own sits this far above the ground's plane, so the two never fight for the
// same depth or the same ray.
constexpr float kRoadLift = 0.02f;
// Under the road and its barriers the terrain keeps this far below the surface.
constexpr float kTerrainUnderRoad = 0.35f;

float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

float Smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

Vector3 LevelRight(const std::vector<Vector3>& c, int i) {
  const int n = static_cast<int>(c.size());
  const Vector3 t = c[static_cast<std::size_t>((i + 1) % n)] - c[static_cast<std::size_t>((i - 1 + n) % n)];
  return Vec3::Normalized(Vec3::Cross(Vec3::up, Vector3(t.x, 0, t.z)));
}

// How far the road leans at each sample: with the bend's curvature (smoothed over some 25 m,
// so the lean comes in before the bend and goes after it), full at `fullCurvature`.
std::vector<float> BankAngles(const std::vector<Vector3>& c, float maxBank, float fullCurvature) {
  const int n = static_cast<int>(c.size());
  auto at = [&](int i) { return c[static_cast<std::size_t>(((i % n) + n) % n)]; };
  auto yaw = [](const Vector3& d) { return std::atan2(d.x, d.z); };
  constexpr int reach = 3;
  std::vector<float> curvature(c.size());
  for (int i = 0; i < n; ++i) {
    float turn = yaw(at(i + reach + 1) - at(i + reach)) - yaw(at(i - reach) - at(i - reach - 1));
    while (turn > Mathf::PI) turn -= 2 * Mathf::PI;
    while (turn < -Mathf::PI) turn += 2 * Mathf::PI;
    curvature[static_cast<std::size_t>(i)] = turn / std::max(1.0f, FlatDistance(at(i + reach), at(i - reach)));
  }
  constexpr int smooth = 6;
  std::vector<float> bank(c.size());
  for (int i = 0; i < n; ++i) {
    float sum = 0;
    for (int k = -smooth; k <= smooth; ++k) sum += curvature[static_cast<std::size_t>(((i + k) % n + n) % n)];
    const float k = sum / (2 * smooth + 1);
    bank[static_cast<std::size_t>(i)] = std::clamp(k / std::max(1e-4f, fullCurvature), -1.0f, 1.0f) * maxBank;
  }
  return bank;
}

// The surface a raised road is driven on: a strip under the road and its barriers, two
// vertices per centre-line sample (left edge, right edge), a little above the ground's plane.
template <typename Across>
void AddRoadSurface(Transform* root, const std::vector<Vector3>& c, Across across, float reach) {
  GameObject* go = GameObject::Create("Road Surface");
  go->transform()->SetParent(root, false);
  go->set_tag("Ground");
  auto* mesh = go->AddComponent<MeshCollider>();
  const int n = static_cast<int>(c.size());
  for (int i = 0; i < n; ++i) {
    const Vector3 p = c[static_cast<std::size_t>(i)] + Vector3(0, kRoadLift, 0);
    const Vector3 r = across(i) * reach;
    mesh->vertices.push_back(p - r);
    mesh->vertices.push_back(p + r);
  }
  for (int i = 0; i < n; ++i) {
    const int b = 2 * i, nb = 2 * ((i + 1) % n);
    mesh->triangles.insert(mesh->triangles.end(), {b, nb, nb + 1, b, nb + 1, b + 1});
  }
}

// Hills that carry the road: under the road and its barriers the ground follows the road
// (just below its surface, leaning with it); further out it blends into a surface spread
// from the road's heights (inside the loop) that sinks back to the plain outside it, with a
// gentle roll of its own.
Heightfield ShapeTerrain(const std::vector<Vector3>& c, const std::vector<float>& bank, float reach, const Vector3& lo,
                         const Vector3& hi, float margin) {
  Heightfield f;
  f.cell = 5.0f;
  f.x0 = lo.x - margin;
  f.z0 = lo.z - margin;
  f.nx = static_cast<int>(std::ceil((hi.x - lo.x + 2 * margin) / f.cell)) + 1;
  f.nz = static_cast<int>(std::ceil((hi.z - lo.z + 2 * margin) / f.cell)) + 1;
  f.heights.assign(static_cast<std::size_t>(f.nx * f.nz), 0.0f);
  const int n = static_cast<int>(c.size());
  std::vector<Vector3> right(c.size());
  for (int i = 0; i < n; ++i) right[static_cast<std::size_t>(i)] = LevelRight(c, i);
  constexpr int kSpreadStep = 4;        // samples between the heights the far ground is spread from
  const float corridor = reach + 6.0f;  // every grid cell touching the road lies inside this
  for (int gz = 0; gz < f.nz; ++gz)
    for (int gx = 0; gx < f.nx; ++gx) {
      const Vector3 p(f.x0 + f.cell * static_cast<float>(gx), 0, f.z0 + f.cell * static_cast<float>(gz));
      int nearest = 0;
      float d = 1e9f;
      bool inside = false;
      float wsum = 0, hsum = 0;
      for (int i = 0; i < n; ++i) {
        const Vector3& a = c[static_cast<std::size_t>(i)];
        const Vector3& b = c[static_cast<std::size_t>((i + 1) % n)];
        if (const float di = FlatDistance(a, p); di < d) d = di, nearest = i;
        if ((a.z > p.z) != (b.z > p.z) && p.x < a.x + (p.z - a.z) / (b.z - a.z) * (b.x - a.x)) inside = !inside;
        if (i % kSpreadStep == 0) {
          const float di = FlatDistance(a, p);
          const float w = 1.0f / ((di * di + 100.0f) * (di * di + 100.0f));
          wsum += w;
          hsum += w * a.y;
        }
      }
      const Vector3& a = c[static_cast<std::size_t>(nearest)];
      const float lateral =
          std::clamp(Vec3::Dot(p - Vector3(a.x, 0, a.z), right[static_cast<std::size_t>(nearest)]), -reach, reach);
      const float lean = bank.empty() ? 0.0f : std::tan(bank[static_cast<std::size_t>(nearest)]);
      const float underRoad = a.y - lean * lateral - kTerrainUnderRoad;
      const float spread = hsum / std::max(1e-12f, wsum);
      const float roll = 2.5f * std::sin(p.x * 0.023f + 1.3f) * std::sin(p.z * 0.019f + 0.4f) +
                         1.2f * std::sin(p.x * 0.051f + p.z * 0.037f);
      const float open = Smoothstep(corridor, corridor + 40.0f, d);
      float far = spread + roll * open;
      if (!inside) far = -0.5f + (far + 0.5f) * std::exp(-std::pow(std::max(0.0f, d - corridor) / 80.0f, 2.0f));
      const float blend = Smoothstep(corridor, corridor + 24.0f, d);
      f.heights[static_cast<std::size_t>(gz * f.nx + gx)] = underRoad + (far - underRoad) * blend;
    }
  return f;
}

void AddTerrainCollider(Transform* root, const Heightfield& f) {
  GameObject* go = GameObject::Create("Terrain");
  go->transform()->SetParent(root, false);
  go->set_tag("Ground");
  auto* mesh = go->AddComponent<MeshCollider>();
  for (int gz = 0; gz < f.nz; ++gz)
    for (int gx = 0; gx < f.nx; ++gx)
      mesh->vertices.emplace_back(f.x0 + f.cell * static_cast<float>(gx),
                                  f.heights[static_cast<std::size_t>(gz * f.nx + gx)],
                                  f.z0 + f.cell * static_cast<float>(gz));
  for (int gz = 0; gz + 1 < f.nz; ++gz)
    for (int gx = 0; gx + 1 < f.nx; ++gx) {
      const int a = gz * f.nx + gx, b = a + 1, d = a + f.nx, e = d + 1;
      mesh->triangles.insert(mesh->triangles.end(), {a, d, e, a, e, b});
    }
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
      p.y = std::max(0.0f, p.y);  // the curve may swing below a road that runs on the ground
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
  float t = 0;
  for (; i < n; ++i) {
    const float seg = Vec3::Distance(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>((i + 1) % n)]);
    if (d <= seg || i == n - 1) {
      t = seg > 0 ? std::clamp(d / seg, 0.0f, 1.0f) : 0.0f;
      f.position = c[static_cast<std::size_t>(i)] + (c[static_cast<std::size_t>((i + 1) % n)] - c[static_cast<std::size_t>(i)]) * t;
      break;
    }
    d -= seg;
  }
  const Vector3 prev = c[static_cast<std::size_t>((i - 1 + n) % n)];
  const Vector3 next = c[static_cast<std::size_t>((i + 2) % n)];
  f.forward = Vec3::Normalized(next - prev);
  f.right = Vec3::Normalized(Vec3::Cross(Vec3::up, f.forward));
  if (track.bank.size() == c.size()) {
    const float b0 = track.bank[static_cast<std::size_t>(i)], b1 = track.bank[static_cast<std::size_t>((i + 1) % n)];
    const float b = b0 + (b1 - b0) * t;
    f.right = f.right * std::cos(b) - Vec3::up * std::sin(b);
  }
  // Turning of the heading over the three segments around the point.
  const Vector3 a = Vec3::Normalized(c[static_cast<std::size_t>(i)] - prev);
  const Vector3 b = Vec3::Normalized(next - c[static_cast<std::size_t>((i + 1) % n)]);
  const float len = Vec3::Distance(prev, next);
  const float turn = std::atan2(Vec3::Cross(a, b).y, Vec3::Dot(a, b));
  f.curvature = len > 0 ? turn / len : 0.0f;
  return f;
}

float Heightfield::At(float x, float z) const {
  if (empty()) return 0.0f;
  const float fx = (x - x0) / cell, fz = (z - z0) / cell;
  if (fx < 0 || fz < 0 || fx > static_cast<float>(nx - 1) || fz > static_cast<float>(nz - 1)) return 0.0f;
  const int ix = std::min(static_cast<int>(fx), nx - 2), iz = std::min(static_cast<int>(fz), nz - 2);
  const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
  auto h = [&](int gx, int gz) { return heights[static_cast<std::size_t>(gz * nx + gx)]; };
  const float a = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx;
  const float b = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * tx;
  return a + (b - a) * tz;
}

float GroundHeightAt(const BuiltTrack& track, float x, float z) { return track.terrain.At(x, z); }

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
    built.elevated |= c[static_cast<std::size_t>(i)].y > kOnTheGround;
  }
  const float margin = spec.width + 40.0f;
  const Vector3 mid = (lo + hi) * 0.5f;
  Box("Ground", root->transform(), {mid.x, -0.5f, mid.z}, Quaternion(), {hi.x - lo.x + 2 * margin, 1, hi.z - lo.z + 2 * margin},
      "Ground");

  // Across the road: level on the ground; a road of its own leans into its bends.
  const float half = spec.width * 0.5f;
  const float reach = half + spec.barrierThickness;  // the road surface runs under the barriers
  if (built.elevated && spec.maxBankDegrees > 0) {
    built.bank = BankAngles(c, spec.maxBankDegrees * Mathf::Deg2Rad, spec.fullBankCurvature);
    // Down on the ground the road lies level: its low edge never dips into the plain.
    for (int i = 0; i < n; ++i) {
      const float limit = std::atan(c[static_cast<std::size_t>(i)].y / reach);
      float& b = built.bank[static_cast<std::size_t>(i)];
      b = std::clamp(b, -limit, limit);
    }
  }
  auto level = [&](int i) { return LevelRight(c, i); };
  auto across = [&](int i) {
    if (built.bank.empty()) return level(i);
    const float b = built.bank[static_cast<std::size_t>(i)];
    return level(i) * std::cos(b) - Vec3::up * std::sin(b);
  };
  // `lateral` m across the road (+ right), and `beyond` m further out, level.
  auto roadside = [&](int i, float lateral, float beyond) {
    const float side = lateral < 0 ? -1.0f : 1.0f;
    return c[static_cast<std::size_t>(i)] + across(i) * lateral + level(i) * (side * beyond);
  };
  if (built.elevated) AddRoadSurface(root->transform(), c, across, reach);
  if (spec.terrain) {
    built.terrain = ShapeTerrain(c, built.bank, reach, lo, hi, margin);
    AddTerrainCollider(root->transform(), built.terrain);
  }

  // Barriers: one box per few samples on each side, long enough to close the gaps at bends.
  // Off the ground they reach a little into the road, so no gap opens under a box on a crest.
  GameObject* barriers = GameObject::Create("Barriers");
  barriers->transform()->SetParent(root->transform(), false);
  const int step = std::max(1, static_cast<int>(spec.barrierSegment / spacing));
  const float off = spec.width * 0.5f + spec.barrierThickness * 0.5f;
  const float sink = built.elevated ? 0.5f : 0.0f;
  int count = 0;
  for (int i = 0; i < n; i += step) {
    const int j = std::min(i + step, n) % n;
    for (int side = -1; side <= 1; side += 2) {
      const float s = static_cast<float>(side);
      const Vector3 a = built.elevated ? roadside(i, half * s, spec.barrierThickness * 0.5f)
                                       : c[static_cast<std::size_t>(i)] + Vec3::Cross(Vec3::up, tangent(i)) * (off * s);
      const Vector3 b = built.elevated ? roadside(j, half * s, spec.barrierThickness * 0.5f)
                                       : c[static_cast<std::size_t>(j)] + Vec3::Cross(Vec3::up, tangent(j)) * (off * s);
      const Vector3 d = b - a;
      const float len = Vec3::Magnitude(d);
      if (len < 1e-3f) continue;
      Box(Str("Barrier_", count++), barriers->transform(),
          (a + b) * 0.5f + Vector3(0, (spec.barrierHeight - sink) * 0.5f, 0), Quaternion::LookRotation(d),
          {spec.barrierThickness, spec.barrierHeight + sink, len + spec.barrierThickness}, "Barrier")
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
    const Vector3 p = built.elevated ? roadside(i, side * (half - 0.8f), 0)
                                     : c[static_cast<std::size_t>(i)] +
                                           Vec3::Cross(Vec3::up, tangent(i)) * (side * (spec.width * 0.5f - 0.8f));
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

  // Street lamps just beyond the barriers, on alternate sides, facing the road; none where
  // the spot would fall on another part of the track.
  if (spec.lampSpacing > 0) {
    GameObject* lamps = GameObject::Create("Lamps");
    lamps->transform()->SetParent(root->transform(), false);
    const int every = std::max(1, static_cast<int>(spec.lampSpacing / spacing));
    const float clearance = half + spec.barrierThickness + 0.5f;
    int k = 0;
    for (int i = 0; i < n; i += every) {
      const float side = (i / every) % 2 == 0 ? 1.0f : -1.0f;
      const Vector3 p = roadside(i, side * half, spec.barrierThickness + 0.8f);
      bool clear = true;
      for (int j = 0; j < n && clear; ++j) clear = FlatDistance(p, c[static_cast<std::size_t>(j)]) >= clearance;
      if (!clear) continue;
      GameObject* lamp = GameObject::Create(Str("Lamp_", k++));
      lamp->transform()->SetParent(lamps->transform(), false);
      lamp->transform()->SetPositionAndRotation(p, Quaternion::LookRotation(level(i) * -side));
    }
  }
  return built;
}

}  // namespace content
