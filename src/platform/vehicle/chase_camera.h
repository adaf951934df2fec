#pragma once
// The race camera rig: follows a car in one of several modes and moves its own transform
// (the renderer's camera sits on `pivot`, a child, so the replay and the trackside cameras can
// borrow the pivot). After the four driving views comes Trackside, when the scene has
// trackside cameras: the game then hangs the pivot under them, and whenever none of them has
// it the rig keeps following as Chase does.
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {

class ChaseCamera : public Component {
 public:
  SA_COMPONENT(ChaseCamera)
  enum Mode { Chase = 0, Far = 1, Top = 2, Hood = 3, ModeCount = 4, Trackside = ModeCount };

  Ref<Transform> target;
  int cameraMode = Chase;  // the mode index the HUD stores
  Ref<Transform> pivot;    // made as the child "Camera Pivot" when not set
  float distance = 6.0f, height = 2.2f;
  float farDistance = 9.5f, farHeight = 3.4f;
  float topHeight = 22.0f;
  Vector3 hoodOffset{0, 1.25f, 0.3f};
  float followRate = 5.0f;          // 1/s: how fast the camera swings behind the car
  bool tracksideAvailable = false;  // the scene has trackside cameras: NextMode visits Trackside

  // Chase, Far, Top, Hood, then Trackside when available, then Chase again.
  void NextMode();
  // Trackside is kept as it is (a stored choice stays even where no trackside camera stands);
  // other values wrap round the four driving views.
  void SetMode(int mode);
  // Puts the camera where its mode wants it at once (after a teleport or a mode change).
  void Snap();
  static ChaseCamera* Current();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Place(float blend);
  float yaw_ = 0;
  bool placed_ = false;
};

}  // namespace platform
