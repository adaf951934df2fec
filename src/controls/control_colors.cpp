/*
 * Colours rows of setting buttons from the stored preferences. Each SetColors reads the preference
 * afresh and repaints its whole row, so the previous choice turns white again.
 */
#include "controls/control_colors.h"

#include "controls/drive_controls.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/ui/widgets.h"

using namespace platform;

namespace {
// The chosen button shows green at rest and under the pointer; the others plain white.
void Mark(const Ref<Button>& button, bool chosen, const Color& green) {
  // A button that is not set is skipped, so a row may be incomplete.
  Button* b = button.get();
  if (!b) return;
  const Color c = chosen ? green : Color::white();
  b->colors.normalColor = c;
  b->colors.highlightedColor = c;
}
}  // namespace

// Registered by name so that SetColors can also be called as a message.
ControlUIColor::ControlUIColor() { RegisterMessage("SetColors", &ControlUIColor::SetColors); }
void ControlUIColor::Start() { SetColors(); }
void ControlUIColor::SetColors() {
  // A stored scheme outside 1 to 3 leaves all three buttons white.
  const int scheme = DriveControls::Scheme();
  Mark(UIControl, scheme == 1, green);
  Mark(AccelControl, scheme == 2, green);
  Mark(WheelControl, scheme == 3, green);
}

BrakeUIColor::BrakeUIColor() { RegisterMessage("SetColors", &BrakeUIColor::SetColors); }
void BrakeUIColor::Start() { SetColors(); }
void BrakeUIColor::SetColors() {
  const bool left = MyPlayerPrefs::GetInt(ProgressKeys::LeftBrake, 1) == 1;
  Mark(Left, left, green);
  Mark(Right, !left, green);
}
