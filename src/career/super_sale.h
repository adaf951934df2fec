#pragma once
// The timed sale of the special car: winning race 8 (12 hours) or race 16 (24 hours) on Easy
// announces it once with the "Sale banner" and swaps the car's normal shop entry for its sale
// entry until the stored end passes. Mobile platforms and the macOS player only.
#include <cstdint>
#include <vector>

#include "platform/gameobject.h"

class UI_Timer;

class SuperSale : public platform::Component {
 public:
  SA_COMPONENT(SuperSale)
  static SuperSale* Instance;
  static constexpr int kSaleCar = 15;
  static constexpr const char* kBannerTemplate = "Sale banner";

  platform::Ref<platform::GameObject> Item;  // the car's normal shop entry
  platform::Ref<platform::GameObject> Sale;  // its sale entry
  std::vector<platform::Ref<UI_Timer>> Timers;

  SuperSale();
  void Start() override;
  void OnDestroy() override;

  void CheckSale();
  void CheckSale(int id, int hour);
  void StartSale(int hour);
  void SaleStarted();
  void SaleEnded();
  void EndSale();
  // The stored end of the sale as ticks; 0 when none (or unreadable).
  static std::int64_t SaleEndTicks();

 private:
  void ShowTimers(bool shown);
};
