#pragma once
// The builders of the garage's panels. The garage scene makes the nine panel objects (each a
// full-screen rect under the garage canvas) and hands each to its builder, which fills it
// with its widgets and components. `menuManager` is the object carrying `Menu_Manager` and
// `menuButtons` the one carrying `Menu_Buttons`: buttons send them their operations by name
// (for example "To_Main_Menu_Screen", "Load_Track").
#include "platform/gameobject.h"

namespace content::garage {

// The paint shop's four category pages (each a child of the paint panel).
struct PaintCategories {
  platform::GameObject* usual = nullptr;
  platform::GameObject* chrome = nullptr;
  platform::GameObject* matte = nullptr;
  platform::GameObject* special = nullptr;
};

// Wheel shop (`Wheel_Buttons`), paint shop (`Color_Buttons`), tuning (`Car_Tuner`).
void BuildWheelPanel(platform::Transform* panel, platform::GameObject* menuManager);
PaintCategories BuildPaintPanel(platform::Transform* panel, platform::GameObject* menuManager);
void BuildTuningPanel(platform::Transform* panel, platform::GameObject* menuManager);

// Track screen (`Tracks`): eleven track buttons, the locked ones under their blockers.
void BuildTrackPanel(platform::Transform* panel, platform::GameObject* menuManager,
                     platform::GameObject* menuButtons);

}  // namespace content::garage
