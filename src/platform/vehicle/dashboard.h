#pragma once
// What the dashboard and the HUD read: speed in the chosen unit, the driving direction, the
// engine's revs and the rev needle's angle, and the pedal inputs of the car being driven.
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {

class VehicleController;

class DashboardInputs : public Component {
 public:
  SA_COMPONENT(DashboardInputs)
  // The car shown; when unset, the one tagged "Player", else the first that takes input.
  Ref<VehicleController> vehicle;
  Ref<Transform> rpmNeedle;         // turned about its Z axis when set
  float needleZeroAngle = 0.0f;     // degrees at 0 rpm
  float needleFullAngle = -250.0f;  // degrees at the car's maximum rpm

  // ---- read-outs, refreshed every frame ----
  float speed = 0;     // VehicleSettings unit
  int direction = 1;   // 1 forward, -1 reverse
  float RPM = 0;
  float RPMNeedleRotation = 0;  // degrees
  int Gear = 1;
  float Gas = 0, Brake = 0, Handbrake = 0;
  bool ABS = false, TCS = false, ESP = false;  // the systems acting right now

  static DashboardInputs* Current();
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  VehicleController* Target() const;
};

}  // namespace platform
