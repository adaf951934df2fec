#include "career/challenge_setup.h"

#include "platform/statics.h"

ChallengeSetup* ChallengeSetup::Instance = nullptr;
SA_STATIC_RESET(ChallengeSetup, [] { ChallengeSetup::Instance = nullptr; });

// Until the challenge panel exists it starts nothing.
void ChallengeSetup::Start() { Instance = this; }
void ChallengeSetup::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
