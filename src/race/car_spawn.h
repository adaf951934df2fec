#pragma once
// Marks the start position of a race scene. The newest one wins: a second CarSpawn destroys
// the older one's object at once.
#include "platform/gameobject.h"

class CarSpawn : public platform::Component {
 public:
  SA_COMPONENT(CarSpawn)
  static CarSpawn* Instance;

  // The start position object: the garage manager takes its position and rotation.
  platform::GameObject* GetStartPosition() const { return gameObject(); }

  void Awake() override;
  void OnDestroy() override;
};
