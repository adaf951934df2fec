#pragma once
// Tracks from a centre line and a width: ground, barriers on both sides, a start gate
// trigger "Finish", the spawn point "Car_Spawn_Position" a few metres before the gate (the
// first crossing, just after the start, begins lap 1), and light cones. A centre line that
// leaves the ground (control points with y above 0) also gets a road surface of its own to
// drive on, sloped and banked into its bends, with the barriers along its edges; on request
// the ground round it rises into hills that carry it, and street lamps line it.
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {
class GameObject;
}

namespace content {

constexpr int kLayerProps = 9;  // cones: bodies the wheels drive through rather than over
constexpr float kStartBeforeGate = 8.0f;  // m along the centre line from the spawn point to the gate

struct TrackSpec {
  std::string name = "Track";
  std::vector<platform::Vector3> controlPoints;  // closed loop through these, in driving order; y: road height (>= 0)
  float width = 14.0f;
  float sampleSpacing = 2.0f;   // m between centre-line samples
  float barrierHeight = 1.2f;
  float barrierThickness = 1.5f;
  float barrierSegment = 6.0f;  // m per barrier box
  int cones = 50;
  // The road leans into its bends, by maxBankDegrees at curvature fullBankCurvature (1/m) and
  // more (proportionally less below); only a road with a surface of its own leans.
  float maxBankDegrees = 0.0f;
  float fullBankCurvature = 1.0f / 25.0f;
  bool terrain = false;      // the ground rises round the road into hills ("Terrain")
  float lampSpacing = 0.0f;  // m between street lamps ("Lamps"), on alternate sides; 0: none
};

// Ground heights on a regular grid (x, z), bilinear between the points.
struct Heightfield {
  float x0 = 0, z0 = 0, cell = 1;
  int nx = 0, nz = 0;          // points per row, rows
  std::vector<float> heights;  // row by row (z), nx per row
  bool empty() const { return heights.empty(); }
  // 0 off the grid and where there is none.
  float At(float x, float z) const;
};

struct BuiltTrack {
  platform::GameObject* root = nullptr;
  std::vector<platform::Vector3> centerLine;  // closed, evenly sampled; y is the road height
  std::vector<float> bank;                    // per sample, rad: + leans right (the right edge lower); empty when level
  float length = 0.0f;
  bool elevated = false;  // the road has a surface of its own ("Road Surface")
  Heightfield terrain;    // empty: the ground is flat at y 0
};

// How high the ground is at (x, z): the terrain where there is one, 0 elsewhere.
float GroundHeightAt(const BuiltTrack& track, float x, float z);

// Where a point at `distance` metres along the centre line (from the gate, wrapping) is,
// which way the track runs there and which way is right of it (across the road surface: on a
// banked road it leans with it, so position + right * offset lies on the road).
struct TrackFrame {
  platform::Vector3 position{0, 0, 0};
  platform::Vector3 forward{0, 0, 1};
  platform::Vector3 right{1, 0, 0};
  float curvature = 0;  // 1/m, signed: + bends right
};
TrackFrame FrameAt(const BuiltTrack& track, float distance);

// A smooth closed curve through the control points, sampled about every `spacing` metres
// (heights follow the points' y, never below 0).
std::vector<platform::Vector3> SampleClosedCurve(const std::vector<platform::Vector3>& points, float spacing);
BuiltTrack BuildTrack(const TrackSpec& spec);

}  // namespace content
