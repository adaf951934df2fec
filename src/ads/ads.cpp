/*
 * Finds the advert plan entry that the stored count points at and gives its reward and wait. The
 * plan is loaded from its template on first use and kept in a shared cache, which the reward
 * lookups here and the advert timer both reach through GameEnvironment::AdsPlane.
 */
#include "ads/ads.h"

#include <algorithm>

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "core/text_format.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"

using namespace platform;

Ads* Ads::Instance = nullptr;
int Ads::RewardMoney = 0;

namespace {

SA_STATIC_RESET(Ads, [] {
  Ads::Instance = nullptr;
  Ads::RewardMoney = 0;
});

Ref<AdsShowPlane>& PlanCache() {
  static Ref<AdsShowPlane> plan;
  return plan;
}
SA_STATIC_RESET(AdsPlane, [] { PlanCache() = {}; });

const AdsShow* CurrentEntry() {
  const AdsShowPlane* plan = GameEnvironment::AdsPlane();
  if (!plan || plan->List.empty()) return nullptr;
  const int count = std::max(0, MyPlayerPrefs::GetInt(ProgressKeys::AdsShowCount, 0));
  // The count is held inside the list: with three entries a count of 7 uses index 2 and a negative
  // one index 0. The empty list was ruled out above, as it would give index -1.
  return &plan->List[static_cast<std::size_t>(std::min<int>(count, static_cast<int>(plan->List.size()) - 1))];
}

}  // namespace

// Defined here rather than in core: the plan is the advert subsystem's type.
AdsShowPlane* GameEnvironment::AdsPlane() {
  Ref<AdsShowPlane>& cache = PlanCache();
  if (!cache) {
    GameObject* asset = Resources::Load(AdsShowPlane::kTemplate);
    AdsShowPlane* plan = asset ? asset->GetComponent<AdsShowPlane>() : nullptr;
    if (!plan) Log::Warning("AdsPlane: there is no \"AdsShowPlane\" template; no advert is offered");
    // A failed load leaves the cache empty, so the next call tries again and warns again.
    cache = Ref<AdsShowPlane>(plan);
  }
  return cache.get();
}

int Ads::GetReward() {
  const AdsShow* entry = CurrentEntry();
  return entry ? entry->Reward : 0;
}

int Ads::GetTime() {
  const AdsShow* entry = CurrentEntry();
  return entry ? entry->Time : 0;
}

void Ads::Awake() { Instance = this; }

void Ads::OnDestroy() {
  // Only the current instance clears the pointer, so a late destroy of an older one does not drop
  // its successor.
  if (Instance == this) Instance = nullptr;
}

void AdsButton::OnEnable() {
  Ads::RewardMoney = Ads::GetReward();
  if (Text* t = ResTxt.get()) t->text = FormatText(GameEnvironment::LocalText(ResKey), {std::to_string(Ads::RewardMoney)});
}
