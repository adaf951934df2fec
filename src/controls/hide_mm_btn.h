#pragma once
// Shows `HideObj` while `Obj` is away from its resting place `pos` (more than 5 canvas units),
// for instance a "back" button while a sliding menu strip is off its home position.
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class RectTransform;
}

class HideMMBtn : public platform::Component {
 public:
  SA_COMPONENT(HideMMBtn)
  platform::Ref<platform::RectTransform> Obj;
  platform::Vector2 pos{0, 0};
  platform::Ref<platform::GameObject> HideObj;

  void Update() override;
};
