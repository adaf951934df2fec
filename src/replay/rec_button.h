#pragma once
// The replay viewer's record button icon. Where the game can record the screen (iOS, and the
// Windows editor for trying it out) it toggles between stopped (a dim green icon, click to
// start) and started (a dim red icon blinking every half second of real time, click to stop).
// Elsewhere it removes itself at the start; the button keeps any other action it was given.
#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/render/color.h"
#include "platform/sequence.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

class RecButton : public platform::Component {
 public:
  SA_COMPONENT(RecButton)
  static constexpr float kBlinkSeconds = 0.5f;  // real time, so a paused game still blinks

  platform::Ref<platform::Image> RecIco;
  platform::Color PauseColor{0, 0.5f, 0, 0.5f};
  platform::Color RecordColor{0.5f, 0, 0, 0.5f};

  void Start() override;
  void Stopped();  // the icon steady in PauseColor; a click starts
  void Started();  // the icon blinking in RecordColor; a click stops

 private:
  void OnClick(void (RecButton::*next)());
  platform::Sequence Blink();
  platform::Ref<platform::Button> button_;
  platform::SequenceHandle blink_;
};
