#pragma once
// Pointer and touch routing: every pointer (the mouse, each finger) presses, drags, releases
// and clicks the topmost UI element that takes raycasts under it. The UI module runs the
// canvases each frame after LateUpdate: layout, the keyboard and pad cursor (navigation.h),
// selectable tints, then the pointer events of the frame's input snapshot.
#include <map>
#include <string>
#include <vector>

#include "platform/dispatch.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/navigation.h"

namespace platform {

class Selectable;
class Text;

struct PointerEventData {
  int pointerId = -1;  // -1 the mouse, else the finger id
  Vector2 position{0, 0};
  Vector2 delta{0, 0};  // since the previous event of this pointer
  Vector2 pressPosition{0, 0};
  int button = 0;
  float scrollDelta = 0;
  GameObject* pointerCurrentRaycast = nullptr;  // the graphic's object under the pointer
  GameObject* pointerPress = nullptr;
  GameObject* pointerDrag = nullptr;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };
// Selection lost (an input field that ends its edit when another element is pressed).
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

class UIModule : public EngineModule {
 public:
  const char* name() const override { return "ui"; }
  // The engine's UI module, added on first use (so headless runs and tests have one).
  static UIModule* Get();
  static UIModule* Find();  // without adding

  void AfterLateUpdate() override;
  void Shutdown() override;

  void Register(Canvas* c);
  void Unregister(Canvas* c);
  void Register(Selectable* s);
  void Unregister(Selectable* s);

  // Root canvases in draw order (lowest sorting order first).
  std::vector<Canvas*> SortedCanvases() const;

  struct DrawEntry {
    Graphic* graphic;
    float alpha;
    bool blocksRaycasts;
    bool clip;
    Rect clipRect;
  };
  // Every visible graphic in draw order (last is topmost).
  std::vector<DrawEntry> CollectGraphics() const;
  // The UI geometry of the frame.
  void BuildDrawList(UIDrawList& out);
  // Lays out every canvas for the current screen.
  void LayoutAll();
  // Lays out the canvases whose trees changed since their last layout.
  void LayoutChanged();

  // Graphics that take raycasts under a screen point, topmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
  // The topmost entry of `all` (in draw order) that takes raycasts at a screen point.
  static const DrawEntry* HitAt(const std::vector<DrawEntry>& all, Vector2 screenPoint);
  bool IsPointerOverGameObject(int pointerId = -1) const;

  // ---- what is on screen (tools, scripts, tests) ----
  // Widgets a pointer can click (buttons, toggles, dropdowns, input fields) with a drawn
  // graphic, topmost first: the order a pointer meets them.
  std::vector<Selectable*> ClickablesTopmostFirst() const;
  // The topmost interactable clickable widget whose object name, or one of whose labels
  // (blanks around it aside), is `nameOrLabel`; null when there is none.
  Selectable* FindClickable(const std::string& nameOrLabel) const;
  // The texts of the active labels on and below a widget (its caption, a field's placeholder).
  static std::vector<std::string> LabelsOf(const Selectable& widget);
  // Texts drawn this frame, in draw order: active, enabled, not faded out, not empty, and at
  // least partly on the screen and inside their mask.
  std::vector<Text*> VisibleTexts() const;
  // A visible text that shows `shown` (blanks around it aside); null when none does.
  Text* FindVisibleText(const std::string& shown) const;

  GameObject* selected() const { return selected_.get(); }
  void SetSelected(GameObject* go);
  float dragThreshold = 5.0f;  // pixels

  // The keyboard and pad cursor.
  UINavigation& navigation() { return navigation_; }

 private:
  struct PointerState {
    PointerEventData data;
    Ref<GameObject> press, click, drag, hover;
    bool down = false;
  };
  void ProcessPointer(int id, Vector2 pos, bool pressedNow, bool releasedNow, bool held, float scroll);
  void RefreshTints();

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<Selectable>> selectables_;
  std::map<int, PointerState> pointers_;
  // What the layout and a still mouse depend on, to tell whether they need working out again.
  struct UIState {
    std::uint64_t rectChanges = 0, lifecycleChanges = 0;
    int screenWidth = 0, screenHeight = 0;
    std::size_t canvases = 0;
    bool operator==(const UIState&) const = default;
  };
  UIState CurrentState() const;
  UIState laidOut_{~std::uint64_t{0}};
  UIState mouseRoutedState_{~std::uint64_t{0}};
  Vector2 mouseRoutedAt_{-1e9f, -1e9f};
  Ref<GameObject> selected_;
  std::uint64_t nextOrder_ = 0;
  UINavigation navigation_;
  friend class UINavigation;
};

// The conventional front door to the pointer state.
class EventSystem {
 public:
  static bool IsPointerOverGameObject(int pointerId = -1);
  static std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
  static GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* go);
};

// Sends an event to the first object from `go` upwards with a handler of kind H; returns it,
// or none when a handler destroyed it.
template <typename H, typename F>
GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    GameObject* o = t->gameObject();
    LiveList<H> handlers;
    handlers.AddComponentsOf(*o, true);
    if (handlers.empty()) continue;
    Ref<GameObject> target(o);
    handlers.ForEachLive(call);
    return target.get();
  }
  return nullptr;
}
// The first object from `go` upwards with a handler of kind H, without calling it.
template <typename H>
GameObject* FindHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject()->components())
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return t->gameObject();
  }
  return nullptr;
}
template <typename H, typename F>
void ExecuteOn(GameObject* go, F&& call) {
  if (!go) return;
  LiveList<H> handlers;
  handlers.AddComponentsOf(*go, true);
  handlers.ForEachLive(call);
}

}  // namespace platform
