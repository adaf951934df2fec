#pragma once
// Marks in green which of a row of setting buttons is chosen: the control scheme's three
// buttons (ControlUIColor) and the brake side's two (BrakeUIColor). Both mark when they start;
// a menu that changes the choice calls SetColors again.
#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/render/color.h"

namespace platform {
class Button;
}

class ControlUIColor : public platform::Component {
 public:
  SA_COMPONENT(ControlUIColor)
  platform::Ref<platform::Button> UIControl;     // scheme 1: buttons
  platform::Ref<platform::Button> AccelControl;  // scheme 2: tilt
  platform::Ref<platform::Button> WheelControl;  // scheme 3: wheel
  platform::Color green{0, 1, 0, 1};

  ControlUIColor();
  void Start() override;
  void SetColors();
};

class BrakeUIColor : public platform::Component {
 public:
  SA_COMPONENT(BrakeUIColor)
  platform::Ref<platform::Button> Left;
  platform::Ref<platform::Button> Right;
  platform::Color green{0, 1, 0, 1};

  BrakeUIColor();
  void Start() override;
  void SetColors();  // "LeftBrake" (default 1): 1 marks Left, any other value Right
};
