#pragma once
// The race HUD and its screens.
//
// A race scene gets its HUD with AddRaceHud(): one canvas object carrying GameGUI, the drift
// scorer (Drift_Score), the dashboard read-outs (DashboardInputs) and the driving controls'
// state (MobileButtons); the running-drift panel holds the bank bar (ApplyDriftPoints). Tracks
// add neither a scorer nor a bank bar of their own. The race clock (Challenge_Level) belongs
// to the track scene; when a scene has none, the HUD adds one to itself at the start.
#include <string>

namespace platform {
class GameObject;
}

namespace content {

constexpr const char* kRaceHudTemplate = "UI/RaceHUD";
constexpr const char* kFinishTemplate = "UI/FinishPanel";  // until the results screen exists
constexpr const char* kLoadingTemplate = "LoadingScreen";

// A copy of the race HUD in the scene being built (named "RaceHUD").
platform::GameObject* AddRaceHud();
void RegisterHud();

}  // namespace content
