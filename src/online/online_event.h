#pragma once
// The weekly online event's entry in the main menu: a count-down to the end of the week, the
// marks for no connection and no account, and the button that opens the online screen. After
// an online race or a watched run it reopens that screen by itself.
#include <cstdint>

#include "platform/gameobject.h"

class UI_Timer;

class OnlineEvent : public platform::Component {
 public:
  SA_COMPONENT(OnlineEvent)
  static OnlineEvent* Instance;
  platform::Ref<platform::GameObject> NoInternet, NoRegistration;
  platform::Ref<platform::GameObject> StartPref;  // the online screen
  platform::Ref<platform::Transform> ScreenParent;  // where the screen goes; this object's parent when unset
  platform::Ref<UI_Timer> Timer;

  OnlineEvent();
  void Start() override;
  void OnDestroy() override;

  // The marks and the week's count-down afresh (also when the account bar refreshes the pilot).
  void Refresh();
  void BtnPlay();
  void BtnGoReg();

  // The end of the week of local moment `ticks`: the coming Monday 00:00 (a Monday gives the
  // Monday after).
  static std::int64_t WeekEnd(std::int64_t ticks);
};
