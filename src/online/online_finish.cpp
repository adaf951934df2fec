/*
 * Compares the player's score with the recorder's, switches two opposite sets of result objects by
 * the outcome, and raises OpenOnline, which OnlineEvent::Refresh later reads.
 */
#include "online/online_finish.h"

#include "platform/statics.h"
#include "platform/ui/graphic.h"
#include "race/race_catalogue.h"
#include "replay/race_recorder.h"

using namespace platform;

OnlineFinish* OnlineFinish::Instance = nullptr;

namespace {
SA_STATIC_RESET(OnlineFinish, [] { OnlineFinish::Instance = nullptr; });
}  // namespace

void OnlineFinish::Start() {
  Instance = this;
  const RaceRecorder* rec = RaceRecorder::Current();
  const int ghostScore = rec ? rec->Scores : 0;
  // A tie counts as not beaten. Without a recorder the ghost has 0, so a score above 0 wins.
  const bool beat = ghostScore < RaceEnvironment::RaceScore;
  for (const Ref<GameObject>* o : {&LocWin, &Loose, &Up}) SetActive(*o, beat);
  for (const Ref<GameObject>* o : {&LocLoose, &Win, &Down}) SetActive(*o, !beat);
  if (GhostTime && LocalTime) GhostTime->text = LocalTime->text;
  RaceEnvironment::OpenOnline = true;  // the online screen comes back in the main menu
}

void OnlineFinish::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
