#pragma once
// How far a camera sees, as a quality switch: while this component is enabled the camera draws
// out to `distance`; disabled or destroyed, only to `reducedDistance`. Everything past the far
// plane is culled before it costs a draw, and the frame closes the fog in front of the far
// plane (CameraFrame::fogEnd), so the nearer cut does not show as popping.
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {

class Camera;

class DrawDistance : public Component {
 public:
  SA_COMPONENT(DrawDistance)
  Ref<Camera> camera;
  float distance = 600.0f;
  float reducedDistance = 280.0f;

  void Awake() override;  // a component switched off before it woke still shortens the view
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
