#pragma once
// The challenge panel of one race: title, restrictions, the three stages, and the start in a
// permitted car. Whoever opens it sets `Challenge_ID` before its set-up runs.
#include "platform/gameobject.h"

class ChallengeSetup : public platform::Component {
 public:
  SA_COMPONENT(ChallengeSetup)
  static ChallengeSetup* Instance;  // the panel that is up
  int Challenge_ID = 0;
  int CurrentStage = 0;
  void Start() override;
  void OnDestroy() override;
};
