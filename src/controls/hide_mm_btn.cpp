#include "controls/hide_mm_btn.h"

#include "platform/ui/rect_transform.h"

using namespace platform;

void HideMMBtn::Update() {
  RectTransform* obj = Obj.get();
  GameObject* hide = HideObj.get();
  if (!obj || !hide) return;
  // SetActive does nothing when the state is already right, so a still strip costs nothing.
  hide->SetActive(glm::length(obj->anchoredPosition() - pos) > 5.0f);
}
