#pragma once
// What makes one car differ from another, as data (content/cars/*.json fills it).
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

enum class DriveLayout { RWD, FWD, AWD };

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

  static DriveLayout ParseDrive(const std::string& s);  // "RWD", "FWD", "AWD"; RWD otherwise
};

}  // namespace platform
