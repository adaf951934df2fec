#pragma once
// The "DroneCamera" template (the replay's filming drone: rig, tuning and its hum) and the
// "Tech1" template (the drone's tuning panel).

namespace content {

void RegisterDroneCamera();

}  // namespace content
