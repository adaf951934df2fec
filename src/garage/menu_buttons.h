#pragma once
// The garage's main buttons: the car-information panel, buy and select, the control schemes,
// the link buttons and the track loads.
#include "platform/gameobject.h"

class Menu_Buttons : public platform::Component {
 public:
  SA_COMPONENT(Menu_Buttons)
  static Menu_Buttons* Instance;
  void Start() override;
  void OnDestroy() override;
};
