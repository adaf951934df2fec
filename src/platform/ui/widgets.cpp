/*
 * Keeps the value and look of the widgets and turns input into changes of both. Pointer handlers,
 * public setters and, for the input field, per-frame key polling lead to a private Set or a move
 * routine, which limits the new value, refreshes the visuals and raises the event only when
 * something changed. The visuals are other objects held by reference (graphics, rects, labels),
 * and most of these may be absent. Interactivity is asked for at the moment of input, since it
 * also depends on canvas groups higher up. Scrolling measures in screen pixels and converts back
 * to the units of the content's parent before moving it.
 */
#include "platform/ui/widgets.h"

#include <cmath>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

namespace platform {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the widget's own object. A disabled group has no say, and
  // ignoreParentGroups ends the climb only after that group's own flag was checked.
  for (Transform* t = transform(); t; t = t->parent()) {
    CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
    if (g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject()->GetComponent<Graphic>();
}

// The first matching state wins: disabled, pressed, under the cursor, hovered, normal. A pressed
// widget that is also hovered therefore shows the pressed colour.
void Selectable::RefreshTint() {
  Graphic* g = target();
  if (!g) return;
  Color c = !IsInteractable() ? colors.disabledColor
            : pressed_        ? colors.pressedColor
            : cursorOn_       ? colors.selectedColor
            : hovered_        ? colors.highlightedColor
                              : colors.normalColor;
  g->tint = c * colors.colorMultiplier;
  // Alpha is capped at 1: the default disabled alpha of 0.5 with a multiplier of 3 gives 1, not
  // 1.5.
  g->tint.a = std::min(1.0f, c.a * colors.colorMultiplier);
}

void Selectable::Awake() {
  // Only fills an empty reference, so a graphic assigned beforehand on another object is kept.
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}
void Selectable::OnEnable() {
  if (UIModule* m = UIModule::Get()) m->Register(this);
  RefreshTint();
}
void Selectable::OnDisable() {
  // Cleared here so that a widget disabled in mid-press does not come back looking pressed or
  // hovered.
  pressed_ = hovered_ = false;
  RefreshTint();
  if (UIModule* m = UIModule::Find()) m->Unregister(this);
}
void Selectable::OnPointerDown(PointerEventData&) {
  pressed_ = true;
  RefreshTint();
}
void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  RefreshTint();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  RefreshTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  RefreshTint();
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) {
  // Press and hover are tracked even on a disabled widget, so the click has to check for itself.
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// ---- Slider ----

void Slider::Set(float v, bool notify) {
  // The ends may be given in reverse (min above max); they are sorted because std::clamp needs lo
  // <= hi.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  // An unchanged value raises no event but still redraws, because the range may have moved: 5 in
  // 0..10 sits at 0.5, and at 0.25 once the maximum becomes 20.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}
void Slider::set_value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
// Changing an end pulls the value into the new range and raises the event if it moved. Both ends
// take two steps: from 0..1 at value 0, a minimum of 5 gives the range 1..5 and raises 1, then a
// maximum of 10 raises 5.
void Slider::set_minValue(float v) {
  min_ = v;
  Set(value_, true);
}
void Slider::set_maxValue(float v) {
  max_ = v;
  Set(value_, true);
}
void Slider::set_wholeNumbers(bool v) {
  whole_ = v;
  Set(value_, true);
}
// A range of zero length has no meaningful fraction and reads as 0.
float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : Mathf::InverseLerp(min_, max_, value_); }
void Slider::set_normalizedValue(float v) { set_value(Mathf::LerpUnclamped(min_, max_, std::clamp(v, 0.0f, 1.0f))); }

// Moves only the anchors along the sliding axis; the other axis and the size offsets stay as laid
// out. At 0.3 from right to left the fill spans 0.7..1 and the handle sits at 0.7.
void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool rev = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  if (RectTransform* f = fillRect.get()) {
    Vector2 mn = f->anchorMin(), mx = f->anchorMax();
    mn[axis] = rev ? 1 - n : 0;
    mx[axis] = rev ? 1 : n;
    f->SetAnchors(mn, mx);
  }
  if (RectTransform* h = handleRect.get()) {
    Vector2 mn = h->anchorMin(), mx = h->anchorMax();
    mn[axis] = mx[axis] = rev ? 1 - n : n;
    h->SetAnchors(mn, mx);
  }
}

void Slider::Start() { UpdateVisuals(); }

void Slider::SetFromPointer(Vector2 screen) {
  // The track is the fill rect's parent when there is one, else the slider itself.
  RectTransform* track = nullptr;
  // UpdateVisuals places the fill by fractions of its parent, so measuring the pointer against
  // that same parent makes the fill end under the pointer.
  if (RectTransform* f = fillRect.get()) track = dynamic_cast<RectTransform*>(f->parent());
  if (!track) track = dynamic_cast<RectTransform*>(transform());
  if (!track) return;
  Rect r = track->rect();
  Vector2 l = track->ScreenToLocal(screen);
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  float len = axis == 0 ? r.width : r.height;
  if (len <= 0) return;
  // Local coordinates count from the pivot, so the rectangle's start is subtracted. With width 200
  // and a centred pivot r.x is -100; a pointer at 50 gives 150 / 200 = 0.75, or 0.25 from right to
  // left.
  float t = ((axis == 0 ? l.x - r.x : l.y - r.y)) / len;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  set_normalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The base handler runs first to record the press; the value then jumps to the pointer without
  // waiting for a drag.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}
void Slider::OnBeginDrag(PointerEventData&) {}
void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

// ---- Toggle ----

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.get()) g->set_enabled(isOn_);
}

void Toggle::Set(bool v, bool notify) {
  if (v == isOn_) {
    UpdateGraphic();
    return;
  }
  if (!v) {
    // The last toggle of a group that cannot be empty stays on.
    ToggleGroup* g = group.get();
    // The refusal is silent: isOn_ stays true and no event is raised, so clicking the only toggle
    // that is on changes nothing.
    if (g && !g->allowSwitchOff && g->isActiveAndEnabled()) {
      bool other = false;
      for (Toggle* t : g->toggles()) other |= t != this && t->isOn();
      if (!other) return;
    }
  }
  // The state is stored before the group is told. The other toggles raise their false events
  // first, and their listeners already see this one on; its own event comes last.
  isOn_ = v;
  UpdateGraphic();
  if (v) {
    if (ToggleGroup* g = group.get()) g->NotifyToggleOn(this);
  }
  if (notify) onValueChanged.Invoke(isOn_);
}
void Toggle::set_isOn(bool v) { Set(v, true); }
// Bypasses the group: the last-one-on rule is not applied and the other toggles are not switched
// off, so code filling in a group chooses the one that is on itself.
void Toggle::SetIsOnWithoutNotify(bool v) {
  if (v == isOn_) return;
  isOn_ = v;
  UpdateGraphic();
}
void Toggle::SetGroup(ToggleGroup* g) {
  group = g;
  // Joining while on switches the others off. Toggles start on, so when three fresh ones under one
  // root join in turn, the third is the one left on.
  if (g && isOn_) g->NotifyToggleOn(this);
}
void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateGraphic();
}
void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  set_isOn(!isOn_);
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
  for (Toggle* t : toggles())
    if (t != on && t->isOn()) {
      // The silent setter skips the last-one-on check in Set; the event is then raised by hand so
      // that listeners still hear of the change.
      t->SetIsOnWithoutNotify(false);
      t->onValueChanged.Invoke(false);
    }
}
// Membership is stored only in each toggle's group reference, so every call searches the whole
// tree under the root. A toggle under a different root is not found.
std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  // Members are the toggles that point at this group, among this object's parent's tree.
  Transform* root = transform()->root();
  for (Toggle* t : root->gameObject()->GetComponentsInChildren<Toggle>(true))
    if (t->group.get() == this) out.push_back(t);
  return out;
}
bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return true;
  return false;
}

// ---- Dropdown ----

void Dropdown::Set(int v, bool notify) {
  int count = static_cast<int>(options.size());
  // With no options the upper bound would be -1, which std::clamp does not allow, so the value
  // becomes 0. Options therefore have to be added before a value is chosen.
  v = count == 0 ? 0 : std::clamp(v, 0, count - 1);
  if (v == value_) {
    RefreshShownValue();
    return;
  }
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}
void Dropdown::set_value(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}
void Dropdown::AddOptions(const std::vector<OptionData>& items) {
  options.insert(options.end(), items.begin(), items.end());
  RefreshShownValue();
}
// Resets the value to 0 without raising onValueChanged.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}
void Dropdown::RefreshShownValue() {
  // The options list is public and can shrink without a call here, so the index is checked again;
  // out of range shows an empty caption and hides the image.
  bool has = value_ >= 0 && value_ < static_cast<int>(options.size());
  if (Text* t = captionText.get()) t->text = has ? options[value_].text : "";
  if (Image* i = captionImage.get()) {
    i->sprite = has ? options[value_].image : Ref<Sprite>();
    i->set_enabled(static_cast<bool>(i->sprite));
  }
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
  // The list and the blocker hang under the root canvas, not under this object, so they must be
  // removed explicitly.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (expanded())
    Hide();
  else
    Show();
}

void Dropdown::Show() {
  if (expanded() || !isActiveAndEnabled()) return;
  Canvas* own = gameObject()->GetComponentInParent<Canvas>();
  Canvas* root = own ? own->rootCanvas() : nullptr;
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!root || !root->rectTransform() || !rt) return;
  // Screen rectangles are in pixels and the list is placed in canvas units, hence the divisions by
  // sf: 300 pixels at a factor of 1.5 are 200 units.
  float sf = root->scaleFactor();
  Rect me = rt->screenRect();
  RectTransform* rootRt = root->rectTransform();

  // A transparent blocker over the whole screen: a press outside the list closes it.
  GameObject* blocker = GameObject::Create("Blocker", std::make_unique<RectTransform>());
  blocker->transform()->SetParent(rootRt, false);
  static_cast<RectTransform*>(blocker->transform())->Stretch();
  blocker->AddComponent<Image>()->color = Color::clear();
  // The listeners hold a reference and test it, rather than capturing this, because the dropdown
  // may be gone when they run.
  Ref<Dropdown> self(this);
  blocker->AddComponent<Button>()->onClick.AddListener([self] {
    if (Dropdown* d = self.get()) d->Hide();
  });
  blocker_ = blocker;

  GameObject* list = GameObject::Create("Dropdown List", std::make_unique<RectTransform>());
  auto* lrt = static_cast<RectTransform*>(list->transform());
  lrt->SetParent(rootRt, false);
  // An empty list still gets the height of one row. Four options at the default 36 give 144.
  float h = itemHeight * std::max<std::size_t>(1, options.size());
  Rect rootRect = rootRt->rect();
  // The pivot is the list's top-left corner, put at the dropdown's lower-left, so it hangs down.
  // With that corner at y = 100 and a height of 144 it would end at -44, so the list flips up if
  // there is room above; if neither side fits, it stays below.
  lrt->Place({0, 0}, {me.width / sf, h}, {me.x / sf, me.y / sf}, Vector2(0, 1));
  // Open upwards when there is no room below.
  if (me.y / sf - h < 0 && me.yMax() / sf + h <= rootRect.height) lrt->Place({0, 0}, {me.width / sf, h}, {me.x / sf, me.yMax() / sf}, Vector2(0, 0));
  list->AddComponent<Image>()->color = Color(0.12f, 0.12f, 0.14f, 0.96f);
  for (std::size_t i = 0; i < options.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i].text, std::make_unique<RectTransform>());
    auto* irt = static_cast<RectTransform*>(item->transform());
    irt->SetParent(lrt, false);
    // Rows span the list's width and count down from its top edge: at the default height row 2
    // sits at -72.
    irt->SetAnchors({0, 1}, {1, 1});
    irt->SetPivot({0.5f, 1});
    irt->SetSizeDelta({0, itemHeight});
    irt->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
    auto* bg = item->AddComponent<Image>();
    bg->color = static_cast<int>(i) == value_ ? Color(0.3f, 0.45f, 0.8f, 1) : Color(0.18f, 0.18f, 0.2f, 1);
    auto* b = item->AddComponent<Button>();
    int index = static_cast<int>(i);
    b->onClick.AddListener([self, index] {
      if (Dropdown* d = self.get()) {
        // Closed first, so listeners of the value change find the dropdown already collapsed.
        // Picking the current option closes the list without an event.
        d->Hide();
        d->set_value(index);
      }
    });
    GameObject* label = GameObject::Create("Item Label", std::make_unique<RectTransform>());
    auto* lbl = static_cast<RectTransform*>(label->transform());
    lbl->SetParent(irt, false);
    lbl->Stretch();
    lbl->SetOffsetMin({10, 0});
    auto* t = label->AddComponent<Text>();
    t->text = options[i].text;
    t->fontSize = itemFontSize;
    t->color = Color::white();
    t->alignment = TextAnchor::MiddleLeft;
    // The label covers the row, so it must not catch the press meant for the row's button.
    t->raycastTarget = false;
  }
  list_ = list;
}

void Dropdown::Hide() {
  if (GameObject* l = list_.get()) Destroy(l);
  if (GameObject* b = blocker_.get()) Destroy(b);
  // Dropping the references makes expanded() false at once, so Show can build a new list straight
  // away.
  list_ = nullptr;
  blocker_ = nullptr;
}

// ---- InputField ----

void InputField::Set(std::string t, bool notify) {
  if (characterLimit > 0) {
    // The limit is applied to decoded characters, so the cut never splits a multi-byte UTF-8
    // sequence.
    auto cps = DecodeUtf8(t);
    if (static_cast<int>(cps.size()) > characterLimit) {
      std::string cut;
      for (int i = 0; i < characterLimit; ++i) cut += EncodeUtf8(cps[i]);
      t = cut;
    }
  }
  if (t == text_) {
    UpdateLabel();
    return;
  }
  text_ = std::move(t);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}
// Text set from code is cut to characterLimit but not filtered by contentType; Validate is applied
// to typed input only.
void InputField::set_text(const std::string& t) { Set(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Set(t, false); }

std::string InputField::displayText() const {
  if (!isPassword()) return text_;
  return std::string(DecodeUtf8(text_).size(), asteriskChar);
}

void InputField::UpdateLabel() {
  // The cursor bar shows for 30 frames and hides for the next 30, so this has to run each frame
  // even when the text is unchanged.
  if (Text* t = textComponent.get()) t->text = displayText() + (focused_ && (Time::frameCount() / 30) % 2 == 0 ? "|" : "");
  if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty() && !focused_);
}

std::string InputField::Validate(const std::string& current, const std::string& typed) const {
  std::string out;
  // Grows with each accepted character, so the rules also hold within one batch: for a decimal
  // field holding "1", typing ".5.2" yields ".52", as the second point is refused.
  std::string now = current;
  for (std::uint32_t cp : DecodeUtf8(typed)) {
    // Control characters are dropped; Backspace, Return and Escape are handled as keys in Update.
    if (cp < 32 || cp == 127) continue;
    bool ok = true;
    switch (contentType) {
      case ContentType::IntegerNumber:
        ok = (cp >= '0' && cp <= '9') || (cp == '-' && now.empty());
        break;
      case ContentType::DecimalNumber:
        ok = (cp >= '0' && cp <= '9') || (cp == '-' && now.empty()) ||
             ((cp == '.' || cp == ',') && now.find('.') == std::string::npos && now.find(',') == std::string::npos);
        break;
      case ContentType::Pin:
        ok = cp >= '0' && cp <= '9';
        break;
      case ContentType::Alphanumeric:
        ok = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
        break;
      case ContentType::EmailAddress:
        ok = cp != ' ';
        break;
      default:
        break;
    }
    if (!ok) continue;
    std::string e = EncodeUtf8(cp);
    out += e;
    now += e;
  }
  return out;
}

void InputField::ActivateInputField() {
  if (readOnly || !IsInteractable()) return;
  focused_ = true;
  focusFrame_ = Time::frameCount();
  if (UIModule* m = UIModule::Get()) m->SetSelected(gameObject());
  UpdateLabel();
}

bool InputField::hasKeysThisFrame() const { return focused_ || endFrame_ == Time::frameCount(); }

void InputField::DeactivateInputField() {
  // Return, Escape, losing the selection and being disabled all lead here; the guard makes
  // onEndEdit fire once per edit. The state is cleared before the event, so a listener sees the
  // field already unfocused.
  if (!focused_) return;
  focused_ = false;
  endFrame_ = Time::frameCount();
  UpdateLabel();
  onEndEdit.Invoke(text_);
}

void InputField::Start() { UpdateLabel(); }

void InputField::Update() {
  if (!focused_) {
    UpdateLabel();
    return;
  }
  if (Time::frameCount() == focusFrame_) return;  // keys of the focusing frame are not typing
  // Backspace and typing edit one copy, so a frame with both raises a single change event, and
  // Validate judges the text as it is after the deletion.
  std::string t = text_;
  if (Input::GetKeyDown(KeyCode::Backspace) && !t.empty()) {
    auto cps = DecodeUtf8(t);
    cps.pop_back();
    t.clear();
    for (std::uint32_t cp : cps) t += EncodeUtf8(cp);
  }
  const std::string& typed = Input::inputString();
  if (!typed.empty()) t += Validate(t, typed);
  if (t != text_) Set(t, true);
  else UpdateLabel();
  // Checked after the text is stored, so onEndEdit receives characters typed in the same frame.
  // Escape keeps the edited text as well.
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

void InputField::OnDisable() {
  if (focused_) DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

// ---- ScrollRect ----

Vector2 ScrollRect::ClampOffset(Vector2 anchored) const {
  if (movementType == MovementType::Unrestricted) return anchored;
  RectTransform* c = content.get();
  auto* vp = viewport ? viewport.get() : dynamic_cast<RectTransform*>(transform());
  if (!c || !vp) return anchored;
  // Work in screen space, then convert the correction back to the content's parent units.
  Vector2 cur = c->anchoredPosition();
  Rect cr = c->screenRect();
  Rect vr = vp->screenRect();
  // Screen pixels per unit of the content's parent: the content's own scale is divided out because
  // it does not affect its anchored position. A total scale of 3 with a local scale of 2 gives
  // 1.5, so 10 units move it 15 pixels.
  float s = std::abs(c->lossyScale().x) / std::max(1e-6f, std::abs(c->localScale().x));
  if (s <= 0) return anchored;
  Vector2 shift = (anchored - cur) * s;
  Rect moved(cr.x + shift.x, cr.y + shift.y, cr.width, cr.height);
  Vector2 fix{0, 0};
  for (int a = 0; a < 2; ++a) {
    float cmin = a == 0 ? moved.xMin() : moved.yMin(), cmax = a == 0 ? moved.xMax() : moved.yMax();
    float vmin = a == 0 ? vr.xMin() : vr.yMin(), vmax = a == 0 ? vr.xMax() : vr.yMax();
    float csize = cmax - cmin, vsize = vmax - vmin;
    // Larger content may leave no gap at either end. In a view of 0..100, content moved to 20..320
    // is corrected by -20, and content at -250..50 by +50.
    if (csize <= vsize) {
      // Content smaller than the view: keep it against the top / left edge.
      fix[a] = a == 0 ? vmin - cmin : vmax - cmax;
    } else if (cmin > vmin) {
      fix[a] = vmin - cmin;
    } else if (cmax < vmax) {
      fix[a] = vmax - cmax;
    }
  }
  return anchored + fix / s;
}

void ScrollRect::MoveContent(Vector2 delta) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  Vector2 before = c->anchoredPosition();
  Vector2 after = ClampOffset(before + delta);
  // At the edge the clamp cancels the move, so pushing further raises no event.
  if (after != before) {
    c->SetAnchoredPosition(after);
    onValueChanged.Invoke(normalizedPosition());
  }
}

Vector2 ScrollRect::normalizedPosition() const {
  RectTransform* c = content.get();
  auto* vp = viewport ? viewport.get() : dynamic_cast<RectTransform*>(transform());
  if (!c || !vp) return {0, 0};
  Rect cr = c->screenRect(), vr = vp->screenRect();
  Vector2 out{0, 0};
  // The scrollable excess of content over view. Content 300 wide in a view of 100, with its left
  // edge 50 pixels left of the view's, gives 50 / 200 = 0.25; an axis without excess reads 0.
  float rx = cr.width - vr.width, ry = cr.height - vr.height;
  out.x = rx > 0 ? std::clamp((vr.xMin() - cr.xMin()) / rx, 0.0f, 1.0f) : 0;
  out.y = ry > 0 ? std::clamp((vr.yMin() - cr.yMin()) / ry, 0.0f, 1.0f) : 0;
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  RectTransform* c = content.get();
  auto* vp = viewport ? viewport.get() : dynamic_cast<RectTransform*>(transform());
  if (!c || !vp) return;
  Rect cr = c->screenRect(), vr = vp->screenRect();
  float s = std::abs(c->lossyScale().x) / std::max(1e-6f, std::abs(c->localScale().x));
  // The inverse of normalizedPosition: 0.25 with an excess of 200 puts the content's left edge 50
  // pixels left of the view's. Going through MoveContent keeps the clamping, the locked axes and
  // the event.
  Vector2 want(vr.xMin() - p.x * (cr.width - vr.width), vr.yMin() - p.y * (cr.height - vr.height));
  Vector2 d((want.x - cr.xMin()) / s, (want.y - cr.yMin()) / s);
  MoveContent(d);
}

Rect ScrollRect::viewRect() const {
  auto* vp = viewport ? viewport.get() : dynamic_cast<RectTransform*>(transform());
  return vp ? vp->screenRect() : Rect();
}

void ScrollRect::Reveal(const RectTransform& child) {
  RectTransform* c = content.get();
  if (!c) return;
  const Rect view = viewRect(), r = child.screenRect();
  Vector2 shift{0, 0};  // screen pixels
  for (int a = 0; a < 2; ++a) {
    // A child already in view needs no shift. Otherwise the nearer edge is aligned: in a view of
    // 0..100, a child at 120..150 is shifted by -50.
    if (r.max()[a] - r.min()[a] > view.max()[a] - view.min()[a])
      shift[a] = a == 0 ? view.min()[a] - r.min()[a] : view.max()[a] - r.max()[a];  // too big: its start shows
    else if (r.min()[a] < view.min()[a])
      shift[a] = view.min()[a] - r.min()[a];
    else if (r.max()[a] > view.max()[a])
      shift[a] = view.max()[a] - r.max()[a];
  }
  float s = std::abs(c->lossyScale().x) / std::max(1e-6f, std::abs(c->localScale().x));
  if (s > 0 && (shift.x != 0 || shift.y != 0)) MoveContent(shift / s);
}

void ScrollRect::OnBeginDrag(PointerEventData&) { dragging_ = true; }
void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c) return;
  float s = std::abs(c->lossyScale().x) / std::max(1e-6f, std::abs(c->localScale().x));
  if (s <= 0) return;
  // The pointer's movement is in pixels; dividing by the scale keeps the content under the
  // pointer.
  MoveContent(e.delta / s);
}
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }
// No scale division here, since the sensitivity is already in canvas units: one step at the
// default 20 changes y by -20.
void ScrollRect::OnScroll(PointerEventData& e) {
  // Wheel up scrolls the content down (shows what is above).
  MoveContent({0, -e.scrollDelta * scrollSensitivity});
}
// Catches changes that did not come through MoveContent, such as a resized content or view. The
// correction is written directly, without onValueChanged, and waits while a drag is going on.
void ScrollRect::LateUpdate() {
  if (RectTransform* c = content.get()) {
    Vector2 a = c->anchoredPosition();
    Vector2 fixed = ClampOffset(a);
    if (!dragging_ && fixed != a) c->SetAnchoredPosition(fixed);
  }
}

}  // namespace platform
