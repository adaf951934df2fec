/*
 * Sets up screens for UI tests and drives them by injected mouse input. The Make functions create
 * objects with a RectTransform, and a box also gets the Image that makes it a target for the
 * pointer. Press, Release and DragTo inject the position and any button change, then call Step so
 * the engine handles them.
 */
#pragma once
// Building blocks for UI tests: a canvas, rect objects, and pointer gestures through Input.
#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ui_test {

// The cast is unchecked, so the object must have been created with a RectTransform, as MakeUI
// does.
inline platform::RectTransform* RT(platform::GameObject* go) { return static_cast<platform::RectTransform*>(go->transform()); }

inline platform::GameObject* MakeUI(const std::string& name, platform::GameObject* parent) {
  platform::GameObject* go = platform::GameObject::Create(name, std::make_unique<platform::RectTransform>());
  if (parent) go->transform()->SetParent(parent->transform(), false);
  return go;
}

inline platform::GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
  platform::GameObject* go = MakeUI(name, nullptr);
  go->AddComponent<platform::Canvas>()->sortingOrder = order;
  return go;
}

// A box at a point of the screen (canvas units, reference 1280x720, anchored at the lower left).
inline platform::GameObject* MakeBox(const std::string& name, platform::GameObject* parent, platform::Vector2 center,
                                     platform::Vector2 size) {
  platform::GameObject* go = MakeUI(name, parent);
  RT(go)->Place({0, 0}, size, center, platform::Vector2(0.5f, 0.5f));
  go->AddComponent<platform::Image>();
  return go;
}

class UITest : public slipangle_test::EngineTest {
 protected:
  // Injects the position without a Step; nothing reacts until the caller runs one.
  void MouseTo(platform::Vector2 p) { platform::Input::InjectMousePosition(p); }
  void Press(platform::Vector2 p) {
    MouseTo(p);
    platform::Input::InjectMouseButton(0, true);
    Step();
  }
  void Release(platform::Vector2 p) {
    MouseTo(p);
    platform::Input::InjectMouseButton(0, false);
    Step();
  }
  void Click(platform::Vector2 p) {
    // Press and release each take a Step, so a click spans two.
    Press(p);
    Release(p);
  }
  void DragTo(platform::Vector2 p) {
    MouseTo(p);
    Step();
  }
};

}  // namespace ui_test
