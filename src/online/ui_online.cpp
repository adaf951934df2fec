/*
 * Runs the online screen from its opening to a race or a replay. Start asks for the top list;
 * GetTopList fills the lines and then loads the setup for the week's prize. Racing and watching
 * both go through FetchGhost, which loads the setup and then the ghost, waiting on trackIsLoading_
 * until a handler clears it. The ghost is handed on as the file at GhostFile(), whose presence
 * means there is a run. OnError is shared by the stages, so a stage's handlers are removed before
 * the next adds its own.
 */
#include "online/ui_online.h"

#include <filesystem>
#include <fstream>

#include "career/challenge_setup.h"
#include "career/league_setup.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "core/text_format.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "garage/new_item_show.h"
#include "online/ui_online_line.h"
#include "online/ui_pnl_top.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "race/race_catalogue.h"
#include "race/race_finish.h"
#include "race/race_launch.h"
#include "replay/ghost_text.h"
#include "replay/race_recorder.h"

using namespace platform;

UI_Online* UI_Online::Instance = nullptr;

namespace {
SA_STATIC_RESET(UI_Online, [] { UI_Online::Instance = nullptr; });

constexpr const char* kVersionError = "AU.Err.-3";
constexpr const char* kNoGhostError = "AU.Err.400";
constexpr const char* kDefaultChallengePanel = "UI/ChallengePanel";
constexpr const char* kBonusCar = "CarID";
constexpr std::size_t kBonusPrefix = 6;  // "CarID" and one separator

// The main menu's strip, hidden while the online screen is up.
void ShowMainMenu(bool on) {
  if (Main_Menu_Controller_New* menu = Main_Menu_Controller_New::Instance) SetActive(menu->Main_Menu, on);
}

// The car index a bonus names ("CarID_17" gives 17); none when it names no car.
std::optional<int> BonusCar(const std::string& bonus) {
  // "CarID_" alone has 6 characters and is refused here, before substr. The separator itself is
  // not compared. Further down, `used` must cover the whole rest: "CarID_17x" parses 2 of 3
  // characters and gives none.
  if (bonus.rfind(kBonusCar, 0) != 0 || bonus.size() <= kBonusPrefix) return std::nullopt;
  try {
    std::size_t used = 0;
    int id = std::stoi(bonus.substr(kBonusPrefix), &used);
    if (used != bonus.size() - kBonusPrefix) return std::nullopt;
    return id;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The picture is taken by value because the sequence outlives the caller's locals; a reference
// parameter would dangle after the one-second wait.
Sequence NoticeLater(Ref<Sprite> pic) {
  co_await RealSeconds(1);
  NewItemShow::ShowCar("", pic.get());
}

// Reads the ghost file into the recorder, kept across the scene change, then `then`.
Sequence LoadGhostThen(std::string file, std::function<void()> then) {
  if (RaceRecorder* rec = RaceRecorder::Instance) {
    co_await rec->StartSequence(rec->LoadRecord(file));
    DontDestroyOnLoad(rec->gameObject());
  } else {
    Log::Error("online screen: there is no recorder to hold the run");
  }
  std::error_code ec;
  // By now the recorder holds the run, so the file has done its work. `then` follows even when
  // there was no recorder, so the panel still opens.
  std::filesystem::remove(file, ec);
  then();
}

// Days from 0001-01-01 to the day of `ticks`, rounded down.
std::int64_t DayNumber(std::int64_t ticks) {
  std::int64_t d = ticks / LocalTime::kTicksPerDay;
  // Integer division rounds towards zero, so negative ticks with a remainder need one day less: -1
  // tick belongs to day -1, not day 0.
  return ticks % LocalTime::kTicksPerDay < 0 ? d - 1 : d;
}
}  // namespace

// ---- the rules ----

int UI_Online::WeekNumber(std::int64_t ticks) {
  const std::int64_t first = LocalTime::ToTicks({2017, 12, 11});
  const std::int64_t days = DayNumber(ticks) - DayNumber(first);
  // Weeks start on Monday, as 2017-12-11 was one, and that week is number 1. 2018-01-01 is 21 days
  // later: 21 / 7 + 1 = 4. Earlier days round down: -1 and -7 both give -1 week, so number 0, and
  // -8 gives number -1.
  const std::int64_t weeks = days >= 0 ? days / 7 : -((-days + 6) / 7);
  return static_cast<int>(weeks + 1);
}

bool UI_Online::IsError(const std::string& err, const std::string& key) {
  // The service hands over the localised text of its key, or the key when it has none.
  return err == key || err == GameEnvironment::LocalText(key);
}

// ---- lifecycle ----

UI_Online::UI_Online() {
  RegisterMessage("BtnStart", &UI_Online::BtnStart);
  RegisterMessage("BtnClose", &UI_Online::BtnClose);
}

void UI_Online::Start() {
  // The request to reopen is met by this screen, so it must not linger and open another from the
  // main menu.
  RaceEnvironment::OpenOnline = false;
  ShowMainMenu(false);
  if (UI_Pnl_Top* top = UI_Pnl_Top::Instance) {
    top->UpdatePilot();
    top->Hide();
  }
  Instance = this;
  SetActive(TopList, true);
  SetActive(TopListLoading, true);
  SetActive(PlayBtn, false);
  SetActive(Loading, false);
  SetActive(Error, false);

  const std::int64_t now = LocalTime::NowTicks();
  const int week = WeekNumber(now);
  if (Text* caption = WeekNom.get())
    caption->text = FormatText(GameEnvironment::LocalText(caption->text), {std::to_string(week)});
  // Before 2018 `track` keeps the value it had; from 1 January 2018, week 4, it is the week number
  // as text. It is set before the top list is asked for.
  if (now >= LocalTime::ToTicks({2018, 1, 1})) UserService::track = std::to_string(week);

  // Both handlers are in place before GetTopList is called, so even an answer given during the
  // call would reach them. `this` is also the owner key that RemoveAll(this) uses later.
  UserService::OnError.Add(this, [this](const std::string& e) { OnTopError(e); });
  UserService::OnGetTopList.Add(this, [this](const auto& top) { GetTopList(top); });
  topLoading_ = true;
  if (!UserService::Instance) Log::Info("online screen: there is no online service; the top list stays loading");
  UserService::GetTopList();
}

void UI_Online::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (UI_Pnl_Top* top = UI_Pnl_Top::Instance) top->Show();
  // The handlers capture a bare `this`, so none may stay subscribed once the screen is gone,
  // whichever stage it was closed in.
  UserService::OnError.RemoveAll(this);
  UserService::OnGetTopList.RemoveAll(this);
  UserService::OnGetOnlineSetup.RemoveAll(this);
  UserService::OnGetGhost.RemoveAll(this);
  ShowMainMenu(true);
}

void UI_Online::RefreshPilot() {
  if (UI_Pnl_Top* top = UI_Pnl_Top::Instance) top->UpdatePilot();
}

void UI_Online::UnsubscribeTop() {
  // RemoveAll drops whatever this screen has on OnError, not just the top list's handler. The
  // three Unsubscribe methods rely on that to leave the event free for the next stage.
  UserService::OnError.RemoveAll(this);
  UserService::OnGetTopList.RemoveAll(this);
  topLoading_ = false;
}
void UI_Online::SubscribeSetup() {
  UserService::OnError.Add(this, [this](const std::string& e) { SetupError(e); });
  UserService::OnGetOnlineSetup.Add(this, [this] { GetSetup(); });
}
void UI_Online::UnsubscribeSetup() {
  UserService::OnError.RemoveAll(this);
  UserService::OnGetOnlineSetup.RemoveAll(this);
}
void UI_Online::SubscribeGhost() {
  UserService::OnError.Add(this, [this](const std::string& e) { InetError(e); });
  UserService::OnGetGhost.Add(this, [this](const std::string& g) { GetTrack(g); });
}
void UI_Online::UnsubscribeGhost() {
  UserService::OnError.RemoveAll(this);
  UserService::OnGetGhost.RemoveAll(this);
}

// ---- the top list ----

void UI_Online::GetTopList(const std::vector<UserService::TopListItem>& Top) {
  SetActive(TopListLoading, false);
  SetActive(PlayBtn, true);
  // The full list is kept, including entries that get no line, so StartRace can look a user up in
  // it by id. `line` below counts screen lines and moves separately from the list.
  RaceFinish::LastTop = Top;
  std::size_t line = 0;
  for (const UserService::TopListItem& entry : Top) {
    if (line >= TopListItems.size()) break;
    if (entry.score == 0 && !entry.I_am) continue;  // not raced this week
    UI_Online_Line* l = TopListItems[line].get();
    if (!l) {
      ++line;
      continue;
    }
    l->UserId = entry.UserId;
    SetText(l->Nom, std::to_string(entry.position));
    SetText(l->Name, entry.name);
    SetText(l->Score, std::to_string(entry.score));
    SetActive(l->Me, entry.I_am);
    l->ShowButtons(!(entry.I_am && entry.score == 0));
    l->ShowPlatform(entry.Tag.Platform);
    if (entry.I_am) {
      RaceFinish::MeTopIdx = static_cast<int>(line);
      if (entry.score == 0) SetText(l->Nom, "N/A");
      // The player's own mark is the device's, whatever the list says.
      l->ShowPlatform(GameEnvironment::GetPlatform(), true);
      if (!entry.Bonus.empty()) {
        if (std::optional<int> car = BonusCar(entry.Bonus))
          ShowCar(*car);
        else
          Log::Warning("online screen: the bonus \"" + entry.Bonus.substr(0, 32) + "\" names no car");
      }
    }
    ++line;
  }
  for (const Ref<UI_Online_Line>& ref : TopListItems) {
    UI_Online_Line* l = ref.get();
    // A user id of 0 marks a line that no entry has filled.
    if (!l || l->UserId != 0) continue;
    l->ShowButtons(false);
    l->HidePlatforms();
  }
  // The top list's handlers go first, then the setup is asked for with a success handler alone, so
  // a failed prize load does not raise this screen's error panels.
  UnsubscribeTop();
  UserService::OnGetOnlineSetup.Add(this, [this] { GetCurrentBonus(); });
  UserService::LoadOnLineSetup(Challenge_ID);
}

void UI_Online::GetCurrentBonus() {
  // One shot: the same event fires again when FetchGhost loads the setup, and that answer belongs
  // to GetSetup.
  UserService::OnGetOnlineSetup.RemoveAll(this);
  const UserService* service = UserService::Instance;
  Image* prize = PrizeImage.get();
  if (!service || !service->OnlineSetup || !prize) return;
  std::optional<int> id = BonusCar(service->OnlineSetup->OnlineBonus);
  if (!id) return;
  CarManager* car = GameEnvironment::GetCarByIdx(*id);
  if (!car) {
    Log::Warning("online screen: the week's prize car " + std::to_string(*id) + " is not in the garage");
    return;
  }
  prize->sprite = car->CarPicSprite;
  prize->gameObject()->SetActive(true);
}

void UI_Online::ShowCar(int id) {
  CarManager* car = GameEnvironment::GetCarByIdx(id);
  // The bonus can be in the list each time the screen opens; the owned state, set to 1 below,
  // makes the award and its notice happen once.
  if (!car || MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(id), 0) != 0) return;
  Ref<Sprite> pic = car->CarPicSprite;
  // The notice is shown on the garage manager: the screen may be closed within the second.
  Component* host = GameManager::Instance ? static_cast<Component*>(GameManager::Instance) : this;
  host->StartSequence(NoticeLater(pic));
  MyPlayerPrefs::SetInt(ProgressKeys::CarOwnedState(id), 1);
  MyPlayerPrefs::SetInt(ProgressKeys::CarShowState(id), 1);
  MyPlayerPrefs::SetInt(ProgressKeys::MainMenuShowState, 1);
  Log::Info("online screen: the week's bonus car " + std::to_string(id) + " is the player's");
}

// ---- errors ----

void UI_Online::OnTopError(const std::string& err) {
  StopAllSequences();
  if (Error) {
    SetActive(IsError(err, kVersionError) ? VerError : Error, true);
    SetActive(Loading, false);
  }
  RefreshPilot();
  UnsubscribeTop();
}

void UI_Online::SetupError(const std::string& err) {
  SetActive(IsError(err, kVersionError) ? VerError : Error, true);
  SetActive(TopList, true);
  SetActive(PlayBtn, false);
  SetActive(Loading, false);
  RefreshPilot();
  UnsubscribeSetup();
  trackIsLoading_ = false;
  // Clearing the flag alone would let FetchGhost wake and perhaps carry on to the ghost. Stopping
  // the sequences ends it together with the StartEvent or WatchRun waiting on it.
  StopAllSequences();
}

void UI_Online::GetSetup() {
  UnsubscribeSetup();
  // This is the whole signal: FetchGhost sees the flag on a later frame and goes on to read
  // OnlineSetup.
  trackIsLoading_ = false;
}

void UI_Online::InetError(const std::string& err) {
  // For the player's own line a missing ghost is no failure. GetTrack("") removes any old file and
  // clears the flag, so FetchGhost succeeds and StartEvent finds no file.
  if (loadingSoloRace_ && IsError(err, kNoGhostError)) {
    GetTrack("");  // nothing raced yet: the race runs without a ghost
    return;
  }
  SetActive(TopList, true);
  SetActive(Error, true);
  SetActive(PlayBtn, false);
  SetActive(Loading, false);
  RefreshPilot();
  UnsubscribeGhost();
  trackIsLoading_ = false;
  StopAllSequences();
}

std::string UI_Online::GhostFile() { return Application::persistentDataPath() + kGhostFile; }

void UI_Online::GetTrack(const std::string& base64) {
  const std::string file = GhostFile();
  std::error_code ec;
  if (base64.empty()) {
    // An older ghost left here would be taken for the one just asked for, since callers test just
    // for the file. Text that does not decode is handled the same way.
    std::filesystem::remove(file, ec);
    RefreshPilot();
  } else {
    GhostTextBytes ghost = DecodeGhostText(base64);
    if (!ghost.ok) {
      Log::Warning("online screen: the ghost is not Base64 (" + ghost.error + "); nothing is kept");
      std::filesystem::remove(file, ec);
    } else {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(ghost.bytes.data()), static_cast<std::streamsize>(ghost.bytes.size()));
      if (!out) Log::Error("online screen: the ghost could not be written to " + file);
    }
  }
  UnsubscribeGhost();
  trackIsLoading_ = false;
}

// ---- racing and watching ----

void UI_Online::BtnStart() {
  const int count = static_cast<int>(TopListItems.size());
  if (count == 0) return;
  const int me = RaceFinish::MeTopIdx;
  // The opponent is the line just above the player's: index 5 gives 4. Index 0 stays 0, the
  // player's own line, and -1, meaning no own line, gives the last one. The clamp below covers an
  // index beyond the lines.
  int line = me == -1 ? count - 1 : std::max(me - 1, 0);
  line = std::min(line, count - 1);
  UI_Online_Line* l = TopListItems[static_cast<std::size_t>(line)].get();
  StartRace(l ? l->UserId : 0);
}

void UI_Online::StartRace(int GhostId) {
  for (std::size_t i = 0; i < RaceFinish::LastTop.size(); ++i) {
    if (RaceFinish::LastTop[i].UserId != GhostId) continue;
    // The index is into the full list, not the screen lines. When the id is not found, RaceTopIdx
    // keeps its former value and the race still starts.
    RaceFinish::RaceTopIdx = static_cast<int>(i);
    break;
  }
  StartSequence(StartEvent(GhostId));
}

Sequence UI_Online::FetchGhost(int userId, std::shared_ptr<bool> ok) {
  if (!UserService::Instance) {
    Log::Info("online screen: there is no online service to fetch a run from");
    co_return;
  }
  SubscribeSetup();
  // Raised before the request, so a handler that answers during the call can clear it; raised
  // afterwards, it would undo that and the wait would never end. The ghost stage below keeps the
  // same order.
  trackIsLoading_ = true;
  UserService::LoadOnLineSetup(Challenge_ID);
  while (trackIsLoading_) co_await NextFrame();
  if (!UserService::Instance || !UserService::Instance->OnlineSetup) co_return;  // the handler said why
  co_await RealSeconds(1);
  trackIsLoading_ = true;
  SubscribeGhost();
  UserService::GetGhost(userId);
  while (trackIsLoading_) co_await NextFrame();
  *ok = true;
}

Sequence UI_Online::StartEvent(int GhostID) {
  const int me = RaceFinish::MeTopIdx;
  const auto& top = RaceFinish::LastTop;
  // MeTopIdx can be -1 and the list can be shorter than it, so both bounds are tested before
  // indexing. The result decides how InetError treats a missing ghost.
  loadingSoloRace_ =
      me >= 0 && me < static_cast<int>(top.size()) && top[static_cast<std::size_t>(me)].UserId == GhostID;
  SetActive(TopList, false);
  SetActive(Loading, true);
  RaceEnvironment::isRace = true;
  // Shared with FetchGhost, which sets it at its very end; an early exit there leaves it false and
  // nothing is opened.
  auto ok = std::make_shared<bool>(false);
  co_await FetchGhost(GhostID, ok);
  if (!*ok) co_return;
  const bool ghost = std::filesystem::exists(GhostFile());
  SetActive(Loading, false);
  OpenChallengePanel(ghost);
}

void UI_Online::OpenChallengePanel(bool ghost) {
  std::optional<RaceSetup> race = GameEnvironment::GetRaceByIdx(Challenge_ID);
  // The screen's own panel comes first, then the one the race names, then the default.
  GameObject* panel = StartUI.get();
  if (!panel && race && !race->StartUI.empty()) panel = Resources::Load(race->StartUI);
  if (!panel) panel = Resources::Load(kDefaultChallengePanel);
  const std::string file = GhostFile();
  if (!panel) {
    // No challenge panel to choose the car on: the race starts at once in the selected car.
    Log::Info("online screen: there is no challenge panel; race " + std::to_string(Challenge_ID) +
              " starts against the loaded run");
    if (!ghost) {
      Log::Warning("online screen: there is no run to race against; the race is not started");
      SetActive(TopList, true);
      return;
    }
    // The callback may run when this screen is gone, so it holds a copy of the path and no `this`.
    // The file is removed whether or not the race started.
    RaceLaunch::StartRaceAgainst(Challenge_ID, 0, file, [file](bool started) {
      std::error_code ec;
      std::filesystem::remove(file, ec);
      if (!started) Log::Warning("online screen: the race against the run did not start");
    });
    return;
  }
  // Captured by value because it may run later, from LoadGhostThen, when this function's locals no
  // longer exist.
  auto open = [this, panel] {
    GameObject* made = Instantiate(panel, transform());
    if (auto* setup = made->GetComponentInChildren<ChallengeSetup>()) setup->Challenge_ID = Challenge_ID;
  };
  // Without a run the panel opens at once; with one, the recorder is filled first, so the run is
  // loaded before a car can be chosen.
  if (!ghost) return open();
  StartSequence(LoadGhostThen(file, open));
}

void UI_Online::StartView(int userId) { StartSequence(WatchRun(userId)); }

Sequence UI_Online::WatchRun(int userId) {
  SetActive(TopList, false);
  SetActive(Loading, true);
  auto ok = std::make_shared<bool>(false);
  co_await FetchGhost(userId, ok);
  if (!*ok) co_return;
  const std::string file = GhostFile();
  if (!std::filesystem::exists(file)) {
    // FetchGhost also succeeds when no usable ghost came, but there is nothing to watch then.
    // InetError brings the list back with the error mark and stops the sequences, this one
    // included.
    InetError("");
    co_return;
  }
  SetActive(Loading, false);
  std::string track, addScene;
  if (UserService::Instance && UserService::Instance->OnlineSetup) {
    const RaceSetup& setup = *UserService::Instance->OnlineSetup;
    track = setup.SceneName;
    // The run is shown on the track as its first difficulty is raced, with that level's own scene.
    if (!setup.Complicacy.empty()) addScene = setup.Complicacy[0].SceneName;
  }
  // The viewer of recorded runs takes it from here, on the garage manager across the scene change.
  RaceLaunch::StartReplay(
      file, track,
      [file](bool opened) {
        std::error_code ec;
        // The file is needed until the viewer has reported back, so it is removed here and not
        // right after the StartReplay call.
        std::filesystem::remove(file, ec);
        if (opened) RaceEnvironment::OpenOnline = true;  // back to the online screen afterwards
      },
      addScene);
}

void UI_Online::BtnClose() {
  if (topLoading_) UserService::OnGetTopList.RemoveAll(this);
  // Shows the menu right away; OnDestroy does so again, which also covers a screen destroyed
  // without this button.
  ShowMainMenu(true);
  Destroy(gameObject());
}
