#pragma once
// The advert button's timer: while the next advert may not be offered yet ("NextShowAds", a
// local date-time in ticks) a block covers the button and a timer counts down to it.
#include <cstdint>
#include <vector>

#include "platform/gameobject.h"
#include "platform/sequence.h"
#include "platform/ui/graphic.h"

class ADS_Enabled : public platform::Component {
 public:
  SA_COMPONENT(ADS_Enabled)
  platform::Ref<platform::GameObject> Block;  // covers the advert button while waiting
  platform::Ref<platform::Text> Timer;
  int adsCount = 0;
  std::int64_t NextTime = 0;  // ticks; 0: none

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // An advert of the plan was watched: the next one waits for the next entry's minutes, or
  // after the last entry until the next local midnight (and the plan starts over).
  static void ShowAds();
  // Every timer panel looks at the stored time again.
  static void RefreshAll();

 private:
  platform::Sequence Tick();
};
