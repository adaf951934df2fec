/*
 * Copies the state of one car into plain fields once per frame, so readers need not look up the
 * car themselves. The car is looked up afresh on each update, so a change of car shows on the next
 * one. With no car found, the speed, revs and pedals read zero.
 */
#include "platform/vehicle/dashboard.h"

#include "platform/engine.h"
#include "platform/statics.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace platform {

namespace {
Ref<DashboardInputs> g_current;
}
SA_STATIC_RESET(DashboardInputs, [] { g_current = Ref<DashboardInputs>(); });

DashboardInputs* DashboardInputs::Current() { return g_current.get(); }
void DashboardInputs::OnEnable() { g_current = Ref<DashboardInputs>(this); }
void DashboardInputs::OnDisable() {
  if (g_current.get() == this) g_current = Ref<DashboardInputs>();
}

VehicleController* DashboardInputs::Target() const {
  if (VehicleController* v = vehicle.get()) return v;
  // A tagged object without a VehicleController falls through to the search below.
  if (GameObject* player = GameObject::FindWithTag("Player"))
    if (auto* v = player->GetComponent<VehicleController>()) return v;
  for (VehicleController* v : FindObjectsOfType<VehicleController>())
    if (v->canControl) return v;
  return nullptr;
}

void DashboardInputs::Update() {
  VehicleController* v = Target();
  if (!v) {
    speed = RPM = Gas = Brake = Handbrake = 0;
    direction = 1;
    RPMNeedleRotation = needleZeroAngle;
    return;
  }
  speed = VehicleSettings::ToDisplaySpeed(v->speed());
  direction = v->direction();
  RPM = v->engineRPM();
  Gear = v->gear();
  Gas = v->throttleInput();
  Brake = v->brakeInput();
  Handbrake = v->handbrakeInput();
  ABS = v->absActive();
  TCS = v->tcsActive();
  ESP = v->espActive();
  // Clamping keeps the needle within its sweep, and a maximum of zero rests it at the zero angle
  // instead of dividing. With the default angles, 3600 of 7200 rpm gives 0.5 and so -125 degrees.
  const float t = v->maxEngineRPM() > 0 ? Mathf::Clamp01(RPM / v->maxEngineRPM()) : 0.0f;
  RPMNeedleRotation = Mathf::LerpUnclamped(needleZeroAngle, needleFullAngle, t);
  if (Transform* n = rpmNeedle.get()) n->SetLocalEulerAngles({0, 0, RPMNeedleRotation});
}

}  // namespace platform
