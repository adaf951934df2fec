#pragma once
// The widgets of the on-screen controls: a pedal or arrow held by a finger, and the steering
// wheel turned by one. Both write the vehicle package's mobile buttons; neither does anything
// in a frame in which no finger moves (no per-frame layout, no raycast).
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/render/color.h"
#include "platform/ui/event_system.h"

namespace platform {
class Graphic;
class MobileButtons;
class RectTransform;
struct ControlButton;
}  // namespace platform

// Held while any finger is down on it; a finger that slides on from elsewhere presses it too
// and one that slides off lets go, so a thumb can rock between the arrows.
class TouchControl : public platform::Component,
                     public platform::IPointerDownHandler,
                     public platform::IPointerUpHandler,
                     public platform::IPointerEnterHandler,
                     public platform::IPointerExitHandler {
 public:
  SA_COMPONENT(TouchControl)
  enum class Role { Gas, Brake, Left, Right, HandBrake };
  Role role = Role::Gas;
  platform::Ref<platform::MobileButtons> buttons;  // none: the current mobile buttons
  platform::Ref<platform::Graphic> face;           // tinted while held (none: no tint)
  platform::Color normalColor = platform::Color::white();
  platform::Color pressedColor = platform::Color::white();

  bool pressed() const { return keyHeld_ || !pointers_.empty(); }
  // A desktop key holding the control (the development editor's keys).
  void SetKeyHeld(bool held);

  void OnPointerDown(platform::PointerEventData& e) override;
  void OnPointerUp(platform::PointerEventData& e) override;
  void OnPointerEnter(platform::PointerEventData& e) override;
  void OnPointerExit(platform::PointerEventData& e) override;
  void OnDisable() override;

 private:
  platform::ControlButton* Target() const;
  void Hold(int pointerId);
  void Release(int pointerId);
  void Refresh();
  std::vector<int> pointers_;
  bool keyHeld_ = false;
  bool shownPressed_ = false;
};

// The on-screen steering wheel: a finger turns it about its centre (up to `maxAngle` either
// way); let go, it springs back. Its turn, times the wheel sensitivity of the settings, is the
// mobile buttons' wheel input.
class SteeringWheelUI : public platform::Component,
                        public platform::IPointerDownHandler,
                        public platform::IPointerUpHandler,
                        public platform::IBeginDragHandler,
                        public platform::IDragHandler {
 public:
  SA_COMPONENT(SteeringWheelUI)
  platform::Ref<platform::MobileButtons> buttons;  // none: the current mobile buttons
  platform::Ref<platform::RectTransform> rim;      // the part drawn turned
  float maxAngle = 120.0f;                         // degrees either way
  float returnSpeed = 600.0f;                      // degrees per second back to straight when let go
  float angle = 0.0f;                              // degrees, positive clockwise (to the right)

  bool held() const { return pointer_ != kNone; }
  // The input it gives for its turn: -1 full left .. 1 full right.
  float WheelInput() const;

  void OnPointerDown(platform::PointerEventData& e) override;
  void OnPointerUp(platform::PointerEventData& e) override;
  void OnBeginDrag(platform::PointerEventData& e) override;
  void OnDrag(platform::PointerEventData& e) override;
  void Update() override;
  void OnDisable() override;

 private:
  static constexpr int kNone = -1000000;
  // The pointer's direction from the wheel's centre in degrees, or nothing right at the centre.
  bool PointerAngle(platform::Vector2 screen, float& degrees) const;
  void Turn(platform::Vector2 screen);
  void Apply();
  int pointer_ = kNone;
  float lastPointerAngle_ = 0;
  bool hasLast_ = false;
  float shownAngle_ = 0;
};
