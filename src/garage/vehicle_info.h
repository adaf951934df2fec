#pragma once
// A car's livery, body kit, dirt and mileage.
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Material;
class Renderer;
class Text;
class Texture2D;
class VehicleController;
}  // namespace platform

class Vehicle_Info : public platform::Component {
 public:
  SA_COMPONENT(Vehicle_Info)
  int Car_ID = 0;  // the save keys are built from it at start

  platform::Ref<platform::Material> Car_Color;     // the body paint material
  platform::Ref<platform::Material> Car_Body;      // the material that shows the livery
  platform::Ref<platform::Material> Dirt_Material;  // white, alpha = dirt level
  std::vector<platform::Ref<platform::Texture2D>> Liveries;
  platform::Ref<platform::GameObject> Body_Tuneable;  // one child per body kit
  std::vector<platform::Ref<platform::GameObject>> Bodykits;  // every object tagged "Bodykit"
  platform::Ref<platform::Text> Mileage_Text;

  int Current_Livery = 0;
  int Current_Bodykit = 0;
  float Dirt_Level = 0;
  float Dirt_Progress = 0;
  float Current_Mileage = 0;
  float Mileage = 0;  // km, not stored

  static constexpr float kDirtSpeed = 30.0f;      // km/h above which the car gets dirty
  static constexpr float kSecondsToDirty = 300.0f;

  Vehicle_Info();
  void Start() override;
  void Update() override;

  void Livery_Update();
  void Bodykit_Update();
  void Car_Wash();
  void Mileage_Function();

 private:
  platform::VehicleController* Vehicle() const;
  void ApplyDirt(float alpha);
  int lastWholeSecond_ = -1;
  std::vector<platform::Ref<platform::Renderer>> dirtRenderers_;  // those showing Dirt_Material
};
