/*
 * Builds UI objects in layers: UIObject creates an object with a RectTransform, and the canvas and
 * text helpers add their components on top. Callers position the results through RectOf.
 */
#pragma once
// Small helpers for building UI hierarchies in scene and template builders.
#include <memory>
#include <string>

#include "platform/ui/ui.h"

namespace content::ui {

inline platform::GameObject* UIObject(const std::string& name, platform::Transform* parent) {
  // The RectTransform is supplied at creation, which is what makes the cast in RectOf valid. A
  // null parent leaves the object at the root.
  platform::GameObject* go = platform::GameObject::Create(name, std::make_unique<platform::RectTransform>());
  if (parent) go->transform()->SetParent(parent, false);
  return go;
}
inline platform::RectTransform* RectOf(platform::GameObject* go) {
  // Unchecked cast: pass only objects that have a RectTransform, such as those from UIObject.
  return static_cast<platform::RectTransform*>(go->transform());
}
// A screen-space canvas under `parent` (or at the root).
inline platform::GameObject* MakeCanvas(const std::string& name, platform::Transform* parent, int sortingOrder = 0) {
  platform::GameObject* go = UIObject(name, parent);
  go->AddComponent<platform::Canvas>()->sortingOrder = sortingOrder;
  return go;
}
inline platform::Text* MakeText(const std::string& name, platform::Transform* parent, const std::string& text,
                                int fontSize, platform::Vector2 anchor, platform::Vector2 size) {
  platform::GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, size);
  auto* t = go->AddComponent<platform::Text>();
  t->text = text;
  t->fontSize = fontSize;
  // Centring is the default here; callers change it on the returned Text.
  t->alignment = platform::TextAnchor::MiddleCenter;
  return t;
}

}  // namespace content::ui
