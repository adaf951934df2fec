#pragma once
// The control-layout editor: one drag handle per on-screen control; closing it stores the
// positions of the current control scheme.
#include "platform/gameobject.h"
#include "platform/object.h"

class UIPositionSetting : public platform::Component {
 public:
  SA_COMPONENT(UIPositionSetting)
  static constexpr const char* kTemplate = "UIPositionSetting";  // the editor panel

  // Places the race's controls at the saved layout of the current scheme (falling back to the
  // scene's defaults); does nothing when no race controls exist.
  static void SettingPos();
};
