#include "online/login.h"

#include "core/progress_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

using namespace platform;

void Login::Start() {
  if (PlayerPrefs::GetInt(ProgressKeys::NeedLogin, 0) == 0) return;
  PlayerPrefs::SetInt(ProgressKeys::NeedLogin, 0);
  // Achievements and sign-in belong to the phone's game service; the desktop has none.
  Log::Info("game service: sign-in asked for; this platform has no game service, so the player stays signed out");
}
