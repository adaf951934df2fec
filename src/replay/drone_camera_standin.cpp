// Until the drone camera is built, the replay viewer links against these: there is never a
// running drone (Instance stays null) and its calls do nothing. They are weak, so the drone
// camera's own definitions replace them at link time; this file goes once it has landed.
#include "replay/drone_camera.h"

[[gnu::weak]] DroneCamera* DroneCamera::Instance = nullptr;

[[gnu::weak]] void DroneCamera::ResetPosition() {}

[[gnu::weak]] void DroneCamera::Orbit(float) {}
