#pragma once
// The track screen's unlocks: tracks 2 to 11 are bought for credits (track 1 is always open).
// Each locked track lies under its blocker; buying stores the lock key, removes the blocker
// for good, takes the price and saves. Without enough credits the shop opens instead.
#include <array>

#include "platform/gameobject.h"

class Tracks : public platform::Component {
 public:
  SA_COMPONENT(Tracks)
  static constexpr int kCount = 11;

  // Indexed by track number, 1 to 11 (index 0 is unused).
  std::array<platform::Ref<platform::GameObject>, kCount + 1> Track;          // the track buttons
  std::array<platform::Ref<platform::GameObject>, kCount + 1> Track_Blocker;  // over each locked one
  std::array<int, kCount + 1> Track_Lock{};                                   // 1 = bought
  std::array<int, kCount + 1> Track_Price{};                                  // credits, for tracks 2 to 11

  Tracks();
  void Start() override;
  // The locks read again from the store, every blocker following its lock (a restored save).
  void Refresh();

  void buy_track_2() { Buy(2); }
  void buy_track_3() { Buy(3); }
  void buy_track_4() { Buy(4); }
  void buy_track_5() { Buy(5); }
  void buy_track_6() { Buy(6); }
  void buy_track_7() { Buy(7); }
  void buy_track_8() { Buy(8); }
  void buy_track_9() { Buy(9); }
  void buy_track_10() { Buy(10); }
  void buy_track_11() { Buy(11); }

  // Buys track `n` (2 to 11) when the balance covers its price, else opens the shop.
  void Buy(int n);
  bool Bought(int n) const;
};
