#pragma once
// Geometry checks for built meshes: finite numbers, triangles with area, closed surfaces
// wound outwards.
#include "platform/render/mesh.h"

namespace slipangle_test {

struct MeshCheck {
  int triangles = 0;
  int nonFinite = 0;              // vertices or normals with NaN or infinity
  int degenerate = 0;             // triangles under 0.01 mm²
  int openEdges = 0;              // edges (corners welded at 0.1 mm) not met by an opposite edge
  int normalsAgainstWinding = 0;  // stored normals that disagree with the triangle's winding
  double volume = 0;              // signed: above 0 for a closed surface that faces outwards
  bool closedAndOutward() const { return openEdges == 0 && volume > 0; }
};

MeshCheck CheckMesh(const platform::Mesh& mesh);

}  // namespace slipangle_test
