#pragma once
// Settings shared by every car: the player's tilt sensitivity, the speed unit shown on the
// dashboard, and which steering the on-screen controls use (tilt, the on-screen wheel, or
// buttons when both are off).
#include <string>

namespace platform {

enum class SpeedUnit { KMH, MPH };

class VehicleSettings {
 public:
  static float tiltSensitivity;  // multiplies the device's sideways gravity
  static SpeedUnit speedUnit;
  static bool useTiltSteering;
  static bool useWheelSteering;

  static const char* SpeedUnitName(SpeedUnit u) { return u == SpeedUnit::MPH ? "MPH" : "KMH"; }
  static const char* speedUnitName() { return SpeedUnitName(speedUnit); }
  // km/h in the chosen unit.
  static float ToDisplaySpeed(float kmh) { return speedUnit == SpeedUnit::MPH ? kmh * 0.621371f : kmh; }
  static void Reset();
};

}  // namespace platform
