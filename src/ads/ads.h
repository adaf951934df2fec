#pragma once
// The advert plan and the reward label: how long to wait before the next advert may be
// offered and how many credits it is worth, entry by entry ("AdsShowCount" is the entry).
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/ui/graphic.h"

struct AdsShow {
  int Time = 0;    // minutes until the next advert may be offered
  int Reward = 0;  // credits shown for it
};

// The plan, a packaged template ("AdsShowPlane"), read by GameEnvironment::AdsPlane().
class AdsShowPlane : public platform::Component {
 public:
  SA_COMPONENT(AdsShowPlane)
  static constexpr const char* kTemplate = "AdsShowPlane";
  std::vector<AdsShow> List;
};

class Ads : public platform::Component {
 public:
  SA_COMPONENT(Ads)
  static Ads* Instance;
  static int RewardMoney;  // the reward last shown
  bool IsShowing = false;

  // Reward and wait of entry min("AdsShowCount", length - 1) of the plan (0 without a plan).
  static int GetReward();
  static int GetTime();

  void Awake() override;
  void OnDestroy() override;
};

// Writes the current entry's reward into a label (a format with one placeholder).
class AdsButton : public platform::Component {
 public:
  SA_COMPONENT(AdsButton)
  platform::Ref<platform::Text> ResTxt;
  std::string ResKey;
  void OnEnable() override;
};

// A count and a template; nothing reads it yet.
struct BannerCount {
  int Count = 0;
  platform::Ref<platform::GameObject> Prefab;
};
