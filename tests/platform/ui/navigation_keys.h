#pragma once
// Keys for navigation tests, on any engine fixture: a tap of a key or a pad button (down for a
// frame, up for a frame) and the name of the widget under the cursor.
#include <string>

#include "platform/input.h"
#include "platform/ui/ui.h"

namespace ui_test {

template <typename Fixture>
class NavigationKeys : public Fixture {
 protected:
  platform::UINavigation& nav() { return platform::UIModule::Get()->navigation(); }
  void Tap(platform::KeyCode key) {
    platform::Input::InjectKey(key, true);
    this->Step();
    platform::Input::InjectKey(key, false);
    this->Step();
  }
  void TapPad(platform::GamepadButton b) {
    platform::Input::InjectGamepadConnected(true);
    platform::Input::InjectGamepadButton(b, true);
    this->Step();
    platform::Input::InjectGamepadButton(b, false);
    this->Step();
  }
  std::string SelectedName() {
    platform::Selectable* s = nav().selected();
    return s ? s->gameObject()->name() : "none";
  }
};

}  // namespace ui_test
