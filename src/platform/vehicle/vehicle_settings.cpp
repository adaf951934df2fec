/*
 * Defines the settings all cars share and their starting values, which Reset restores together.
 */
#include "platform/vehicle/vehicle_settings.h"

#include "platform/statics.h"

namespace platform {

float VehicleSettings::tiltSensitivity = 1.0f;
SpeedUnit VehicleSettings::speedUnit = SpeedUnit::KMH;
bool VehicleSettings::useTiltSteering = false;
bool VehicleSettings::useWheelSteering = false;

// Repeats the initial values above, so change a default in both places.
void VehicleSettings::Reset() {
  tiltSensitivity = 1.0f;
  speedUnit = SpeedUnit::KMH;
  useTiltSteering = false;
  useWheelSteering = false;
}

SA_STATIC_RESET(VehicleSettings, [] { VehicleSettings::Reset(); });

}  // namespace platform
