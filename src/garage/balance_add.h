#pragma once
// The hook the garage uses to animate the balance display. The display itself (the count-up
// and the blink) comes with the garage screens; until then the hook keeps what it was asked
// to show so the garage's calls can be seen.
#include "platform/gameobject.h"

class BalanceAdd : public platform::Component {
 public:
  SA_COMPONENT(BalanceAdd)
  static BalanceAdd* Instance;

  void Awake() override;
  void OnDestroy() override;

  void Show(int from, int to);  // counts the display from the old to the new balance
  void Blink(float seconds);    // not enough credits
  void UpdateBalance();         // shows the current balance at once

  int Shows = 0, Blinks = 0, Updates = 0;
  int LastFrom = 0, LastTo = 0;
};
