#include "platform/ui/navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"

namespace platform {

namespace {

RectTransform* RectOf(const Selectable* s) { return s ? dynamic_cast<RectTransform*>(s->transform()) : nullptr; }

// The widget a graphic belongs to: the first active selectable from it upwards.
Selectable* OwnerOf(Graphic* g) {
  for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
    for (Selectable* s : t->gameObject()->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

bool OnNavigableCanvas(const Selectable& s) {
  for (Transform* t = s.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled() && !c->navigable) return false;
  return true;
}

bool Under(const Component& c, const GameObject* root) {
  for (Transform* t = c.transform(); t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

Vector2 Unit(NavDirection d) {
  switch (d) {
    case NavDirection::Left:
      return {-1, 0};
    case NavDirection::Right:
      return {1, 0};
    case NavDirection::Up:
      return {0, 1};
    case NavDirection::Down:
      return {0, -1};
    default:
      return {0, 0};
  }
}

// The key and the D-pad button of a direction.
struct DirectionInputs {
  KeyCode key = KeyCode::None;
  GamepadButton button = GamepadButton::Count;
};
DirectionInputs InputsOf(NavDirection d) {
  switch (d) {
    case NavDirection::Left:
      return {KeyCode::LeftArrow, GamepadButton::DPadLeft};
    case NavDirection::Right:
      return {KeyCode::RightArrow, GamepadButton::DPadRight};
    case NavDirection::Up:
      return {KeyCode::UpArrow, GamepadButton::DPadUp};
    case NavDirection::Down:
      return {KeyCode::DownArrow, GamepadButton::DPadDown};
    default:
      return {};
  }
}

bool DirectionHeld(NavDirection d, bool pad) {
  const DirectionInputs in = InputsOf(d);
  if (in.key == KeyCode::None) return false;
  return Input::GetKey(in.key) || (pad && Input::GetGamepadButton(in.button));
}

bool DirectionWentDown(NavDirection d, bool pad) {
  const DirectionInputs in = InputsOf(d);
  if (in.key == KeyCode::None) return false;
  return Input::GetKeyDown(in.key) || (pad && Input::GetGamepadButtonDown(in.button));
}

// How much a sideways gap counts against a widget, against its distance along the way: enough
// that a row's next widget beats a nearer one in the next row.
constexpr float kSidewaysPenalty = 4.0f;

constexpr NavDirection kDirections[] = {NavDirection::Up, NavDirection::Down, NavDirection::Left, NavDirection::Right};

// An input field that has the keys this frame: typing, or the Enter or Escape that ended it.
bool FieldHasTheKeys(const UIModule& ui) {
  GameObject* go = ui.selected();
  InputField* f = go ? go->GetComponent<InputField>() : nullptr;
  return f && f->hasKeysThisFrame();
}

// The product of the group alphas above a widget, as the draw walk works it out.
float GroupAlpha(const Selectable& s) {
  float alpha = 1;
  for (Transform* t = s.transform(); t; t = t->parent()) {
    CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    alpha *= g->alpha;
    if (g->ignoreParentGroups) break;
  }
  return alpha;
}

// The masks above a widget, intersected; false when none clips it.
bool ClipOf(const Selectable& s, Rect& clip) {
  bool clipped = false;
  for (Transform* t = s.transform()->parent(); t; t = t->parent()) {
    Mask* m = t->gameObject()->GetComponent<Mask>();
    auto* rt = dynamic_cast<RectTransform*>(t);
    if (!m || !m->enabled() || !rt) continue;
    const Rect r = rt->screenRect();
    if (!clipped) {
      clip = r;
    } else {
      const float x0 = std::max(clip.xMin(), r.xMin()), y0 = std::max(clip.yMin(), r.yMin());
      clip = Rect::MinMax(x0, y0, std::max(x0, std::min(clip.xMax(), r.xMax())),
                          std::max(y0, std::min(clip.yMax(), r.yMax())));
    }
    clipped = true;
  }
  return clipped;
}

void Ring(UIDrawList& out, Rect r, float inset, float width, Color c, bool clip, const Rect& clipRect) {
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const float x0 = r.xMin() - inset - width, y0 = r.yMin() - inset - width;
  const float x1 = r.xMax() + inset + width, y1 = r.yMax() + inset + width;
  const Rect bands[4] = {Rect::MinMax(x0, y0, x1, y0 + width), Rect::MinMax(x0, y1 - width, x1, y1),
                         Rect::MinMax(x0, y0 + width, x0 + width, y1 - width),
                         Rect::MinMax(x1 - width, y0 + width, x1, y1 - width)};
  for (const Rect& b : bands) {
    const Vector2 p[4] = {{b.xMin(), b.yMin()}, {b.xMin(), b.yMax()}, {b.xMax(), b.yMax()}, {b.xMax(), b.yMin()}};
    out.AddQuad(nullptr, p, uv, c, clip, clipRect);
  }
}

Selectable* ItemOf(const Dropdown& d, int index) {
  GameObject* list = d.listObject();
  if (!list) return nullptr;
  const auto& items = list->transform()->children();
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<std::size_t>(index)]->gameObject()->GetComponent<Selectable>();
}

}  // namespace

Selectable* UINavigation::selected() const { return shown_ ? cursor_.get() : nullptr; }

void UINavigation::SetCursor(Selectable* s) {
  if (Selectable* old = cursor_.get(); old && old != s) {
    old->cursorOn_ = false;
    old->RefreshTint();
    // Remembered latest first, once each.
    int at = kHistory - 1;
    for (int i = 0; i < kHistory; ++i)
      if (history_[i].get() == old || !history_[i]) {
        at = i;
        break;
      }
    for (int i = at; i > 0; --i) history_[i] = history_[i - 1];
    history_[0] = old;
  }
  cursor_ = s;
  shown_ = s != nullptr;
  if (!s) return;
  s->cursorOn_ = true;
  s->RefreshTint();
  RectTransform* rt = RectOf(s);
  if (ScrollRect* list = rt ? s->GetComponentInParent<ScrollRect>() : nullptr) list->Reveal(*rt);
  if (rt) {
    place_ = rt->screenRect().center();
    hasPlace_ = true;
  }
  // The engine's selection follows the cursor (an input field left this way ends its edit).
  if (UIModule* ui = UIModule::Find()) ui->SetSelected(s->gameObject());
}

void UINavigation::Select(Selectable* s) {
  SetCursor(s);
  if (!s) Hide();
}

void UINavigation::Hide() {
  shown_ = false;
  if (Selectable* s = cursor_.get()) {
    s->cursorOn_ = false;
    s->RefreshTint();
  }
}

void UINavigation::Reset() {
  Hide();
  *this = UINavigation{};
}

void UINavigation::AppendHighlight(UIDrawList& out) const {
  Selectable* s = selected();
  RectTransform* rt = RectOf(s);
  if (!rt || !s->isActiveAndEnabled()) return;
  const float alpha = GroupAlpha(*s);
  if (alpha <= 0.0f) return;
  Rect clip;
  const bool clipped = ClipOf(*s, clip);
  const Rect r = rt->screenRect();
  // A dark rim outside a bright one: one of the two stands out on any colour.
  Ring(out, r, 5, 2, Color(0.02f, 0.02f, 0.03f, 0.85f * alpha), clipped, clip);
  Ring(out, r, 2, 3, Color(1.0f, 0.97f, 0.8f, alpha), clipped, clip);
}

Dropdown* UINavigation::OpenDropdown(const UIModule& ui) const {
  for (const Ref<Selectable>& r : ui.selectables_)
    if (auto* d = dynamic_cast<Dropdown*>(r.get()); d && d->expanded()) return d;
  return nullptr;
}

std::vector<Selectable*> UINavigation::Candidates(const UIModule& ui, bool cursorOnly) const {
  std::vector<Selectable*> out;
  const Dropdown* open = OpenDropdown(ui);
  const GameObject* scope = open ? open->listObject() : nullptr;
  const std::vector<UIModule::DrawEntry> all = ui.CollectGraphics();
  std::vector<const Selectable*> seen;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Selectable* s = OwnerOf(it->graphic);
    if (!s || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
    seen.push_back(s);
    if (!s->IsInteractable() || (cursorOnly && !OnNavigableCanvas(*s)) || (scope && !Under(*s, scope))) continue;
    RectTransform* rt = RectOf(s);
    if (!rt) continue;
    const Vector2 centre = rt->screenRect().center();
    if (ScrollRect* list = s->GetComponentInParent<ScrollRect>(); list && !list->viewRect().Contains(centre)) {
      // Scrolled out of view: reachable when its list is (the cursor scrolls it into view).
      const UIModule::DrawEntry* hit = UIModule::HitAt(all, list->viewRect().center());
      if (hit && hit->alpha > 0.0f && Under(*hit->graphic, list->gameObject())) out.push_back(s);
      continue;
    }
    // What a pointer at its centre meets must be this widget, drawn.
    const UIModule::DrawEntry* hit = UIModule::HitAt(all, centre);
    if (!hit || hit->alpha <= 0.0f || OwnerOf(hit->graphic) != s) continue;
    out.push_back(s);
  }
  return out;
}

Selectable* UINavigation::FindInDirection(const std::vector<Selectable*>& candidates, const Selectable* from,
                                          NavDirection dir) {
  RectTransform* frt = RectOf(from);
  const Vector2 d = Unit(dir);
  if (!frt || (d.x == 0 && d.y == 0)) return nullptr;
  const Rect fr = frt->screenRect();
  const Vector2 fc = fr.center();
  const int side = d.x != 0 ? 1 : 0;  // the sideways axis
  Selectable* best = nullptr;
  float bestScore = 0, bestOffset = 0;
  for (Selectable* c : candidates) {
    RectTransform* crt = RectOf(c);
    if (c == from || !crt) continue;
    const Rect cr = crt->screenRect();
    const Vector2 v = cr.center() - fc;
    if (v.x * d.x + v.y * d.y <= 0.5f) continue;  // not that way
    // Along: from the edge it leaves by to the near edge of the other (none when they overlap).
    const int axis = 1 - side;
    const float ahead = d[axis] > 0 ? cr.min()[axis] - fr.max()[axis] : fr.min()[axis] - cr.max()[axis];
    // Sideways: the gap between the two extents (none when they overlap, as in one column).
    const float gap = std::max(0.0f, std::max(cr.min()[side] - fr.max()[side], fr.min()[side] - cr.max()[side]));
    const float score = std::max(0.0f, ahead) + kSidewaysPenalty * gap;
    const float offset = std::fabs(v[side]);
    if (!best || score < bestScore - 0.5f || (score < bestScore + 0.5f && offset < bestOffset)) {
      best = c;
      bestScore = score;
      bestOffset = offset;
    }
  }
  return best;
}

Selectable* UINavigation::Start(UIModule& ui, const std::vector<Selectable*>& candidates) const {
  auto candidate = [&](Selectable* s) {
    return s && std::find(candidates.begin(), candidates.end(), s) != candidates.end() ? s : nullptr;
  };
  if (Dropdown* open = OpenDropdown(ui))
    if (Selectable* item = candidate(ItemOf(*open, open->value()))) return item;
  GameObject* picked = ui.selected();
  if (Selectable* s = candidate(picked ? picked->GetComponent<Selectable>() : nullptr)) return s;
  if (Selectable* s = candidate(cursor_.get())) return s;
  if (Selectable* s = candidate(listOwner_.get())) return s;
  for (const Ref<Selectable>& before : history_)
    if (Selectable* s = candidate(before.get())) return s;
  Selectable* best = nullptr;
  float bestKey = 0, bestX = 0;
  for (Selectable* s : candidates) {
    const Rect r = RectOf(s)->screenRect();
    if (hasPlace_) {
      const float dist = glm::length(r.center() - place_);
      if (!best || dist < bestKey) best = s, bestKey = dist;
    } else if (!best || r.yMax() > bestKey + 0.5f || (r.yMax() > bestKey - 0.5f && r.xMin() < bestX)) {
      // Reading order: the highest, then the leftmost.
      best = s, bestKey = r.yMax(), bestX = r.xMin();
    }
  }
  return best;
}

NavDirection UINavigation::ReadDirection(bool& fresh) const {
  const bool pad = Input::gamepadConnected();
  fresh = false;
  for (NavDirection d : kDirections)
    if (DirectionWentDown(d, pad)) {
      fresh = true;
      return d;
    }
  if (held_ != NavDirection::None && DirectionHeld(held_, pad)) return held_;
  for (NavDirection d : kDirections)
    if (DirectionHeld(d, pad)) return d;
  if (pad) {
    const float x = Input::GetGamepadAxis(GamepadAxis::LeftX), y = Input::GetGamepadAxis(GamepadAxis::LeftY);
    if (std::max(std::fabs(x), std::fabs(y)) >= stickThreshold) {
      if (std::fabs(x) > std::fabs(y)) return x > 0 ? NavDirection::Right : NavDirection::Left;
      return y > 0 ? NavDirection::Up : NavDirection::Down;
    }
  }
  return NavDirection::None;
}

bool UINavigation::Repeat(NavDirection held, bool fresh) {
  if (held == NavDirection::None) {
    held_ = NavDirection::None;
    return false;
  }
  if (fresh || held != held_) {
    held_ = held;
    heldFor_ = 0;
    nextRepeat_ = repeatDelay;
    return true;
  }
  heldFor_ += Time::unscaledDeltaTime();
  if (heldFor_ + 1e-4f < nextRepeat_) return false;
  nextRepeat_ += repeatInterval;
  return true;
}

void UINavigation::Step(UIModule& ui) {
  // A pointer in use hides the cursor: its player sees the pointer's own hover and press.
  const Vector2 mouse = Input::mousePosition();
  if (mouseSeenSet_ && (mouse != mouseSeen_ || Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) ||
                        !Input::touches().empty()))
    if (shown_) Hide();
  mouseSeen_ = mouse;
  mouseSeenSet_ = true;

  bool fresh = false;
  const NavDirection dir = ReadDirection(fresh);
  const bool move = Repeat(dir, fresh);
  const bool pad = Input::gamepadConnected();
  const bool press = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
                     (pad && Input::GetGamepadButtonDown(GamepadButton::A));
  const bool back = Input::GetKeyDown(KeyCode::Escape) || (pad && Input::GetGamepadButtonDown(GamepadButton::B));
  if (!move && !press && !back) return;
  if (FieldHasTheKeys(ui)) return;  // typing, and the key that ended the edit, are the field's
  if (back)
    Back(ui);
  else if (press)
    Press(ui);
  else
    Move(ui, dir);
}

void UINavigation::Move(UIModule& ui, NavDirection dir) {
  const std::vector<Selectable*> candidates = Candidates(ui);
  Selectable* current = selected();
  if (current && std::find(candidates.begin(), candidates.end(), current) == candidates.end()) current = nullptr;
  if (!current) {
    // The first key only shows where the cursor is: a move the player cannot see coming
    // would skip a widget.
    if (Selectable* start = Start(ui, candidates))
      SetCursor(start);
    else
      Hide();
    return;
  }
  if (auto* slider = dynamic_cast<Slider*>(current)) {
    const bool horizontal =
        slider->direction == Slider::Direction::LeftToRight || slider->direction == Slider::Direction::RightToLeft;
    const bool alongSlider = horizontal == (dir == NavDirection::Left || dir == NavDirection::Right);
    if (alongSlider) {
      float sign = (dir == NavDirection::Right || dir == NavDirection::Up) ? 1.0f : -1.0f;
      if (slider->direction == Slider::Direction::RightToLeft || slider->direction == Slider::Direction::TopToBottom)
        sign = -sign;
      const float step = slider->wholeNumbers() ? 1.0f : (slider->maxValue() - slider->minValue()) * 0.1f;
      slider->set_value(slider->value() + sign * step);
      return;
    }
  }
  if (Selectable* next = FindInDirection(candidates, current, dir)) SetCursor(next);
}

void UINavigation::Press(UIModule& ui) {
  Selectable* s = selected();
  if (!s) return;
  const std::vector<Selectable*> candidates = Candidates(ui);
  if (std::find(candidates.begin(), candidates.end(), s) == candidates.end()) return;  // covered or gone
  Ref<Selectable> pressed(s);
  Ref<Dropdown> owner = listOwner_;
  PointerEventData e;
  e.pointerId = -2;  // no pointer: the keyboard or the pad
  if (RectTransform* rt = RectOf(s)) e.position = e.pressPosition = rt->screenRect().center();
  e.pointerPress = s->gameObject();
  e.eligibleForClick = true;
  e.clickCount = 1;
  ExecuteOn<IPointerClickHandler>(s->gameObject(), [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  // A dropdown opened: the cursor goes into its list, on the chosen item.
  if (auto* d = dynamic_cast<Dropdown*>(pressed.get()); d && d->expanded()) {
    listOwner_ = d;
    if (Selectable* item = ItemOf(*d, d->value())) SetCursor(item);
    return;
  }
  // An item was picked: back to the dropdown it belongs to.
  if (Dropdown* d = owner.get(); d && !d->expanded()) {
    listOwner_ = nullptr;
    SetCursor(d);
  }
}

void UINavigation::Back(UIModule& ui) {
  // An open list closes first; the cursor goes back to its dropdown.
  if (Dropdown* open = OpenDropdown(ui)) {
    const bool inList = listOwner_.get() == open && shown_;
    open->Hide();
    listOwner_ = nullptr;
    if (inList) SetCursor(open);
    return;
  }
  for (Selectable* s : Candidates(ui, false)) {
    auto* b = dynamic_cast<Button*>(s);
    if (!b || !b->isBackButton) continue;
    PointerEventData e;
    e.pointerId = -2;
    b->OnPointerClick(e);
    return;
  }
}

}  // namespace platform
