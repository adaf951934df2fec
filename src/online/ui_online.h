#pragma once
// The online screen: the week's top list, the prize car and the play button. From a line the
// player watches a pilot's run or races against it; the play button races the pilot just
// above the player. Every request goes through UserService; each handler unsubscribes itself.
#include <cstdint>
#include <string>
#include <vector>

#include "online/user_service.h"
#include "platform/gameobject.h"
#include "platform/sequence.h"

namespace platform {
class Text;
class Image;
}  // namespace platform
class UI_Online_Line;

class UI_Online : public platform::Component {
 public:
  SA_COMPONENT(UI_Online)
  static UI_Online* Instance;
  static constexpr const char* kGhostFile = "/Online";  // under the persistent data folder

  platform::Ref<platform::GameObject> TopList, TopListLoading, PlayBtn, Error, VerError, Loading;
  int Challenge_ID = 39;
  platform::Ref<platform::GameObject> StartUI;  // the challenge panel; the race's own or the default when unset
  std::vector<platform::Ref<UI_Online_Line>> TopListItems;
  platform::Ref<platform::GameObject> LoadingPref;
  platform::Ref<platform::Text> WeekNom;
  platform::Ref<platform::Image> PrizeImage;

  // The weeks are counted from Monday 11 December 2017 (week 1).
  static int WeekNumber(std::int64_t ticks);
  // The version error's key; a service error is matched by its key or its localised text.
  static bool IsError(const std::string& err, const std::string& key);

  UI_Online();
  void Start() override;
  void OnDestroy() override;

  void BtnStart();
  void BtnClose();
  void StartRace(int GhostId);
  void StartView(int userId);

  // The service's answers.
  void GetTopList(const std::vector<UserService::TopListItem>& Top);
  void GetCurrentBonus();
  void OnTopError(const std::string& err);
  void SetupError(const std::string& err);
  void GetSetup();
  void InetError(const std::string& err);
  void GetTrack(const std::string& base64);

  bool TrackIsLoading() const { return trackIsLoading_; }
  // The race being readied is against the player's own entry: without a run of the week yet,
  // it is run alone.
  bool LoadingSoloRace() const { return loadingSoloRace_; }

 private:
  void ShowCar(int id);
  void SubscribeSetup();
  void SubscribeGhost();
  void UnsubscribeTop();
  void UnsubscribeSetup();
  void UnsubscribeGhost();
  void RefreshPilot();
  static std::string GhostFile();
  platform::Sequence StartEvent(int GhostID);
  platform::Sequence WatchRun(int userId);
  // The setup, then the ghost of `userId` into GhostFile(); false when either failed.
  platform::Sequence FetchGhost(int userId, std::shared_ptr<bool> ok);
  void OpenChallengePanel(bool ghost);

  bool trackIsLoading_ = false;
  bool loadingSoloRace_ = false;
  bool topLoading_ = false;
};
