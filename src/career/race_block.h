#pragma once
// One race button of a league (or of the weekend chain): its locks from the races it waits
// for, its cups from the completion keys, and the click that opens the race's challenge panel.
#include <vector>

#include "platform/gameobject.h"

class RaceBlock : public platform::Component {
 public:
  SA_COMPONENT(RaceBlock)
  int Challenge_ID = 0;
  std::vector<int> Blockers;  // races whose Easy level must be complete first
  platform::Ref<platform::GameObject> LockEasy, LockNormal, LockHard;
  platform::Ref<platform::GameObject> CupEasy, CupNormal, CupHard;
  void Start() override;
};
