/*
 * Passes named calls from the game's buttons to the Android host and takes its answers back as
 * messages. Calls go out through ShowAD; answers arrive by the method names registered in the
 * constructor. A watched credit advert adds money, refreshes the balance display and moves the
 * advert plan on, while a watched double-prize advert is handed to the results screen.
 */
#include "ads/adss.h"

#include "ads/ads_enabled.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/balance_add.h"
#include "garage/game_manager.h"
#include "platform/application.h"
#include "platform/host/host_activity.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "race/race_finish.h"

using namespace platform;

ADSS* ADSS::Instance = nullptr;

namespace {
SA_STATIC_RESET(ADSS, [] { ADSS::Instance = nullptr; });

// The single gate for outgoing calls: null off Android, and both ShowAD forms then do nothing.
HostActivity* Host() {
  if (Application::platform() != RuntimePlatform::Android) return nullptr;
  return HostActivity::Current();
}
}  // namespace

// Messages find their method by these strings, so renaming a method must leave its string as the
// host and the buttons send it.
ADSS::ADSS() {
  RegisterMessage("AddCR_CallBack", &ADSS::AddCR_CallBack);
  RegisterMessage("DoubleCR_CallBack", &ADSS::DoubleCR_CallBack);
  RegisterMessage("DebugName", &ADSS::DebugName);
  RegisterMessage("EditorCallBack", &ADSS::EditorCallBack);
  // The screens' buttons call these by name.
  RegisterMessage("ShowDailyActivityAD", &ADSS::ShowDailyActivityAD);
  RegisterMessage("ShowCarSelectionAD", &ADSS::ShowCarSelectionAD);
  RegisterMessage("ShowCarrerAD", &ADSS::ShowCarrerAD);
  RegisterMessage("ShowPracticeModeAD", &ADSS::ShowPracticeModeAD);
  RegisterMessage("ShowCustomAD", &ADSS::ShowCustomAD);
  RegisterMessage("ShowSpecialPromotionAD", &ADSS::ShowSpecialPromotionAD);
  RegisterMessage("ShowCarrerLeagueAD", &ADSS::ShowCarrerLeagueAD);
  RegisterMessage("ShowAddCRAD", &ADSS::ShowAddCRAD);
  RegisterMessage("ShowDoubleCRAD", &ADSS::ShowDoubleCRAD);
  RegisterMessage("GameExit", &ADSS::GameExit);
}

void ADSS::Awake() { Instance = this; }

void ADSS::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ADSS::ShowAD(const std::string& method) {
  if (HostActivity* host = Host()) host->Call(method);
}

// For calls that expect an answer: the object name and callback tell the host where to send it.
void ADSS::ShowAD(const std::string& method, const std::string& objectName, const std::string& callback,
                  const std::string& testValue) {
  if (HostActivity* host = Host()) host->Call(method, objectName, callback, testValue);
}

void ADSS::AddCR_CallBack() {
  // With a GameManager the money goes through its setter, so its own balance stays in step with
  // the stored one. Without it the stored value is raised directly: 250000 becomes 350000.
  if (GameManager* gm = GameManager::Instance) {
    gm->set_Player_Money(gm->Player_Money() + kCreditReward);  // stores and animates the change
  } else {
    // Outside the garage the reward still counts.
    MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney,
                          MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, 0) + kCreditReward);
  }
  // Comes after the money is changed, since the display is to show the new balance.
  if (BalanceAdd* display = BalanceAdd::Instance) display->UpdateBalance();
  ADS_Enabled::ShowAds();  // the watched advert moves the plan on
}

void ADSS::DoubleCR_CallBack() {
  // The prize belongs to the results screen, so an answer that comes after it has gone changes
  // nothing but the log.
  if (RaceFinish* results = RaceFinish::Instance)
    results->SetTwoCR();
  else
    Log::Warning("ADSS: the double-prize advert was watched with no results screen up; nothing doubled");
}

void ADSS::DebugName(const std::string& text) { Log::Info(Str("ADSS: ", text)); }

// Registered so that the message has a receiver; the answer is deliberately without effect.
void ADSS::EditorCallBack(const std::string&) {}
