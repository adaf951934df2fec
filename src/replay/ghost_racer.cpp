#include "replay/ghost_racer.h"

#include "platform/render/renderers.h"
#include "platform/time.h"

using namespace platform;

void GhostRacer::Smoke(bool smoke) {
  if (ParticleSystem* ps = PSSmoke.get()) ps->emission.enabled = smoke;
}

void GhostRacer::ClearSmoke() {
  if (ParticleSystem* ps = PSSmoke.get()) ps->Clear();
}

void GhostRacer::SetBrakeLight(bool on) {
  if (GameObject* light = BreakLight.get(); light && light->activeSelf() != on) light->SetActive(on);
}

void GhostRacer::Start() {
  last = transform()->position();
  lastRot = transform()->rotation();
}

void GhostRacer::Update() {
  if (Time::deltaTime() == 0) return;  // paused: the stored pose waits for the game to go on
  Transform* t = transform();
  const Vector3 travel = t->InverseTransformDirection(t->position() - last);
  // The raw difference on purpose: crossing 0/360 saturates the steering for that frame.
  const float turn = t->rotation().eulerAngles().y - lastRot.eulerAngles().y;
  const float forwards = travel.z >= 0 ? 1.0f : -1.0f;
  const float steer = Mathf::Clamp(YAngleSpeed * turn * forwards, -45.0f, 45.0f);
  if (Transform* fl = FL.get()) {
    const Quaternion q = Quaternion::Lerp(fl->localRotation(), Quaternion::AngleAxis(steer, Vec3::up), 0.3f);
    fl->SetLocalRotation(q);
    if (Transform* fr = FR.get()) fr->SetLocalRotation(q);
  }
  // Every wheel rolls about its axle, the right axis of its mount (steered with the front
  // ones). The wheel models are not mirrored, so both sides turn the same way.
  const float spin = travel.z * AngleSpeed;
  for (Transform* w : {FLWheel.get(), FRWheel.get(), RLWheel.get(), RRWheel.get()}) {
    if (!w) continue;
    const Vector3 axle = w->parent() ? w->parent()->right() : t->right();
    w->SetRotation(Quaternion::AngleAxis(spin, axle) * w->rotation());
  }
  last = t->position();
  lastRot = t->rotation();
}
