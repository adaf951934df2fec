/*
 * Turns pointer events into the pedal, arrow and wheel values of the mobile buttons. A
 * TouchControl gathers the fingers and the key that hold it, and Refresh passes the result to the
 * button of its role. The wheel follows one finger, adds up its changes of direction in Turn, and
 * Apply publishes the input; once let go, Update brings it back to straight. Both clear their
 * output when disabled, so hiding the controls leaves no input stuck.
 */
#include "controls/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "core/game_environment.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/vehicle/player_input.h"

using namespace platform;

namespace {
// The widget's own reference wins over the current buttons. The result can be null, so callers
// test it.
MobileButtons* ButtonsOr(const Ref<MobileButtons>& own) {
  if (MobileButtons* b = own.get()) return b;
  return MobileButtons::Current();
}
}  // namespace

// ---- TouchControl ----

ControlButton* TouchControl::Target() const {
  MobileButtons* b = ButtonsOr(buttons);
  if (!b) return nullptr;
  switch (role) {
    case Role::Gas:
      return &b->gas;
    case Role::Brake:
      return &b->brake;
    case Role::Left:
      return &b->left;
    case Role::Right:
      return &b->right;
    case Role::HandBrake:
      return &b->handbrake;
  }
  return nullptr;
}

void TouchControl::Refresh() {
  const bool p = pressed();
  // Written on every refresh, before the early return; the tint below changes only when the state
  // does.
  if (ControlButton* t = Target()) t->pressed = p;
  if (p == shownPressed_) return;
  shownPressed_ = p;
  if (Graphic* g = face.get()) g->color = p ? pressedColor : normalColor;
}

void TouchControl::Hold(int pointerId) {
  // Down and enter can both report the same finger, so an id is stored once.
  if (std::find(pointers_.begin(), pointers_.end(), pointerId) == pointers_.end()) pointers_.push_back(pointerId);
  Refresh();
}

// With fingers 1 and 2 on the control, lifting 1 leaves 2 in the list and the control stays
// pressed.
void TouchControl::Release(int pointerId) {
  std::erase(pointers_, pointerId);
  Refresh();
}

void TouchControl::SetKeyHeld(bool held) {
  if (held == keyHeld_) return;
  keyHeld_ = held;
  Refresh();
}

void TouchControl::OnPointerDown(PointerEventData& e) { Hold(e.pointerId); }
void TouchControl::OnPointerUp(PointerEventData& e) { Release(e.pointerId); }
void TouchControl::OnPointerEnter(PointerEventData& e) {
  // A finger only hovers while it is down; the mouse (the editor) only counts with its button.
  if (e.pointerId != -1 || Input::GetMouseButton(0)) Hold(e.pointerId);
}
void TouchControl::OnPointerExit(PointerEventData& e) { Release(e.pointerId); }

void TouchControl::OnDisable() {
  pointers_.clear();
  keyHeld_ = false;
  Refresh();
}

// ---- SteeringWheelUI ----

namespace {
// A higher sensitivity means less turning for full lock: 120 degrees at sensitivity 2 gives 60.
// The floor of 0.1 avoids dividing by zero and caps the limit at ten times maxAngle.
float WheelLimit(float maxAngle) { return maxAngle / std::max(GameEnvironment::WheelSens, 0.1f); }
}  // namespace

float SteeringWheelUI::WheelInput() const {
  const float limit = WheelLimit(maxAngle);
  // At a limit of 60 degrees, a turn of 30 gives 0.5. A limit of zero gives no input instead of a
  // division by zero.
  return limit > 0 ? std::clamp(angle / limit, -1.0f, 1.0f) : 0.0f;
}

bool SteeringWheelUI::PointerAngle(Vector2 screen, float& degrees) const {
  const auto* rt = dynamic_cast<const RectTransform*>(transform());
  const Vector2 centre = rt ? rt->screenRect().center() : Vector2(transform()->position());
  const Vector2 d = screen - centre;
  // Right at the hub the direction jumps about with every pixel.
  if (glm::length(d) < 8.0f) return false;
  degrees = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
  return true;
}

void SteeringWheelUI::Turn(Vector2 screen) {
  float a = 0;
  if (!PointerAngle(screen, a)) return;
  if (hasLast_) {
    // Counter-clockwise is positive on the screen; the wheel counts clockwise as right.
    const float limit = WheelLimit(maxAngle);
    // DeltaAngle takes the short way round: from 170 to -170 degrees is +20, not -340, so crossing
    // the left side does not throw the wheel over.
    angle = std::clamp(angle - Mathf::DeltaAngle(lastPointerAngle_, a), -limit, limit);
  }
  lastPointerAngle_ = a;
  hasLast_ = true;
  Apply();
}

void SteeringWheelUI::Apply() {
  // Comes before the early return because a changed sensitivity alters the input even at the same
  // angle.
  if (MobileButtons* b = ButtonsOr(buttons)) b->steeringWheelInput = WheelInput();
  if (angle == shownAngle_) return;
  shownAngle_ = angle;
  if (RectTransform* r = rim.get()) r->SetLocalEulerAngles({0, 0, -angle});
}

void SteeringWheelUI::OnPointerDown(PointerEventData& e) {
  if (held()) return;
  pointer_ = e.pointerId;
  // A press on the hub has no direction, so hasLast_ stays false and the first drag outside it
  // just sets the reference without turning the wheel.
  hasLast_ = PointerAngle(e.position, lastPointerAngle_);
}

void SteeringWheelUI::OnPointerUp(PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  pointer_ = kNone;
  hasLast_ = false;
}

void SteeringWheelUI::OnBeginDrag(PointerEventData& e) {
  if (e.pointerId == pointer_) Turn(e.position);
}

void SteeringWheelUI::OnDrag(PointerEventData& e) {
  if (e.pointerId == pointer_) Turn(e.position);
}

void SteeringWheelUI::Update() {
  if (held() || angle == 0) return;
  // Unscaled time lets the wheel return while the game is paused; at 600 degrees per second, 120
  // degrees take 0.2 s.
  angle = Mathf::MoveTowards(angle, 0.0f, returnSpeed * Time::unscaledDeltaTime());
  Apply();
}

void SteeringWheelUI::OnDisable() {
  pointer_ = kNone;
  hasLast_ = false;
  angle = 0;
  Apply();
}
