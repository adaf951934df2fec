/*
 * Runs the sale from one stored end time. `Start` first lets `CheckSale` open a newly earned sale,
 * then compares the stored end with the clock and shows either the sale entry or the normal one.
 * The end is kept as text in the preferences, so a running sale outlasts a restart, and
 * `SaleStarted` reads it back from there to set the timers.
 */
#include "career/super_sale.h"

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "core/ui_timer.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"

using namespace platform;

SuperSale* SuperSale::Instance = nullptr;

namespace {
SA_STATIC_RESET(SuperSale, [] { SuperSale::Instance = nullptr; });
}  // namespace

SuperSale::SuperSale() {
  RegisterMessage("EndSale", &SuperSale::EndSale);
  RegisterMessage("SaleStarted", &SuperSale::SaleStarted);
  RegisterMessage("SaleEnded", &SuperSale::SaleEnded);
}

void SuperSale::Start() {
  // The sale car is sold only where the deals screen exists.
  if (!Application::isMobilePlatform() && Application::platform() != RuntimePlatform::OSXPlayer) {
    Destroy(this);
    return;
  }
  Instance = this;
  ShowTimers(false);
  for (const Ref<UI_Timer>& t : Timers)
    if (UI_Timer* ut = t.get()) ut->noStart = true;
  // This comes before the stored end is read, so a sale opened here already counts as running in
  // the test below.
  CheckSale();
  if (LocalTime::RealUntil(SaleEndTicks()) > 0)
    SaleStarted();
  else
    SaleEnded();
}

void SuperSale::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

std::int64_t SuperSale::SaleEndTicks() {
  const std::string text = MyPlayerPrefs::GetString(ProgressKeys::SaleEnd, "0");
  std::optional<std::int64_t> ticks = LocalTime::ParseTicks(text);
  if (!ticks) {
    Log::Warning(Str("SuperSale: the stored sale end \"", text, "\" is not a time; no sale runs"));
    return 0;
  }
  return *ticks;
}

// An owned car starts no new sale. If both races were won before either sale was announced, both
// calls go through and the later one overwrites the stored end, so the sale lasts 24 hours, not
// 36.
void SuperSale::CheckSale() {
  if (MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(kSaleCar)) == 1) return;
  CheckSale(8, 12);
  CheckSale(16, 24);
}

void SuperSale::CheckSale(int id, int hour) {
  if (MyPlayerPrefs::GetInt(ProgressKeys::ChallengeComplete(id, 0)) != 1) return;
  if (MyPlayerPrefs::GetInt(ProgressKeys::Sale(id)) == 1) return;
  if (GameObject* banner = Resources::Load(kBannerTemplate))
    Instantiate(banner);
  else
    Log::Warning(Str("SuperSale: there is no \"", kBannerTemplate, "\" template to announce the sale with"));
  // Set even when the banner template is missing, so the same race cannot start the sale again at
  // the next launch.
  MyPlayerPrefs::SetInt(ProgressKeys::Sale(id), 1);
  StartSale(hour);
}

void SuperSale::StartSale(int hour) {
  // The hours are widened to 64 bits before the multiplication, so the tick count is not computed
  // in int. Twelve hours are 12 * 3600 = 43200 seconds, then scaled to ticks.
  const std::int64_t end = LocalTime::AfterReal(static_cast<std::int64_t>(hour) * 3600 * LocalTime::kTicksPerSecond);
  MyPlayerPrefs::SetString(ProgressKeys::SaleEnd, std::to_string(end));
  SaleStarted();
}

void SuperSale::SaleStarted() {
  if (GameObject* item = Item.get()) item->SetActive(false);
  if (GameObject* sale = Sale.get()) sale->SetActive(true);
  ShowTimers(true);
  const std::int64_t end = SaleEndTicks();
  for (const Ref<UI_Timer>& t : Timers)
    if (UI_Timer* ut = t.get()) ut->set_EndTime(end);
}

void SuperSale::SaleEnded() {
  if (GameObject* item = Item.get()) item->SetActive(true);
  if (GameObject* sale = Sale.get()) sale->SetActive(false);
  ShowTimers(false);
}

void SuperSale::EndSale() {
  MyPlayerPrefs::SetString(ProgressKeys::SaleEnd, "0");
  SaleEnded();
}

void SuperSale::ShowTimers(bool shown) {
  for (const Ref<UI_Timer>& t : Timers)
    if (UI_Timer* ut = t.get()) ut->gameObject()->SetActive(shown);
}
