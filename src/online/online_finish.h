#pragma once
// The online part of an online race's results: whether the ghost was beaten, both times, and
// (filled by the results screen when the new top list arrives) the player's new place.
#include "platform/gameobject.h"

namespace platform {
class Text;
}

class OnlineFinish : public platform::Component {
 public:
  SA_COMPONENT(OnlineFinish)
  static OnlineFinish* Instance;
  platform::Ref<platform::Text> LocalTime, GhostTime, NewPosition;
  platform::Ref<platform::GameObject> LocWin, LocLoose, Win, Loose, Up, Down, PlayBtn;
  platform::Ref<platform::GameObject> LoadingPref;

  void Start() override;
  void OnDestroy() override;
};
