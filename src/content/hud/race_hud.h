#pragma once
// The race HUD and its screens.
//
// A race scene gets its HUD with AddRaceHud(): one canvas object carrying GameGUI, the drift
// scorer (Drift_Score), the bank timer of the running drift (ApplyDriftPoints, drawing the bar
// in the running-drift panel), the dashboard read-outs (DashboardInputs) and the driving
// controls' state (MobileButtons). Tracks add neither a scorer nor a bank timer of their own.
// When the scene has no chase camera yet, AddRaceHud adds the race camera rig ("Main Camera
// Rig" with a camera on its pivot); the HUD points it at the car once the car is spawned. The
// race clock (Challenge_Level) belongs to the track scene; when a scene has none, the HUD adds
// one to itself at the start.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace content {

constexpr const char* kRaceHudTemplate = "UI/RaceHUD";
constexpr const char* kFinishTemplate = "UI/RaceFinish";  // the results screen (RaceFinish)
constexpr const char* kRaceLoadingTemplate = "UI/RaceLoading";

// The count-down lights: three red lamps light one a second, then all turn green with "GO!".
// Counts game time from when it is shown, so a paused race holds the lights too.
class CountdownLights : public platform::Component {
 public:
  SA_COMPONENT(CountdownLights)
  std::vector<platform::Ref<platform::Image>> lamps;  // left to right
  platform::Ref<platform::Text> label;               // "3", "2", "1", "GO!"
  std::string goText = "GO!";
  float t = 0;
  void OnEnable() override;
  void Update() override;
  void Show();
};

// The rev arc and the gear of the speedometer.
class RevGauge : public platform::Component {
 public:
  SA_COMPONENT(RevGauge)
  platform::Ref<platform::Image> arc;  // radial fill: 0 at idle .. the arc's span at the limiter
  platform::Ref<platform::Text> gear;
  float span = 250.0f / 360.0f;
  void Update() override;
};

// A copy of the race HUD in the scene being built (named "RaceHUD").
platform::GameObject* AddRaceHud();
void RegisterHud();

}  // namespace content
