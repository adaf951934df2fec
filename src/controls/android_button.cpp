/*
 * Clicks the button on its own object when a key goes down, after a check at start that removes
 * objects meant for another device.
 */
#include "controls/android_button.h"

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

using namespace platform;

void AndroidButton::Start() {
  if (IPhoneOnly || (PCOnly && Application::isMobilePlatform())) {
    Destroy(gameObject());
    return;
  }
  // Only this component goes; the object itself stays.
  if (!GetComponent<Button>()) Destroy(this);
}

void AndroidButton::Update() {
  if (!Input::GetKeyDown(key)) return;
  // A greyed-out button does not take the key either.
  if (Button* b = GetComponent<Button>(); b && b->IsInteractable()) b->onClick.Invoke();
}
