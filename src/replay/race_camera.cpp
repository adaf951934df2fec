/*
 * Carries a trackside camera through its turns with the view: it registers and hides at Start,
 * TakeOver shows it and launches a drone if its type needs one, and HandOver undoes both.
 * PivotMount depends on that state, since a Drone camera has a mount only between the two calls.
 */
#include "replay/race_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "replay/camera_manager.h"
#include "replay/camera_setting_list.h"
#include "replay/drone_camera.h"

using namespace platform;

float CameraLens::FieldOfViewAt(float distance) const {
  // The angle that spans frameWidth at this distance: 14 m seen from 50 m gives about 16 degrees,
  // while from 5 m the result of about 109 is cut to 60 by the default limit.
  const float fov = 2.0f * std::atan2(frameWidth * 0.5f, std::max(0.1f, distance)) * Mathf::Rad2Deg;
  return std::clamp(fov, minFieldOfView, maxFieldOfView);
}

void RaceCamera::Start() {
  CameraManager::AddCamera(this);
  gameObject()->SetActive(false);
}

void RaceCamera::LateUpdate() {
  Transform* cam = Cam.get();
  Transform* target = CameraManager::Target.get();
  if (!cam || !target) return;
  const Vector3 aim = target->position() + Vec3::up * kAimHeight;
  cam->LookAt(aim);
  if (auto* lens = cam->gameObject()->GetComponent<CameraLens>())
    if (Camera* view = cam->gameObject()->GetComponentInChildren<Camera>())
      view->fieldOfView = lens->FieldOfViewAt(Vec3::Distance(cam->position(), aim));
}

bool RaceCamera::CanFilm() const {
  // A drone already launched settles the matter without a catalogue lookup.
  return Type == RaceCameraType::Ordinal || drone() || CameraSettingList::GetCamPref(CamId) != nullptr;
}

void RaceCamera::TakeOver(Transform* target) {
  gameObject()->SetActive(true);
  // A drone still present is kept as it is, so a repeated call doesn't launch a second one.
  if (Type != RaceCameraType::Drone || drone()) return;
  GameObject* rig = CameraSettingList::AddCamera(gameObject(), CamId);
  DroneCamera* d = rig ? rig->GetComponentInChildren<DroneCamera>(true) : nullptr;
  if (!d) {
    if (rig) {
      Log::Warning(Str("race camera ", gameObject()->name(), ": \"", CamId, "\" is no drone camera"));
      Destroy(rig);
    }
    return;
  }
  d->Target = Ref<Transform>(target);
  drone_ = rig;
}

void RaceCamera::HandOver() {
  if (GameObject* rig = drone_.get()) Destroy(rig);
  drone_ = nullptr;
  gameObject()->SetActive(false);
}

DroneCamera* RaceCamera::drone() const {
  GameObject* rig = drone_.get();
  return rig ? rig->GetComponentInChildren<DroneCamera>(true) : nullptr;
}

Transform* RaceCamera::PivotMount() const {
  if (Type == RaceCameraType::Drone) {
    DroneCamera* d = drone();
    return d ? d->CameraPos.get() : nullptr;
  }
  return Cam.get() ? Cam.get() : transform();
}
