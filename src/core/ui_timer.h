#pragma once
// A count-down on screen: to a given end time (`noStart` + `EndTime`) or over a duration from
// its start; days as "<n> d ", a blinking colon, a text at zero, an event at the end.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gameobject.h"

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

  // The moment the count reaches zero, as local ticks (platform::LocalTime).
  std::int64_t EndTime() const { return endTicks_; }
  void set_EndTime(std::int64_t ticks) { endTicks_ = ticks; }

 protected:
  std::int64_t endTicks_ = 0;
};
