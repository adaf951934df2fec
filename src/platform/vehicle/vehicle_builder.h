#pragma once
// Assembles a drivable car from its parameters: the body, four wheels with their mounts,
// the controller and the player's input component. The hierarchy:
//   <name>                 Rigidbody, VehicleController, VehiclePlayerInput (layer 8)
//     Body                 BoxCollider
//     Wheel Colliders / FL FR RL RR      WheelCollider
//     Wheel_Position_FL .. _RR           where wheel meshes go (moved by the wheels)
#include <string>

#include "platform/vehicle/car_params.h"

namespace platform {

class GameObject;
class VehicleController;

GameObject* BuildVehicle(const CarParams& params, const std::string& name = "Car");
// The same on an existing object (a car template's root): adds the components and children.
void BuildVehicleOn(GameObject* car, const CarParams& params);

}  // namespace platform
