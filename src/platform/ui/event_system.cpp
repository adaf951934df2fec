/*
 * Turns the tree of canvases into one ordered list of graphics and uses it for drawing, raycasts
 * and queries about what is on screen. AfterLateUpdate drives the frame: layout comes first
 * because hits are tested against rectangles, then the navigation cursor and the tints, then the
 * mouse and every touch go through ProcessPointer. That method keeps a state per pointer id and
 * turns raw presses and moves into hover, press, drag, click and scroll calls on the handlers
 * found under the pointer. Canvases, widgets and targets are held by Ref, so an object destroyed
 * between calls reads as null. EventSystem only forwards to the module.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/ui/widgets.h"

namespace platform {

// Null without an engine and also while the module has not been added, so queries can use it
// without creating the module.
UIModule* UIModule::Find() {
  Engine* e = Engine::Instance();
  return e ? e->GetModule<UIModule>() : nullptr;
}

// Still returns null when there is no engine, so callers have to check.
UIModule* UIModule::Get() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  if (auto* m = e->GetModule<UIModule>()) return m;
  return e->AddModule<UIModule>();
}

void UIModule::Shutdown() {
  canvases_.clear();
  selectables_.clear();
  pointers_.clear();
  navigation_.Reset();
}

// A second registration returns early and keeps the first order_, so it does not lift the canvas
// above its equals in sortingOrder.
void UIModule::Register(Canvas* c) {
  for (auto& r : canvases_)
    if (r.get() == c) return;
  c->order_ = ++nextOrder_;
  canvases_.push_back(c);
}
// Dead handles are swept out along the way. A canvas registered again later draws a new, higher
// order_ and so lands above those with the same sortingOrder.
void UIModule::Unregister(Canvas* c) {
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}
void UIModule::Register(Selectable* s) {
  for (auto& r : selectables_)
    if (r.get() == s) return;
  selectables_.push_back(s);
}
void UIModule::Unregister(Selectable* s) {
  std::erase_if(selectables_, [s](const Ref<Selectable>& r) { return !r || r.get() == s; });
}

// Nested canvases are left out because Walk reaches them through their root; listing them too
// would draw their graphics twice. With (sortingOrder, order_) pairs (1,1), (0,3), (0,2) the
// result is (0,2), (0,3), (1,1).
std::vector<Canvas*> UIModule::SortedCanvases() const {
  std::vector<Canvas*> out;
  for (const auto& r : canvases_) {
    Canvas* c = r.get();
    if (c && c->isActiveAndEnabled() && c->isRootCanvas() && !c->gameObject()->isAsset()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->order_ < b->order_;
  });
  return out;
}

void UIModule::LayoutAll() {
  int w = Screen::width(), h = Screen::height();
  for (Canvas* c : SortedCanvases()) c->UpdateLayout(w, h);
}

void UIModule::LayoutChanged() {
  int w = Screen::width(), h = Screen::height();
  for (Canvas* c : SortedCanvases())
    if (c->treeChangedSinceLayout()) c->UpdateLayout(w, h);
}

namespace {
// Rectangles that do not meet give an empty one, not one of negative size: x ranges 0..10 and
// 20..30 give x0 = 20 and x1 = 10, which is raised to 20, so the width is 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Depth first, parent before children and siblings in order, so whatever is pushed later lies on
// top. The state is passed by value: what a group or mask changes reaches its own subtree but not
// its siblings. An inactive object ends the walk for everything below it.
void Walk(GameObject* go, float alpha, bool blocks, bool clip, Rect clipRect, std::vector<UIModule::DrawEntry>& out) {
  if (!go->activeInHierarchy()) return;
  // Opacity multiplies down the tree, so 0.5 inside 0.5 gives 0.25, and one non-blocking group
  // stops raycasts for all below it. A group that ignores its parents starts afresh and can show
  // inside a fully faded one.
  if (CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) {
    if (g->ignoreParentGroups) {
      alpha = g->alpha;
      blocks = g->blocksRaycasts;
    } else {
      alpha *= g->alpha;
      blocks = blocks && g->blocksRaycasts;
    }
  }
  Mask* mask = go->GetComponent<Mask>();
  for (Graphic* gr : go->GetComponents<Graphic>()) {
    if (!gr->enabled()) continue;
    // A hidden mask graphic never enters the list, so it takes no raycasts either, while the mask
    // still clips.
    if (mask && mask->enabled() && !mask->showMaskGraphic) continue;
    out.push_back({gr, alpha, blocks, clip, clipRect});
  }
  // Done after the object's own graphics were pushed, so a mask clips its children and not itself.
  // The first mask sets the rectangle and deeper ones can only shrink it.
  if (mask && mask->enabled()) {
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
      Rect r = rt->screenRect();
      clipRect = clip ? Intersect(clipRect, r) : r;
      clip = true;
    }
  }
  for (Transform* c : go->transform()->children()) Walk(c->gameObject(), alpha, blocks, clip, clipRect, out);
}
}  // namespace

std::vector<UIModule::DrawEntry> UIModule::CollectGraphics() const {
  std::vector<DrawEntry> out;
  for (Canvas* c : SortedCanvases()) Walk(c->gameObject(), 1.0f, true, false, Rect(), out);
  return out;
}

// Faded graphics are dropped here and not in CollectGraphics, so one with zero alpha still takes
// raycasts. The navigation highlight is appended last to lie over everything.
void UIModule::BuildDrawList(UIDrawList& out) {
  out.Clear();
  for (const DrawEntry& e : CollectGraphics()) {
    if (e.alpha <= 0.0f) continue;
    e.graphic->Populate(out, e.alpha, e.clip, e.clipRect);
  }
  navigation_.AppendHighlight(out);
}

namespace {
bool TakesRaycastAt(const UIModule::DrawEntry& e, Vector2 p) {
  if (!e.graphic->raycastTarget || !e.blocksRaycasts) return false;
  if (e.clip && !e.clipRect.Contains(p)) return false;
  RectTransform* rt = e.graphic->rectTransform();
  return rt && rt->ContainsScreenPoint(p);
}
}  // namespace

std::vector<Graphic*> UIModule::RaycastAll(Vector2 p) const {
  std::vector<Graphic*> hits;
  std::vector<DrawEntry> all = CollectGraphics();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (TakesRaycastAt(*it, p)) hits.push_back(it->graphic);
  return hits;
}

// The result points into `all`, so it must not outlive that vector or be used after the vector
// changes.
const UIModule::DrawEntry* UIModule::HitAt(const std::vector<DrawEntry>& all, Vector2 p) {
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (TakesRaycastAt(*it, p)) return &*it;
  return nullptr;
}

// A negative id asks about the mouse position. A finger id that is not among the current touches
// gives false.
bool UIModule::IsPointerOverGameObject(int pointerId) const {
  Vector2 pos = Input::mousePosition();
  if (pointerId >= 0) {
    bool found = false;
    for (const Touch& t : Input::touches()) {
      if (t.fingerId == pointerId) {
        pos = t.position;
        found = true;
      }
    }
    if (!found) return false;
  }
  return !RaycastAll(pos).empty();
}

// Goes through the graphics from the top and climbs from each to its nearest clickable widget. A
// button with a background and a label is met twice but listed once, at the place of its topmost
// graphic. Widgets that are not interactable are included; FindClickable filters them.
std::vector<Selectable*> UIModule::ClickablesTopmostFirst() const {
  std::vector<Selectable*> out;
  std::vector<DrawEntry> all = CollectGraphics();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // The widget is the first pressable one from the graphic upwards (a label belongs to its button).
    for (Transform* t = it->graphic->transform(); t; t = t->parent()) {
      Selectable* s = nullptr;
      for (Selectable* c : t->gameObject()->GetComponents<Selectable>())
        if (!s && c->isActiveAndEnabled() && dynamic_cast<IPointerClickHandler*>(c)) s = c;
      if (!s) continue;
      if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
      break;
    }
  }
  return out;
}

std::vector<std::string> UIModule::LabelsOf(const Selectable& widget) {
  std::vector<std::string> labels;
  for (Text* t : widget.GetComponentsInChildren<Text>())
    if (t->isActiveAndEnabled() && !t->text.empty()) labels.push_back(t->text);
  return labels;
}

namespace {
// Blanks around a text do not show, so a search by what is shown ignores them.
bool Shows(const std::string& text, const std::string& shown) {
  // For "  Play " the first non-blank is at 2 and the last at 5, so 4 characters are compared. A
  // text of blanks alone matches only an empty `shown`. Blanks in `shown` itself are not trimmed.
  const std::size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return shown.empty();
  return text.compare(b, text.find_last_not_of(" \t") - b + 1, shown) == 0;
}
}  // namespace

Selectable* UIModule::FindClickable(const std::string& nameOrLabel) const {
  for (Selectable* s : ClickablesTopmostFirst()) {
    if (!s->IsInteractable()) continue;
    // Name and labels are tried widget by widget, so a label on a higher widget wins over a
    // matching name on a lower one.
    if (s->gameObject()->name() == nameOrLabel) return s;
    for (const std::string& label : LabelsOf(*s))
      if (Shows(label, nameOrLabel)) return s;
  }
  return nullptr;
}

Text* UIModule::FindVisibleText(const std::string& shown) const {
  for (Text* t : VisibleTexts())
    if (Shows(t->text, shown)) return t;
  return nullptr;
}

std::vector<Text*> UIModule::VisibleTexts() const {
  std::vector<Text*> out;
  const Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  for (const DrawEntry& e : CollectGraphics()) {
    auto* t = dynamic_cast<Text*>(e.graphic);
    // Two alphas are checked: the group's, and the final colour's, which also covers a text whose
    // own colour is transparent.
    if (!t || t->text.empty() || e.alpha <= 0.0f || t->drawColor(e.alpha).a <= 0.0f) continue;
    RectTransform* rt = t->rectTransform();
    if (!rt) continue;
    Rect r = rt->screenRect();
    if (!r.Overlaps(screen) || (e.clip && !r.Overlaps(e.clipRect))) continue;
    out.push_back(t);
  }
  return out;
}

// selected_ changes before OnDeselect runs, so a handler that asks for the selection already sees
// the new object. Selecting the same object again sends nothing; null clears the selection.
void UIModule::SetSelected(GameObject* go) {
  GameObject* old = selected_.get();
  if (old == go) return;
  selected_ = go;
  if (old) ExecuteOn<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
}

void UIModule::RefreshTints() {
  std::erase_if(selectables_, [](const Ref<Selectable>& r) { return !r; });
  // Iterates over a copy, so a widget registered or unregistered during a refresh cannot
  // invalidate the loop.
  auto snapshot = selectables_;
  for (auto& r : snapshot)
    if (Selectable* s = r.get()) s->RefreshTint();
}

// One step of one pointer, in a fixed order: hover, then press or drag, then release, then scroll.
// Press and release are separate tests, so a mouse button that goes down and up within one frame
// still clicks. The single raycast at the start serves the whole step.
void UIModule::ProcessPointer(int id, Vector2 pos, bool pressedNow, bool releasedNow, bool held, float scroll) {
  PointerState& st = pointers_[id];
  PointerEventData& d = st.data;
  // Without this a new finger at (300, 200) would report a delta of (300, 200), because its state
  // starts at the origin.
  bool fresh = !st.down && pressedNow;
  d.pointerId = id;
  d.delta = fresh ? Vector2(0, 0) : pos - d.position;
  d.position = pos;
  d.scrollDelta = scroll;
  // Handlers may destroy anything: objects are held by handle between calls, and the raw
  // pointers handed to handlers are refreshed from those handles.
  d.pointerPress = st.press.get();
  d.pointerDrag = st.drag.get();
  std::vector<Graphic*> hits = RaycastAll(pos);
  Ref<GameObject> hitRef(hits.empty() ? nullptr : hits.front()->gameObject());
  d.pointerCurrentRaycast = hitRef.get();

  // Hover (the mouse always; a finger while it is down).
  GameObject* oldHover = st.hover.get();
  const bool hovers = id == -1 || held || pressedNow;
  GameObject* newHover = hovers ? hitRef.get() : nullptr;
  if (oldHover != newHover) {
    if (oldHover) ExecuteHierarchy<IPointerExitHandler>(oldHover, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    st.hover = newHover = hovers ? hitRef.get() : nullptr;  // the exit handlers may have destroyed it
    if (newHover) ExecuteHierarchy<IPointerEnterHandler>(newHover, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
  }
  d.pointerCurrentRaycast = hitRef.get();

  if (pressedNow && !st.down) {
    st.down = true;
    d.pressPosition = pos;
    d.dragging = false;
    d.eligibleForClick = true;
    d.clickCount = 1;
    // The click target is looked up before the down handlers run and kept by handle, since they
    // may destroy it.
    Ref<GameObject> click(FindHandler<IPointerClickHandler>(hitRef.get()));
    GameObject* press =
        ExecuteHierarchy<IPointerDownHandler>(hitRef.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An element that handles clicks but not presses still becomes the pressed and selected
    // object.
    if (!press) press = click.get();
    GameObject* drag = FindHandler<IDragHandler>(hitRef.get());
    st.press = press;
    st.click = click;
    st.drag = drag;
    d.pointerPress = press;
    d.pointerDrag = drag;
    // Pressing where nothing handles a press or click passes null and so clears the selection.
    SetSelected(press);
  } else if (st.down && held) {
    GameObject* drag = st.drag.get();
    // With the default threshold of 5, a press at (100, 100) moved to (103, 104) has gone exactly
    // 5 pixels and starts a drag. Shorter moves leave the click possible.
    if (drag && !d.dragging && glm::length(pos - d.pressPosition) >= dragThreshold) {
      d.dragging = true;
      ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
      // A drag is never also a click, even on an element that takes both.
      d.eligibleForClick = false;
      // A drag taken by another object (a scroll view under a button) cancels the press.
      if (st.press.get() != drag) {
        if (GameObject* press = st.press.get())
          ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // With the press cleared, the release below does not send this object a second pointer up.
        st.press = nullptr;
        d.pointerPress = nullptr;
      }
    }
    if (d.dragging && drag && (d.delta.x != 0 || d.delta.y != 0))
      ExecuteOn<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
  }

  if (releasedNow && st.down) {
    st.down = false;
    if (GameObject* press = st.press.get())
      ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* click = st.click.get();
    // Compares the handlers and not the graphics: pressing a button's label and releasing on its
    // background still clicks, while releasing over another widget does not.
    if (click && d.eligibleForClick && FindHandler<IPointerClickHandler>(hitRef.get()) == click)
      ExecuteOn<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    // The end of the drag comes after pointer up, and `dragging` is reset only afterwards, so
    // handlers of both events can still see that it was a drag.
    if (d.dragging) {
      if (GameObject* drag = st.drag.get()) ExecuteOn<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    d.dragging = false;
    st.press = st.click = st.drag = nullptr;
    d.pointerPress = d.pointerDrag = nullptr;
    // A lifted finger no longer hovers, so it gets its exit event here. Erasing the entry leaves
    // `st` and `d` dangling, hence the return.
    if (id != -1) {
      if (GameObject* h = st.hover.get())
        ExecuteHierarchy<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
      pointers_.erase(id);
      return;
    }
  }

  if (scroll != 0 && hitRef)
    ExecuteHierarchy<IScrollHandler>(hitRef.get(), [&](IScrollHandler& h) { h.OnScroll(d); });
}

UIModule::UIState UIModule::CurrentState() const {
  Engine* e = Engine::Instance();
  return {Transform::rectChangeCount(), e ? e->lifecycleChangeCount() : 0, Screen::width(), Screen::height(),
          canvases_.size()};
}

void UIModule::AfterLateUpdate() {
  // Must come before the comparison below, because the number of canvases is part of the state.
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  // Rect setters lay out at once; the pass catches what they cannot see (a new parent, a
  // new screen size, a moved canvas), so it runs only when any of those may have changed.
  // When only rects moved, only the canvases they belong to: a HUD needle turning every frame
  // must not lay out every other canvas with it.
  if (UIState now = CurrentState(); now != laidOut_) {
    // Takes the rect counter out of the comparison. If only that counter moved, say from 10 to 12,
    // the states are now equal and LayoutChanged is enough; a new screen size or lifecycle change
    // still leads to LayoutAll.
    now.rectChanges = laidOut_.rectChanges;
    if (now == laidOut_)
      LayoutChanged();
    else
      LayoutAll();
    // Read again after the pass, so rect changes made by the layout itself do not cause another
    // one next frame.
    laidOut_ = CurrentState();
  }
  navigation_.Step(*this);
  RefreshTints();
  // With no canvas left the pointer states are dropped without up, exit or end-drag events.
  if (canvases_.empty()) {
    pointers_.clear();
    return;
  }
  if (!Input::simulateTouchWithMouse()) {
    // A mouse that neither moved nor pressed is routed again only when widgets came or went
    // (a lifecycle change), not when they merely moved: hover follows the next mouse move.
    // A race moves HUD needles every frame, and the still mouse would re-run the raycast of the
    // whole UI each time for nothing.
    const Vector2 pos = Input::mousePosition();
    const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
    const float scroll = Input::mouseScrollDelta();
    UIState state = CurrentState();
    // Clearing the rect counter keeps moved rectangles out of the mouse test; the stored state is
    // cleared the same way.
    state.rectChanges = 0;
    if (down || up || held || scroll != 0 || pos != mouseRoutedAt_ || state != mouseRoutedState_) {
      mouseRoutedAt_ = pos;
      mouseRoutedState_ = state;
      ProcessPointer(-1, pos, down, up, held, scroll);
    }
  }
  // A finger counts as held in every phase but Ended and Canceled, so its Began step is held as
  // well.
  for (const Touch& t : Input::touches()) {
    bool began = t.phase == TouchPhase::Began;
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessPointer(t.fingerId, t.position, began, ended, !ended, 0);
  }
  // Fingers that vanished without an end phase (input reset) are forgotten.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    // The mouse entry is kept whether or not it was routed this frame; fingers need a current
    // touch.
    bool present = it->first == -1;
    for (const Touch& t : Input::touches()) present |= t.fingerId == it->first;
    it = present ? std::next(it) : pointers_.erase(it);
  }
}

// ---- EventSystem ----

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  UIModule* m = UIModule::Find();
  return m && m->IsPointerOverGameObject(pointerId);
}
std::vector<Graphic*> EventSystem::RaycastAll(Vector2 p) {
  UIModule* m = UIModule::Find();
  return m ? m->RaycastAll(p) : std::vector<Graphic*>{};
}
GameObject* EventSystem::currentSelectedGameObject() {
  UIModule* m = UIModule::Find();
  return m ? m->selected() : nullptr;
}
// Uses Get where the queries use Find, because a selection needs a module to be stored in.
void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (UIModule* m = UIModule::Get()) m->SetSelected(go);
}

}  // namespace platform
