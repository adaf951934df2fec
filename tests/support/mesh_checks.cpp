/*
 * Measures a built mesh and returns counts for a test to judge. One pass over the triangles
 * collects area, volume and winding results and records directed edges between welded corners. A
 * second pass pairs each edge with its reverse, because neighbours wound alike run along a shared
 * edge in opposite directions.
 */
#include "support/mesh_checks.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>

namespace slipangle_test {

MeshCheck CheckMesh(const platform::Mesh& m) {
  MeshCheck out;
  out.triangles = m.triangleCount();
  auto finite = [](const platform::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  for (const auto& v : m.vertices) out.nonFinite += finite(v) ? 0 : 1;
  for (const auto& n : m.normals) out.nonFinite += finite(n) ? 0 : 1;
  using Key = std::tuple<long, long, long>;
  // Corners snap to a 1e-4 grid: 0.12344 and 0.12336 both become 1234 and so count as one point.
  auto weld = [](const platform::Vector3& v) {
    return Key{std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4)};
  };
  std::map<std::pair<Key, Key>, int> edges;
  for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const std::uint32_t idx[3] = {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]};
    // An index past the vertices is counted under nonFinite, and the triangle is left out of the
    // other checks.
    if (idx[0] >= m.vertices.size() || idx[1] >= m.vertices.size() || idx[2] >= m.vertices.size()) {
      ++out.nonFinite;
      continue;
    }
    const platform::Vector3 a = m.vertices[idx[0]], b = m.vertices[idx[1]], c = m.vertices[idx[2]];
    const platform::Vector3 n = glm::cross(b - a, c - a);
    // The cross product is twice the area, so 2e-8 m² here means 1e-8 m², or 0.01 mm².
    if (glm::length(n) < 2e-8f) ++out.degenerate;
    out.volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    for (std::uint32_t k : idx)
      if (k < m.normals.size() && glm::dot(m.normals[k], n) <= 0) {
        ++out.normalsAgainstWinding;
        break;
      }
    const Key ka = weld(a), kb = weld(b), kc = weld(c);
    for (const auto& e : {std::pair{ka, kb}, std::pair{kb, kc}, std::pair{kc, ka}})
      if (e.first != e.second) ++edges[e];
  }
  for (const auto& [e, count] : edges) {
    // Pairs are compared once, from their smaller end; edges present only in the other direction
    // are added by the loop below.
    if (e.first > e.second) continue;
    auto back = edges.find({e.second, e.first});
    out.openEdges += std::abs(count - (back == edges.end() ? 0 : back->second));
  }
  for (const auto& [e, count] : edges)
    if (e.first > e.second && !edges.count({e.second, e.first})) out.openEdges += count;
  return out;
}

}  // namespace slipangle_test
