#pragma once
// A driver for headless runs and tests: follows a closed centre line, takes the bends in a
// drift at `targetDriftAngle`, drives the straights on grip, and gets itself out of a spin or
// off a wall. It writes the car's input in the fixed step (the car still has to allow input).
#include <vector>

#include "platform/gameobject.h"
#include "platform/math.h"

namespace platform {

class VehicleController;

class DriftBot : public Component {
 public:
  SA_COMPONENT(DriftBot)
  std::vector<Vector3> path;        // closed loop, in driving order
  float targetDriftAngle = 0.5f;    // rad held through bends
  float driftCurvature = 1.0f / 45.0f;  // bends tighter than this are drifted (1/m)
  float straightSpeedKmh = 95.0f;
  float driftSpeedKmh = 62.0f;
  float lookAhead = 9.0f;           // m at low speed

  bool drifting() const { return drifting_; }
  int recoveries() const { return recoveries_; }
  // The nearest centre-line point, and how far the car is from it sideways (m, + right).
  int nearestIndex() const { return index_; }
  float lateralOffset() const { return offset_; }

  void FixedUpdate() override;

 private:
  int Nearest(const Vector3& p);
  Vector3 PointAhead(int from, float distance, int* indexOut = nullptr) const;
  float CurvatureAhead(int from, float distance) const;

  int index_ = -1;
  float offset_ = 0;
  bool drifting_ = false;
  float lastBeta_ = 0;
  float entryTimer_ = 0, stuckTimer_ = 0, reverseTimer_ = 0, exitTimer_ = 0;
  int recoveries_ = 0;
};

}  // namespace platform
