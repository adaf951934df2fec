/*
 * Builds triangle meshes and keeps their boxes and normals up to date. The adding functions extend
 * a mesh they are given, while the makers create one through Assets and return it; a lathe becomes
 * a loft, a loft becomes single triangles, and the car is put together from boxes and a cylinder.
 * Faces are wound so that cross(b - a, c - a) points to the visible side. Vertex colours stay
 * empty until something isn't white, and from then on there is one per vertex. Indices count from
 * the vertices already present, so each piece takes its base before adding its own.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"

namespace platform {

// Grows the box just enough to take in p. Both corners are worked out before the assignment,
// because min() and max() read the box being replaced.
void Bounds::Encapsulate(const Vector3& p) {
  Vector3 mn = glm::min(min(), p), mx = glm::max(max(), p);
  *this = FromMinMax(mn, mx);
}
// Extents are half sizes, so the distance from the centre is compared on each axis. Points on the
// border count as inside.
bool Bounds::Contains(const Vector3& p) const {
  Vector3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}
// Gives the upright box around the transformed box, without visiting its eight corners. Each new
// half size sums the old ones weighted by the absolute matrix entries (glm stores columns first,
// hence m[j][i]). Half sizes (2, 1, 1) turned 45 degrees about Z give x = 0.707 * 2 + 0.707 * 1 =
// 2.12. The w component is dropped, so m must not be a projection.
Bounds Bounds::Transformed(const Matrix4x4& m) const {
  Vector3 c = Vector3(m * Vector4(center, 1));
  Vector3 e{0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
  return {c, e};
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box: vertices from x = 5 to 7 give
  // centre 6 and half size 1.
  Vector3 mn = vertices[0], mx = vertices[0];
  for (const Vector3& v : vertices) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_ = Bounds::FromMinMax(mn, mx);
}

// Sums the face normals at each vertex and then normalizes them. The cross product's length is
// twice the triangle's area, so large faces weigh more. Triangles that share vertices come out
// smooth; a hard edge needs separate vertices.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0, 0, 0));
  // Written as i + 2 < size because size - 2 would wrap round on an empty list. One or two
  // leftover indices are ignored.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // An index past the end drops its triangle instead of reading outside the arrays.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) {
    float l = glm::length(n);
    // Vertices without a usable face, or whose faces cancel out, point up rather than being
    // divided by zero.
    n = l > 1e-9f ? n / l : Vector3(0, 1, 0);
  }
  // Positions haven't moved, so the bounds stay valid and only the version goes up.
  ++version_;
}

// Adds a transformed copy of o, its colours multiplied by tint. o must be a different mesh, since
// the loops read its arrays while this mesh's arrays grow.
void Mesh::Append(const Mesh& o, const Matrix4x4& m, const Color& tint) {
  auto base = static_cast<std::uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling: with x doubled, the
  // direction (1, 1, 0) becomes (0.5, 1, 0) before normalizing. The matrix must be invertible, so
  // no axis may be scaled to zero.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  bool keepColors = !colors.empty() || !o.colors.empty() || tint != Color::white();
  // Vertices that were uncoloured so far become white, so the new colours line up with their own
  // vertices.
  if (keepColors && colors.size() < vertices.size()) colors.resize(vertices.size(), Color::white());
  for (std::size_t i = 0; i < o.vertices.size(); ++i) {
    vertices.push_back(Vector3(m * Vector4(o.vertices[i], 1)));
    normals.push_back(i < o.normals.size() ? glm::normalize(nm * o.normals[i]) : Vector3(0, 1, 0));
    uv.push_back(i < o.uv.size() ? o.uv[i] : Vector2(0, 0));
    if (keepColors) colors.push_back((i < o.colors.size() ? o.colors[i] : Color::white()) * tint);
  }
  // A mirroring transform turns the faces inside out unless each triangle is wound back.
  const bool mirrors = glm::determinant(glm::mat3(m)) < 0;
  for (std::size_t i = 0; i + 2 < o.triangles.size(); i += 3) {
    const std::uint32_t a = o.triangles[i], b = o.triangles[i + 1], c = o.triangles[i + 2];
    triangles.insert(triangles.end(), {base + a, base + (mirrors ? c : b), base + (mirrors ? b : c)});
  }
  MarkChanged();
}

namespace Meshes {

namespace {
// Adds a flat four-cornered face as triangles a-b-c and a-c-d. The corners get their own vertices,
// so neighbouring faces keep a sharp edge. With withColor set, the caller must already have filled
// colors up to the current vertex count.
void Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n, const Color& col, bool withColor) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (Vector3 p : {a, b, c, d}) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
  }
  m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  if (withColor) m.colors.insert(m.colors.end(), 4, col);
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + i);
}
}  // namespace

void AddBox(Mesh& m, const Vector3& c, const Vector3& size, const Color& col) {
  bool withColor = !m.colors.empty() || col != Color::white();
  if (withColor && m.colors.size() < m.vertices.size()) m.colors.resize(m.vertices.size(), Color::white());
  Vector3 h = size * 0.5f;
  // Turns corner signs into positions: x = -1 is the left side, c.x - h.x, and x = 1 the right
  // side, c.x + h.x.
  auto P = [&](float x, float y, float z) { return c + Vector3(x * h.x, y * h.y, z * h.z); };
  // Each face wound counter-clockwise seen from outside.
  Quad(m, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), {1, 0, 0}, col, withColor);
  Quad(m, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), {-1, 0, 0}, col, withColor);
  Quad(m, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), {0, 1, 0}, col, withColor);
  Quad(m, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), {0, -1, 0}, col, withColor);
  Quad(m, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), {0, 0, 1}, col, withColor);
  Quad(m, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), {0, 0, -1}, col, withColor);
  m.MarkChanged();
}

// Adds one flat-shaded triangle with its own three vertices, or returns false and leaves the mesh
// untouched when the area is below 1e-8. It doesn't call MarkChanged; AddLoft does that once after
// its whole batch.
bool AddTriangle(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Color& col, const Vector2& uvA,
                 const Vector2& uvB, const Vector2& uvC) {
  const Vector3 n = glm::cross(b - a, c - a);
  const float twiceArea = glm::length(n);
  if (!(twiceArea >= 2e-8f)) return false;  // also drops NaN corners
  const bool withColor = !m.colors.empty() || col != Color::white();
  if (withColor && m.colors.size() < m.vertices.size()) m.colors.resize(m.vertices.size(), Color::white());
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c});
  m.normals.insert(m.normals.end(), 3, n / twiceArea);
  // Fills in coordinates for earlier vertices that have none, so the new ones land at index base.
  if (m.uv.size() < base) m.uv.resize(base, Vector2(0, 0));
  m.uv.insert(m.uv.end(), {uvA, uvB, uvC});
  if (withColor) m.colors.insert(m.colors.end(), 3, col);
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
  return true;
}

// Joins neighbouring rings with a skin and can close both ends with fans. Rings are closed loops,
// so the last point connects back to the first. Two rings of four points give 8 skin triangles,
// plus 4 for each cap. Rings that shrink to a point work too, because AddTriangle drops the
// triangles that collapse.
void AddLoft(Mesh& m, const std::vector<std::vector<Vector3>>& rings, bool capEnds, const Color& c,
             const LoftShade& shade) {
  if (rings.empty()) return;
  const std::size_t n = rings[0].size();
  // Checks every ring before anything is added, so unequal rings leave the mesh as it was.
  for (const auto& r : rings)
    if (r.size() != n || n < 2) return;
  auto colour = [&](int ring, int point) { return shade ? shade(ring, point) : c; };
  for (std::size_t i = 0; i + 1 < rings.size(); ++i)
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t k = (j + 1) % n;
      const Vector3 &a = rings[i][j], &b = rings[i][k], &cc = rings[i + 1][k], &d = rings[i + 1][j];
      const Color col = colour(static_cast<int>(i), static_cast<int>(j));
      AddTriangle(m, a, b, cc, col);
      AddTriangle(m, a, cc, d, col);
    }
  if (capEnds) {
    for (int end = 0; end < 2; ++end) {
      const auto& ring = end == 0 ? rings.front() : rings.back();
      // The fan's middle is the centre of the ring's box, so each ring point should be visible
      // from there in a straight line. The box starts at a ring point to keep the origin out of
      // it.
      Bounds box{ring[0], {0, 0, 0}};
      for (const Vector3& p : ring) box.Encapsulate(p);
      // Caps get ring numbers the skin doesn't use: with three rings the skin passes 0 and 1, the
      // first cap -1 and the last cap 2.
      const int ringIndex = end == 0 ? -1 : static_cast<int>(rings.size()) - 1;
      for (std::size_t j = 0; j < n; ++j) {
        const std::size_t k = (j + 1) % n;
        const Color col = colour(ringIndex, static_cast<int>(j));
        // The first ring's cap runs against the skin's direction, the last one's with it.
        if (end == 0)
          AddTriangle(m, box.center, ring[k], ring[j], col);
        else
          AddTriangle(m, box.center, ring[j], ring[k], col);
      }
    }
  }
  m.MarkChanged();
}

// Turns a profile of (x along the axis, radius) points around the X axis. A radius of 0 closes the
// shape in a tip.
void AddLathe(Mesh& m, const std::vector<Vector2>& profile, int segments, const std::vector<Color>& colors) {
  segments = std::clamp(segments, 3, 128);
  // One ring per profile point; turning with the angle (Y towards Z) while the profile runs
  // towards +X along the outside keeps the faces outward.
  std::vector<std::vector<Vector3>> rings;
  rings.reserve(profile.size());
  for (const Vector2& p : profile) {
    std::vector<Vector3> ring;
    ring.reserve(static_cast<std::size_t>(segments));
    for (int s = 0; s < segments; ++s) {
      const float a = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      ring.push_back({p.x, p.y * std::cos(a), p.y * std::sin(a)});
    }
    rings.push_back(std::move(ring));
  }
  AddLoft(m, rings, false, Color::white(), [&colors](int segment, int) {
    if (colors.empty()) return Color::white();
    // There is one colour per stretch between profile points; when the list is shorter, its last
    // colour covers the rest.
    return colors[static_cast<std::size_t>(std::clamp(segment, 0, static_cast<int>(colors.size()) - 1))];
  });
}

Mesh* Box(Vector3 size) {
  auto* m = Assets::Make<Mesh>("Box");
  AddBox(*m, {0, 0, 0}, size);
  return m;
}

// Stands on the Y axis, centred on the origin. Each segment adds 4 side and 6 cap vertices, so 12
// segments make 120 vertices and 48 triangles. The radius must not be zero, as the cap coordinates
// divide by it.
Mesh* Cylinder(float radius, float height, int segments) {
  segments = std::clamp(segments, 3, 128);
  auto* m = Assets::Make<Mesh>("Cylinder");
  float h = height * 0.5f;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * Mathf::PI * i / segments, a1 = 2 * Mathf::PI * (i + 1) / segments;
    Vector3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius), p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
    // Radial normals agree where two segments meet, so the side looks round although the vertices
    // aren't shared.
    Vector3 n0 = glm::normalize(Vector3(p0.x, 0, p0.z)), n1 = glm::normalize(Vector3(p1.x, 0, p1.z));
    auto base = static_cast<std::uint32_t>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {p0 + Vector3(0, -h, 0), p0 + Vector3(0, h, 0), p1 + Vector3(0, h, 0), p1 + Vector3(0, -h, 0)});
    m->normals.insert(m->normals.end(), {n0, n0, n1, n1});
    float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
    m->uv.insert(m->uv.end(), {{u0, 0}, {u0, 1}, {u1, 1}, {u1, 0}});
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m->triangles.push_back(base + k);
    // Caps.
    for (int side = 0; side < 2; ++side) {
      float y = side ? h : -h;
      Vector3 n(0, side ? 1.0f : -1.0f, 0);
      auto b = static_cast<std::uint32_t>(m->vertices.size());
      m->vertices.insert(m->vertices.end(), {Vector3(0, y, 0), Vector3(p0.x, y, p0.z), Vector3(p1.x, y, p1.z)});
      m->normals.insert(m->normals.end(), {n, n, n});
      // Maps the cap's disc into the texture square, with its middle at (0.5, 0.5).
      m->uv.insert(m->uv.end(), {{0.5f, 0.5f}, {0.5f + p0.x / (2 * radius), 0.5f + p0.z / (2 * radius)},
                                 {0.5f + p1.x / (2 * radius), 0.5f + p1.z / (2 * radius)}});
      if (side)
        m->triangles.insert(m->triangles.end(), {b, b + 2, b + 1});
      else
        m->triangles.insert(m->triangles.end(), {b, b + 1, b + 2});
    }
  }
  m->MarkChanged();
  return m;
}

Mesh* Plane(float width, float depth, int cells) {
  cells = std::clamp(cells, 1, 256);
  auto* m = Assets::Make<Mesh>("Plane");
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      m->vertices.push_back({(static_cast<float>(x) / cells - 0.5f) * width, 0, (static_cast<float>(z) / cells - 0.5f) * depth});
      m->normals.push_back({0, 1, 0});
      // Texture coordinates count cells, so they advance by a full unit per cell whatever the
      // plane's size.
      m->uv.push_back({static_cast<float>(x), static_cast<float>(z)});
    }
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // Vertices lie in rows of cells + 1. With 2 cells a row holds 3, and cell (1, 1) starts at
      // vertex 4, giving triangles 4-7-8 and 4-8-5.
      std::uint32_t i = z * (cells + 1) + x;
      std::uint32_t r = cells + 1;
      m->triangles.insert(m->triangles.end(), {i, i + r, i + r + 1, i, i + r + 1, i + 1});
    }
  m->MarkChanged();
  return m;
}

// Lays a strip of the given width along the points, two vertices per point. up should have unit
// length, as it is stored as the normal. A single point yields vertices but no triangles.
Mesh* Ribbon(const std::vector<Vector3>& pts, float width, const Vector3& up) {
  auto* m = Assets::Make<Mesh>("Ribbon");
  float half = width * 0.5f;
  float along = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // Each point looks towards the next one; the last reuses the direction it was reached by.
    Vector3 dir = i + 1 < pts.size() ? pts[i + 1] - pts[i] : (i > 0 ? pts[i] - pts[i - 1] : Vector3(0, 0, 1));
    Vector3 side = glm::cross(up, dir);
    float l = glm::length(side);
    // Repeated points, or a path running along up, give no sideways direction, so the strip falls
    // back to the X axis.
    side = l > 1e-6f ? side / l * half : Vector3(half, 0, 0);
    // The v coordinate is the distance travelled, which keeps a texture from stretching: steps of
    // 3 and 4 give 0, 3 and 7.
    if (i > 0) along += glm::length(pts[i] - pts[i - 1]);
    m->vertices.push_back(pts[i] - side);
    m->vertices.push_back(pts[i] + side);
    m->normals.insert(m->normals.end(), {up, up});
    m->uv.insert(m->uv.end(), {{0, along}, {1, along}});
    if (i > 0) {
      auto b = static_cast<std::uint32_t>(2 * (i - 1));
      m->triangles.insert(m->triangles.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
    }
  }
  m->MarkChanged();
  return m;
}

// Builds the car with y = 0 at the ground, the roof's top at s.y and the front towards +Z. The
// bumpers reach 0.12 beyond s.z at each end.
CarParts Car(Vector3 s) {
  CarParts p{};
  // Lower body, a tapered cabin block on top, bumpers: boxes are enough at race distance.
  p.body = Assets::Make<Mesh>("CarBody");
  float w = s.x, h = s.y, l = s.z;
  // The body clears the lower half of the wheels, which sit inside its outline.
  float bottom = h * 0.30f, lowerH = h * 0.36f;
  AddBox(*p.body, {0, bottom + lowerH * 0.5f, 0}, {w * 0.9f, lowerH, l});
  AddBox(*p.body, {0, bottom + lowerH * 0.75f, 0}, {w, lowerH * 0.5f, l * 0.94f});  // shoulders over the wheels
  AddBox(*p.body, {0, bottom + lowerH + 0.02f, l * 0.36f}, {w * 0.96f, 0.06f, l * 0.26f});   // bonnet lip
  AddBox(*p.body, {0, bottom + lowerH * 0.35f, l * 0.5f + 0.06f}, {w * 0.9f, lowerH * 0.5f, 0.12f});  // bumpers
  AddBox(*p.body, {0, bottom + lowerH * 0.35f, -l * 0.5f - 0.06f}, {w * 0.9f, lowerH * 0.5f, 0.12f});
  // The cabin takes the height that is left: a car 1.5 high has its body from 0.45 to 0.99 and a
  // cabin of 0.51.
  float cabinH = h - bottom - lowerH;
  float cz = -l * 0.08f, cl = l * 0.46f;
  AddBox(*p.body, {0, h - 0.03f, cz}, {w * 0.78f, 0.06f, cl * 0.78f});  // roof
  // Pillars.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      AddBox(*p.body, {sx * w * 0.39f, bottom + lowerH + cabinH * 0.5f, cz + sz * cl * 0.42f}, {0.06f, cabinH, 0.08f});
  p.body->RecalculateBounds();

  p.glass = Assets::Make<Mesh>("CarGlass");
  AddBox(*p.glass, {0, bottom + lowerH + cabinH * 0.47f, cz}, {w * 0.76f, cabinH * 0.9f, cl * 0.84f});

  p.lights = Assets::Make<Mesh>("CarLights");
  Color head{1, 0.97f, 0.85f, 1}, tail{0.9f, 0.05f, 0.05f, 1};
  for (float sx : {-1.0f, 1.0f}) {
    // The lamps stick out 0.025 past the body's end face, so the two surfaces don't flicker in the
    // same plane.
    AddBox(*p.lights, {sx * w * 0.33f, bottom + lowerH * 0.7f, l * 0.5f + 0.005f}, {w * 0.2f, lowerH * 0.22f, 0.04f}, head);
    AddBox(*p.lights, {sx * w * 0.35f, bottom + lowerH * 0.75f, -l * 0.5f - 0.005f}, {w * 0.18f, lowerH * 0.2f, 0.04f}, tail);
  }

  // Wheel: a 12-sided cylinder turned onto the X axis with a lighter hub.
  p.wheel = Assets::Make<Mesh>("CarWheel");
  // The tyre has radius 1 and width 1, so the wheel's real size has to come from the transform it
  // is drawn with.
  Mesh* tyre = Cylinder(1.0f, 1.0f, 12);
  Matrix4x4 toX = glm::rotate(Matrix4x4(1.0f), Mathf::PI * 0.5f, Vector3(0, 0, 1));
  p.wheel->Append(*tyre, toX, Color(0.08f, 0.08f, 0.08f, 1));
  Mesh hub;
  AddBox(hub, {0, 0, 0}, {1.04f, 0.9f, 0.9f}, Color(0.75f, 0.75f, 0.78f, 1));
  // Scaling applies first, then the 45 degree turn: the hub becomes a 0.63 square standing on its
  // corner. Its width of 1.04 lets it show 0.02 beyond each side of the tyre.
  Matrix4x4 hubM = glm::rotate(Matrix4x4(1.0f), Mathf::PI * 0.25f, Vector3(1, 0, 0)) * glm::scale(Matrix4x4(1.0f), {1, 0.7f, 0.7f});
  p.wheel->Append(hub, hubM);
  return p;
}

}  // namespace Meshes

}  // namespace platform
