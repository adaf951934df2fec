#include "replay/drone_camera.h"

#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "race/race_catalogue.h"

using namespace platform;

DroneCamera* DroneCamera::Instance = nullptr;
CallbackList<> DroneCamera::OnOrbitEnd;

namespace {
SA_STATIC_RESET(DroneCamera, [] {
  DroneCamera::Instance = nullptr;
  DroneCamera::OnOrbitEnd.Clear();
});

constexpr float kOrbitDegreesPerSecond = 15;
constexpr float kOrbitAim = 0.2f;  // fraction per frame the pivot turns towards the car while circling
constexpr float kRollLimit = 15;   // degrees the pivot may roll either way
constexpr float kFieldOfView = 60;
}  // namespace

void DroneCamera::Awake() { dice_.seed(randomSeed); }

void DroneCamera::Start() {
  Instance = this;
  EnableUpdate = true;
  SoundVol = AudioListener::volume;
  started_ = true;
  CosA = 0.9659258f;
  Transform* mount = CamPos.get();
  Transform* pivot = CameraPos.get();
  if (!mount || !pivot)
    Log::Warning(Str("drone camera ", gameObject()->name(), ": the rig has no CamPos or CameraPos; it films nothing"));
  if (Transform* target = Target.get()) {
    transform()->SetPositionAndRotation(target->position() - target->forward() * maxDistance, target->rotation());
    if (pivot) pivot->LookAt(target->position());
  }
  if (mount) {
    StartCam = mount->localPosition();
    CamLocPos = mount->position();
  }
  if (Camera* cam = Camera::main()) cam->fieldOfView = kFieldOfView;
  // Start runs again from ResetPosition; one pair of wanders at a time.
  StopSequence(vertical_);
  StopSequence(horizontal_);
  vertical_ = StartSequence(Wandering(Wander::Vertical));
  horizontal_ = StartSequence(Wandering(Wander::Horizontal));
}

void DroneCamera::ResetPosition() {
  StopSequence(vertical_);
  StopSequence(horizontal_);
  StopSequence(orbit_);
  if (Transform* mount = CamPos.get()) mount->SetLocalPosition(Vec3::zero);
  Start();
}

void DroneCamera::Orbit(float seconds) {
  StopSequence(orbit_);
  orbit_ = StartSequence(Orbiting(seconds));
}

void DroneCamera::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (started_) AudioListener::volume = SoundVol;
}

bool DroneCamera::Live() const { return Time::deltaTime() != 0 && RaceEnvironment::isStart && Target.get(); }

void DroneCamera::LateUpdate() {
  if (!EnableUpdate || !Live()) return;
  Transform* mount = CamPos.get();
  Transform* pivot = CameraPos.get();
  if (!mount || !pivot) return;
  Chase(*Target.get(), *mount, *pivot);
}

void DroneCamera::Chase(Transform& target, Transform& mount, Transform& pivot) {
  const float dt = Time::deltaTime();
  Transform& drone = *transform();
  const Vector3 toTarget = target.position() - drone.position();
  const float dist = Vec3::Magnitude(toTarget);
  // The range above minDistance is measured in units of maxDistance (not of the gap between
  // the two): full speed is reached only at minDistance + maxDistance. A tuning panel may set
  // maxDistance to 0, which reads as "full speed beyond minDistance".
  const float far = maxDistance > 0 ? (dist - minDistance) / maxDistance : (dist > minDistance ? 1.0f : 0.0f);
  const float speed = Mathf::Lerp(minSpeed, maxSpeed, Mathf::Clamp01(far));
  drone.SetPosition(drone.position() + Vec3::Normalized(toTarget) * speed * dt);
  drone.SetRotation(Quaternion::Lerp(drone.rotation(), target.rotation(), dAngle * dt));

  // Bank into the mount's sideways motion; the limit keeps the up vector clear of the horizon.
  const float sideways = (CamLocPos - mount.position()).x;
  const float bank = Mathf::Clamp(sideways * RollAngle, -CosA, CosA);
  const Quaternion before = pivot.localRotation();
  pivot.LookAt(target.position(), Vector3(bank, 1, 0));
  Vector3 aim = pivot.localEulerAngles();
  if (aim.z > 180) aim.z -= 360;
  aim.z = Mathf::Clamp(aim.z, -kRollLimit, kRollLimit);
  pivot.SetLocalRotation(Quaternion::Slerp(before, Quaternion::Euler(aim), RollSmoosh));
  CamLocPos = mount.position();
}

// One move after another of the mount's local position, each with a speed that rises evenly
// to its peak half-way and falls back to zero, so the move covers its distance in its time.
// The vertical wander may hold still for a move and rests after each one; the horizontal one
// goes sideways or along, and goes straight on to its next move.
Sequence DroneCamera::Wandering(Wander axis) {
  while (!Live()) co_await NextFrame();
  while (true) {
    Transform* mount = CamPos.get();
    if (!mount) co_return;
    const Vector3 from = mount->localPosition();
    Vector3 goal = from;
    const bool heads = Heads();  // vertical: move or hold; horizontal: sideways or along
    if (axis == Wander::Vertical) {
      if (heads) goal.y = StartCam.y + Random(-DownDistance, UpDistance);
    } else if (heads) {
      goal.x = StartCam.x + Random(-LeftRightDistance, LeftRightDistance);
    } else {
      goal.z = StartCam.z + Random(-ForwardBackDistance, ForwardBackDistance);
    }
    const float length = Random(MinMoveTime, MaxMoveTime);
    if (length > 0) {
      const Vector3 peak = 2.0f * (goal - from) / length;
      for (float t = 0; t < length;) {
        const float dt = Time::deltaTime();
        t += dt;
        const float u = t / length;
        const float share = Mathf::Clamp01(u <= 0.5f ? 2 * u : 2 - 2 * u);
        if (Transform* m = CamPos.get()) m->SetLocalPosition(m->localPosition() + peak * share * dt);
        co_await NextFrame();
      }
    } else {
      // A move without time (a tuning panel's zero) is a jump; still one move a frame.
      mount->SetLocalPosition(goal);
      co_await NextFrame();
    }
    if (axis == Wander::Vertical) co_await Seconds(Random(UpDownPauseMin, UpDownPauseMax));
  }
}

Sequence DroneCamera::Orbiting(float seconds) {
  EnableUpdate = false;
  for (float elapsed = 0; elapsed < seconds;) {
    const float dt = Time::deltaTime();
    if (Transform* target = Target.get()) {
      const Vector3 centre = target->position();
      const Quaternion turn = Quaternion::AngleAxis(kOrbitDegreesPerSecond * dt, Vec3::up);
      Transform& drone = *transform();
      drone.SetPositionAndRotation(centre + turn * (drone.position() - centre), turn * drone.rotation());
      if (Transform* pivot = CameraPos.get()) {
        const Vector3 look = centre - pivot->position();
        if (Vec3::SqrMagnitude(look) > 1e-8f)
          pivot->SetRotation(Quaternion::Slerp(pivot->rotation(), Quaternion::LookRotation(look), kOrbitAim));
      }
    }
    elapsed += dt;
    co_await NextFrame();
  }
  OnOrbitEnd.Raise();
}

float DroneCamera::Random(float lo, float hi) {
  // 24 random bits: every float step of [0, 1) equally likely, the same on every platform.
  const float r = static_cast<float>(dice_() >> 8) * (1.0f / 16777216.0f);
  return lo + (hi - lo) * r;
}

bool DroneCamera::Heads() { return (dice_() >> 31) != 0; }
