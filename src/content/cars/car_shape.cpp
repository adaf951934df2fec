/*
 * Turns a car's look settings and size into a CarShape, the shape into a hull of cross-sections,
 * and the hull into skin and decals. ReadCarShape swaps bad settings for defaults with a warning.
 * BuildHull cuts stations from back to front, each holding half an outline from the bottom centre
 * line round to the crown. AddHullSkin mirrors and lofts these outlines, while HullSide and
 * HullEnd offer the same points as grids on which AddDecal lays flat shapes. All of them rely on
 * rising z and on the fixed order of the outline points.
 */
#include "content/cars/car_shape.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/render/mesh.h"

using platform::Meshes::AddLoft;
using platform::Meshes::AddTriangle;

using namespace platform;
using nlohmann::json;

namespace content {

namespace {

// A missing key gives the fallback silently, a wrong type gives it with a warning, and a number
// out of range is clamped. The range is applied only to values read from the settings, not to the
// fallback.
float Number(const json& body, const char* key, float fallback, float lo, float hi, const std::string& where) {
  if (!body.contains(key)) return fallback;
  const json& v = body[key];
  if (!v.is_number() || !std::isfinite(v.get<double>())) {
    Log::Warning(where + ": look.body." + key + " is not a number; using " + std::to_string(fallback));
    return fallback;
  }
  const float f = v.get<float>();
  if (f < lo || f > hi) {
    Log::Warning(where + ": look.body." + key + " = " + std::to_string(f) + " is outside " + std::to_string(lo) +
                 " .. " + std::to_string(hi) + "; clamped");
    return std::clamp(f, lo, hi);
  }
  return f;
}

// A missing key counts as success and leaves `out` at its default, so a profile may name only some
// of its points. On failure `out` is untouched too.
bool ReadPoint(const json& body, const char* key, Vector2& out, const std::string& where) {
  if (!body.contains(key)) return true;
  const json& v = body[key];
  const bool ok = v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
                  std::isfinite(v[0].get<double>()) && std::isfinite(v[1].get<double>()) &&
                  v[0].get<float>() >= -0.5f && v[0].get<float>() <= 0.5f && v[1].get<float>() >= 0.2f &&
                  v[1].get<float>() <= 2.5f;
  if (!ok) {
    Log::Warning(where + ": look.body." + key + " is not [place -0.5 .. 0.5, height 0.2 .. 2.5 m]");
    return false;
  }
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

// The match is exact, including case; a missing key is silent, anything unknown warns.
std::string Choice(const json& body, const char* key, const std::string& fallback,
                   std::initializer_list<const char*> allowed, const std::string& where) {
  if (!body.contains(key)) return fallback;
  if (body[key].is_string())
    for (const char* a : allowed)
      if (body[key].get<std::string>() == a) return a;
  Log::Warning(where + ": look.body." + key + " is not one of the known styles; using \"" + fallback + "\"");
  return fallback;
}

// Numbers out of range are clamped here without a warning.
int Level(const json& look, const char* key, int hi, const std::string& where) {
  if (!look.contains(key)) return 0;
  if (!look[key].is_number_integer()) {
    Log::Warning(where + ": look." + key + " is not a whole number; none");
    return 0;
  }
  return std::clamp(look[key].get<int>(), 0, hi);
}

// The plain coupe a car falls back to, in its own proportions.
void DefaultProfile(CarShape& s, float height) {
  // The first number is the place along the car as a share of its length, positive towards the
  // nose; the second is a height in metres. The caller keeps the height at 1 m or more, so the
  // roof is at least 0.3 m above the deck and passes the check on read profiles.
  s.nose = {0.5f, 0.45f * height};
  s.bonnet = {0.44f, 0.53f * height};
  s.cowl = {0.16f, 0.6f * height};
  s.roofFront = {-0.02f, height};
  s.roofRear = {-0.2f, height};
  s.deck = {-0.33f, 0.7f * height};
  s.tail = {-0.5f, 0.67f * height};
}

// Eases from 0 to 1 with a level slope at both ends, so what it blends joins without a kink.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

// Size and default profile are filled in first, so each early return hands back a complete shape.
CarShape ReadCarShape(const json& look, const CarParams& p, const std::string& where) {
  CarShape s;
  s.length = std::max(2.5f, p.bodySize.z);
  s.width = std::max(1.2f, p.bodySize.x);
  // The length is at least 2.5 m, so the upper limit is at least 1.7 m and the clamp's bounds stay
  // in order; the same holds for the track, as the width is at least 1.2 m.
  s.wheelbase = std::clamp(p.wheelbase, 1.5f, s.length - 0.8f);
  s.trackWidth = std::clamp(p.trackWidth, 1.0f, s.width);
  s.wheelRadius = std::clamp(p.wheelRadius, 0.2f, 0.5f);
  const float height = std::max(1.0f, p.bodySize.y + 0.4f);
  DefaultProfile(s, height);
  if (!look.is_object()) return s;
  s.spoiler = Level(look, "spoiler", 2, where);
  s.flares = Level(look, "flares", 1, where);
  s.scoop = Level(look, "scoop", 2, where);
  if (!look.contains("body")) return s;
  const json& body = look["body"];
  if (!body.is_object()) {
    Log::Warning(where + ": look.body is not an object; a plain coupe body");
    return s;
  }

  // The two lists must stay in the same order, nose to tail, since the order check below relies on
  // it.
  Vector2* points[] = {&s.nose, &s.bonnet, &s.cowl, &s.roofFront, &s.roofRear, &s.deck, &s.tail};
  const char* names[] = {"nose", "bonnet", "cowl", "roof_front", "roof_rear", "deck", "tail"};
  bool ok = true;
  // ReadPoint stands before `&& ok` so that it runs for every point and each bad one gets its own
  // warning.
  for (int i = 0; i < 7; ++i) ok = ReadPoint(body, names[i], *points[i], where) && ok;
  // Each point must lie more than 0.01 of the length behind the one before, 4 cm on a 4 m car.
  // BuildHull divides by these gaps.
  for (int i = 1; i < 7 && ok; ++i) ok = points[i]->x < points[i - 1]->x - 0.01f;
  const float roofLow = std::min(s.roofFront.y, s.roofRear.y);
  ok = ok && roofLow > std::max(s.cowl.y, s.deck.y) + 0.15f;
  if (!ok) {
    Log::Warning(
        where +
        ": look.body's profile runs out of order (nose to tail, the roof above the cabin's base); a plain coupe body");
    // The points were read straight into the shape, so the whole profile is reset, good points
    // included.
    DefaultProfile(s, height);
  }
  const float lowEnd = std::min(s.nose.y, s.tail.y);
  // The floor may rise to 0.25 m below the lower end of the car; with that end at 0.54 m the limit
  // is 0.29 m. The outer max keeps the upper bound from falling under the lower one.
  s.floor = Number(body, "floor", std::min(0.17f, lowEnd - 0.25f), 0.05f, std::max(0.05f, lowEnd - 0.25f), where);
  s.noseWidth = Number(body, "nose_width", s.noseWidth, 0.6f, 1.0f, where);
  s.waistWidth = Number(body, "waist_width", s.waistWidth, 0.8f, 1.0f, where);
  s.tailWidth = Number(body, "tail_width", s.tailWidth, 0.6f, 1.0f, where);
  s.tumblehome = Number(body, "tumblehome", s.tumblehome, 0.0f, 0.6f, where);
  s.round = Number(body, "round", s.round, 0.0f, 1.0f, where);
  s.bPillar = Number(body, "b_pillar", s.bPillar, 0.2f, 0.9f, where);
  s.quarter = Number(body, "quarter", s.quarter, 0.0f, 1.0f, where);
  s.headLamps = Choice(body, "head_lamps", s.headLamps, {"square", "round", "slim", "popup"}, where);
  s.tailLamps = Choice(body, "tail_lamps", s.tailLamps, {"square", "round", "slim", "bar"}, where);
  s.bumpers = Choice(body, "bumpers", s.bumpers, {"body", "black"}, where);
  if (body.contains("soft_top")) {
    if (body["soft_top"].is_boolean())
      s.softTop = body["soft_top"].get<bool>();
    else
      Log::Warning(where + ": look.body.soft_top is not true or false; a hard top");
  }
  return s;
}

// ---- the hull ----

float ArchRadius(const CarShape& s) {
  // The overhang is the distance from an axle to the nearer end. A 0.3 m wheel without flares gets
  // 0.354 m, but an overhang of 0.4 m caps that at 0.3 m, so the well stops 0.1 m short of the end
  // face.
  const float overhang = std::min(s.FrontZ(), -s.BackZ()) - s.wheelbase * 0.5f;
  return std::min(s.wheelRadius * 1.08f + 0.03f + (s.flares ? 0.02f : 0.0f), overhang - 0.1f);
}

// Gives a fractional station index: 3.25 is a quarter of the way from station 3 to station 4.
// Places beyond the ends are held to the first or last station.
float Hull::At(float z) const {
  if (stations.size() < 2 || z <= stations.front().z) return 0;
  if (z >= stations.back().z) return static_cast<float>(stations.size() - 1);
  // Finds the first station beyond z; the early returns above make sure that it exists and has one
  // before it.
  auto it = std::upper_bound(stations.begin(), stations.end(), z, [](float v, const Station& s) { return v < s.z; });
  const auto i = static_cast<std::size_t>(it - stations.begin()) - 1;
  const float span = stations[i + 1].z - stations[i].z;
  return static_cast<float>(i) + (span > 0 ? (z - stations[i].z) / span : 0);
}

// Gives the +x half only; callers mirror it. The indices are not checked.
Vector3 Hull::Point(int station, int k) const {
  const Station& s = stations[static_cast<std::size_t>(station)];
  const Vector2 p = s.half[static_cast<std::size_t>(k)];
  return {p.x, p.y, s.z};
}

// Needs a hull with stations. At the last station j stays on i, where the fraction is 0 anyway.
Vector2 Hull::HalfAt(float z, int k) const {
  const float s = At(z);
  const auto i = static_cast<std::size_t>(std::floor(s));
  const std::size_t j = std::min(i + 1, stations.size() - 1);
  const auto p = static_cast<std::size_t>(k);
  return glm::mix(stations[i].half[p], stations[j].half[p], s - static_cast<float>(i));
}

float Hull::Top() const {
  float top = 0;
  for (const Station& s : stations) top = std::max(top, s.half[kCrown].y);
  return top;
}

// Collects the places where the outline has to be cut, thins them out, builds one section at each
// and finally draws in the two end sections.
Hull BuildHull(const CarShape& s) {
  const float L = s.length, halfWidth = s.width * 0.5f, r = s.wheelRadius;
  const float zFront = s.FrontZ(), zBack = s.BackZ();
  const float axles[2] = {-s.wheelbase * 0.5f, s.wheelbase * 0.5f};
  // The wells are half-ellipses standing on the sill that clear the tyre all round.
  const float archR = ArchRadius(s);
  // For a 0.3 m wheel with an arch radius of 0.354 m the well tops out at 0.654 m, 5.4 cm above
  // the tyre's top at 0.6 m.
  const float archTop = r + archR;

  // The centre line through the profile, and the belt: the cabin sits on the line from the
  // windscreen base to the rear screen base.
  const Vector2 profile[] = {s.tail, s.deck, s.roofRear, s.roofFront, s.cowl, s.bonnet, s.nose};  // back to front
  // Straight lines between the profile points, held level beyond the first and last.
  auto topAt = [&](float z) {
    const float f = z / L;
    if (f <= profile[0].x) return profile[0].y;
    for (int i = 0; i + 1 < 7; ++i)
      if (f <= profile[i + 1].x)
        return Mathf::LerpUnclamped(profile[i].y, profile[i + 1].y,
                                    (f - profile[i].x) / (profile[i + 1].x - profile[i].x));
    return profile[6].y;
  };
  // Outside the cabin the belt is the top line itself, so the sides there have next to no height
  // above it.
  auto beltAt = [&](float z) {
    const float f = z / L;
    if (f <= s.deck.x || f >= s.cowl.x) return topAt(z);
    return Mathf::LerpUnclamped(s.deck.y, s.cowl.y, (f - s.deck.x) / (s.cowl.x - s.deck.x));
  };
  // Plan view: full width over the wheels, drawn in at the waist and rounded off at the
  // ends (the softer the body, the earlier the rounding starts).
  const float frontAxle = axles[1] / L, rearAxle = axles[0] / L;
  // A higher power holds the full width for longer. Halfway from the axle to a nose of width 0.8
  // the share is 0.95 at round 1 (power 2) and 0.99 at round 0 (power 4.5).
  const float endPower = 2.0f + 2.5f * (1.0f - s.round);
  // All three curves give a share of 1 at the axles, so the width has no jump where they meet.
  auto widthAt = [&](float z) {
    const float f = z / L;
    float share;
    if (f >= frontAxle)
      share = 1 - (1 - s.noseWidth) * std::pow(Mathf::InverseLerp(frontAxle, s.nose.x, f), endPower);
    else if (f <= rearAxle)
      share = 1 - (1 - s.tailWidth) * std::pow(Mathf::InverseLerp(rearAxle, s.tail.x, f), endPower);
    else
      share = 1 - (1 - s.waistWidth) * std::sin(Mathf::PI * Mathf::InverseLerp(rearAxle, frontAxle, f));
    float w = halfWidth * share;
    if (s.flares)
      for (float a : axles) {
        // The squared cosine adds 3.5 cm at the axle and fades to nothing, with a level slope, at
        // 1.7 arch radii.
        const float c = std::cos(0.5f * Mathf::PI * std::min(1.0f, std::abs(z - a) / (archR * 1.7f)));
        w += 0.035f * c * c;
      }
    return w;
  };
  // The underside rises towards the bumpers.
  auto floorAt = [&](float z) {
    const float toEnd = std::min(zFront - z, z - zBack);
    return s.floor + 0.05f * (1 - Smooth(toEnd / 0.35f));
  };

  // A place to cut a section. Where two lie too close together the higher priority survives.
  struct Candidate {
    float z;
    int priority;
  };
  std::vector<Candidate> cands = {{zBack, 9}, {zFront, 9}};
  for (const Vector2& q : {s.bonnet, s.cowl, s.roofFront, s.roofRear, s.deck}) cands.push_back({q.x * L, 5});
  // Even steps of angle put the cuts closer together towards the edges of the well, where its
  // outline is steepest: with a radius of 0.354 m they lie 0.354, 0.307, 0.177 and 0 m from the
  // axle.
  for (float a : axles)
    for (int k = 0; k <= 6; ++k) cands.push_back({a + archR * std::cos(Mathf::PI * static_cast<float>(k) / 6.0f), 3});
  for (float f : {0.03f, 0.08f}) {
    cands.push_back({zFront - f * L, 1});
    cands.push_back({zBack + f * L, 1});
  }
  cands.push_back({0.5f * (axles[0] + axles[1]), 1});
  // The end faces are bevelled all round: a full section just inside each end, the end one
  // drawn in.
  const float bevel = 0.03f + 0.05f * s.round;
  // The bevel is at least 3 cm, more than the 1.5 cm within which cuts are merged, so these
  // sections are not swallowed by the ends.
  cands.push_back({zFront - bevel, 8});
  cands.push_back({zBack + bevel, 8});
  std::sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) { return a.z < b.z; });
  std::vector<Candidate> kept;
  for (const Candidate& c : cands) {
    if (c.z < zBack || c.z > zFront) continue;
    // Cuts closer than 1.5 cm would give sliver faces, so one of them goes. With an arch cut at
    // 1.200 (priority 3) and the bonnet point at 1.210 (priority 5), only 1.210 stays; on a tie
    // the earlier one does.
    if (!kept.empty() && c.z - kept.back().z < 0.015f) {
      if (c.priority > kept.back().priority) kept.back() = c;
      continue;
    }
    kept.push_back(c);
  }

  // How far the roof's edge lies below its centre line: 1.5 cm on the hardest body, 5.5 cm on the
  // roundest. The tuck does the same for how far the sill is drawn in under the flank.
  const float crown = 0.015f + 0.04f * s.round;
  const float tuck = 0.015f + 0.05f * s.round;
  Hull hull;
  for (const Candidate& c : kept) {
    Hull::Station st;
    st.z = c.z;
    const float z = c.z, yF = floorAt(z), w = widthAt(z);
    // The roof of the wheel well at this station, or the floor itself away from the wheels. At 0.6
    // of the arch radius from the axle the root is 0.8, so the well reaches 80% of its height.
    float yWell = yF;
    for (float a : axles) {
      const float d = std::abs(z - a) / archR;
      if (d < 1) yWell = std::max(yWell, yF + (archTop - yF) * std::sqrt(1 - d * d));
    }
    // The outermost arch cuts lie right on the well's edge, where rounding can leave a trace of
    // height; without this they could count as being over a wheel.
    if (yWell - yF < 0.002f) yWell = yF;
    st.overWheel = yWell > yF;
    const float yCrown = topAt(z);
    const float yBelt = beltAt(z) - crown;
    float y6 = yBelt - 0.012f;
    float y5 = y6 - (0.03f + 0.1f * s.round);
    // Over a wheel the wing rises to clear the well, above a low bonnet if need be.
    const float y4 = std::max(yF + 0.06f + 0.08f * s.round, yWell + 0.015f);
    // The minimum steps keep the heights rising even where the well pushes the wing above the
    // belt, so the section cannot fold over itself. With y4 at 0.669, y5 is at least 0.699, y6
    // 0.711 and y7 0.716.
    y5 = std::max(y5, y4 + 0.03f);
    y6 = std::max(y6, y5 + 0.012f);
    const float y7 = std::max(yCrown - crown, y6 + 0.005f);
    const float y8 = std::max(yCrown, y4 + 0.05f);
    const float x6 = w - (0.015f + 0.07f * s.round);
    // The tumblehome is metres inwards per metre of height: 0.3 over a 0.5 m cabin side brings the
    // roof edge in by 0.15 m, besides the fixed 2 cm. The edge stays at least 0.25 m from the
    // centre line.
    const float x7 = std::max(0.25f, x6 - 0.02f - s.tumblehome * (y7 - y6));
    const float x3 = w - tuck;
    // The inner wall of the well, inboard of the tyre: a 1.5 m track and 0.3 m wheel put it at
    // 0.58 m. It stays 3 cm inside the sill so that the well keeps some width.
    const float xWell = std::clamp(s.trackWidth * 0.5f - 0.4f * r - 0.05f, 0.2f, x3 - 0.03f);
    // The order must match the HullPoint indices. Away from the wheels the second and third points
    // coincide; they are kept so that every section has the same number of points to loft.
    st.half = {Vector2(0, yF), Vector2(xWell, yF), Vector2(xWell, yWell), Vector2(x3, yWell), Vector2(w, y4),
               Vector2(w, y5), Vector2(x6, y6),    Vector2(x7, y7),       Vector2(0, y8)};
    hull.stations.push_back(st);
  }
  for (Hull::Station* end : {&hull.stations.front(), &hull.stations.back()}) {
    for (std::size_t k = 0; k < kHalfPoints; ++k) {
      Vector2& p = end->half[k];
      // Points within 0.3 m of the centre line move in proportion, one at 0.15 m by half the
      // bevel, so those on the line stay there and none crosses it.
      p.x = std::max(0.0f, p.x - bevel * (p.x > 0.3f ? 1.0f : p.x / 0.3f));
      p.y += k <= kSill ? bevel * 0.4f : (k >= kFlankHigh ? -bevel * 0.6f : 0.0f);
    }
    // Raising the bottom and lowering the top can make heights cross on a low end. Going upwards,
    // each point is pushed above the one just settled, so the direction of the loop matters.
    for (int k = kFlankLow; k < kCrown; ++k)
      end->half[k].y = std::max(end->half[k].y, end->half[k - 1].y + (k == kFlankLow ? 0.01f : 0.005f));
  }
  return hull;
}

// Appends to `out`, so the mesh may already hold other geometry. The ring goes up the +x half and
// back down the mirrored one, with the two centre line points used once each.
void AddHullSkin(Mesh& out, const Hull& hull) {
  constexpr int kRing = 2 * (kHalfPoints - 1);
  std::vector<std::vector<Vector3>> rings;
  rings.reserve(hull.stations.size());
  for (int i = 0; i < static_cast<int>(hull.stations.size()); ++i) {
    std::vector<Vector3> ring;
    ring.reserve(kRing);
    for (int j = 0; j < kRing; ++j) {
      const int k = j < kHalfPoints ? j : kRing - j;
      Vector3 p = hull.Point(i, k);
      if (j >= kHalfPoints) p.x = -p.x;
      ring.push_back(p);
    }
    rings.push_back(std::move(ring));
  }
  const Color liner(0.16f, 0.16f, 0.17f, 1);
  const int last = static_cast<int>(rings.size()) - 1;
  const std::size_t first = out.vertices.size();
  AddLoft(out, rings, true, Color::white(), [&](int ring, int j) {
    if (ring < 0 || ring >= last) return Color::white();
    // Folds the mirrored half back on to the first, so that both sides of the car get the same
    // colours: the ring's last edge becomes edge 0.
    const int edge = j < kHalfPoints - 1 ? j : kRing - 1 - j;  // from HullPoint edge to edge + 1
    const bool wheel = hull.stations[static_cast<std::size_t>(ring)].overWheel ||
                       hull.stations[static_cast<std::size_t>(ring + 1)].overWheel;
    // Everything below the sill is dark, and over a wheel so is the edge that starts at it. White
    // leaves the paint as it is, because vertex colours multiply it.
    return edge < kSill || (edge == kSill && wheel) ? liner : Color::white();
  });
  const float length = std::max(0.1f, hull.stations.back().z - hull.stations.front().z);
  const float top = std::max(0.1f, hull.Top());
  // Only the vertices added here are mapped: u runs from 0 at the front to 1 at the back, v from
  // the ground to 1 at the hull's top.
  for (std::size_t v = first; v < out.vertices.size(); ++v)
    out.uv[v] = {(hull.stations.back().z - out.vertices[v].z) / length, out.vertices[v].y / top};
}

// ---- surfaces and decals ----

SurfaceGrid HullSide(const Hull& hull) {
  // Rows are stations and columns outline points on the +x side, so a decal's x is a station index
  // such as Hull::At returns, and its y an outline point index.
  SurfaceGrid g;
  g.rows = static_cast<int>(hull.stations.size());
  g.cols = kHalfPoints;
  for (int i = 0; i < g.rows; ++i)
    for (int k = 0; k < g.cols; ++k) g.points.push_back(hull.Point(i, k));
  return g;
}

// Here the rows are outline points and the two columns run from the centre line out to the edge,
// so a decal's y goes from 0 to 1. The facing turns the normals outwards at the back.
SurfaceGrid HullEnd(const Hull& hull, bool front) {
  SurfaceGrid g;
  g.rows = kHalfPoints;
  g.cols = 2;
  g.facing = front ? 1.0f : -1.0f;
  const int i = front ? static_cast<int>(hull.stations.size()) - 1 : 0;
  for (int k = 0; k < kHalfPoints; ++k) {
    const Vector3 p = hull.Point(i, k);
    g.points.push_back({0, p.y, p.z});
    g.points.push_back(p);
  }
  return g;
}

namespace {

using Polygon = std::vector<Vector2>;

// Keeps the part of `poly` where f >= 0 (f linear).
Polygon Clip(const Polygon& poly, const std::function<float(const Vector2&)>& f) {
  // One cut of a polygon by a line; AddDecal chains several of these. An empty polygon stays
  // empty.
  Polygon out;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Vector2 &a = poly[i], &b = poly[(i + 1) % poly.size()];
    const float fa = f(a), fb = f(b);
    if (fa >= 0) out.push_back(a);
    // The signs differ, so the divisor cannot be zero. With fa = 1 and fb = -3 the new point lies
    // a quarter of the way from a to b.
    if ((fa >= 0) != (fb >= 0)) out.push_back(a + (b - a) * (fa / (fa - fb)));
  }
  return out;
}

// Not normalised: its length is twice the triangle's area.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) { return glm::cross(b - a, c - a); }

// The grid moved `lift` along its point normals (the mean of the faces round each point),
// so that neighbouring pieces of a decal meet without cracks.
std::vector<Vector3> Lifted(const SurfaceGrid& g, float lift) {
  std::vector<Vector3> normals(g.points.size(), Vector3(0));
  for (int r = 0; r + 1 < g.rows; ++r)
    for (int c = 0; c + 1 < g.cols; ++c) {
      const int a = r * g.cols + c, b = a + 1, cc = a + g.cols + 1, d = a + g.cols;
      const auto& p = g.points;
      const Vector3 n1 =
          FaceNormal(p[static_cast<std::size_t>(a)], p[static_cast<std::size_t>(b)], p[static_cast<std::size_t>(cc)]);
      const Vector3 n2 =
          FaceNormal(p[static_cast<std::size_t>(a)], p[static_cast<std::size_t>(cc)], p[static_cast<std::size_t>(d)]);
      // Unit normals give small and large faces the same weight. Faces without area, such as those
      // between doubled outline points, add nothing.
      for (int k : {a, b, cc})
        normals[static_cast<std::size_t>(k)] += glm::length(n1) > 1e-9f ? glm::normalize(n1) : Vector3(0);
      for (int k : {a, cc, d})
        normals[static_cast<std::size_t>(k)] += glm::length(n2) > 1e-9f ? glm::normalize(n2) : Vector3(0);
    }
  std::vector<Vector3> out(g.points.size());
  for (std::size_t i = 0; i < g.points.size(); ++i) {
    Vector3 n = normals[i] * g.facing;
    if (std::abs(g.points[i].x) < 1e-4f) n.x = 0;  // the centre line stays on it, so both halves meet
    const float l = glm::length(n);
    out[i] = g.points[i] + (l > 1e-9f ? n / l * lift : Vector3(0));
  }
  return out;
}

}  // namespace

// The shape is given in grid units, x along the rows and y along the columns, and should be convex
// because its pieces are cut into triangle fans. Fewer than three points, or a grid without a
// cell, adds nothing. When `uv` is set it receives the lifted positions in space, not the grid
// coordinates.
void AddDecal(Mesh& out, const SurfaceGrid& g, const Polygon& shape, float lift, const Color& color, bool mirror,
              const DecalUv& uv) {
  if (shape.size() < 3 || g.rows < 2 || g.cols < 2) return;
  const std::vector<Vector3> up = Lifted(g, lift);
  auto lifted = [&](int r, int c) { return up[static_cast<std::size_t>(r * g.cols + c)]; };
  Vector2 lo = shape[0], hi = shape[0];
  for (const Vector2& p : shape) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Gathered apart from `out`, so that mirroring copies this decal alone and not what the mesh
  // already held.
  Mesh half;
  auto emit = [&](const Polygon& piece, const std::function<Vector3(const Vector2&)>& map, const Vector3& facing) {
    if (piece.size() < 3) return;
    std::vector<Vector3> pts;
    for (const Vector2& q : piece) pts.push_back(map(q));
    for (std::size_t k = 1; k + 1 < pts.size(); ++k) {
      Vector3 a = pts[0], b = pts[k], c = pts[k + 1];
      // Turns each triangle to the surface's side, so the winding of the shape does not matter.
      if (glm::dot(FaceNormal(a, b, c), facing) < 0) std::swap(b, c);
      if (uv)
        AddTriangle(half, a, b, c, color, uv(a), uv(b), uv(c));
      else
        AddTriangle(half, a, b, c, color);
    }
  };
  // Only cells the shape can touch are visited: rows from 1.3 to 3.0 give cells 1 and 2, as a
  // shape ending exactly on 3 has no area in cell 3. The last cell is rows - 2.
  const int r0 = std::max(0, static_cast<int>(std::floor(lo.x))),
            r1 = std::min(g.rows - 2, static_cast<int>(std::ceil(hi.x)) - 1);
  const int c0 = std::max(0, static_cast<int>(std::floor(lo.y))),
            c1 = std::min(g.cols - 2, static_cast<int>(std::ceil(hi.y)) - 1);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const float fr = static_cast<float>(r), fc = static_cast<float>(c);
      // Four cuts trim the shape to this cell's unit square.
      Polygon cell = Clip(shape, [fr](const Vector2& p) { return p.x - fr; });
      cell = Clip(cell, [fr](const Vector2& p) { return fr + 1 - p.x; });
      cell = Clip(cell, [fc](const Vector2& p) { return p.y - fc; });
      cell = Clip(cell, [fc](const Vector2& p) { return fc + 1 - p.y; });
      if (cell.size() < 3) continue;
      // The cell's two triangles, as the skin cuts it: (a, b, c) where v >= u and (a, d, c)
      // where v <= u, with u along the rows and v along the columns; each piece maps on to
      // its triangle, a to the side corner (b or d) and on to c.
      const Vector3 A = lifted(r, c), C = lifted(r + 1, c + 1);
      for (float side : {1.0f, -1.0f}) {
        const Vector3 corner = side > 0 ? lifted(r, c + 1) : lifted(r + 1, c);
        const Vector3& cornerOnSkin = side > 0 ? g.at(r, c + 1) : g.at(r + 1, c);
        // Taken from the unlifted grid. The second triangle runs round the other way, which the
        // factor `side` undoes.
        const Vector3 facing = FaceNormal(g.at(r, c), cornerOnSkin, g.at(r + 1, c + 1)) * side * g.facing;
        const Polygon piece = Clip(cell, [&](const Vector2& p) { return side * ((p.y - fc) - (p.x - fr)); });
        emit(
            piece,
            [&](const Vector2& p) {
              const float u = p.x - fr, v = p.y - fc;
              // The weight towards the corner is the larger of u and v. For u = 0.25 and v = 0.75
              // the point is 0.25 A + 0.5 corner + 0.25 C, which lies on the skin's own triangle
              // rather than on a curved patch that would dip through it.
              const float first = side > 0 ? v : u, second = side > 0 ? u : v;
              return A + first * (corner - A) + second * (C - corner);
            },
            facing);
      }
    }
  if (half.vertices.empty()) return;
  out.Append(half, Matrix4x4(1.0f));
  if (mirror) out.Append(half, glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1)));
}

}  // namespace content
