#pragma once
// The results screen that ends every race and practice run. It freezes and silences the race,
// shows title, score, credits and time, reveals a secret car or wheel the challenge gave,
// offers to double the credits through a rewarded advert (phones only), and in an online race
// saves and uploads the run and shows the player's new place on the top list. Credits are
// paid, and the challenge level marked complete, once, when the player leaves by one of its
// buttons (restart, exit, garage, replay).
#include <functional>
#include <string>
#include <vector>

#include "online/user_service.h"
#include "platform/events.h"
#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace platform {
class Image;
class Sprite;
class Text;
}  // namespace platform
class GameGUI;
class PlaySound;

class RaceFinish : public platform::Component {
 public:
  SA_COMPONENT(RaceFinish)
  static RaceFinish* Instance;  // the screen that is up; the advert bridge reaches it here

  platform::Ref<platform::Text> TitleTxt;
  std::string TitleKey = "Track.ChallengeOver";
  std::string TitleKeyPractic = "Track.PracticeMode";
  platform::Ref<platform::Text> ScoreTxt;
  platform::Ref<platform::Text> CreditsTxt;
  platform::Ref<platform::Text> TimeTxt;
  platform::Ref<platform::GameObject> WinObj;
  platform::Ref<platform::GameObject> LoseObj;
  platform::Ref<platform::Image> LoseImg;   // optional: with it, the lose panel serves a win too
  platform::Ref<platform::Sprite> WinPref;  // the win picture put into LoseImg then
  platform::Ref<platform::GameObject> DoubleBtn;
  platform::Ref<platform::GameObject> SecretCarTxt;  // optional caption of a secret car won
  platform::Ref<platform::Image> TitlePic;           // the race's picture
  platform::Ref<PlaySound> AddMoneySound, WinSound, LoseSound;
  // The online place: its panel is shown in online races, its line gets the new place or the
  // service's error text.
  platform::Ref<platform::GameObject> OnlinePanel;
  platform::Ref<platform::Text> PositionTxt;

  // The last top list fetched after an online race and the player's index in it (-1: not on
  // it), for the online screens.
  static std::vector<UserService::TopListItem> LastTop;
  static int MeTopIdx;
  // The index in LastTop of the pilot whose ghost is raced (-1: none chosen).
  static int RaceTopIdx;

  RaceFinish();
  void Awake() override;
  void OnDestroy() override;

  // The four ways out; each pays once, whichever comes first.
  void Restart();      // the race again (GameGUI::ButtonRestart)
  void Exit();         // the main menu (GameGUI::ButtonToMainMenu)
  void Garage();       // the garage's car selection
  void Replay();       // pays, then the replay of the race; refused when nothing was recorded
  void DoubleMoney();  // asks the host for the double-credits advert
  void SetTwoCR();     // that advert was watched: the pending credits double
  void addMoney();     // pays the pending credits and marks the level complete (once)

  int WinMoney() const { return winMoney_; }
  bool Paid() const { return paid_; }

  // ---- the rules, on their own ----
  // Credits a race pays before any doubling: half the score, plus the prize of a won race.
  static int Reward(bool race, bool won, int raceCredits, int prize);
  // Whether the double button is offered.
  static bool OffersDouble(bool mobile, bool connected, bool race, bool online, bool won, int prize);
  // "mm:ss:mmm" (full) or "mm:ss:00" (whole seconds) of `seconds`.
  static std::string TimeLine(float seconds, bool full);
  // The rate prompt's kind for the first completion of race `raceId` at `level` (0 Easy,
  // 1 Normal, 2 Hard); -1 when that completion asks nothing.
  static int RatePromptFor(int raceId, int level);

 private:
  void SetUp();
  void SetCredits();
  void ShowCar();
  void ShowWheel();
  platform::Sequence Show(float t, std::function<void()> action);
  platform::Sequence Close(std::function<void()> action);
  platform::Sequence gettop();
  void OnSendTrack();
  void OnGetTop(const std::vector<UserService::TopListItem>& top);
  void OnError(const std::string& err);
  void Unsubscribe();
  // True the first time a way out is taken; later presses are ignored.
  bool Leave();
  // Pays, then leaves a frame later through the HUD's `button`.
  void LeaveBy(void (GameGUI::*button)());

  int winMoney_ = 0;
  bool paid_ = false;
  bool leaving_ = false;
  platform::CallbackList<>::Id sendId_ = 0;
  platform::CallbackList<const std::string&>::Id errorId_ = 0;
  platform::CallbackList<const std::vector<UserService::TopListItem>&>::Id topId_ = 0;
};
