#include "content/tracks/tracks_more.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/statics.h"

using namespace platform;

namespace content {

namespace {

TrackDesign Design(std::string name, int buildIndex, float width, int practiceMinutes, int cones,
                   TrackDesign::Scenery scenery, Color ground, std::vector<Vector3> controlPoints) {
  TrackDesign t;
  t.name = std::move(name);
  t.buildIndex = buildIndex;
  t.width = width;
  t.practiceMinutes = practiceMinutes;
  t.cones = cones;
  t.scenery = scenery;
  t.ground = ground;
  t.controlPoints = std::move(controlPoints);
  return t;
}

}  // namespace

void AddMoreTrackDesigns(std::vector<TrackDesign>& designs) {
  using Sc = TrackDesign::Scenery;
  // Centre lines in driving order as for the first six; y is the road's height over the plain.

  // Up a hillside and down again: a climbing right-hand sweeper, a round crest bend 24 m up,
  // then esses falling back to the valley floor, the road leaning into every bend.
  TrackDesign hill = Design("Track_Hillside", 11, 13, 4, 36, Sc::Pines, Color(0.27f, 0.44f, 0.19f, 1),
                            {{0, 0, -110},
                             {80, 0, -112},
                             {150, 2, -92},
                             {178, 6, -40},
                             {158, 10, 8},
                             {180, 14, 60},
                             {160, 18, 112},
                             {108, 22, 142},
                             {72, 23, 139},
                             {52, 24, 131},
                             {44, 24, 110},
                             {50, 23, 84},
                             {30, 21, 54},
                             {0, 19, 48},
                             {-36, 16, 66},
                             {-92, 11, 44},
                             {-104, 6, -12},
                             {-72, 2, -66},
                             {-42, 0, -104}});
  hill.maxBankDegrees = 6;
  hill.terrain = true;
  designs.push_back(std::move(hill));

  // A boulevard at night: street lamps all round, towers with lit windows, two chicanes
  // through the blocks and a long avenue back to the line.
  TrackDesign night = Design("Track_Boulevard", 12, 14, 3, 40, Sc::Towers, Color(0.20f, 0.21f, 0.22f, 1),
                             {{0, 0, -100},
                              {90, 0, -100},
                              {140, 0, -84},
                              {150, 0, -36},
                              {118, 0, -4},
                              {116, 0, 40},
                              {150, 0, 70},
                              {146, 0, 118},
                              {100, 0, 136},
                              {46, 0, 130},
                              {14, 0, 106},
                              {-30, 0, 112},
                              {-80, 0, 128},
                              {-124, 0, 100},
                              {-130, 0, 46},
                              {-112, 0, 6},
                              {-128, 0, -34},
                              {-120, 0, -84},
                              {-70, 0, -102}});
  night.lights = 1;
  night.lampSpacing = 30;
  night.night = true;
  designs.push_back(std::move(night));

  // A kart course: narrow, one short bend after another, tyre walls behind the barriers.
  designs.push_back(
      Design("Track_Karting", 13, 11, 3, 30, Sc::Tyres, Color(0.30f, 0.50f, 0.22f, 1),
             {{0, 0, -90},    {60, 0, -93},  {99, 0, -72},  {96, 0, -33},   {60, 0, -18},  {54, 0, 18},   {93, 0, 42},
              {117, 0, 84},   {90, 0, 120},  {45, 0, 105},  {21, 0, 66},    {-15, 0, 69},  {-24, 0, 114}, {-66, 0, 129},
              {-106, 0, 100}, {-106, 0, 58}, {-120, 0, 18}, {-111, 0, -30}, {-76, 0, -50}, {-48, 0, -84}}));

  // A coast road: long, wide and fast, bends of a hundred metres and more through the pines
  // above the sea, and a few tighter ones to slide.
  TrackDesign coast = Design("Track_Coast", 14, 18, 4, 50, Sc::Pines, Color(0.50f, 0.52f, 0.32f, 1),
                             {{0, 0, -200},
                              {150, 0, -205},
                              {270, 0, -170},
                              {330, 0, -90},
                              {320, 0, 0},
                              {250, 0, 50},
                              {230, 0, 120},
                              {280, 0, 190},
                              {230, 0, 250},
                              {120, 0, 250},
                              {30, 0, 200},
                              {-50, 0, 230},
                              {-160, 0, 240},
                              {-250, 0, 180},
                              {-260, 0, 90},
                              {-190, 0, 40},
                              {-220, 0, -60},
                              {-200, 0, -150},
                              {-110, 0, -195}});
  coast.sea = true;
  designs.push_back(std::move(coast));

  // A figure of eight: the east loop turns right, the west loop left, and the way back from
  // the west loop climbs onto a bridge over the middle, where the road below crosses it. The
  // gate is on the far side of the east loop, well away from the crossing.
  designs.push_back(Design("Track_Crossover", 15, 14, 3, 40, Sc::Stands, Color(0.30f, 0.46f, 0.22f, 1),
                           {{185, 0, 0},
                            {160, 0, -60},
                            {105, 0, -85},
                            {50, 0, -50},
                            {0, 0, 0},
                            {-50, 0, 50},
                            {-100, 0, 72},
                            {-152, 0, 48},
                            {-170, 0, -4},
                            {-146, 0, -42},
                            {-156, 0, -80},
                            {-132, 0, -104},
                            {-90, 0, -94},
                            {-50, 3.2f, -50},
                            {0, 6.5f, 0},
                            {50, 3.2f, 50},
                            {105, 0, 78},
                            {160, 0, 62}}));
}

namespace {

// A low-poly cone (faceted: no shared vertices) standing on `base`.
void AddCone(Mesh& out, const Vector3& base, float radius, float height, const Color& c, int sides = 7) {
  const Vector3 apex = base + Vector3(0, height, 0);
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
    const Vector3 p0 = base + Vector3(std::sin(a0) * radius, 0, std::cos(a0) * radius);
    const Vector3 p1 = base + Vector3(std::sin(a1) * radius, 0, std::cos(a1) * radius);
    const auto k = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), {p0, apex, p1});
    out.colors.insert(out.colors.end(), {c, c, c});
    out.triangles.insert(out.triangles.end(), {k, k + 1, k + 2});
  }
}

void AddBoxTo(Mesh& out, const Vector3& center, const Vector3& size, const Color& c) {
  Mesh box;
  Meshes::AddBox(box, center, size, c);
  out.Append(box, Matrix4x4(1.0f));
}

// A lit window: a quad facing `normal` (outwards), wound as the faces of a box.
void AddWindow(Mesh& out, const Vector3& center, const Vector3& normal, float width, float height, const Color& c) {
  const Vector3 u = Vec3::Cross(Vec3::up, normal) * (width * 0.5f), v = Vec3::up * (height * 0.5f);
  const auto k = static_cast<std::uint32_t>(out.vertices.size());
  out.vertices.insert(out.vertices.end(), {center + u - v, center + u + v, center - u + v, center - u - v});
  out.colors.insert(out.colors.end(), {c, c, c, c});
  out.triangles.insert(out.triangles.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
}

// A cheap repeatable spread from a piece's own size, so the shapes vary without drawing on
// the placement's random numbers.
float Variety(const Vector3& size, float salt) {
  const float v = std::sin(size.x * 12.9898f + size.y * 78.233f + size.z * 37.719f + salt) * 43758.547f;
  return v - std::floor(v);
}

}  // namespace

bool AddSceneryPiece(TrackDesign::Scenery kind, const Vector3& size, const Color& color, bool night, Mesh& piece,
                     Mesh& glow) {
  using Sc = TrackDesign::Scenery;
  switch (kind) {
    case Sc::Pines: {
      // A trunk and two tiers of needles; sunk a little, for the slopes.
      const float h = size.y, r = size.x * 0.5f;
      AddBoxTo(piece, {0, h * 0.12f - 0.5f, 0}, {0.45f, h * 0.24f + 1.0f, 0.45f}, Color(0.36f, 0.25f, 0.15f, 1));
      AddCone(piece, {0, h * 0.2f, 0}, r, h * 0.55f, color);
      AddCone(piece, {0, h * 0.48f, 0}, r * 0.7f, h * 0.52f, color * 1.15f);
      return true;
    }
    case Sc::Towers: {
      AddBoxTo(piece, {0, size.y * 0.5f, 0}, size, color);
      AddBoxTo(piece, {0, size.y + 0.6f, 0}, {size.x * 0.5f, 1.2f, size.z * 0.4f}, color * 0.8f);  // plant on the roof
      if (!night) return true;
      // Lit windows on the floors where someone is still up, a few dark ones between.
      constexpr float kFloor = 3.4f, kBay = 3.2f;
      const Color warm(1.0f, 0.82f, 0.52f, 1), cool(0.62f, 0.78f, 1.0f, 1);
      const Vector3 half = size * 0.5f;
      int floor = 0;
      for (float y = 2.2f; y < size.y - 1.5f; y += kFloor, ++floor) {
        const float lit = Variety(size, static_cast<float>(floor));
        if (lit < 0.45f) continue;
        const Color c = lit > 0.85f ? cool : warm;
        for (const Vector3& n : {Vec3::right, Vec3::left, Vec3::forward, Vec3::back}) {
          const float face = std::fabs(Vec3::Dot(Vec3::Cross(Vec3::up, n), half)) * 2;
          const float depth = std::fabs(Vec3::Dot(n, half)) + 0.03f;
          const int bays = std::max(1, static_cast<int>(face / kBay));
          for (int b = 0; b < bays; ++b) {
            if (Variety(size, static_cast<float>(floor * 31 + b) + n.x * 7 + n.z * 13) < 0.25f) continue;
            const float along = (static_cast<float>(b) + 0.5f) / static_cast<float>(bays) - 0.5f;
            AddWindow(glow, n * depth + Vec3::Cross(Vec3::up, n) * (along * face) + Vector3(0, y, 0), n, 1.7f, 1.2f, c);
          }
        }
      }
      return true;
    }
    case Sc::Tyres: {
      // Stacks of tyres along the piece (painted ones between black ones), or a low hut.
      if (Variety(size, 0) < 0.2f) {
        AddBoxTo(piece, {0, 1.3f, 0}, {3.0f, 2.6f, size.z}, Color(0.80f, 0.80f, 0.76f, 1));
        AddBoxTo(piece, {0, 2.7f, 0}, {3.4f, 0.2f, size.z + 0.4f}, Color(0.20f, 0.35f, 0.60f, 1));
        return true;
      }
      const Color black(0.09f, 0.09f, 0.10f, 1);
      int k = 0;
      for (float z = -size.z * 0.5f; z <= size.z * 0.5f; z += 0.62f, ++k)
        AddBoxTo(piece, {0, 0.38f, z}, {0.6f, 0.76f, 0.6f}, k % 3 == 1 ? color : black);
      return true;
    }
    case Sc::Hangars:
    case Sc::Containers:
    case Sc::Blocks:
    case Sc::Rocks:
    case Sc::Stands:
    case Sc::Mesas:
      break;
  }
  return false;
}

float FootHeight(const BuiltTrack& track, const Vector3& at, float reach) {
  if (track.terrain.empty()) return 0.0f;
  float low = GroundHeightAt(track, at.x, at.z);
  for (float dx : {-reach, reach})
    for (float dz : {-reach, reach}) low = std::min(low, GroundHeightAt(track, at.x + dx, at.z + dz));
  return low - 0.3f;
}

// ---- the sea ----

float SeaShore(const BuiltTrack& track, float halfWidth) {
  float south = 1e9f;
  for (const Vector3& p : track.centerLine) south = std::min(south, p.z);
  return south - halfWidth - 22.0f;  // a beach between the barrier and the water
}

void AddSea(Transform* root, const BuiltTrack& track, float halfWidth) {
  if (track.centerLine.empty()) return;
  float west = 1e9f, east = -1e9f;
  for (const Vector3& p : track.centerLine) west = std::min(west, p.x), east = std::max(east, p.x);
  constexpr float kReach = 700.0f;  // beyond the far plane: no edge in sight
  const float shore = SeaShore(track, halfWidth);
  // Enough vertices for the sun's glint, which is worked out per vertex.
  Mesh* water = Meshes::Plane(east - west + 2 * kReach, kReach, 48);
  GameObject* sea = GameObject::Create("Sea");
  sea->transform()->SetParent(root, false);
  sea->transform()->SetLocalPosition({(west + east) * 0.5f, 0.08f, shore - kReach * 0.5f});
  Material* m = Material::Create("Sea", Color(0.10f, 0.30f, 0.44f, 1));
  m->glossiness = 0.9f;
  sea->AddComponent<MeshFilter>()->mesh = water;
  sea->AddComponent<MeshRenderer>()->set_sharedMaterial(m);
}

// ---- the night ----

NightSky* NightSky::Instance = nullptr;
SA_STATIC_RESET(NightSky, [] { NightSky::Instance = nullptr; });

void NightSky::Awake() {
  Instance = this;
  RenderSettings::ambientLight = Color(0.17f, 0.19f, 0.28f, 1);
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0.035f, 0.045f, 0.08f, 1);
  RenderSettings::fogStartDistance = 40.0f;
  RenderSettings::fogEndDistance = 330.0f;
  RenderSettings::skyTopColor = Color(0.01f, 0.015f, 0.05f, 1);
  RenderSettings::skyHorizonColor = Color(0.07f, 0.08f, 0.15f, 1);
}

void NightSky::OnDestroy() {
  // A newer night (the same track restarted) keeps its sky.
  if (Instance != this) return;
  Instance = nullptr;
  RenderSettings::Reset();
}

void MakeNight(GameObject* sun) {
  if (!sun) return;
  if (auto* moon = sun->GetComponent<Light>()) {
    moon->intensity = 0.3f;
    moon->color = Color(0.62f, 0.72f, 1.0f, 1);
  }
  sun->AddComponent<NightSky>();
}

}  // namespace content
