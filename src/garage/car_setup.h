#pragma once
// Painting a car body and mounting wheel models. Stateless.
#include <vector>

#include "platform/object.h"

namespace platform {
class GameObject;
class Material;
class Texture2D;
}  // namespace platform

namespace CarSetup {

// Every material under `Go` whose name is longer than `carBody`'s and begins with it takes
// all properties of paint `paintID` (GameManager::Car_Colors) and then `mainTexture`. The body
// material itself (same name) is left alone. A paint number outside the list changes nothing.
void Update_Color(platform::GameObject* Go, const platform::Material* carBody, platform::Texture2D* mainTexture,
                  int paintID);
// For each mount in order: its children go, a copy of the wheel model is parented to it at
// zero position, no rotation and unit scale.
void Update_Wheels(const platform::GameObject* Current_Wheel_Prefab, const std::vector<platform::GameObject*>& WheelPos);

}  // namespace CarSetup
