/*
 * Merges keys, gamepad, on-screen controls and tilt into one set of car inputs. The on-screen
 * component eases its own buttons and publishes itself through a global handle, which the player
 * component looks up on each update. Keys are eased first into stored values, then copied and
 * overlaid by the other sources: pedals take the strongest source, while a held steering key beats
 * stick, wheel, tilt and arrows. The result is clamped and written to the car at the very end, so
 * an early return leaves the car's input as it was.
 */
#include "platform/vehicle/player_input.h"

#include <cmath>

#include "platform/input.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/drift_assist.h"
#include "platform/vehicle/drift_bot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace platform {

namespace {
Ref<MobileButtons> g_current;
}  // namespace
SA_STATIC_RESET(MobileButtons, [] { g_current = Ref<MobileButtons>(); });

void ControlButton::Update(float dt, float rise, float fall) {
  // At the default rates a full press takes 1/6 s and a full release 1/8 s; the value stops
  // exactly at 0 or 1.
  value = Mathf::MoveTowards(value, pressed ? 1.0f : 0.0f, (pressed ? rise : fall) * dt);
}

MobileButtons* MobileButtons::Current() { return g_current.get(); }
void MobileButtons::OnEnable() { g_current = Ref<MobileButtons>(this); }
void MobileButtons::OnDisable() {
  // Cleared only by its current holder: if a second canvas was enabled since, disabling the first
  // must not drop the second.
  if (g_current.get() == this) g_current = Ref<MobileButtons>();
}
void MobileButtons::Update() {
  // Unscaled, so the buttons keep easing at the same pace while game time is slowed or stopped.
  const float dt = Time::unscaledDeltaTime();
  gas.Update(dt);
  brake.Update(dt);
  left.Update(dt);
  right.Update(dt);
  // Full travel in 0.05 s. The car's handbrake is taken from `pressed`, so this easing does not
  // delay it.
  handbrake.Update(dt, 20.0f, 20.0f);
  ShowSteeringControls();
}
void MobileButtons::ShowSteeringControls() {
  // The wheel wins when both are on, as the steering itself does.
  const bool wheel = VehicleSettings::useWheelSteering;
  const bool tilt = !wheel && VehicleSettings::useTiltSteering;
  SetActive(left.ui, !wheel && !tilt);
  SetActive(right.ui, !wheel && !tilt);
  SetActive(steeringWheel, wheel);
  if (!tilt) return;
  GameObject* b = brake.ui.get();
  GameObject* l = left.ui.get();
  if (!b || !l) return;
  // Moved only when it is elsewhere: a still UI must not be laid out again every frame.
  const Vector3 to = l->transform()->position();
  if (Vec3::Distance(b->transform()->position(), to) > 0.01f) b->transform()->SetPosition(to);
}
void MobileButtons::NextCamera() {
  if (ChaseCamera* cam = ChaseCamera::Current()) cam->NextMode();
}

void VehiclePlayerInput::Update() {
  VehicleController* car = GetComponent<VehicleController>();
  if (!car) return;
  // An active bot writes the same input fields, so the player must leave before touching them.
  if (DriftBot* bot = GetComponent<DriftBot>(); bot && bot->isActiveAndEnabled()) return;
  if (!car->canControl) {
    // Dropping the eased values makes held keys build up from zero once control returns. The car's
    // input needs no reset here, since the controller substitutes its own while it may not be
    // driven.
    steer_ = throttle_ = brake_ = 0;
    return;
  }
  const float dt = Time::deltaTime();
  MobileButtons* buttons = MobileButtons::Current();

  // Digital sources ease in like a thumb on a pedal; analogue ones are taken as they are.
  const bool keyLeft = Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A);
  const bool keyRight = Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D);
  const bool keyGas = Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W);
  const bool keyBrake = Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S);
  // Both keys together cancel to 0, which counts as no key steering and lets the other sources in.
  const int digitalSteer = (keyRight ? 1 : 0) - (keyLeft ? 1 : 0);
  // Slower at speed, where a tap at full rate would throw the car.
  const SteeringAssist& ease = car->params.assist;
  if (digitalSteer != 0) {
    // Centred counts as the same way. Holding right (1) with the wheel still at -0.4 does not, and
    // gets the same rate flag as letting go.
    const bool sameWay = steer_ == 0 || (digitalSteer > 0) == (steer_ > 0);
    const float rate = DriftAssist::KeySteerRate(ease, car->speed(), !sameWay);
    steer_ = Mathf::MoveTowards(steer_, static_cast<float>(digitalSteer), rate * dt);
  } else {
    steer_ = Mathf::MoveTowards(steer_, 0.0f, DriftAssist::KeySteerRate(ease, car->speed(), true) * dt);
  }
  throttle_ = Mathf::MoveTowards(throttle_, keyGas ? 1.0f : 0.0f, pedalRise * 2.0f * dt);
  brake_ = Mathf::MoveTowards(brake_, keyBrake ? 1.0f : 0.0f, pedalRise * 2.0f * dt);

  // Work on copies: the fields must hold the keyboard's easing alone, or a stick or trigger would
  // feed into the next frame's easing.
  float steer = steer_, gas = throttle_, brk = brake_;
  bool wheelSteering = false;
  float hand = Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;
  if (Input::gamepadConnected()) {
    const float stick = Input::GetGamepadAxis(GamepadAxis::LeftX);
    // Inside the dead zone the eased key value stands, so a key just released still returns
    // smoothly to centre.
    if (std::fabs(stick) > 0.08f && digitalSteer == 0) steer = stick;
    gas = std::max(gas, Input::GetGamepadAxis(GamepadAxis::TriggerRight));
    brk = std::max(brk, Input::GetGamepadAxis(GamepadAxis::TriggerLeft));
    if (Input::GetGamepadButton(GamepadButton::A) || Input::GetGamepadButton(GamepadButton::B)) hand = 1.0f;
    if (Input::GetGamepadButtonDown(GamepadButton::Y))
      if (ChaseCamera* cam = ChaseCamera::Current()) cam->NextMode();
  }
  if (buttons) {
    gas = std::max(gas, buttons->gas.value);
    brk = std::max(brk, buttons->brake.value);
    hand = std::max(hand, buttons->handbrake.pressed ? 1.0f : 0.0f);
    if (digitalSteer == 0) {
      if (VehicleSettings::useWheelSteering) {
        // Taken even at 0, so the on-screen wheel overrides a stick. The flag below also turns the
        // drift assist off; a held steering key skips this branch and keeps it on.
        steer = Mathf::Clamp(buttons->steeringWheelInput, -1.0f, 1.0f);
        wheelSteering = true;
      } else if (VehicleSettings::useTiltSteering) {
        const float tilt = Input::acceleration().x * VehicleSettings::tiltSensitivity;
        // The dead zone cuts without rescaling: at 0.05, a tilt of 0.04 gives 0 and 0.06 gives
        // 0.06.
        steer = std::fabs(tilt) < tiltDeadZone ? 0.0f : Mathf::Clamp(tilt, -1.0f, 1.0f);
      } else if (buttons->left.value > 0 || buttons->right.value > 0) {
        steer = buttons->right.value - buttons->left.value;
      }
    }
  }
  if (Input::GetKeyDown(KeyCode::C))
    if (ChaseCamera* cam = ChaseCamera::Current()) cam->NextMode();

  car->input.throttle = Mathf::Clamp01(gas);
  car->input.brake = Mathf::Clamp01(brk);
  car->input.steer = Mathf::Clamp(steer, -1.0f, 1.0f);
  car->input.handbrake = Mathf::Clamp01(hand);
  car->input.assist = driftAssist && !wheelSteering;
}

}  // namespace platform
