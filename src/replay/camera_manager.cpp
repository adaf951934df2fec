/*
 * Switches the view between registered trackside cameras by moving one shared camera pivot from
 * mount to mount. Each Update first settles the target from the chase camera's mode, then stands
 * down if the pivot hangs elsewhere, and otherwise lets Pick choose and calls MakeCurrent only
 * when the choice changes. Awake empties the list and sets Instance, so it has to run before
 * cameras call AddCamera, which refuses them without an Instance.
 */
#include "replay/camera_manager.h"

#include <limits>

#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/statics.h"
#include "platform/vehicle/chase_camera.h"
#include "replay/race_camera.h"

using namespace platform;

CameraManager* CameraManager::Instance = nullptr;
Ref<Transform> CameraManager::Target;
SA_STATIC_RESET(CameraManager, [] {
  CameraManager::Instance = nullptr;
  CameraManager::Target = nullptr;
});

void CameraManager::Awake() {
  Instance = this;
  list.clear();
}

void CameraManager::OnDestroy() {
  // A manager that a later one has replaced must not wipe its successor's Instance and Target.
  if (Instance != this) return;
  Instance = nullptr;
  if (ownsTarget_) Target = nullptr;
}

void CameraManager::AddCamera(RaceCamera* cam) {
  if (!cam) return;
  if (!Instance) {
    Log::Warning(Str("race camera ", cam->gameObject()->name(), ": there is no camera manager to join"));
    return;
  }
  Instance->list.emplace_back(cam);
}

RaceCamera* CameraManager::Pick(const Vector3& point) const {
  const RaceCamera* current = CurCam.get();
  RaceCamera* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const Ref<RaceCamera>& ref : list) {
    RaceCamera* cam = ref.get();
    if (!cam || !cam->CanFilm()) continue;
    float d = Vec3::Distance(cam->transform()->position(), point);
    if (d > cam->Distance) continue;
    // The margin comes off after the zone test, so it can't keep a camera past its own radius.
    // With a margin of 2, the current camera at 31 m counts as 29 and beats another at 30.
    if (cam == current) d -= SwitchMargin;
    if (d < bestDistance) {
      best = cam;
      bestDistance = d;
    }
  }
  return best;
}

void CameraManager::Update() {
  FollowChaseMode();
  if (PivotBorrowed()) {
    // Someone else films now (the replay's drone): the trackside cameras stand down, so that
    // none of them launches a drone of its own meanwhile.
    if (RaceCamera* cur = CurCam.get()) cur->HandOver();
    // With no current camera, a later pick counts as a change and MakeCurrent hangs the pivot
    // again.
    CurCam = nullptr;
    return;
  }
  Transform* target = Target.get();
  RaceCamera* next = target ? Pick(target->position()) : nullptr;
  if (next != CurCam.get()) MakeCurrent(next);
}

bool CameraManager::PivotBorrowed() const {
  ChaseCamera* chase = ChaseCamera::Current();
  Transform* pivot = chase ? chase->pivot.get() : nullptr;
  if (!pivot) return false;
  Transform* holder = pivot->parent();
  const RaceCamera* cur = CurCam.get();
  return holder != chase->transform() && !(cur && holder == cur->PivotMount());
}

Transform* CameraManager::PlayerCar() {
  Transform* car = car_.get();
  if (car && car->gameObject()->activeInHierarchy() && car->gameObject()->CompareTag("Player")) return car;
  GameObject* found = GameObject::FindWithTag("Player");
  car_ = found ? found->transform() : nullptr;
  return car_.get();
}

void CameraManager::FollowChaseMode() {
  ChaseCamera* chase = ChaseCamera::Current();
  if (!chase) return;
  bool any = false;
  for (const Ref<RaceCamera>& ref : list) any |= ref && ref->CanFilm();
  chase->tracksideAvailable = any;
  if (chase->cameraMode == ChaseCamera::Trackside) {
    Target = PlayerCar();
    ownsTarget_ = true;
  } else if (ownsTarget_) {
    // Cleared only if it was set here; a Target set by other code outlives the other chase modes.
    Target = nullptr;
    ownsTarget_ = false;
  }
}

void CameraManager::MakeCurrent(RaceCamera* next) {
  RaceCamera* previous = CurCam.get();
  // Must come before PivotMount is asked: a Drone camera has no mount until its drone is launched.
  if (next) next->TakeOver(Target.get());
  ChaseCamera* chase = ChaseCamera::Current();
  Transform* pivot = chase ? chase->pivot.get() : nullptr;
  if (pivot) {
    Transform* home = chase->transform();
    Transform* mount = next ? next->PivotMount() : nullptr;
    if (!mount) mount = home;
    Transform* holder = pivot->parent();
    if (holder != mount) {
      // Every mount starts from the chase view's lens; a trackside lens zooms from there.
      Camera* view = pivot->gameObject()->GetComponent<Camera>();
      // Saved only on leaving the chase rig, so a switch between trackside cameras never stores a
      // zoomed value.
      if (view && holder == home) chaseFieldOfView_ = view->fieldOfView;
      if (view) view->fieldOfView = chaseFieldOfView_;
      pivot->SetParent(mount, false);
      pivot->SetLocalPosition(Vec3::zero);
      pivot->SetLocalRotation(Quaternion());
    }
  }
  // Last, because HandOver destroys a Drone camera's rig, and the pivot must have left it by then.
  if (previous && previous != next) previous->HandOver();
  CurCam = next;
}
