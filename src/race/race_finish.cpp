/*
 * Runs the results screen from the end of a race or practice until the player leaves. Awake stops
 * the recorder, freezes the game clock, silences the sounds, fills in the panel and grants the
 * secret prizes, but the credits are only worked out then. They are paid by addMoney on the way
 * out, which leaves time for SetTwoCR to double them. The leaving buttons share one latch, so one
 * exit runs. An online race also sends its score and later shows the player's place, and OnDestroy
 * puts clock and sound back.
 */
#include "race/race_finish.h"

#include <cstdio>

#include "ads/adss.h"
#include "ads/rate_us.h"
#include "career/challenge_level.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "garage/new_item_show.h"
#include "media/play_sound.h"
#include "online/online_finish.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "replay/race_recorder.h"

using namespace platform;

RaceFinish* RaceFinish::Instance = nullptr;
std::vector<UserService::TopListItem> RaceFinish::LastTop;
int RaceFinish::MeTopIdx = -1;
int RaceFinish::RaceTopIdx = -1;

namespace {
SA_STATIC_RESET(RaceFinish, [] {
  RaceFinish::Instance = nullptr;
  RaceFinish::LastTop.clear();
  RaceFinish::MeTopIdx = -1;
  RaceFinish::RaceTopIdx = -1;
});

// The level of the race being raced (0 Easy, 1 Normal, 2 Hard), or -1 without a chosen race.
int CurrentLevel() {
  if (!RaceEnvironment::Setup) return -1;
  // The level is taken from the challenge's Type, not from CurrentStage.
  return static_cast<int>(RaceEnvironment::Setup->Challenge.Type);
}
}  // namespace

RaceFinish::RaceFinish() {
  RegisterMessage("Restart", &RaceFinish::Restart);
  RegisterMessage("Exit", &RaceFinish::Exit);
  RegisterMessage("Garage", &RaceFinish::Garage);
  RegisterMessage("Replay", &RaceFinish::Replay);
  RegisterMessage("DoubleMoney", &RaceFinish::DoubleMoney);
}

// ---- the rules ----

int RaceFinish::Reward(bool race, bool won, int raceCredits, int prize) {
  // The prize needs a won race; credits collected on the way count regardless. With 200 collected
  // and a prize of 5000, a win gives 5200 and a loss 200.
  return raceCredits + (race && won ? prize : 0);
}

bool RaceFinish::OffersDouble(bool mobile, bool connected, bool race, bool online, bool won, int prize) {
  if (!mobile || !connected) return false;
  // A won challenge with its own prize offers nothing more, unless it was an online race.
  return !race || online || !won || prize == 0;
}

std::string RaceFinish::TimeLine(float seconds, bool full) {
  // 75.25 seconds splits into 1 minute, 15 seconds and 250 thousandths: "01:15:250" in full.
  // Otherwise the fraction is dropped and 75 whole seconds go to SecondToTimeStr.
  if (seconds < 0) seconds = 0;
  const int minutes = static_cast<int>(seconds / 60);
  const int secs = static_cast<int>(seconds - static_cast<float>(minutes) * 60);
  if (!full) return GameEnvironment::SecondToTimeStr(minutes * 60 + secs);
  const int thousandths = static_cast<int>((seconds - static_cast<float>(static_cast<int>(seconds))) * 1000);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", minutes, secs, thousandths);
  return buf;
}

// Picks the rating prompt for three particular wins and returns -1 for the rest: race 23 gives 2
// on level 1 but -1 on level 0.
int RaceFinish::RatePromptFor(int raceId, int level) {
  if (raceId == 9 && level == 0) return 0;
  if (raceId == 17 && level == 0) return 1;
  if (raceId == 23 && level == 1) return 2;
  return -1;
}

// ---- set-up ----

void RaceFinish::Awake() {
  Instance = this;
  SetUp();
}

void RaceFinish::SetUp() {
  if (RaceRecorder* rec = RaceRecorder::Current()) {
    // Recording ends before anything else, so the list saved for an online race below no longer
    // grows.
    if (rec->Enabled && rec->isRec) rec->StopRec();
    rec->StopPlay();
  }
  SetActive(DoubleBtn, false);
  SetActive(OnlinePanel, false);

  const bool race = RaceEnvironment::isRace;
  const bool won = race && RaceEnvironment::isWin;
  const bool online = GameGUI::OnlineRace();
  if (online) {
    SetActive(OnlinePanel, true);
    const std::string file =
        Application::persistentDataPath() + "/Race_" + std::to_string(RaceEnvironment::Challenge_ID);
    RaceRecorder* rec = RaceRecorder::Current();
    // Without a recorder the score is still sent, with an empty ghost.
    const std::string ghost = rec ? rec->SaveRecord(rec->RecList, file) : std::string();
    if (UserService::Instance) {
      // Subscribed before sending, so that even an immediate answer finds its handler. The ids let
      // each handler be removed on its own once it has served.
      sendId_ = UserService::OnSendTrack.Add(this, [this] { OnSendTrack(); });
      errorId_ = UserService::OnError.Add(this, [this](const std::string& err) { OnError(err); });
      UserService::SendTrack(RaceEnvironment::RaceScore, ghost);
    } else {
      Log::Info("results: no online service; the run is saved and not sent");
    }
  }

  if (auto* rt = dynamic_cast<RectTransform*>(transform()))
    rt->SetAnchoredPosition({0, 0});
  else
    transform()->SetLocalPosition({0, 0, 0});
  // Stays at 0 until OnDestroy sets it back to 1, so waits on this screen must count real time or
  // frames.
  Time::set_timeScale(0);

  for (AudioSource* s : FindObjectsOfType<AudioSource>()) s->volume = 0;
  if (CarManager* car = CarManager::Instance) car->MuteSound();

  if (GameGUI* hud = GameGUI::Instance) {
    SetActive(hud->Top, false);
    SetActive(hud->ShootCamBtn, false);
    SetActive(hud->ControlsCanvas, false);
  }

  SetText(ScoreTxt, std::to_string(RaceEnvironment::RaceScore) + " pts.");
  // Only computed here. The amount reaches the balance in addMoney, and until then SetTwoCR may
  // still change it.
  winMoney_ = Reward(race, won, RaceEnvironment::RaceCredits, RaceEnvironment::Credits);
  SetCredits();

  // Thousandths where the time was the player's own to spend; whole seconds where a clock
  // decided it (a timed challenge lost or beaten before its end, the timed practice).
  bool full;
  if (!race)
    full = !Challenge_Level::Instance;
  else
    full = won && (RaceEnvironment::TimeSeconds < 1 || RaceEnvironment::Laps != 0);
  SetText(TimeTxt, TimeLine(GameGUI::Instance ? GameGUI::Instance->ElapsetTime : 0.0f, full));

  // Practice cannot be lost, so it gets the win panel and the win sound.
  const bool showWin = !race || won;
  if (race) {
    SetText(TitleTxt, GameEnvironment::LocalText(TitleKey));
    Sprite* pic = nullptr;
    if (RaceEnvironment::Setup && !RaceEnvironment::Setup->Race.TitlePic.empty())
      pic = Resources::LoadAsset<Sprite>(RaceEnvironment::Setup->Race.TitlePic);
    if (Image* img = TitlePic.get()) {
      img->sprite = pic;
      // Without a picture the image is hidden, so the one from the template does not show.
      img->gameObject()->SetActive(pic != nullptr);
    }
    // Checked before the car is granted below, so the caption stays only for a new car.
    if (won && SecretCarTxt.get()) {
      const int car = RaceEnvironment::SecretCarId;
      if (car == -1 || MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(car), 0) == 1) SetActive(SecretCarTxt, false);
    }
  } else {
    SetText(TitleTxt, GameEnvironment::LocalText(TitleKeyPractic));
    if (Image* img = TitlePic.get()) img->gameObject()->SetActive(false);
  }
  if (showWin && LoseImg.get()) {
    // One panel serves both outcomes: the lose panel with the win picture.
    SetActive(WinObj, false);
    SetActive(LoseObj, true);
    LoseImg->sprite = WinPref.get();
  } else {
    SetActive(WinObj, showWin);
    SetActive(LoseObj, !showWin);
  }
  // Also covers practice, which does not pass through the ownership check above.
  if (!won) SetActive(SecretCarTxt, false);

  // The connection check asks the name service and blocks: only where the button can show.
  const bool mobile = Application::isMobilePlatform();
  const bool connected = mobile && GameEnvironment::InternetConnect();
  SetActive(DoubleBtn, OffersDouble(mobile, connected, race, online, won, RaceEnvironment::Credits));

  if (PlaySound* s = (showWin ? WinSound : LoseSound).get()) s->PlayClip(0, 1);

  // With both prizes the car pops up first, after 1 second, and the wheel after 2, whatever the
  // order of these calls.
  if (won) {
    if (RaceEnvironment::SecretWheelId >= 0) ShowWheel();
    if (RaceEnvironment::SecretCarId >= 0) ShowCar();
  }
}

void RaceFinish::SetCredits() { SetText(CreditsTxt, std::to_string(winMoney_) + " Cr."); }

// ---- the secret prizes ----

void RaceFinish::ShowWheel() {
  const int id = RaceEnvironment::SecretWheelId;
  GameManager* gm = GameManager::Instance;
  Wheel* wheel = gm ? gm->WheelAt(id) : nullptr;
  if (!wheel) {
    Log::Warning(Str("results: the secret wheel ", id, " is not in the garage's list; not granted"));
    return;
  }
  // The hidden flag doubles as the record of ownership here: winning the same wheel again ends
  // without a popup.
  if (!wheel->GetHide()) return;  // unlocked before
  wheel->SetHide(false);
  // The popup runs after this method has returned, so the lambda holds its own reference to the
  // picture and not the wheel pointer.
  Ref<Sprite> pic = wheel->ShopPic;
  StartSequence(Show(2, [pic] { NewItemShow::ShowWheel("", pic.get()); }));
  MyPlayerPrefs::SetInt(ProgressKeys::WheelShowState(id), 1);
  MyPlayerPrefs::SetInt(ProgressKeys::MainMenuCustomShowState, 1);
  MyPlayerPrefs::SetInt(ProgressKeys::CustomWheelShowState, 1);
}

void RaceFinish::ShowCar() {
  const int id = RaceEnvironment::SecretCarId;
  if (MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(id), 0) != 0) return;
  CarManager* car = GameEnvironment::GetCarByIdx(id);
  // Checked before any key is written, so an unknown id leaves the save unchanged.
  if (!car) {
    Log::Warning(Str("results: there is no car ", id, " to give; not granted"));
    return;
  }
  Ref<Sprite> pic = car->CarPicSprite;
  StartSequence(Show(1, [pic] { NewItemShow::ShowCar("", pic.get()); }));
  // Owned from here on, paid or not.
  MyPlayerPrefs::SetInt(ProgressKeys::CarOwnedState(id), 1);
  MyPlayerPrefs::SetInt(ProgressKeys::CarShowState(id), 1);
  MyPlayerPrefs::SetInt(ProgressKeys::MainMenuShowState, 1);
}

// Both parameters are taken by value because the sequence outlives the call; a reference to the
// caller's lambda would dangle after the first wait.
Sequence RaceFinish::Show(float t, std::function<void()> action) {
  co_await RealSeconds(t);  // the race clock is frozen behind the results
  action();
}

// ---- paying and leaving ----

void RaceFinish::addMoney() {
  // Pays once per screen, whichever way out calls it. The flag also tells SetTwoCR that it comes
  // too late.
  if (paid_) return;
  paid_ = true;
  if (RaceEnvironment::isRace && RaceEnvironment::isWin) {
    const int level = CurrentLevel();
    const std::string key = ProgressKeys::ChallengeComplete(RaceEnvironment::Challenge_ID, level);
    if (key.empty()) {
      Log::Warning("results: the race has no chosen level; no level marked complete");
    } else {
      // Must be read before the key is set below: the rating prompt belongs to the first
      // completion only.
      if (MyPlayerPrefs::GetInt(key, 0) == 0) {
        if (int kind = RatePromptFor(RaceEnvironment::Challenge_ID, level); kind >= 0) RateUs::Show(kind);
      }
      MyPlayerPrefs::SetInt(key, 1);
    }
  }
  if (GameManager* gm = GameManager::Instance) {
    gm->set_Player_Money(gm->Player_Money() + winMoney_);
    gm->Save_Game();
  } else {
    // No garage manager to hold the balance: the credits go straight into the save.
    MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, 0) + winMoney_);
  }
}

// One-way latch: the first caller gets true, and later presses of any leaving button get false and
// do nothing.
bool RaceFinish::Leave() {
  if (leaving_) return false;
  leaving_ = true;
  return true;
}

// Pays before the wait, so the credits are in place by the time the action leaves the scene.
Sequence RaceFinish::Close(std::function<void()> action) {
  addMoney();
  co_await NextFrame();
  action();
}

void RaceFinish::LeaveBy(void (GameGUI::*button)()) {
  if (!Leave()) return;
  // Silences everything during the change; OnDestroy restores the volume.
  AudioListener::volume = 0;
  // The HUD is looked up when the sequence gets there, a frame later, so only the button's member
  // pointer is captured.
  StartSequence(Close([button] {
    if (GameGUI* hud = GameGUI::Instance) {
      (hud->*button)();
    } else {
      Log::Warning("results: no race HUD to leave through; back to the main menu");
      // The HUD's own exit is not available here, so the race state is cleared by hand before the
      // menu loads.
      RaceEnvironment::Reset();
      GameEnvironment::LoadLevel("main_menu", "", nullptr);
    }
  }));
}

void RaceFinish::Restart() { LeaveBy(&GameGUI::ButtonRestart); }

void RaceFinish::Exit() { LeaveBy(&GameGUI::ButtonToMainMenu); }

// The main menu opens on the garage's car selection, so the garage is the way out to it.
void RaceFinish::Garage() { Exit(); }

void RaceFinish::Replay() {
  RaceRecorder* rec = RaceRecorder::Current();
  // Tested before Leave, so a refused replay does not use up the latch and the other buttons still
  // work.
  if (!rec || !rec->Enabled || rec->RecList.empty()) {
    Log::Warning("results: this race was not recorded; there is nothing to replay");
    return;
  }
  if (!Leave()) return;
  // Paid now: the viewer leaves for the main menu without coming back here.
  addMoney();
  rec->RePlay();
}

void RaceFinish::DoubleMoney() {
  if (ADSS* ads = ADSS::Instance)
    ads->ShowDoubleCRAD();
  else
    Log::Warning("results: no advert bridge; the credits stay as they are");
}

void RaceFinish::SetTwoCR() {
  // Doubling works on the unpaid amount, 5200 becoming 10400. After payment it would change only
  // the text, so it is refused.
  if (paid_) {
    Log::Warning("results: the credits were paid already; the advert doubles nothing");
    return;
  }
  winMoney_ *= 2;
  SetCredits();
}

// ---- the online place ----

void RaceFinish::OnSendTrack() {
  // The list handler is in place before gettop asks for the list. The error handler stays on,
  // since that request can fail too.
  topId_ = UserService::OnGetTopList.Add(this, [this](const auto& top) { OnGetTop(top); });
  StartSequence(gettop());
  UserService::OnSendTrack.Remove(sendId_);
}

Sequence RaceFinish::gettop() {
  // Real time, because the game clock stands still here.
  co_await RealSeconds(2);
  UserService::GetTopList();
}

void RaceFinish::OnGetTop(const std::vector<UserService::TopListItem>& top) {
  // MeTopIdx indexes this copy, so the two are replaced together. If the player is the third entry
  // the index becomes 2, while the text shows the position the service reported; a player not in
  // the list leaves -1 and the texts unchanged.
  LastTop = top;
  MeTopIdx = -1;  // an index into the list before would point at someone else
  for (std::size_t i = 0; i < top.size(); ++i) {
    if (!top[i].I_am) continue;
    MeTopIdx = static_cast<int>(i);
    const std::string place = GameEnvironment::LocalText("#Position") + " " + std::to_string(top[i].position);
    SetText(PositionTxt, place);
    if (OnlineFinish* panel = OnlineFinish::Instance) {
      SetText(panel->NewPosition, place);
      SetActive(panel->PlayBtn, true);
    }
    break;
  }
  UserService::OnGetTopList.Remove(topId_);
  UserService::OnError.Remove(errorId_);
}

void RaceFinish::OnError(const std::string& err) {
  // The message takes the spot where the place would have appeared.
  SetText(PositionTxt, err);
  if (OnlineFinish* panel = OnlineFinish::Instance) SetText(panel->NewPosition, err);
  UserService::OnError.Remove(errorId_);
}

// ---- tear-down ----

void RaceFinish::Unsubscribe() {
  // The handlers capture this, so an answer arriving after destruction would call into a dead
  // object. Removing by owner also catches those whose answer has not come yet.
  UserService::OnError.RemoveAll(this);
  UserService::OnSendTrack.RemoveAll(this);
  UserService::OnGetTopList.RemoveAll(this);
}

void RaceFinish::OnDestroy() {
  Time::set_timeScale(1);
  // Half the player's setting is full level here: a SoundVolume of 1 gives 0.5.
  AudioListener::volume = GameEnvironment::SoundVolume * 0.5f;
  if (GameManager* gm = GameManager::Instance)
    if (AudioListener* al = gm->AL.get())
      for (AudioSource* s : al->gameObject()->GetComponents<AudioSource>()) s->volume = 1;
  Unsubscribe();
  // A newer results screen may already hold Instance and must keep it.
  if (Instance == this) Instance = nullptr;
}
