#pragma once
// The help a player on keys, buttons, tilt or a thumbstick gets to hold a slide, which a
// driver with a real wheel gets from their hands: steering that eases in and out, the
// counter-steer a skilled driver dials in (the front wheels turned towards where the front
// of the car is going, in proportion to the slide), and a yaw that grows gentler, with less
// drive, as the drift angle nears a spin.
//
// In a slide the player's steering chooses the angle more than the wheels: into the slide
// deepens it at a steady rate, letting go holds it (the assist catches the car where it is),
// against the slide lessens it until the car straightens. A share of the steering into the
// slide still reaches the wheels, so the car answers at once.
#include "platform/vehicle/car_params.h"

namespace platform {

// How the car is sliding this step, at its axles.
struct SlideReading {
  float rearSlipDeg = 0;     // from the heading to the rear axle's velocity, + right
  float frontTravelDeg = 0;  // from the heading to the front axle's velocity, + right
  float driftAngle = 0;      // rad, the car's (VehicleController::driftAngle)
  float driftRate = 0;       // rad/s the drift angle changes
  float speedMs = 0;
};

class DriftAssist {
 public:
  // Per second, how fast key or button steering moves: towards full lock, or back through the
  // centre, at `speedKmh`.
  static float KeySteerRate(const SteeringAssist& a, float speedKmh, bool towardsCentre);

  // How close a drift angle `beta` (rad) is to a spin: 0 up to the deepest drift, 1 at a spin.
  static float NearSpin(const SteeringAssist& a, float beta);
  // Yaw acceleration (rad/s², + turns right) against a drift angle `beta` (rad) growing at
  // `betaRate` (rad/s); 0 while the angle holds or shrinks.
  static float YawDamping(const SteeringAssist& a, float beta, float betaRate);
  // What is left of the engine's torque near a spin, so the rear tyres can grip again.
  static float ThrottleScale(const SteeringAssist& a, float beta);

  // One fixed step: the front wheels' target angle (deg, + right) for the player's `steer`
  // (-1..1), whose own lock at this speed is `playerLockDeg`; never beyond `maxLockDeg`.
  float Steer(const SteeringAssist& a, const SlideReading& slide, float steer, float playerLockDeg, float maxLockDeg,
              float dt);

  // 0 in grip, 1 in a full slide; remembered for a moment as the car straightens.
  float slideWeight() const { return weight_; }
  // The drift angle the assist holds (rad, unsigned) on the side the car slides to.
  float heldAngle() const { return held_; }

 private:
  float weight_ = 0;
  float held_ = 0;
  int side_ = 0;
  bool pressing_ = false;
};

}  // namespace platform
