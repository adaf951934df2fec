#pragma once
// A driver for headless runs and tests: follows a closed centre line and drifts its bends.
// Ahead of each bend it picks a slip angle and a speed from the bend's curvature, throws the car
// into the slide (a flick towards the bend, on the hand brake at speed), steers the velocity
// along the line with the front wheels while they hold the nose inside it (a yaw-rate
// controller that counter-steers), holds the angle with the throttle (which keeps the rear
// tyres spinning), swings the slide across into the next bend when one follows, keeps the car
// off the barriers, and gets itself out of a spin or off a wall. It reads only the car's own
// state (position, heading, velocity, yaw rate, slip angle) and the line, and writes the car's
// input in the fixed step (the car still has to allow input).
#include <vector>

#include "platform/gameobject.h"
#include "platform/math.h"

namespace platform {

class VehicleController;
struct VehicleInput;

class DriftBot : public Component {
 public:
  SA_COMPONENT(DriftBot)
  std::vector<Vector3> path;  // closed loop, in driving order
  float halfWidth = 7.0f;     // m from the line to either barrier

  // How deep the slide is held (rad): a base angle, more for tighter bends, never beyond the
  // limit (past it the car spins rather than drifts).
  float driftAngle = 0.58f;
  float driftAnglePerCurvature = 1.5f;  // rad per 1/m
  float maxDriftAngle = 0.7f;
  float driftCurvature = 1.0f / 90.0f;  // bends at least this tight are drifted (1/m)
  float lateralGrip = 7.0f;             // m/s^2 the car holds sideways in a slide: sets the bend speed
  float brakeDecel = 6.0f;              // m/s^2 planned for braking into a bend
  float straightSpeedKmh = 110.0f;
  float minSpeedKmh = 50.0f;        // a slide needs some speed to carry
  float handbrakeEntryKmh = 50.0f;  // slower, the throttle alone throws the car in
  float barrierMargin = 3.0f;       // m from a barrier at which the car is steered away from it

  bool drifting() const { return drifting_; }
  int recoveries() const { return recoveries_; }
  // The nearest line point, and how far the car is from it sideways (m, + right).
  int nearestIndex() const { return index_; }
  float lateralOffset() const { return offset_; }
  // The slip angle the bot is holding (rad, signed like the car's drift angle; 0 on grip).
  float targetSlip() const { return targetSlip_; }

  void FixedUpdate() override;

 private:
  // What lies ahead of the car on the line.
  struct Outlook {
    float nearCurvature = 0;     // where the car will be once a slide has turned it (1/m)
    float speedLimit = 0;        // m/s the bends ahead allow, braking included
    float nextBendSide = 0;      // -1 left, +1 right, 0 none within the horizon
    float nextBendDistance = 0;  // m
    float nextBendCurvature = 0;
  };

  void Prepare();
  int Nearest(const Vector3& p);
  int IndexAhead(int from, float distance) const;
  float CurvatureAt(int i) const { return curvature_[static_cast<std::size_t>(i)]; }
  Outlook LookAhead(float speed) const;
  bool Recover(VehicleController& car, float speed, float headingErr, float dt, VehicleInput& in);
  void ChooseSlide(const Outlook& ahead, float speed, float beta, float dt);
  void Pedals(const Outlook& ahead, float speed, float beta, float held, float dt, VehicleInput& in) const;

  std::vector<float> curvature_;  // per line point, 1/m, + bends right
  std::vector<float> segment_;    // length from each point to the next
  int index_ = -1;
  float offset_ = 0;
  bool drifting_ = false;
  float side_ = 0;  // -1 left, +1 right: the way the slide turns
  float targetSlip_ = 0;
  float lastBeta_ = 0;
  float stuckTimer_ = 0, reverseTimer_ = 0, straightTimer_ = 0;
  bool entering_ = false;  // throwing the car into the slide
  float entryTime_ = 0, entryCooldown_ = 0, entryKick_ = 0;
  int recoveries_ = 0;
};

}  // namespace platform
