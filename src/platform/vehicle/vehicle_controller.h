#pragma once
// The drivable car: a rigid body on four raycast wheels with a sliding tyre model, an engine
// with a torque curve and automatic gears, brakes with ABS, traction control and stability
// control. It reads a small input struct that the player's input component or the DriftBot
// fills; it takes that input only while `canControl` is set (otherwise it holds the brakes).
#include <array>
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/vehicle/car_params.h"
#include "platform/vehicle/drift_assist.h"
#include "platform/vehicle/wheel_collider.h"

namespace platform {

class Rigidbody;

struct VehicleInput {
  float throttle = 0;   // 0..1
  float brake = 0;      // 0..1; held at a standstill it selects reverse
  float steer = 0;      // -1 left .. 1 right
  float handbrake = 0;  // 0..1
  // `steer` is a player's on/off or thumb steering: the car adds the counter-steer and the
  // yaw damping of its drift assist (car_params.h). Off, `steer` turns the wheels directly.
  bool assist = false;
};

class VehicleController : public Component {
 public:
  SA_COMPONENT(VehicleController)
  VehicleController();

  // ---- set on the car, changed by the tuning panel ----
  float maxSteerAngle = 42.0f;               // degrees at a standstill
  float highSpeedSteerAngle = 16.0f;         // degrees at and above the speed below
  float highSpeedSteerAngleAtSpeed = 110.0f; // km/h
  float steerSpeed = 260.0f;                 // degrees per second the front wheels turn
  bool ABS = true;
  bool TCS = false;
  bool ESP = false;
  bool canControl = true;          // may take input
  bool engineRunning = true;
  bool engineStarting = false;     // cranking: runs after `engineStartTime`
  float engineStartTime = 0.8f;
  bool lowBeamHeadLightsOn = false;

  CarParams params;                 // engine, gears, brakes, drive layout
  std::array<Ref<WheelCollider>, 4> wheels;  // FL, FR, RL, RR

  VehicleInput input;  // written by the input component or the bot each frame

  // ---- read by the game ----
  // Signed angle (rad) from the heading to the velocity in the ground plane; positive when
  // the car moves to the right of where it points. 0 below 1 m/s.
  float driftAngle() const { return driftAngle_; }
  float speed() const { return speedKmh_; }  // km/h
  float forwardSpeed() const { return forwardSpeed_; }  // m/s, negative backwards
  int direction() const { return gear_ < 0 ? -1 : 1; }  // 1 forward, -1 reverse gear
  int gear() const { return gear_; }                    // -1 reverse, 1.. forward
  float engineRPM() const { return rpm_; }
  float maxEngineRPM() const { return params.maxRPM; }
  // The input the car is acting on after the may-take-input rule and reverse swapping.
  float throttleInput() const { return throttleOut_; }
  float brakeInput() const { return brakeOut_; }
  float handbrakeInput() const { return handbrakeOut_; }
  float steerInput() const { return steerOut_; }
  bool absActive() const { return absActive_; }
  bool tcsActive() const { return tcsActive_; }
  bool espActive() const { return espActive_; }
  bool anyWheelSmoking() const;
  // Degrees the front wheels may turn at the current speed.
  float currentSteerLimit() const;

  Rigidbody* rigidbody() const;
  WheelCollider* wheel(int i) const { return wheels[static_cast<std::size_t>(i)].get(); }

  void Start() override;
  void FixedUpdate() override;

 private:
  // The sections of one fixed step, in the order FixedUpdate runs them.
  struct BodyFrame;            // the body's pose and velocity as the step begins
  struct Pedals;               // throttle and brake after reverse swaps them
  struct StabilityCorrection;  // per-wheel brake and a throttle cut from ESP
  struct EngineDrive;          // torque at the driven wheels
  struct WheelContacts;        // each wheel's ground hit and suspension load

  void UpdateReadouts(const BodyFrame& body);
  VehicleInput AllowedInput() const;
  void CrankEngine(float dt);
  Pedals SelectGear(const VehicleInput& in);
  void Shift(float dt);
  void TurnFrontWheels(float steer, float dt);
  void TurnFrontWheelsAssisted(const Rigidbody& rb, const BodyFrame& body, float steer, float dt);
  void DampSpin(Rigidbody& rb, const BodyFrame& body, float dt);
  float DriftRate(float dt) const;
  StabilityCorrection StabilityControl(const Rigidbody& rb, const BodyFrame& body);
  EngineDrive RunEngine(float throttle);
  float GearRatio() const;
  float EngineTorque(float rpm) const;
  WheelContacts Suspension(const Rigidbody& rb, const BodyFrame& body, float dt);
  void ApplyTyreForces(Rigidbody& rb, const BodyFrame& body, float dt, const Pedals& pedals, float handbrake,
                       const StabilityCorrection& esp, const EngineDrive& drive, const WheelContacts& contacts);
  static void SpinInTheAir(WheelCollider& w, float drive, float brake, float dt);
  void CapAtTyreLimit(WheelCollider& w, float peakTorque, float service, float vx, float dt, float& brake,
                      float& drive);

  float lastDriftAngle_ = 0;  // the step before's, for how fast the slide grows
  float driftAngle_ = 0, speedKmh_ = 0, forwardSpeed_ = 0, rpm_ = 0;
  int gear_ = 1;
  float shiftTimer_ = 0, crankTimer_ = 0, steerDeg_ = 0;
  float throttleOut_ = 0, brakeOut_ = 0, handbrakeOut_ = 0, steerOut_ = 0;
  bool absActive_ = false, tcsActive_ = false, espActive_ = false;
  DriftAssist driftAssist_;
  float tcsFactor_ = 1.0f;
};

}  // namespace platform
