#pragma once
// One race button of a league (or of the weekend chain): its locks from the races it waits
// for, its cups from the completion keys, and the click that opens the race's challenge panel.
// `RaceComplete` is a single cup on any menu.
#include <vector>

#include "platform/gameobject.h"

// Is difficulty `level` (0 Easy, 1 Normal, 2 Hard) of race `raceId` complete?
bool ChallengeCompleted(int raceId, int level);

class RaceBlock : public platform::Component {
 public:
  SA_COMPONENT(RaceBlock)
  int Challenge_ID = 0;
  std::vector<int> Blockers;  // races whose Easy level must be complete first
  platform::Ref<platform::GameObject> LockEasy, LockNormal, LockHard;
  platform::Ref<platform::GameObject> CupEasy, CupNormal, CupHard;
  void Start() override;
  // Locks and cups again from `Challenge_ID`, `Blockers` and the completion keys, for a block
  // whose race or progress changed while it was shown (the click reads the state it finds).
  void Refresh();

  // The races of `Blockers` all have their Easy level complete (an empty list: yes).
  bool Unlocked() const;
  bool Locked() const { return locked_; }
  void EventBtn();  // click sound, then the active league opens the race
  void Reject();    // the active league's reject sound

 private:
  bool locked_ = false;
};

class RaceComplete : public platform::Component {
 public:
  SA_COMPONENT(RaceComplete)
  platform::Ref<platform::GameObject> Cup;
  int Challenge_ID = 0;
  void Start() override;
};
