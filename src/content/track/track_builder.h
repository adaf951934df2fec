#pragma once
// Tracks from a centre line and a width: ground, barriers on both sides, a start gate
// trigger "Finish", the spawn point "Car_Spawn_Position" a few metres before the gate (the
// first crossing, just after the start, begins lap 1), and light cones.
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
  std::vector<platform::Vector3> controlPoints;  // closed loop through these, in driving order (y ignored)
  float width = 14.0f;
  float sampleSpacing = 2.0f;   // m between centre-line samples
  float barrierHeight = 1.2f;
  float barrierThickness = 1.5f;
  float barrierSegment = 6.0f;  // m per barrier box
  int cones = 50;
};

struct BuiltTrack {
  platform::GameObject* root = nullptr;
  std::vector<platform::Vector3> centerLine;  // closed, evenly sampled
  float length = 0.0f;
};

// Where a point at `distance` metres along the centre line (from the gate, wrapping) is,
// which way the track runs there and which way is right of it.
struct TrackFrame {
  platform::Vector3 position{0, 0, 0};
  platform::Vector3 forward{0, 0, 1};
  platform::Vector3 right{1, 0, 0};
  float curvature = 0;  // 1/m, signed: + bends right
};
TrackFrame FrameAt(const BuiltTrack& track, float distance);

// A smooth closed curve through the control points, sampled about every `spacing` metres.
std::vector<platform::Vector3> SampleClosedCurve(const std::vector<platform::Vector3>& points, float spacing);
BuiltTrack BuildTrack(const TrackSpec& spec);

}  // namespace content
