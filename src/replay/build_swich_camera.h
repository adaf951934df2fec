#pragma once
// The race scene's quality switch: removes phone-only objects on the desktop and the reverse,
// and turns the renderer features of each desktop quality level on or off.
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"

class BuildSwichCamera : public platform::Component {
 public:
  SA_COMPONENT(BuildSwichCamera)
  static BuildSwichCamera* Instance;  // the race scene's switch, or null

  // Applies GameEnvironment::PC_Setting (0 Ultra … 3 Low) to the scene.
  void SetQuality();
};
