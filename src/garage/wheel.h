#pragma once
// One entry of the garage's wheel list (the index in the list is the wheel number).
#include <string>

#include "platform/object.h"

namespace platform {
class GameObject;
class Sprite;
}  // namespace platform

struct Wheel {
  std::string Id;                              // identity used in save keys
  platform::Ref<platform::GameObject> Model;  // mounted on the four wheel mounts
  std::string ModelPath;  // the model's template, to load it again after assets were released
  platform::Ref<platform::Sprite> ShopPic;
  std::string ShopPicPath;
  int Price = 0;
  bool Hide = true;  // default of the hidden state (secret wheels are won, not bought)

  // Hidden when "Wheel_" + Id + "Hide" holds 1 (default: Hide).
  bool GetHide() const;
  void SetHide(bool val);
  // The model, loaded again from ModelPath when the template was released; null when none.
  platform::GameObject* GetModel();
};
