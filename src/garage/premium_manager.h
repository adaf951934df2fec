#pragma once
// Keeps the player's car at hand for premium effects; it only looks the car up.
#include "platform/gameobject.h"

class Premium_Manager : public platform::Component {
 public:
  SA_COMPONENT(Premium_Manager)
  int Premium = 0;
  platform::Ref<platform::GameObject> Current_Car;  // the object tagged "Player", or none

  void Update() override;
};
