/*
 * Lets the keyboard work the touch controls in the development editor, passing on the state of
 * five keys every frame; elsewhere the component removes itself at start.
 */
#include "controls/key_control.h"

#include "controls/tech.h"
#include "controls/touch_controls.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input.h"

using namespace platform;

namespace {
// Passes on "not held" as well, so the control is let go when the key comes up.
void Follow(const Ref<TouchControl>& control, KeyCode key) {
  if (TouchControl* c = control.get()) c->SetKeyHeld(Input::GetKey(key));
}
}  // namespace

bool KeyControl::InDevelopmentEditor() {
  const RuntimePlatform p = Application::platform();
  return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::LinuxEditor;
}

void KeyControl::Start() {
  if (!InDevelopmentEditor()) Destroy(this);
}

void KeyControl::Update() {
  Follow(Left, KeyCode::A);
  Follow(Right, KeyCode::D);
  Follow(Gaz, KeyCode::W);
  Follow(Brake, KeyCode::S);
  Follow(HandBrake, KeyCode::Space);
  if (Input::GetKeyDown(KeyCode::F2)) Tech::Open();
}
