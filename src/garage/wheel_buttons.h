#pragma once
// The wheel shop: a button per wheel of the garage's list that is not hidden (copied from a
// template button), trying a wheel on the car tagged "Player", its price and the buy button.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {
class Text;
}

class CarManager;

class Wheel_Buttons : public platform::Component {
 public:
  SA_COMPONENT(Wheel_Buttons)
  static Wheel_Buttons* Instance;

  int Wheel_Price = 0;
  platform::Ref<platform::Text> Wheel_Price_Text;
  platform::Ref<platform::GameObject> Wheel_Buy_Button;
  // The template button, a child of the button row. Its child "Pic" (an Image) shows the
  // wheel's picture and its child "Text" the wheel's name.
  platform::Ref<platform::GameObject> BtnPref;
  // The copies fill a grid from the template's place: `Columns` per row (0: one row), one
  // `Spacing` apart (canvas units; rows go down).
  int Columns = 0;
  platform::Vector2 Spacing{100, 100};

  Wheel_Buttons();
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Tries wheel `id` on the car after a short pause (the button's press shows first).
  void BtnSelectWheel(int id);
  void Purchase_Wheels();
  void Exit_Without_Buying();
  void UpdateInfo();

  // The wheel numbers that have a button, in order.
  const std::vector<int>& ShownWheels() const { return shownWheels_; }
  // The button of wheel `id`, or null.
  platform::GameObject* ButtonOf(int id) const;

 private:
  platform::Sequence Button_Wheel(int id);
  CarManager* Car() const;
  // Makes the buttons again when the wheels that may show changed.
  void BuildButtons();
  std::vector<int> shownWheels_;
  std::vector<platform::Ref<platform::GameObject>> buttons_;
  bool started_ = false;
};
