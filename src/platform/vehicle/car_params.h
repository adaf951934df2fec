#pragma once
// What makes one car differ from another, as data (content/cars/*.json fills it).
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

enum class DriveLayout { RWD, FWD, AWD };

// How the car helps a player on keys, on-screen buttons, tilt or a gamepad hold a slide
// (drift_assist.h). None of it acts on the on-screen wheel's steering or on the bot's.
struct SteeringAssist {
  // Key steering eases towards full lock at `steerRise` per second and back through the
  // centre at `steerReturn`; both slow to `highSpeedSteerRate` of that at `steerRateSpeed`.
  float steerRise = 5.0f;
  float steerReturn = 7.0f;
  float highSpeedSteerRate = 0.45f;
  float steerRateSpeed = 120.0f;  // km/h
  // A slide starts past `slideOnset` degrees of rear slip, is full at `slideOnset +
  // slideBlend`, and is remembered for `slideMemory` seconds as the car straightens.
  float slideOnset = 4.0f;   // deg
  float slideBlend = 6.0f;   // deg
  float slideMemory = 0.5f;  // s
  // In a slide the front wheels turn `counterSteer` of the way towards where the front of
  // the car is going, plus `catchRate` degrees per rad/s the drift angle changes faster than
  // the player asks for, plus `holdGain` degrees per radian it is past the held angle.
  float counterSteer = 0.8f;
  float catchRate = 20.0f;  // deg per rad/s
  float holdGain = 40.0f;   // deg per rad
  // Steering into the slide deepens it at `intoRate`, up to `maxDriftAngle`; against it
  // lessens it at `againstRate`; let go, the car holds its angle, at most `holdAngle`.
  // `playerShare` of the player's steering into the slide also reaches the wheels.
  float intoRate = 10.0f;       // deg/s
  float againstRate = 10.0f;    // deg/s
  float maxDriftAngle = 55.0f;  // deg
  float holdAngle = 45.0f;      // deg
  float playerShare = 0.2f;
  // Past `maxDriftAngle`, nearing a spin at `spinAngle`, a growing drift angle is held back
  // (`yawDamping` at the spin angle) and the engine's torque is cut (by `spinTorqueCut`).
  float spinAngle = 75.0f;  // deg
  float yawDamping = 6.0f;  // 1/s
  float spinTorqueCut = 0.8f;
};

// The car data's name for each field of SteeringAssist ("steer_rise", ...), with its range.
struct SteeringAssistField {
  const char* key;
  float SteeringAssist::*value;
  float lo, hi;
};
const std::vector<SteeringAssistField>& SteeringAssistFields();

struct CarParams {
  std::string name = "Default";
  float mass = 1250.0f;          // kg
  float powerKW = 185.0f;        // peak power
  float maxTorqueNm = 340.0f;    // peak engine torque
  float idleRPM = 900.0f;
  float maxRPM = 7200.0f;
  float gripFront = 1.05f;       // friction coefficients
  float gripRear = 1.0f;
  Vector3 centerOfMass{0.0f, 0.45f, 0.05f};  // from the car's origin (ground level, centre)
  float wheelbase = 2.6f;        // m
  float trackWidth = 1.55f;      // m
  float steeringLock = 52.0f;    // degrees at the front wheels
  DriveLayout drive = DriveLayout::RWD;
  float wheelRadius = 0.33f;
  float suspensionDistance = 0.25f;
  float spring = 38000.0f;       // N/m per wheel
  float damper = 4200.0f;        // N s/m per wheel
  float antiRoll = 14000.0f;     // N/m per axle
  float brakeTorque = 2600.0f;   // N m per wheel at full brake
  float brakeBias = 0.62f;       // front share
  float handbrakeTorque = 3200.0f;  // per rear wheel
  std::vector<float> gears{3.30f, 2.20f, 1.62f, 1.28f, 1.04f, 0.86f};
  float reverseGear = 3.3f;
  float finalDrive = 3.9f;
  Vector3 bodySize{1.8f, 0.95f, 4.3f};
  bool ABS = true;
  bool TCS = false;
  bool ESP = false;
  SteeringAssist assist;

  static DriveLayout ParseDrive(const std::string& s);  // "RWD", "FWD", "AWD"; RWD otherwise
};

}  // namespace platform
