#pragma once
// Switches the player's low-beam headlights for the track once the car exists: Lights_State 1
// on, 0 off, anything else leaves them. The newest Level_Manager wins (the older one's object
// is destroyed at once).
#include "platform/gameobject.h"

class Level_Manager : public platform::Component {
 public:
  SA_COMPONENT(Level_Manager)
  static Level_Manager* Instance;
  int Lights_State = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Sequence SetLights();
};
