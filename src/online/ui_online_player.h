#pragma once
// A pilot's card around an online race: the player (`Local`, or when no ghost is loaded) or
// the ghost being raced, with name, score, the credits that score pays, place and car.
#include "platform/gameobject.h"

namespace platform {
class Text;
class Image;
}  // namespace platform

class UI_OnlinePlayer : public platform::Component {
 public:
  SA_COMPONENT(UI_OnlinePlayer)
  platform::Ref<platform::Text> Name, Scores, Credits, Position;
  platform::Ref<platform::Image> CarPic;
  bool Local = false;

  void Start() override;
};
