/*
 * Places the rig each frame from the target's position and a smoothed yaw, which every view but
 * Hood uses; Hood takes the car's own position and rotation. The placed_ flag decides how that yaw
 * moves: while it is clear the next placement jumps behind the car, and once set the yaw eases
 * there. Enabling a rig makes it the current one, so the last enabled wins.
 */
#include "platform/vehicle/chase_camera.h"

#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/statics.h"
#include "platform/time.h"

namespace platform {

namespace {
Ref<ChaseCamera> g_current;
}
SA_STATIC_RESET(ChaseCamera, [] { g_current = Ref<ChaseCamera>(); });

ChaseCamera* ChaseCamera::Current() { return g_current.get(); }

void ChaseCamera::Awake() {
  if (!pivot.get()) {
    GameObject* p = GameObject::Create("Camera Pivot");
    p->transform()->SetParent(transform(), false);
    pivot = Ref<Transform>(p->transform());
  }
}
void ChaseCamera::OnEnable() { g_current = Ref<ChaseCamera>(this); }
void ChaseCamera::OnDisable() {
  // A rig disabled after another has taken over must not clear the newer one.
  if (g_current.get() == this) g_current = Ref<ChaseCamera>();
}

void ChaseCamera::SetMode(int mode) {
  // Adding ModeCount before the second remainder keeps negatives in range: -1 gives 3, Hood.
  // Trackside equals ModeCount, so without its own case it would wrap to Chase.
  cameraMode = mode == Trackside ? Trackside : ((mode % ModeCount) + ModeCount) % ModeCount;
  placed_ = false;
}

void ChaseCamera::NextMode() {
  if (cameraMode == Hood)
    SetMode(tracksideAvailable ? Trackside : Chase);
  else if (cameraMode == Trackside)
    SetMode(Chase);
  else
    SetMode(cameraMode + 1);
}

void ChaseCamera::Snap() {
  placed_ = false;
  Place(1.0f);
}

// The exponential makes the swing independent of frame rate: two half-length frames leave the same
// remaining angle as one full frame.
void ChaseCamera::LateUpdate() { Place(placed_ ? 1.0f - std::exp(-followRate * Time::deltaTime()) : 1.0f); }

void ChaseCamera::Place(float blend) {
  Transform* t = target.get();
  if (!t) return;
  // The field is public and can be set without SetMode.
  if (cameraMode < 0 || cameraMode > Trackside) cameraMode = Chase;
  const Vector3 carPos = t->position();
  const Vector3 fwd = t->forward();
  // Swing behind the direction of travel when moving, so a drift shows the car's angle.
  Vector3 dir(fwd.x, 0, fwd.z);
  if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>()) {
    const Vector3 v = rb->velocity();
    const Vector3 vh(v.x, 0, v.z);
    // At 3 m/s or less, or when rolling backwards, the nose direction stays in use, so reversing
    // does not swing the camera round to the front.
    if (Vec3::Magnitude(vh) > 3.0f && Vec3::Dot(vh, dir) > 0) dir = vh;
  }
  if (Vec3::Magnitude(dir) < 1e-4f) dir = Vec3::forward;
  const float targetYaw = std::atan2(dir.x, dir.z) * Mathf::Rad2Deg;
  yaw_ = placed_ ? Mathf::LerpAngle(yaw_, targetYaw, blend) : targetYaw;
  placed_ = true;
  const Quaternion yawRot = Quaternion::Euler(0, yaw_, 0);
  const Vector3 back = yawRot * Vec3::back;
  switch (cameraMode) {
    case Chase:
    case Trackside:  // what shows while no trackside camera holds the pivot
    case Far: {
      const float d = cameraMode == Far ? farDistance : distance;
      const float h = cameraMode == Far ? farHeight : height;
      const Vector3 pos = carPos + back * d + Vec3::up * h;
      transform()->SetPosition(pos);
      transform()->SetRotation(Quaternion::LookRotation(carPos + Vec3::up * 0.8f - pos));
      break;
    }
    case Top:
      transform()->SetPosition(carPos + Vec3::up * topHeight);
      transform()->SetRotation(Quaternion::Euler(90, yaw_, 0));
      break;
    case Hood:
      transform()->SetPosition(t->TransformPoint(hoodOffset));
      transform()->SetRotation(t->rotation());
      break;
    default:
      break;
  }
}

}  // namespace platform
