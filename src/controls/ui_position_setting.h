#pragma once
// The control-layout editor: one drag handle per on-screen control; closing it stores the
// positions of the current control scheme.
//
// Opened from the pause menu (an instance of the kTemplate template, made a child of an object
// outside every canvas, such as the HUD's or the pause menu's root, as its canvas covers the
// screen on its own); when it opens it shows
// the controls and puts a handle over every control that is shown. A handle dragged moves its
// control (kept on the screen); "default" puts every control back where the scene puts it;
// closing destroys the editor, hides the controls again, stores the layout and runs OnClosed
// (the pause menu connects it to show its panel again).
#include <functional>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/ui/event_system.h"

class UIPositionSetting : public platform::Component {
 public:
  SA_COMPONENT(UIPositionSetting)
  static constexpr const char* kTemplate = "UIPositionSetting";  // the editor panel
  // Runs when an editor closes, after the layout is stored (none: nothing more happens).
  static std::function<void()> OnClosed;

  platform::Ref<platform::GameObject> UiPosControlPref;  // the handle template (a UIPosControl)
  // Where the handles go: a full-screen rectangle of the editor's canvas (none: this object).
  platform::Ref<platform::Transform> HandleParent;

  UIPositionSetting();

  // Places the race's controls at the saved layout of the current scheme (falling back to the
  // scene's defaults); does nothing when no race controls exist.
  static void SettingPos();

  void Start() override;
  // The default layout, shown (stored only on closing). SetDefaultPos is the button's name for it.
  void SetDefaultPos();
  void DefaultPos();
  void Close();
};

// A drag handle of the layout editor. `UI` is the control it stands for, `UiPos` the object it
// moves (the control itself, or with tilt steering the left arrow's place for the brake). It
// follows `UiPos` and removes itself when both are hidden.
class UIPosControl : public platform::Component, public platform::IBeginDragHandler, public platform::IDragHandler {
 public:
  SA_COMPONENT(UIPosControl)
  platform::Ref<platform::GameObject> UiPos;
  platform::Ref<platform::GameObject> UI;

  void OnBeginDrag(platform::PointerEventData& e) override;
  void OnDrag(platform::PointerEventData& e) override;
  void Update() override;

 private:
  void Follow();
  platform::Vector3 grab_{0, 0, 0};  // handle position minus the pointer's, while dragged
  int pointer_ = -1000000;
};
