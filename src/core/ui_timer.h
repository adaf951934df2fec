#pragma once
// A count-down on screen: to a given end time (`noStart` + `EndTime`) or over a duration from
// its start; days as "<n> d ", a blinking colon, a text at zero, an event at the end.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/sequence.h"

namespace platform {
class Text;
}

class UI_Timer : public platform::Component {
 public:
  SA_COMPONENT(UI_Timer)
  platform::Ref<platform::Text> TimeString;
  platform::Ref<platform::Text> TimeH, TimeM, TimeS;
  int Hours = 0, Minutes = 0, Seconds = 0;
  bool sec = true;
  bool DelOnEnd = false;
  std::vector<platform::Ref<platform::GameObject>> blink;
  std::string ZeroTime;
  platform::EventList<> EndCount;
  bool noStart = false;
  bool Stop = false;
  std::string TimerName;  // not used by the timer itself
  int Art = 0;            // not used by the timer itself

  // The moment the count reaches zero, as local ticks (platform::LocalTime).
  std::int64_t EndTime() const { return endTicks_; }
  void set_EndTime(std::int64_t ticks) { endTicks_ = ticks; }
  // What is left, as ticks (never below zero); in whole minutes.
  std::int64_t Remaining() const { return remaining_ > 0 ? remaining_ : 0; }
  long long TotalMinutes() const;

  void Start() override;
  void OnEnable() override;
  void Update() override;

  // A new duration (carried over: 0 h 90 min is 1 h 30 min), then a fresh start.
  void ReStart(int hh, int mm, int ss);
  // A fresh start with the set duration.
  void ReStart();

  // The text of a remaining span: "[<n> d ]hh:mm:ss", or "[<n> d ]hh:mm" without seconds,
  // where a part-minute rounds the minutes up.
  static std::string SpanText(std::int64_t ticks, bool seconds);

 protected:
  std::int64_t endTicks_ = 0;

 private:
  void Begin();
  void ShowTime();
  void End();
  void StartBlink();
  platform::Sequence Blink();
  std::int64_t remaining_ = 0;
};
