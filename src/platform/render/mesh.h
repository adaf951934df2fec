#pragma once
// Triangle meshes (CPU side; the GL backend uploads them when `version` moves) and the
// procedural shapes the game's content is built from.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/render/color.h"

namespace platform {

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};  // half size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  void Encapsulate(const Vector3& p);
  bool Contains(const Vector3& p) const;
  // The axis-aligned box around this one transformed by m.
  Bounds Transformed(const Matrix4x4& m) const;
  static Bounds FromMinMax(const Vector3& mn, const Vector3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
};

class Mesh : public Object {
 public:
  explicit Mesh(std::string name = "Mesh") { name_ = std::move(name); }
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;  // optional per-vertex colour (white when empty)
  std::vector<std::uint32_t> triangles;

  void Clear();
  void RecalculateNormals();  // flat per triangle where vertices are not shared
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  // Call after editing the arrays.
  void MarkChanged() { ++version_; RecalculateBounds(); }
  std::uint64_t version() const { return version_; }
  // Appends another mesh transformed by m (for building merged, batched meshes); a mirroring
  // m keeps the faces facing out.
  void Append(const Mesh& other, const Matrix4x4& m, const Color& tint = Color::white());

 private:
  Bounds bounds_;
  std::uint64_t version_ = 1;
};

// Procedural shapes, kept as run assets. All centred on the origin unless said otherwise.
namespace Meshes {
Mesh* Box(Vector3 size = {1, 1, 1});
// Axis along Y.
Mesh* Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
// On the XZ plane facing up, `cells` squares per side (UVs repeat once per cell).
Mesh* Plane(float width = 10.0f, float depth = 10.0f, int cells = 1);
// A flat ribbon along a polyline on the ground (width across, normals up).
Mesh* Ribbon(const std::vector<Vector3>& points, float width, const Vector3& up = {0, 1, 0});
// A low-poly car: body, glass, lights and one wheel (axis along X, radius 1, width 1: scale it).
struct CarParts {
  Mesh* body;
  Mesh* glass;
  Mesh* lights;      // head and tail lamps together (colour per vertex: white front, red back)
  Mesh* wheel;
};
CarParts Car(Vector3 size = {1.8f, 1.3f, 4.2f});
// Fills `out` (cleared first) with a box; building blocks for merged meshes.
void AddBox(Mesh& out, const Vector3& center, const Vector3& size, const Color& c = Color::white());
// One flat-shaded triangle with its own three vertices, facing cross(b - a, c - a); a
// triangle without area (less than 0.01 mm²) is left out. Returns whether it went in; call
// MarkChanged when done adding.
bool AddTriangle(Mesh& out, const Vector3& a, const Vector3& b, const Vector3& c, const Color& col = Color::white(),
                 const Vector2& uvA = {0, 0}, const Vector2& uvB = {0, 0}, const Vector2& uvC = {0, 0});
// A flat-shaded skin through rings of points (every ring the same length, closed around):
// the faces face cross(next point on the ring - point, same point on the next ring - point),
// so wind the rings accordingly. `capEnds` closes the first and last rings with fans from
// the middle of their bounds (for rings that are star-shaped about it); rings that shrink
// to a point close themselves. `shade`, when given, colours the faces between ring i and
// i + 1 from point j to j + 1 (caps: i = -1 before the first ring, rings - 1 after the last).
using LoftShade = std::function<Color(int ring, int point)>;
void AddLoft(Mesh& out, const std::vector<std::vector<Vector3>>& rings, bool capEnds, const Color& c = Color::white(),
             const LoftShade& shade = {});
// A surface of revolution about the X axis: `profile` holds (x, radius) points, from the
// -X end to the +X end along the outside; closed when it starts and ends on the axis.
// `colors`, when not empty, gives one colour per profile segment.
void AddLathe(Mesh& out, const std::vector<Vector2>& profile, int segments, const std::vector<Color>& colors = {});
}  // namespace Meshes

}  // namespace platform
