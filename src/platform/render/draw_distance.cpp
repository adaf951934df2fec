/*
 * Switches the camera's far plane between two distances as the component toggles; without a camera
 * it does nothing.
 */
#include "platform/render/draw_distance.h"

#include "platform/render/camera.h"

namespace platform {

void DrawDistance::Awake() {
  if (!enabled()) OnDisable();
}

void DrawDistance::OnEnable() {
  if (Camera* c = camera.get()) c->farClipPlane = distance;
}

void DrawDistance::OnDisable() {
  if (Camera* c = camera.get()) c->farClipPlane = reducedDistance;
}

}  // namespace platform
