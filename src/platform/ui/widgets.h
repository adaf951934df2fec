#pragma once
// Interactive widgets. Every value-changing setter raises its event once per real change;
// the *WithoutNotify variants change silently (what a screen does while filling itself in).
#include <string>
#include <vector>

#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace platform {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
};

// Base of pressable widgets: interactable flag, hover and press state, colour tint.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
 public:
  SA_COMPONENT(Selectable)
  bool interactable = true;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // none: the graphic on the same object

  void set_interactable(bool v) { interactable = v; }
  // Interactable and not inside a non-interactable canvas group.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  bool isHighlighted() const { return hovered_; }
  // Under the shown keyboard and pad cursor (tinted with `selectedColor`).
  bool isSelected() const { return cursorOn_; }
  Graphic* target() const;
  void RefreshTint();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  bool pressed_ = false;
  bool hovered_ = false;

 private:
  friend class UINavigation;
  bool cursorOn_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  SA_COMPONENT(Button)
  EventList<> onClick;
  // A way back: Escape or the pad's B presses the topmost one shown.
  bool isBackButton = false;
  void OnPointerClick(PointerEventData& e) override;
};

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
 public:
  SA_COMPONENT(Slider)
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  EventList<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  float value() const { return value_; }
  void set_minValue(float v);
  void set_maxValue(float v);
  void set_wholeNumbers(bool v);
  void set_value(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void set_normalizedValue(float v);

  void Start() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void UpdateVisuals();

 private:
  void Set(float v, bool notify);
  void SetFromPointer(Vector2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  SA_COMPONENT(Toggle)
  Ref<Graphic> graphic;  // the check mark, shown while on
  Ref<ToggleGroup> group;
  EventList<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void set_isOn(bool v);
  void SetIsOnWithoutNotify(bool v);
  void SetGroup(ToggleGroup* g);

  void OnEnable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Set(bool v, bool notify);
  void UpdateGraphic();
  bool isOn_ = true;
};

class ToggleGroup : public Component {
 public:
  SA_COMPONENT(ToggleGroup)
  bool allowSwitchOff = false;
  // Turns the other toggles of the group off when `on` turns on.
  void NotifyToggleOn(Toggle* on);
  std::vector<Toggle*> toggles() const;
  bool AnyTogglesOn() const;
};

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  SA_COMPONENT(Dropdown)
  struct OptionData {
    std::string text;
    Ref<Sprite> image;
  };
  Ref<Text> captionText;
  Ref<Image> captionImage;
  std::vector<OptionData> options;
  EventList<int> onValueChanged;
  float itemHeight = 36.0f;  // canvas units of a list row
  int itemFontSize = 20;

  int value() const { return value_; }
  void set_value(int v);
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& items);
  void ClearOptions();
  void RefreshShownValue();
  // The option list (built on demand under the root canvas, above everything else).
  void Show();
  void Hide();
  bool expanded() const { return static_cast<bool>(list_); }
  GameObject* listObject() const { return list_.get(); }

  void Start() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
 public:
  SA_COMPONENT(InputField)
  enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
  enum class InputType { Standard, AutoCorrect, Password };
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  InputType inputType = InputType::Standard;
  int characterLimit = 0;  // 0: none (counted in characters, not bytes)
  char asteriskChar = '*';
  bool readOnly = false;
  EventList<const std::string&> onValueChanged;
  EventList<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void set_text(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  // Focused, or its edit ended this frame: the keys of the frame were its own (the Enter or
  // Escape that ended the edit is not also a press or a back key).
  bool hasKeysThisFrame() const;
  bool isPassword() const { return contentType == ContentType::Password || contentType == ContentType::Pin || inputType == InputType::Password; }
  void ActivateInputField();
  void DeactivateInputField();
  // Text as shown (asterisks in password mode).
  std::string displayText() const;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDeselect() override;

 private:
  void Set(std::string t, bool notify);
  std::string Validate(const std::string& current, const std::string& typed) const;
  void UpdateLabel();
  std::string text_;
  bool focused_ = false;
  long long focusFrame_ = -1;
  long long endFrame_ = -1;
};

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler {
 public:
  SA_COMPONENT(ScrollRect)
  enum class MovementType { Unrestricted, Elastic, Clamped };  // Elastic behaves as Clamped
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  float scrollSensitivity = 20.0f;  // canvas units per wheel step
  EventList<Vector2> onValueChanged;

  // 0..1 per axis (0 = left/bottom).
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  // Scrolls the least that shows `child` (a rect under the content) inside the view.
  void Reveal(const RectTransform& child);
  // The view's rectangle on the screen.
  Rect viewRect() const;
  void StopMovement() {}
  bool dragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;

 private:
  void MoveContent(Vector2 canvasDelta);
  Vector2 ClampOffset(Vector2 anchored) const;
  bool dragging_ = false;
};

}  // namespace platform
