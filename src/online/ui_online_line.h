#pragma once
// One line of the online top list: place, pilot, score, the marks of the pilot's platform and
// the player's own line, and buttons to watch that pilot's run or to race against it.
#include <vector>

#include "platform/gameobject.h"

namespace platform {
class Text;
class Button;
}  // namespace platform

class UI_Online_Line : public platform::Component {
 public:
  SA_COMPONENT(UI_Online_Line)
  int UserId = 0;  // 0: an empty line
  platform::Ref<platform::Text> Nom, Name, Score;
  platform::Ref<platform::GameObject> Me;
  platform::Ref<platform::Button> View, Race;
  // Platform marks: 0 Apple, 1 Android, 2 the platform with code 1000.
  std::vector<platform::Ref<platform::GameObject>> Platform;

  void Start() override;

  void ShowButtons(bool shown);
  // Shows only the mark of `platformCode` (8, or 1 unless `device`, Apple; 11 Android; 1000);
  // none for others. `device`: the code is this device's own.
  void ShowPlatform(int platformCode, bool device = false);
  void HidePlatforms();
};
