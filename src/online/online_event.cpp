/*
 * Start runs Refresh, which publishes this object as Instance, sets the two marks and the week's
 * timer, and answers the OpenOnline flag that an online race or a watched run left behind. BtnPlay
 * makes the screen from its template, and a live UI_Online::Instance keeps a second one from
 * opening. The constructor registers the button handlers by name, and the delayed reopening in
 * Refresh uses the same name.
 */
#include "online/online_event.h"

#include "core/game_environment.h"
#include "core/ui_timer.h"
#include "online/ui_online.h"
#include "online/ui_pnl_top.h"
#include "online/user_service.h"
#include "platform/engine.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "race/race_catalogue.h"

using namespace platform;

OnlineEvent* OnlineEvent::Instance = nullptr;

namespace {
SA_STATIC_RESET(OnlineEvent, [] { OnlineEvent::Instance = nullptr; });
}

std::int64_t OnlineEvent::WeekEnd(std::int64_t ticks) {
  const std::int64_t midnight = LocalTime::StartOfDay(ticks);
  const int d = LocalTime::ToCivil(ticks).dayOfWeek();  // 0 Sunday
  // Sunday is 0 and needs its own case to give one day; a Wednesday (3) gives 8 - 3 = 5.
  const int days = d == 0 ? 1 : 8 - d;
  return midnight + days * LocalTime::kTicksPerDay;
}

OnlineEvent::OnlineEvent() {
  RegisterMessage("BtnPlay", &OnlineEvent::BtnPlay);
  RegisterMessage("BtnGoReg", &OnlineEvent::BtnGoReg);
}

void OnlineEvent::Start() { Refresh(); }

void OnlineEvent::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void OnlineEvent::Refresh() {
  Instance = this;
  if (GameObject* g = NoInternet.get()) g->SetActive(!GameEnvironment::InternetConnect());
  if (GameObject* g = NoRegistration.get()) g->SetActive(UserService::Token.empty());
  if (UI_Timer* timer = Timer.get()) {
    timer->noStart = true;
    timer->set_EndTime(WeekEnd(LocalTime::NowTicks()));
    timer->Stop = false;
  }
  if (RaceEnvironment::OpenOnline) {
    // Cleared before the call is queued, so another Refresh within the delay does not queue a
    // second one.
    RaceEnvironment::OpenOnline = false;
    Invoke("BtnPlay", 1);
  }
}

void OnlineEvent::BtnPlay() {
  if (UI_Online::Instance) return;  // one online screen at a time
  GameObject* screen = StartPref.get();
  if (!screen) {
    Log::Warning("online event: there is no online screen to open");
    return;
  }
  Transform* parent = ScreenParent ? ScreenParent.get() : transform()->parent();
  Instantiate(screen, parent)->SetActive(true);  // the template may be kept switched off
}

void OnlineEvent::BtnGoReg() {
  if (UI_Pnl_Top* top = UI_Pnl_Top::Instance) top->Login();
}
