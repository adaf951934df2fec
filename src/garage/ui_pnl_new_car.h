#pragma once
// The marker on a garage button: a red dot until the player has looked at the item (the
// "<Id>_Show_State" key is 1), and on car buttons a green dot while the race filter is in use
// and the car may enter the race.
#include <string>

#include "platform/gameobject.h"

class UI_Pnl_NewCar : public platform::Component {
 public:
  SA_COMPONENT(UI_Pnl_NewCar)
  static constexpr const char* kRedDot = "New_car";
  static constexpr const char* kGreenDot = "filter_car";

  std::string Id;                              // "Car_ID_5", "Wheel_ID_3" or a menu name
  platform::Ref<platform::GameObject> ActivateObj;  // the red dot
  bool FilterCar = false;                      // a car button that takes part in race filtering
  platform::Ref<platform::GameObject> FilterObj;    // the green dot

  void Start() override;
  void OnEnable() override;
  void Refresh();
  void Mark();  // the player has seen the item

 private:
  bool started_ = false;
};
