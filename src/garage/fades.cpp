/*
 * Switches fader objects on and off: one stays on once shown, the others run a timed sequence that
 * hides them after kSeconds.
 */
#include "garage/fades.h"

#include "platform/statics.h"

using namespace platform;

Fade_In* Fade_In::Instance = nullptr;

namespace {
SA_STATIC_RESET(Fade_In, [] { Fade_In::Instance = nullptr; });

// Shows `fader` for `seconds`, then hides it; dies with `owner`.
Sequence ShowFor(Component& owner, Ref<GameObject> fader, float seconds) {
  (void)owner;
  SetActive(fader, true);
  co_await Seconds(seconds);
  SetActive(fader, false);
}
}  // namespace

void Fade_In::Start() {
  Instance = this;
  SetActive(Fader_In, false);
}

void Fade_In::OnDestroy() {
  // A newer instance may have taken over; its pointer must survive this one's end.
  if (Instance == this) Instance = nullptr;
}

void Fade_In::Fade_In_Now() { SetActive(Fader_In, true); }

void Fade_Out::Start() { Fade_Out_Now(); }

void Fade_Out::Fade_Out_Now() {
  // Stops the earlier run, whose pending hide would otherwise cut the new showing short.
  StopAllSequences();
  StartSequence(ShowFor(*this, Fader_Out, kSeconds));
}

void Fade_Shop::Fade_Shop_now() {
  StopAllSequences();
  StartSequence(ShowFor(*this, Fader_Car_Selection, kSeconds));
}
