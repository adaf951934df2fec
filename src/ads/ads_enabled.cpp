/*
 * Runs the wait between adverts from two stored values, the time of the next advert and the plan
 * entry. ShowAds writes both and then refreshes the registered panels; each panel reads them again
 * in OnEnable and, if time is left, counts down in a sequence. The first countdown to run out
 * clears the stored time and refreshes the panels in turn.
 */
#include "ads/ads_enabled.h"

#include "ads/ads.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/statics.h"

using namespace platform;

namespace {

std::vector<Ref<ADS_Enabled>>& Panels() {
  static std::vector<Ref<ADS_Enabled>> panels;
  return panels;
}
SA_STATIC_RESET(ADS_Enabled, [] { Panels().clear(); });

std::int64_t StoredNextTime() {
  const std::string text = MyPlayerPrefs::GetString(ProgressKeys::NextShowAds, "0");
  if (std::optional<std::int64_t> ticks = LocalTime::ParseTicks(text)) return *ticks;
  Log::Warning(Str("ADS_Enabled: \"", ProgressKeys::NextShowAds, "\" holds \"", text, "\", not a time; no wait"));
  return 0;
}

}  // namespace

void ADS_Enabled::Start() {
  // Drops the references to destroyed panels, so the list does not grow with each scene visit.
  std::erase_if(Panels(), [](const Ref<ADS_Enabled>& p) { return !p; });
  Panels().push_back(Ref<ADS_Enabled>(this));
}

void ADS_Enabled::OnEnable() {
  adsCount = MyPlayerPrefs::GetInt(ProgressKeys::AdsShowCount, 0);
  NextTime = StoredNextTime();
  const bool waiting = LocalTime::RealUntil(NextTime) > 0;
  if (GameObject* block = Block.get()) block->SetActive(waiting);
  if (waiting) StartSequence(Tick());
}

void ADS_Enabled::OnDisable() { StopAllSequences(); }

Sequence ADS_Enabled::Tick() {
  for (;;) {
    const std::int64_t remaining = LocalTime::RealUntil(NextTime);
    // Whole seconds decide, so less than one second left already counts as over and the timer does
    // not stand at zero.
    if (remaining / LocalTime::kTicksPerSecond <= 0) {
      MyPlayerPrefs::SetString(ProgressKeys::NextShowAds, "0");
      RefreshAll();
      co_return;
    }
    if (Text* t = Timer.get()) t->text = LocalTime::SpanText(remaining);
    co_await RealSeconds(1);
  }
}

void ADS_Enabled::RefreshAll() {
  // Works on a copy, so a panel that registers itself during the refresh cannot upset the loop.
  const std::vector<Ref<ADS_Enabled>> panels = Panels();
  for (const Ref<ADS_Enabled>& ref : panels) {
    ADS_Enabled* panel = ref.get();
    if (!panel || !panel->isActiveAndEnabled()) continue;
    // Switching off and on runs OnDisable, which stops the old countdown, and OnEnable, which
    // reads the stored time afresh.
    panel->set_enabled(false);
    panel->set_enabled(true);
  }
}

void ADS_Enabled::ShowAds() {
  const AdsShowPlane* plan = GameEnvironment::AdsPlane();
  const int length = plan ? static_cast<int>(plan->List.size()) : 0;
  int n = MyPlayerPrefs::GetInt(ProgressKeys::AdsShowCount, 0) + 1;
  std::int64_t next;
  // With three entries, a count of 0 moves to entry 1 and waits its minutes; a count of 2 gives 3,
  // past the end, so the wait lasts until midnight and the count returns to 0.
  if (n >= 0 && n < length) {
    next = LocalTime::AfterReal(static_cast<std::int64_t>(plan->List[static_cast<std::size_t>(n)].Time) * 60 *
                                LocalTime::kTicksPerSecond);
  } else {
    next = LocalTime::StartOfDay(LocalTime::NowTicks()) + LocalTime::kTicksPerDay;
    n = 0;
  }
  MyPlayerPrefs::SetString(ProgressKeys::NextShowAds, std::to_string(next));
  MyPlayerPrefs::SetInt(ProgressKeys::AdsShowCount, n);
  RefreshAll();
}
