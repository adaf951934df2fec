#pragma once
// A desktop tutorial card in a race: shown once per card, pausing the race while it is up.
#include <functional>
#include <string>

#include "platform/gameobject.h"

class Tutorial : public platform::Component {
 public:
  SA_COMPONENT(Tutorial)
  std::string Id;

  // How a card pauses and resumes the race; the race HUD (GameGUI) installs them while it
  // lives (no race HUD: the card cannot pause).
  static std::function<void()> PauseRace;   // the pause button's action
  static std::function<void()> ClearPause;  // clears the race's paused state

  Tutorial() { RegisterMessage("Close", &Tutorial::Close); }
  void Start() override;
  void Close();
};
