/*
 * Turns stored completion marks into the locks and cups of a race button and passes its click to
 * the active league panel. `Refresh` works out the lock state, and the click handler added in
 * `Start` reads that state at the moment of the click, so a later refresh changes what the click
 * does without wiring it again.
 */
#include "career/race_block.h"

#include "career/league_setup.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

using namespace platform;

bool ChallengeCompleted(int raceId, int level) {
  return MyPlayerPrefs::GetInt(ProgressKeys::ChallengeComplete(raceId, level), 0) == 1;
}

namespace {
void ShowIf(const Ref<GameObject>& mark, bool shown) {
  if (GameObject* go = mark.get()) go->SetActive(shown);
}
}  // namespace

bool RaceBlock::Unlocked() const {
  for (int blocker : Blockers)
    if (!ChallengeCompleted(blocker, 0)) return false;
  return true;
}

void RaceBlock::Start() {
  if (LockEasy)
    if (auto* button = GetComponent<Button>()) button->onClick.AddListener([this] { locked_ ? Reject() : EventBtn(); });
  Refresh();
}

void RaceBlock::Refresh() {
  const bool e = ChallengeCompleted(Challenge_ID, 0);
  const bool n = ChallengeCompleted(Challenge_ID, 1);
  const bool h = ChallengeCompleted(Challenge_ID, 2);
  ShowIf(CupEasy, e);
  ShowIf(CupNormal, n);
  ShowIf(CupHard, h);
  // Without a lock object `locked_` keeps its initial false, whatever `Blockers` holds, and
  // `Start` adds no click handler either.
  if (GameObject* lock = LockEasy.get()) {
    locked_ = !Unlocked();
    lock->SetActive(locked_);
  }
  // Visual only: the stage panels enforce them.
  ShowIf(LockNormal, !e);
  ShowIf(LockHard, !n);
}

void RaceBlock::EventBtn() {
  GarageSounds::Click();
  if (leagueSetup* league = leagueSetup::Instance) league->EventBtn(Challenge_ID);
}

void RaceBlock::Reject() {
  if (leagueSetup* league = leagueSetup::Instance)
    league->Reject();
  else
    GarageSounds::Reject();
}

void RaceComplete::Start() {
  ShowIf(Cup, ChallengeCompleted(Challenge_ID, 0));
  // Removes this component but not its object, so the cup is set once and does not follow later
  // wins.
  Destroy(this);
}
