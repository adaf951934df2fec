#pragma once
// The trackside camera switch of a race scene. Trackside cameras register here when they
// start. While `Target` is set, each frame the camera whose zone holds the target takes the
// view: of the zones that hold it the nearest (the current camera keeps the view against one
// nearer by less than `SwitchMargin`, so that the view does not flicker where zones meet); when
// no zone holds it, the view goes back to the chase camera. Taking the view moves the vehicle
// package's camera pivot (zero local position, no local rotation) under the new camera's mount.
// While someone else holds the pivot (the replay's drone) the switch stands down.
//
// The chase camera's Trackside mode (the HUD's camera button) wires it up: in that mode the
// manager films the player's car, and leaving it clears `Target` and gives the pivot back.
#include <vector>

#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"

class RaceCamera;

class CameraManager : public platform::Component {
 public:
  SA_COMPONENT(CameraManager)
  static CameraManager* Instance;
  static platform::Ref<platform::Transform> Target;  // what the trackside cameras film

  std::vector<platform::Ref<RaceCamera>> list;
  platform::Ref<RaceCamera> CurCam;
  float SwitchMargin = 2.0f;  // m

  // Joins the running manager's list (with a log line when there is none).
  static void AddCamera(RaceCamera* cam);
  // The camera that should have the view with the target at `point`, or none.
  RaceCamera* Pick(const platform::Vector3& point) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FollowChaseMode();
  // The pivot hangs neither on the chase rig nor on the current camera.
  bool PivotBorrowed() const;
  void MakeCurrent(RaceCamera* next);
  platform::Transform* PlayerCar();
  platform::Ref<platform::Transform> car_;
  bool ownsTarget_ = false;      // Target was set here for the Trackside mode
  float chaseFieldOfView_ = 60;  // the view's field of view while it hung on the chase rig
};
