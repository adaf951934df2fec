#pragma once
// The boot scene (build index 0), the main-menu stand-in (1), "Empty" (2), the race and car
// catalogue templates, and the console and message-panel templates.
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Text;
}

namespace content {

// The main-menu stand-in's own logic until the garage screens exist: shows the selected car
// on "Car_Spawn_Position" when the menu starts, keeps the car's name current,
// and starts practice runs, races and replays of kept runs from its buttons.
class MainMenuStandIn : public platform::Component {
 public:
  SA_COMPONENT(MainMenuStandIn)
  platform::Ref<platform::Text> CarName;

  MainMenuStandIn();
  void Start() override;
  void Update() override;
  void Practice(const std::string& sceneName);
  // "raceId level", e.g. "3 1" for the Normal level of race 3.
  void Race(const std::string& raceAndLevel);
  // A kept run of replays/, watched in its track.
  void Replay(const std::string& file);

 private:
  int shownCar_ = -1;
};

void RegisterBoot();
// Runs GameEnvironment::Init when the first scene has loaded and keeps the run report's scene
// and language current. content::RegisterContent installs it for the running engine; calling
// it again changes nothing.
void InstallStartup();
}  // namespace content
