/*
 * Keeps a copy of the track locks in memory and sells tracks against the player's balance.
 * `Refresh` loads the copy from the preferences and sets the blockers; `Bought` answers from the
 * copy alone, so it has to be loaded before `Buy` can tell what is already owned. A purchase
 * updates the preference, the copy, the blocker and the balance, and saves last.
 */
#include "career/tracks.h"

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/game_manager.h"
#include "platform/log.h"

using namespace platform;

namespace {
constexpr int kFirstLocked = 2;
// Doubles as the bounds check: `Buy` and `Bought` apply it before they index the arrays, so a
// number such as 0 or 12 never reaches an element.
bool Lockable(int n) { return n >= kFirstLocked && n <= Tracks::kCount; }
}  // namespace

Tracks::Tracks() {
  RegisterMessage("buy_track_2", &Tracks::buy_track_2);
  RegisterMessage("buy_track_3", &Tracks::buy_track_3);
  RegisterMessage("buy_track_4", &Tracks::buy_track_4);
  RegisterMessage("buy_track_5", &Tracks::buy_track_5);
  RegisterMessage("buy_track_6", &Tracks::buy_track_6);
  RegisterMessage("buy_track_7", &Tracks::buy_track_7);
  RegisterMessage("buy_track_8", &Tracks::buy_track_8);
  RegisterMessage("buy_track_9", &Tracks::buy_track_9);
  RegisterMessage("buy_track_10", &Tracks::buy_track_10);
  RegisterMessage("buy_track_11", &Tracks::buy_track_11);
}

void Tracks::Start() { Refresh(); }

void Tracks::Refresh() {
  for (int n = kFirstLocked; n <= kCount; ++n) {
    Track_Lock[n] = MyPlayerPrefs::GetInt(ProgressKeys::TrackLock(n), 0);
    if (GameObject* blocker = Track_Blocker[n].get()) blocker->SetActive(!Bought(n));
  }
}

bool Tracks::Bought(int n) const { return n == 1 || (Lockable(n) && Track_Lock[n] == 1); }

void Tracks::Buy(int n) {
  if (!Lockable(n) || Bought(n)) return;
  GameManager* gm = GameManager::Instance;
  if (!gm) {
    Log::Warning(Str("Tracks: there is no garage manager, so track ", n, " is not bought"));
    return;
  }
  const int price = Track_Price[n];
  if (price <= 0) {
    // A track without a price is a content fault; it is never given away.
    Log::Error(Str("Tracks: track ", n, " has no price, so it cannot be bought"));
    return;
  }
  // A balance equal to the price is enough: 500 credits buy a track priced at 500 and leave 0.
  if (gm->Player_Money() < price) {
    gm->OpenShop();
    return;
  }
  MyPlayerPrefs::SetInt(ProgressKeys::TrackLock(n), 1);
  Track_Lock[n] = 1;
  if (GameObject* blocker = Track_Blocker[n].get()) blocker->SetActive(false);
  gm->set_Player_Money(gm->Player_Money() - price);
  gm->Save_Game();
}
