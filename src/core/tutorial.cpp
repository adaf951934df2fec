/*
 * Shows a card unless its saved flag is set or the platform is mobile, and pauses the race through
 * hooks that may be empty.
 */
#include "core/tutorial.h"

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/statics.h"
#include "platform/time.h"

using namespace platform;

std::function<void()> Tutorial::PauseRace;
std::function<void()> Tutorial::ClearPause;

namespace {
SA_STATIC_RESET(Tutorial, [] {
  Tutorial::PauseRace = nullptr;
  Tutorial::ClearPause = nullptr;
});
}  // namespace

void Tutorial::Start() {
  const std::string key = ProgressKeys::Tutorial(Id);
  if (MyPlayerPrefs::GetInt(key) == 1 || Application::isMobilePlatform()) {
    Destroy(gameObject());
    return;
  }
  // The flag is saved on opening, not in Close, so leaving the race with the card up still counts
  // as shown.
  MyPlayerPrefs::SetInt(key, 1);
  if (PauseRace) PauseRace();
}

void Tutorial::Close() {
  Destroy(gameObject());
  if (ClearPause) ClearPause();
  Time::set_timeScale(1);
}
