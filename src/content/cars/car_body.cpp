#include "content/cars/car_body.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"

using namespace platform;

namespace content {

namespace {

using Polygon = std::vector<Vector2>;

Polygon Rect(float r0, float r1, float c0, float c1) { return {{r0, c0}, {r1, c0}, {r1, c1}, {r0, c1}}; }

// A circle of `radius` metres on a grid whose row and column steps are `rowStep` and
// `colStep` metres there.
Polygon Circle(Vector2 centre, float radius, float rowStep, float colStep, int sides = 10) {
  Polygon p;
  for (int i = 0; i < sides; ++i) {
    const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    p.push_back(centre + Vector2(radius * std::cos(a) / std::max(0.01f, rowStep),
                                 radius * std::sin(a) / std::max(0.01f, colStep)));
  }
  return p;
}

double Volume(const Mesh& m, std::size_t firstTriangle) {
  double v = 0;
  for (std::size_t i = firstTriangle; i + 2 < m.triangles.size(); i += 3) {
    const Vector3 &a = m.vertices[m.triangles[i]], &b = m.vertices[m.triangles[i + 1]],
                  &c = m.vertices[m.triangles[i + 2]];
    v += glm::dot(a, glm::cross(b, c));
  }
  return v;
}

// A closed loft facing outwards whichever way round its rings were given.
void AddSolid(Mesh& out, std::vector<std::vector<Vector3>> rings, const Color& c = Color::white()) {
  Mesh piece;
  Meshes::AddLoft(piece, rings, true, c);
  if (Volume(piece, 0) < 0) {
    for (auto& r : rings) std::reverse(r.begin(), r.end());
    piece.Clear();
    Meshes::AddLoft(piece, rings, true, c);
  }
  out.Append(piece, Matrix4x4(1.0f));
}

// An outline in the side view (z, y) pushed across the car from x0 to x1.
void AddPrism(Mesh& out, const std::vector<Vector2>& outline, float x0, float x1, const Color& c = Color::white()) {
  std::vector<std::vector<Vector3>> rings(2);
  for (const Vector2& p : outline) {
    rings[0].push_back({x0, p.y, p.x});
    rings[1].push_back({x1, p.y, p.x});
  }
  AddSolid(out, std::move(rings), c);
}

Mesh* Finish(Mesh* m) {
  m->MarkChanged();
  return m;
}

// Where things go on one car: its hull, the two end faces and the side as surfaces, and
// the places along the car in metres.
struct Layout {
  const CarShape& s;
  const Hull& hull;
  SurfaceGrid side, front, back;
  float L, zFront, zBack;
  explicit Layout(const CarShape& shape, const Hull& h)
      : s(shape),
        hull(h),
        side(HullSide(h)),
        front(HullEnd(h, true)),
        back(HullEnd(h, false)),
        L(shape.length),
        zFront(shape.FrontZ()),
        zBack(shape.BackZ()) {}
  float Row(float z) const { return hull.At(z); }
  float Z(float share) const { return share * L; }
  // Row and column steps in metres on an end face, in the band between HullPoints k and k + 1.
  float EndRowStep(bool atFront, int k) const {
    const Vector2 a = hull.HalfAt(atFront ? zFront : zBack, k), b = hull.HalfAt(atFront ? zFront : zBack, k + 1);
    return glm::length(b - a);
  }
  float EndWidth(bool atFront) const { return hull.HalfAt(atFront ? zFront : zBack, kFlankHigh).x; }
};

const Color kHeadLens(0.82f, 0.84f, 0.8f, 1), kTailLens(0.5f, 0.03f, 0.03f, 1), kAmber(0.95f, 0.5f, 0.05f, 1),
    kReverse(0.78f, 0.78f, 0.78f, 1), kPlate(0.62f, 0.63f, 0.6f, 1);

struct Lamp {
  const SurfaceGrid* grid;
  Polygon shape;
  Color lens;
  bool lights;  // lit with the head lamps or the brakes (indicators and reversing lamps are not)
};

// Surface metres per unit of the side grid's rows and columns at (row, col).
Vector2 SideSteps(const SurfaceGrid& g, float row, float col) {
  const int r = std::clamp(static_cast<int>(row), 0, g.rows - 2), c = std::clamp(static_cast<int>(col), 0, g.cols - 2);
  return {glm::length(g.at(r + 1, c) - g.at(r, c)), glm::length(g.at(r, c + 1) - g.at(r, c))};
}

std::vector<Lamp> HeadLamps(const Layout& at) {
  std::vector<Lamp> out;
  const float band = at.EndRowStep(true, kFlankLow), width = at.EndWidth(true);
  const std::string& style = at.s.headLamps;
  // Lamps go on the front face when it is tall enough, else up on the nose's slope.
  const bool onFace = band >= 0.17f;
  const float slope = std::max(0.2f, at.zFront - at.Z(at.s.bonnet.x));
  const float slopeRow = at.Row(at.zFront - slope * 0.45f);
  if (style == "square" && onFace) {
    out.push_back({&at.front, Rect(4.42f, 4.94f, 0.5f, 0.92f), kHeadLens, true});
    out.push_back({&at.front, Rect(4.1f, 4.32f, 0.72f, 0.92f), kAmber, false});
  } else if (style == "round" && onFace) {
    const float r = std::min(0.095f, band * 0.36f);
    for (float c : {0.58f, 0.82f}) out.push_back({&at.front, Circle({4.6f, c}, r, band, width), kHeadLens, true});
    out.push_back({&at.front, Rect(4.08f, 4.24f, 0.66f, 0.9f), kAmber, false});
  } else if (style == "round") {
    const Vector2 step = SideSteps(at.side, slopeRow, kTopEdge + 0.3f);
    out.push_back({&at.side, Circle({slopeRow, kTopEdge + 0.3f}, 0.12f, step.x, step.y, 12), kHeadLens, true});
    out.push_back({&at.front, Rect(4.1f, 4.5f, 0.7f, 0.92f), kAmber, false});
  } else if (style == "popup") {
    out.push_back({&at.front, Rect(4.5f, 4.75f, 0.56f, 0.92f), kAmber, false});
  } else {  // slim, and square lamps on a low nose: swept back along the slope at its corners
    const float r0 = at.Row(at.zFront - slope * 0.06f), r1 = at.Row(at.zFront - slope * 0.5f);
    const float r2 = at.Row(at.zFront - slope * 0.42f), r3 = at.Row(at.zFront - slope * 0.95f);
    out.push_back({&at.side,
                   {{r0, kTopEdge + 0.4f}, {r1, kTopEdge + 0.4f}, {r3, kFlankHigh + 0.35f}, {r2, kFlankHigh + 0.35f}},
                   kHeadLens,
                   true});
    out.push_back({&at.front, Rect(4.15f, 4.4f, 0.78f, 0.95f), kAmber, false});
  }
  return out;
}

std::vector<Lamp> TailLamps(const Layout& at) {
  std::vector<Lamp> out;
  const float band = at.EndRowStep(false, kFlankLow), width = at.EndWidth(false);
  const std::string& style = at.s.tailLamps;
  if (style == "square") {
    out.push_back({&at.back, Rect(4.4f, 4.92f, 0.5f, 0.93f), kTailLens, true});
    out.push_back({&at.back, Rect(4.4f, 4.92f, 0.36f, 0.48f), kReverse, false});
  } else if (style == "round") {
    const float r = std::min(0.085f, band * 0.4f);
    for (float c : {0.62f, 0.84f}) out.push_back({&at.back, Circle({4.62f, c}, r, band, width), kTailLens, true});
    out.push_back({&at.back, Circle({4.62f, 0.42f}, r * 0.7f, band, width), kReverse, false});
  } else if (style == "bar") {
    out.push_back({&at.back, Rect(4.55f, 4.9f, 0.0f, 0.95f), kTailLens, true});
  } else {  // slim
    out.push_back({&at.back, Rect(4.78f, 4.95f, 0.1f, 0.97f), kTailLens, true});
    out.push_back({&at.back, Rect(4.5f, 4.62f, 0.7f, 0.9f), kReverse, false});
  }
  return out;
}

// The lenses as they look unlit, or (`lit`) only the lamps that light up, in white.
void AddLamps(Mesh& out, const std::vector<Lamp>& lamps, float lift, bool lit) {
  for (const Lamp& l : lamps)
    if (!lit || l.lights) AddDecal(out, *l.grid, l.shape, lift, lit ? Color::white() : l.lens);
}

void AddGlass(Mesh& out, const Layout& at) {
  const CarShape& s = at.s;
  const float cowl = at.Z(s.cowl.x), roofF = at.Z(s.roofFront.x), roofR = at.Z(s.roofRear.x), deck = at.Z(s.deck.x);
  const float lift = 0.012f;
  AddDecal(out, at.side, Rect(at.Row(roofF + 0.03f), at.Row(cowl - 0.03f), kTopEdge + 0.14f, kCrown), lift,
           Color::white());
  AddDecal(out, at.side, Rect(at.Row(deck + 0.03f), at.Row(roofR - 0.03f), kTopEdge + 0.14f, kCrown), lift,
           Color::white());
  // Door window from the windscreen pillar to the B pillar, then the rear side window to
  // the C pillar, which leans with the rear screen.
  const float lo = kShoulder + 0.12f, hi = kTopEdge - 0.14f;
  const float b = Mathf::LerpUnclamped(roofF, roofR, s.bPillar);
  AddDecal(out, at.side, Rect(at.Row(b + 0.04f), at.Row(cowl - 0.05f), lo, hi), lift, Color::white(), true);
  const float endLow = Mathf::LerpUnclamped(roofR, deck, s.quarter) + 0.04f;
  const float endHigh = Mathf::LerpUnclamped(roofR, deck, s.quarter * 0.55f) + 0.06f;
  if (endHigh < b - 0.2f)
    AddDecal(out, at.side,
             {{at.Row(endLow), lo}, {at.Row(b - 0.04f), lo}, {at.Row(b - 0.04f), hi}, {at.Row(endHigh), hi}}, lift,
             Color::white());
}

// Twin stripes over the bonnet, the roof and the boot lid.
void AddStripes(Mesh& out, const Layout& at) {
  const CarShape& s = at.s;
  const float lift = 0.005f, c0 = 7.64f, c1 = 7.93f;
  const float last = static_cast<float>(at.side.rows - 1);
  AddDecal(out, at.side, Rect(at.Row(at.Z(s.cowl.x) - 0.02f), last, c0, c1), lift, Color::white());
  AddDecal(out, at.side, Rect(at.Row(at.Z(s.roofRear.x) + 0.02f), at.Row(at.Z(s.roofFront.x) - 0.02f), c0, c1), lift,
           Color::white());
  AddDecal(out, at.side, Rect(0, at.Row(at.Z(s.deck.x) + 0.02f), c0, c1), lift, Color::white());
}

// The flanks from end to end, mapped so a livery's texture runs along the car (u, from the
// nose) and up the side (v, from the foot of the flank to the belt) on both sides.
void AddLiverySurface(Mesh& out, const Layout& at) {
  const float y0 = at.hull.HalfAt(0, kFlankLow).y, y1 = at.hull.HalfAt(0, kShoulder).y;
  const float zf = at.zFront, length = at.L;
  AddDecal(out, at.side, Rect(0.05f, static_cast<float>(at.side.rows - 1) - 0.05f, kFlankLow, kShoulder), 0.006f,
           Color::white(), true,
           [=](const Vector3& p) { return Vector2((zf - p.z) / length, (p.y - y0) / std::max(0.1f, y1 - y0)); });
}

void AddTrim(Mesh& out, const Layout& at) {
  const CarShape& s = at.s;
  const float lift = 0.006f;
  // Grille between the lamps, or a wide low intake under a slim or pop-up nose.
  if (s.headLamps == "square" || s.headLamps == "round")
    AddDecal(out, at.front, Rect(4.4f, 4.93f, 0.0f, 0.46f), lift, Color::white());
  else
    AddDecal(out, at.front, Rect(4.5f, 4.72f, 0.0f, 0.5f), lift, Color::white());
  AddDecal(out, at.front, Rect(4.06f, 4.32f, 0.0f, 0.62f), lift, Color::white());
  // Rear valance.
  AddDecal(out, at.back, Rect(4.04f, 4.28f, 0.0f, 0.9f), lift, Color::white());
  if (s.softTop)
    AddDecal(out, at.side,
             Rect(at.Row(at.Z(s.deck.x) + 0.01f), at.Row(at.Z(s.roofFront.x) - 0.01f), kTopEdge - 0.04f, kCrown),
             0.006f, Color::white());
  const float yF = s.floor;
  if (s.bumpers == "black") {
    // Bars across both ends that wrap round the corners.
    for (bool atFront : {true, false}) {
      const float z = atFront ? at.zFront : at.zBack, dir = atFront ? 1.0f : -1.0f;
      const float w = at.hull.HalfAt(z, kFlankLow).x;
      const float y = at.hull.HalfAt(z, kFlankLow).y + 0.03f;
      Meshes::AddBox(out, {0, y, z + dir * 0.025f}, {2 * w, 0.1f, 0.06f});
      for (float sx : {-1.0f, 1.0f}) {
        const float wBack = at.hull.HalfAt(z - dir * 0.14f, kFlankLow).x;
        Meshes::AddBox(out, {sx * (wBack - 0.005f), y, z - dir * 0.08f}, {0.04f, 0.1f, 0.2f});
      }
    }
  }
  // Exhaust tips under the back; two for the bigger engines' cars with a spoiler.
  const int pipes = s.spoiler > 0 ? 2 : 1;
  for (int i = 0; i < pipes; ++i) {
    const float x = (i == 0 ? 1.0f : -1.0f) * at.s.width * 0.28f;
    Mesh pipe;
    Meshes::AddLathe(
        pipe, {{-0.14f, 0.0f}, {-0.14f, 0.045f}, {0.14f, 0.045f}, {0.14f, 0.03f}, {-0.1f, 0.03f}, {-0.1f, 0.0f}}, 8);
    out.Append(pipe, glm::translate(Matrix4x4(1.0f), {x, yF + 0.07f, at.zBack + 0.05f}) *
                         glm::rotate(Matrix4x4(1.0f), Mathf::PI * 0.5f, Vector3(0, 1, 0)));
  }
}

// Door mirrors on the windscreen pillars' feet and the bonnet scoop.
void AddExtras(Mesh& out, const Layout& at) {
  const CarShape& s = at.s;
  const float zM = at.Z(s.cowl.x) - 0.14f;
  const Vector2 shoulder = at.hull.HalfAt(zM, kShoulder);
  Mesh mirror;
  Meshes::AddBox(mirror, {shoulder.x + 0.1f, shoulder.y + 0.1f, zM}, {0.13f, 0.09f, 0.08f});
  Meshes::AddBox(mirror, {shoulder.x + 0.03f, shoulder.y + 0.07f, zM + 0.01f}, {0.07f, 0.025f, 0.05f});
  out.Append(mirror, Matrix4x4(1.0f));
  out.Append(mirror, glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1)));
  if (s.scoop > 0) {
    const float z = Mathf::LerpUnclamped(at.Z(s.bonnet.x), at.Z(s.cowl.x), 0.5f);
    const float half = s.width * (s.scoop == 1 ? 0.13f : 0.2f);
    const float lift = s.scoop == 1 ? 0.07f : 0.11f;
    auto top = [&](float zz) { return at.hull.HalfAt(zz, kCrown).y - 0.01f; };
    AddPrism(out,
             {{z + 0.26f, top(z + 0.26f)},
              {z + 0.24f, top(z + 0.24f) + lift},
              {z - 0.22f, top(z - 0.22f) + lift * 0.4f},
              {z - 0.28f, top(z - 0.28f)}},
             -half, half);
  }
}

// A wing: the plane tilted nose down on two stalks from the boot lid, with or without end
// plates; `height` is the plane's height over the lid.
void AddWing(Mesh& paint, const Layout& at, float height, float chord, float spanShare, bool plates) {
  const float z = at.zBack + chord * 0.5f + 0.06f;
  const float lid = at.hull.HalfAt(z, kCrown).y;
  const float y = lid + height, half = at.s.width * 0.5f * spanShare, t = 0.035f;
  AddPrism(paint,
           {{z - chord * 0.5f, y + chord * 0.14f},
            {z + chord * 0.2f, y + t},
            {z + chord * 0.5f, y},
            {z - chord * 0.1f, y - t * 0.4f}},
           -half, half);
  for (float sx : {-1.0f, 1.0f}) {
    const float x = sx * half * 0.62f;
    Meshes::AddBox(paint, {x, lid + height * 0.5f, z}, {0.035f, height + 0.02f, chord * 0.45f});
    if (plates) Meshes::AddBox(paint, {sx * (half + 0.012f), y + 0.03f, z}, {0.02f, 0.2f, chord * 1.25f});
  }
}

// Boot-lid lip rising at the back edge.
void AddDucktail(Mesh& paint, const Layout& at, float rise) {
  const float zb = at.zBack;
  auto lid = [&](float z) { return at.hull.HalfAt(z, kCrown).y - 0.01f; };
  const float half = at.hull.HalfAt(zb + 0.1f, kTopEdge).x;
  AddPrism(paint, {{zb + 0.3f, lid(zb + 0.3f)}, {zb + 0.01f, lid(zb + 0.01f)}, {zb - 0.03f, lid(zb) + rise}}, -half,
           half);
}

// Flares round each wheel arch, standing out from the side.
void AddArchFlares(Mesh& paint, const Layout& at, float out, float depth) {
  const CarShape& s = at.s;
  Mesh right;
  for (float axle : {-s.wheelbase * 0.5f, s.wheelbase * 0.5f}) {
    const float archR = ArchRadius(s);
    const float top = s.wheelRadius + archR - s.floor;
    std::vector<std::vector<Vector3>> rings;
    for (int k = 0; k <= 8; ++k) {
      const float a = Mathf::PI * (-0.06f + 1.12f * static_cast<float>(k) / 8.0f);
      const float ca = std::cos(a), sa = std::max(-0.05f, std::sin(a));
      const float z = axle + archR * ca;
      const float w = at.hull.HalfAt(z, kFlankLow).x;
      const float inX = w - 0.03f, outX = w + out;
      std::vector<Vector3> ring;
      for (float d : {0.0f, depth})
        for (float x : {inX, outX}) ring.push_back({x, s.floor + (top + d) * sa, axle + (archR + d) * ca});
      std::swap(ring[2], ring[3]);  // round the quad
      rings.push_back(ring);
    }
    AddSolid(right, std::move(rings));
  }
  paint.Append(right, Matrix4x4(1.0f));
  paint.Append(right, glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1)));
}

void AddSkirts(Mesh& paint, const Layout& at, float out, float drop) {
  const CarShape& s = at.s;
  const float archR = ArchRadius(s);
  const float z0 = -s.wheelbase * 0.5f + archR, z1 = s.wheelbase * 0.5f - archR;
  const float w = std::min(at.hull.HalfAt(z0, kFlankLow).x, at.hull.HalfAt(z1, kFlankLow).x);
  for (float sx : {-1.0f, 1.0f})
    Meshes::AddBox(paint, {sx * (w + out * 0.5f - 0.02f), s.floor + 0.06f - drop * 0.5f, 0.5f * (z0 + z1)},
                   {out + 0.04f, 0.12f + drop, z1 - z0});
}

void AddSplitter(Mesh& trim, const Layout& at, float reach, bool canards) {
  const float w = at.hull.HalfAt(at.zFront, kFlankLow).x;
  const float y = at.s.floor + 0.03f;
  Meshes::AddBox(trim, {0, y, at.zFront - 0.12f + reach * 0.5f}, {2 * w + reach * 0.4f, 0.03f, 0.24f + reach});
  if (canards)
    for (float sx : {-1.0f, 1.0f})
      Meshes::AddBox(trim,
                     {sx * (at.hull.HalfAt(at.zFront - 0.15f, kFlankLow).x + 0.02f), y + 0.17f, at.zFront - 0.15f},
                     {0.06f, 0.02f, 0.2f});
}

void AddDiffuser(Mesh& trim, const Layout& at, int fins) {
  const float w = at.hull.HalfAt(at.zBack, kFlankLow).x * 0.8f;
  const float y = at.s.floor + 0.02f;
  Meshes::AddBox(trim, {0, y, at.zBack + 0.08f}, {2 * w, 0.03f, 0.3f});
  for (int i = 0; i < fins; ++i) {
    const float x =
        fins > 1 ? Mathf::LerpUnclamped(-w * 0.7f, w * 0.7f, static_cast<float>(i) / static_cast<float>(fins - 1)) : 0;
    Meshes::AddBox(trim, {x, y + 0.06f, at.zBack + 0.05f}, {0.02f, 0.1f, 0.26f});
  }
}

Mesh* Build(const char* name, void (*add)(Mesh&, const Layout&), const Layout& at) {
  Mesh* mesh = Assets::Make<Mesh>(name);
  add(*mesh, at);
  return Finish(mesh);
}

}  // namespace

CarBodyMeshes BuildCarBodyMeshes(const CarShape& shape) {
  CarBodyMeshes m;
  m.shape = shape;
  m.hull = BuildHull(shape);
  const Layout at(m.shape, m.hull);

  Mesh* body = Assets::Make<Mesh>("CarBody");
  AddHullSkin(*body, m.hull);
  m.body = Finish(body);

  m.glass = Build("CarGlass", AddGlass, at);

  const std::vector<Lamp> heads = HeadLamps(at), tails = TailLamps(at);
  Mesh* lights = Assets::Make<Mesh>("CarLights");
  AddLamps(*lights, heads, 0.008f, false);
  AddLamps(*lights, tails, 0.008f, false);
  // Number plates: unlit like the lenses, so they read in the shade as plates do.
  AddDecal(*lights, at.front, Rect(4.08f, 4.3f, 0.0f, 0.24f), 0.01f, kPlate);
  AddDecal(*lights, at.back, Rect(4.3f, 4.52f, 0.0f, 0.26f), 0.009f, kPlate);
  m.lights = Finish(lights);
  Mesh* stop = Assets::Make<Mesh>("CarStopLights");
  AddLamps(*stop, tails, 0.013f, true);
  m.stop = Finish(stop);
  Mesh* head = Assets::Make<Mesh>("CarHeadLights");
  if (shape.headLamps == "popup") {
    // Pods that stand up out of the bonnet with their lenses facing forward.
    Mesh* pods = Assets::Make<Mesh>("CarLampPods");
    const float z = at.zFront - 0.3f;
    const float y = m.hull.HalfAt(z, kCrown).y;
    const float x = m.hull.HalfAt(z, kTopEdge).x * 0.66f;
    for (float sx : {-1.0f, 1.0f}) {
      Meshes::AddBox(*pods, {sx * x, y + 0.05f, z}, {0.36f, 0.14f, 0.22f});
      Meshes::AddBox(*head, {sx * x, y + 0.055f, z + 0.112f}, {0.3f, 0.09f, 0.004f});
    }
    m.popups = Finish(pods);
  } else {
    AddLamps(*head, heads, 0.013f, true);
  }
  m.head = Finish(head);

  m.trim = Build("CarTrim", AddTrim, at);
  m.extras = Build("CarExtras", AddExtras, at);
  m.stripe = Build("CarStripe", AddStripes, at);
  m.livery = Build("CarLivery", AddLiverySurface, at);

  // Body kits: the car's own spoiler; sport (lip, skirts, a low wing, splitter and diffuser);
  // wide (flares, deep skirts, a tall wing with end plates, a long splitter with canards).
  const char* kitNames[3] = {"CarKitStock", "CarKitSport", "CarKitWide"};
  Mesh* kit[3];
  Mesh* kitTrim[3];
  for (int k = 0; k < 3; ++k) {
    kit[k] = Assets::Make<Mesh>(kitNames[k]);
    kitTrim[k] = Assets::Make<Mesh>(std::string(kitNames[k]) + "Trim");
  }
  if (shape.spoiler == 1) AddDucktail(*kit[0], at, 0.06f);
  if (shape.spoiler == 2) AddWing(*kit[0], at, 0.2f, 0.26f, 0.85f, false);
  AddSkirts(*kit[1], at, 0.04f, 0.03f);
  AddWing(*kit[1], at, 0.13f, 0.24f, 0.9f, false);
  AddSplitter(*kitTrim[1], at, 0.06f, false);
  AddDiffuser(*kitTrim[1], at, 3);
  AddArchFlares(*kit[2], at, 0.09f, 0.09f);
  AddSkirts(*kit[2], at, 0.1f, 0.05f);
  AddWing(*kit[2], at, 0.34f, 0.32f, 1.0f, true);
  AddSplitter(*kitTrim[2], at, 0.14f, true);
  AddDiffuser(*kitTrim[2], at, 5);
  for (int k = 0; k < 3; ++k) {
    m.kits[k] = Finish(kit[k]);
    m.kitTrim[k] = Finish(kitTrim[k]);
  }
  return m;
}

}  // namespace content
