/*
 * Rolls the camera with the car's drift angle every frame, and holds a roll based on the last
 * slide once the angle returns to zero.
 */
#include "replay/camera_angle_script.h"

#include "platform/render/camera.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;

void Camera_Angle_Script::Start() {
  Player_Car = GameObject::FindWithTag("Player");
  if (!Main_Camera)
    if (Camera* cam = Camera::main()) Main_Camera = cam->gameObject();
}

void Camera_Angle_Script::Update() {
  // The race spawns the car after the scene starts: keep looking until it is there.
  if (!Player_Car) Player_Car = GameObject::FindWithTag("Player");
  GameObject* car = Player_Car.get();
  GameObject* cam = Main_Camera.get();
  auto* vehicle = car ? car->GetComponent<VehicleController>() : nullptr;
  if (!vehicle || !cam) return;
  Drift_Angle = vehicle->driftAngle();
  // Last_Drift_Angle changes only while the angle is non-zero, so the else branch sets the same
  // roll each frame until the next slide. Both branches also zero the local pitch and yaw.
  if (Drift_Angle != 0) {
    Last_Drift_Angle = Drift_Angle;
    cam->transform()->SetLocalEulerAngles({0, 0, kRollPerDrift * Drift_Angle});
  } else {
    cam->transform()->SetLocalEulerAngles({0, 0, kRollAfterSlide * Last_Drift_Angle});
  }
}
