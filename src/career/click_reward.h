#pragma once
// Credits for following a link: once the link button has been pressed, every return to the
// game pays `reward` through the garage manager. Also carries the way to the sale entry of
// the deals screen.
#include "platform/gameobject.h"

class ClickReward : public platform::Component {
 public:
  SA_COMPONENT(ClickReward)
  static constexpr float kSaleEntryX = -2364;  // the sale entry's place in the deals list

  int reward = 0;
  bool giv = false;  // the link has been followed

  ClickReward();
  void OnApplicationFocus(bool focused) override;
  void GiveReward() { giv = true; }
  void GoToSale();
};
