#pragma once
// A test panel: starts the special-event race whose number is typed into `Id`.
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class InputField;
}

class Race_Start_Manager : public platform::Component {
 public:
  SA_COMPONENT(Race_Start_Manager)
  platform::Ref<platform::InputField> Id;

  Race_Start_Manager();
  void Go();
};
