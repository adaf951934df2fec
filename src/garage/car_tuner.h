#pragma once
// The tuning panel on the car tagged "Player": stepping through its liveries and body kits
// (free, stored at once; the steps wrap round at either end of the car's lists), the wash,
// and a body colour from four bytes.
#include <cstdint>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Material;
class Text;
}  // namespace platform

class Vehicle_Info;

class Car_Tuner : public platform::Component {
 public:
  SA_COMPONENT(Car_Tuner)
  int Livery_ID = 0;   // follows the car's livery each frame
  int Bodykit_ID = 0;  // taken from the car when another car is shown, then stepped here
  platform::Ref<platform::GameObject> Car;
  platform::Ref<Vehicle_Info> Vehicle_Info_Script;
  // The steppers' read-outs: the livery's and the kit's name with "n / count".
  platform::Ref<platform::Text> Livery_Text;
  platform::Ref<platform::Text> Bodykit_Text;

  Car_Tuner();
  void Update() override;

  void Change_Livery_Up();
  void Change_Livery_Down();
  void Change_Bodykit_Up();
  void Change_Bodykit_Down();
  void Wash();

  // How many liveries and body kits the car has (0 without a car).
  int LiveryCount() const;
  int BodykitCount() const;

 private:
  void Refresh();
  void StepLivery(int by);
  void StepBodykit(int by);
  void ShowReadouts();
  platform::Ref<platform::GameObject> kitCar_;  // the car Bodykit_ID was taken from
};

class Car_Tuner_Color : public platform::Component {
 public:
  SA_COMPONENT(Car_Tuner_Color)
  std::uint8_t Main_color_R = 255, Main_color_G = 255, Main_color_B = 255, Main_color_A = 255;
  platform::Ref<platform::GameObject> Car;
  platform::Ref<platform::Material> Car_Body_Color;  // the tagged car's Vehicle_Info::Car_Color
  platform::Ref<Vehicle_Info> Vehicle_Info_Script;

  Car_Tuner_Color();
  void Update() override;
  void Apply_Color();

 private:
  void Refresh();
};

// Marks a car's body-kit holder; it has no behaviour.
class Bodykit_Manager : public platform::Component {
 public:
  SA_COMPONENT(Bodykit_Manager)
};
