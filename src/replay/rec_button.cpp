/*
 * Flips a record button between two states, each of which sets the icon and installs the other as
 * the next click's action, with Blink running from Started until Stopped cancels it.
 */
#include "replay/rec_button.h"

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

using namespace platform;

void RecButton::Start() {
  const RuntimePlatform p = Application::platform();
  if (p != RuntimePlatform::IPhonePlayer && p != RuntimePlatform::WindowsEditor) {
    Destroy(this);
    return;
  }
  button_ = GetComponent<Button>();
  Stopped();
}

void RecButton::OnClick(void (RecButton::*next)()) {
  Button* b = button_.get();
  if (!b) return;
  // Only the listeners added here go: the actions set on the button itself stay.
  b->onClick.RemoveAllListeners();
  // Held as a Ref, not as `this`, so a click after the component has gone does nothing.
  Ref<RecButton> self(this);
  b->onClick.AddListener([self, next] {
    if (RecButton* r = self.get()) (r->*next)();
  });
}

void RecButton::Stopped() {
  if (Image* ico = RecIco.get()) {
    ico->color = PauseColor;
    // Blinking may have been cut short while the icon was hidden, so it is shown again.
    ico->set_enabled(true);
  }
  OnClick(&RecButton::Started);
  if (blink_) StopSequence(blink_);
  blink_ = {};
}

void RecButton::Started() {
  if (Image* ico = RecIco.get()) ico->color = RecordColor;
  OnClick(&RecButton::Stopped);
  if (blink_) StopSequence(blink_);
  blink_ = StartSequence(Blink());
}

Sequence RecButton::Blink() {
  while (true) {
    co_await RealSeconds(kBlinkSeconds);
    if (Image* ico = RecIco.get()) ico->set_enabled(!ico->enabled());
  }
}
