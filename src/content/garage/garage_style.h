#pragma once
// The garage's look, shared by every garage panel: dark glass panels with a gold accent,
// large readable buttons, prices in the accent colour, locked things greyed with a lock mark.
// Panels are laid out on the 1280x720 reference screen; the top 72 px belong to the top bar
// (money, pilot), the centre stays clear for the car.
#include <optional>
#include <string>

#include "content/boot/ui_build.h"
#include "content/hud/hud_style.h"
#include "core/local_txt.h"
#include "platform/ui/ui.h"

namespace content::garage {

inline const platform::Color kButton(0.13f, 0.15f, 0.2f, 0.94f);
inline const platform::Color kButtonPrimary(0.85f, 0.62f, 0.05f, 1);  // buy, race, select
inline const platform::Color kLocked(0.35f, 0.36f, 0.4f, 0.9f);
inline const platform::Color kOwned(0.3f, 0.8f, 0.4f, 1);
// Panels that stand over the showroom where the car would show through the usual glass.
inline const platform::Color kPanelOpaque(0.04f, 0.05f, 0.07f, 0.93f);
inline constexpr float kTopBarHeight = 72;

// The frame pages laid out by numbers (`PlaceAt`) sit in: the reference screen, centred in its
// parent. The garage's canvases expand around it on a screen of another shape.
inline void PlaceReferenceFrame(platform::GameObject* go) {
  content::ui::RectOf(go)->Place({0.5f, 0.5f}, {1280, 720});
}
// Centred and past any screen's edges: a dim or backdrop that also covers what a wide screen
// shows beside the frame.
inline void PlaceScreenCover(platform::GameObject* go) { content::ui::RectOf(go)->Place({0.5f, 0.5f}, {4000, 4000}); }
// A garage canvas: the whole reference screen fits whatever the screen's shape.
inline platform::Canvas* AddGarageCanvas(platform::GameObject* go, int sortingOrder = 0) {
  auto* canvas = go->AddComponent<platform::Canvas>();
  canvas->sortingOrder = sortingOrder;
  canvas->screenMatchMode = platform::Canvas::ScreenMatchMode::Expand;
  return canvas;
}

// A button under `parent` whose click sends `message` (with `argument`) to `target`. The label
// is a localisation key when `localised`, plain text otherwise.
inline platform::Button* GarageButton(const std::string& name, platform::Transform* parent, platform::Vector2 anchor,
                                      platform::Vector2 size, const std::string& label, bool localised,
                                      platform::GameObject* target, const std::string& message,
                                      std::optional<std::string> argument = {}, bool primary = false) {
  using namespace content::ui;
  platform::GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, size);
  go->AddComponent<platform::Image>()->color = primary ? kButtonPrimary : kButton;
  auto* b = go->AddComponent<platform::Button>();
  if (target) b->onClick.AddPersistent(target, message, std::move(argument));
  platform::Text* t = MakeText("Text", go->transform(), label, 18, {0.5f, 0.5f}, size);
  t->color = primary ? platform::Color(0.05f, 0.05f, 0.07f, 1) : kWhite;
  if (localised) t->gameObject()->AddComponent<LocalTxt>()->ToUpper = true;
  return b;
}

// A text under `parent`; a localisation key when `localised`.
inline platform::Text* GarageText(const std::string& name, platform::Transform* parent, const std::string& text,
                                  bool localised, int fontSize, platform::Vector2 anchor, platform::Vector2 size,
                                  platform::Color color = kWhite) {
  platform::Text* t = content::ui::MakeText(name, parent, text, fontSize, anchor, size);
  t->color = color;
  if (localised) t->gameObject()->AddComponent<LocalTxt>();
  return t;
}

// A dark glass box under `parent`.
inline platform::GameObject* GarageBox(const std::string& name, platform::Transform* parent, platform::Vector2 anchor,
                                       platform::Vector2 size) {
  platform::GameObject* go = content::ui::UIObject(name, parent);
  content::ui::RectOf(go)->Place(anchor, size);
  go->AddComponent<platform::Image>()->color = kPanel;
  return go;
}

// Places `go` by its centre, in reference pixels from its parent's lower-left corner: a layout
// by numbers that reads the same whatever the parent's size.
inline void PlaceAt(platform::GameObject* go, platform::Vector2 centre, platform::Vector2 size) {
  content::ui::RectOf(go)->Place({0, 0}, size, centre, platform::Vector2{0.5f, 0.5f});
}

// A square slot for one level's mark (E, N, H): grey while empty, `name` (the gold mark) over it
// once won; the letter stays readable on both. Returns the mark.
inline platform::GameObject* MarkSlot(const std::string& name, platform::Transform* parent, platform::Vector2 anchor,
                                      const std::string& letter, float side = 56) {
  using namespace platform;
  using namespace content::ui;
  GameObject* slot = UIObject(name + "_Slot", parent);
  RectOf(slot)->Place(anchor, {side, side}, {0, 0}, Vector2{0.5f, 0.5f});
  slot->AddComponent<Image>()->color = kLocked;
  GameObject* mark = UIObject(name, slot->transform());
  RectOf(mark)->Stretch();
  mark->AddComponent<Image>()->color = kAccent;
  GarageText("Letter", slot->transform(), letter, false, static_cast<int>(side * 0.4f), {0.5f, 0.5f}, {side, side},
             kWhite)
      ->fontStyle = FontStyle::Bold;
  for (Image* img : slot->GetComponentsInChildren<Image>(true)) img->raycastTarget = false;
  return mark;
}

// A small padlock: a shackle (a gold ring) over a gold body.
inline platform::GameObject* LockMark(platform::Transform* parent, platform::Vector2 anchor) {
  using namespace platform;
  using namespace content::ui;
  GameObject* mark = UIObject("Lock", parent);
  RectOf(mark)->Place(anchor, {26, 32});
  GameObject* shackle = UIObject("Shackle", mark->transform());
  RectOf(shackle)->Place({0.5f, 0.74f}, {18, 20});
  shackle->AddComponent<Image>()->color = kAccent;
  GameObject* hole = UIObject("Hole", shackle->transform());
  RectOf(hole)->Place({0.5f, 0.3f}, {10, 14});
  hole->AddComponent<Image>()->color = Color(0.2f, 0.21f, 0.24f, 1);
  GameObject* body = UIObject("Body", mark->transform());
  RectOf(body)->Place({0.5f, 0.3f}, {26, 18});
  body->AddComponent<Image>()->color = kAccent;
  for (GameObject* g : {shackle, hole, body}) g->GetComponent<Image>()->raycastTarget = false;
  return mark;
}

}  // namespace content::garage
