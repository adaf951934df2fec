#pragma once
// The race's on-screen driving controls and their screens.
//
// AddRaceControls(hudRoot) gives the race HUD its control canvas "DriveControls" (sorting
// order 12, over the HUD's): `DriveControls` and `KeyControl` on it, and under
// "DriveControls/CarControlUI" the controls, each known by its object name: "Left" and
// "Right" arrows and the "SteeringWheel" in the lower left, the "Brake" and "Gas" pedals, the
// "HandBrake" and the "Camera" switch in the lower right. The HUD's mobile buttons and its
// race flow (`GameGUI::ControlsCanvas`, which hides them on pause and at the finish) are wired
// to them. Where the controls are shown (phones), the HUD's speedometer moves to the bottom
// centre, between the thumbs, and the HUD's own camera button gives way to the thumb's.
//
// RegisterRaceControls() registers the layout editor ("UIPositionSetting", which keeps its
// drag handle's template switched off inside it) and the vehicle tuning panel ("UI/TechPanel").
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class RectTransform;
}

namespace content {

// How a HUD element sits where the on-screen controls are shown: placed elsewhere and scaled,
// or hidden. Applied once, at start; elsewhere it changes nothing.
class TouchHudLayout : public platform::Component {
 public:
  SA_COMPONENT(TouchHudLayout)
  platform::Ref<platform::RectTransform> target;
  bool shown = true;
  platform::Vector2 anchor{0.5f, 0};
  platform::Vector2 pivot{0.5f, 0};
  platform::Vector2 position{0, 0};
  float scale = 1.0f;
  void Start() override;
};

void AddRaceControls(platform::GameObject& hudRoot);
void RegisterRaceControls();

}  // namespace content
