#pragma once
// A dismissible promotional banner: Yes opens its web page (if any) and raises OnYes, No just
// closes; closing plays the hide animation for a second of game time, then removes it.
#include <string>

#include "platform/gameobject.h"

namespace platform {
class Animator;
class Image;
class Sprite;
}  // namespace platform

class UI_Pnl_Baner : public platform::Component {
 public:
  SA_COMPONENT(UI_Pnl_Baner)
  static constexpr float kCloseSeconds = 1.0f;

  platform::Ref<platform::Animator> Anim;
  std::string URL;  // http(s) only; empty: none
  platform::EventList<> OnYes;
  platform::Ref<platform::Image> Img;
  platform::Ref<platform::Sprite> Rus;  // shown instead on a Russian device

  UI_Pnl_Baner();
  void OnEnable() override;
  void Yes();
  void No();
  bool closing() const { return closing_; }

 private:
  void Close();
  platform::Sequence CloseSequence();
  bool closing_ = false;
};
