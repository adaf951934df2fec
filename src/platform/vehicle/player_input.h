#pragma once
// The player's hands on the car: keyboard (arrows or WASD, Space handbrake, C next camera),
// gamepad (left stick steers, right trigger throttle, left trigger brake, A or B handbrake,
// Y next camera), the on-screen buttons and steering wheel, and tilt. VehiclePlayerInput
// writes the car's input each frame while the car may take input and no bot drives it.
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {

class VehicleController;

// One on-screen control: the UI sets `pressed`; `value` eases towards it like a pedal.
struct ControlButton {
  bool pressed = false;
  float value = 0.0f;
  Ref<GameObject> ui;  // the widget, when there is one
  void Update(float dt, float rise = 6.0f, float fall = 8.0f);
};

// The on-screen driving controls' state. There is one per control canvas. Each frame it shows
// the steering controls of the chosen steering (the arrows for buttons, the wheel for wheel
// steering, neither for tilt); with tilt steering the brake takes the left arrow's place, the
// left thumb having nothing else to do.
class MobileButtons : public Component {
 public:
  SA_COMPONENT(MobileButtons)
  ControlButton gas, brake, left, right, handbrake;
  // The on-screen steering wheel, -1..1 (used when wheel steering is on).
  float steeringWheelInput = 0.0f;
  Ref<GameObject> steeringWheel;

  // Next chase camera mode ("next camera" button).
  void NextCamera();
  static MobileButtons* Current();
  // Shows and places the steering controls for the current steering (sets nothing unchanged).
  void ShowSteeringControls();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

class VehiclePlayerInput : public Component {
 public:
  SA_COMPONENT(VehiclePlayerInput)
  // The car's drift assist for keys, buttons, tilt and the gamepad (never for the on-screen
  // wheel, where the thumb does its own counter-steer). Key steering eases at the car's rates.
  bool driftAssist = true;
  float pedalRise = 5.0f;
  float tiltDeadZone = 0.05f;

  void Update() override;

 private:
  float steer_ = 0, throttle_ = 0, brake_ = 0;
};

}  // namespace platform
