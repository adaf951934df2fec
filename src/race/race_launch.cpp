#include "race/race_launch.h"

#include <memory>

#include "career/challenge_level.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/vehicle/drift_bot.h"
#include "platform/vehicle/wall_hits.h"
#include "race/game_gui.h"
#include "race/lap_counter.h"
#include "replay/race_recorder.h"
#include "replay/replay_folder.h"

using namespace platform;

namespace RaceLaunch {

namespace {
constexpr const char* kLoadingScreen = "LoadingScreen";
bool g_commandLineDone = false;  // the command-line start happens once per run
SA_STATIC_RESET(RaceLaunch, [] { g_commandLineDone = false; });

bool FromCommandLine() {
  const LaunchOptions& o = LaunchOptions::Current();
  return o.race >= 0 || !o.practice.empty() || !o.replay.empty();
}

// Waits that must outlive the recorder run on the garage manager, which survives every scene
// change: a recorder removed meanwhile then ends the wait instead of taking it along.
Component* Survivor() {
  if (GameManager* gm = GameManager::Instance) return gm;
  return GameManager::Create();
}

// Reads `run` into `rec` on the recorder and waits for it here. False and an error line
// ("<where>: <run> ...; <outcome>") when the recorder went meanwhile or the file holds no run.
Sequence ReadRun(Ref<RaceRecorder> rec, std::string file, std::string where, std::string run, std::string outcome,
                 std::shared_ptr<bool> read) {
  if (RaceRecorder* r = rec.get()) co_await r->StartSequence(r->LoadRecord(file));
  *read = rec && rec->hasRec;
  if (!rec)
    Log::Error(Str(where, ": the recorder was removed while it read ", run, "; ", outcome));
  else if (!*read)
    Log::Error(Str(where, ": ", run, " could not be loaded; ", outcome));
}
}  // namespace

std::optional<ChallengeChoice> Choose(int raceId, int level) {
  std::optional<RaceSetup> race = GameEnvironment::GetRaceByIdx(raceId);
  if (!race) {
    Log::Error(Str("race start: there is no race ", raceId, " in the catalogue"));
    return std::nullopt;
  }
  if (level < 0 || level >= static_cast<int>(race->Complicacy.size())) {
    Log::Error(Str("race start: race ", raceId, " has no level ", level, " (it has ", race->Complicacy.size(), ")"));
    return std::nullopt;
  }
  ChallengeChoice c;
  c.Challenge_ID = raceId;
  c.Race = std::move(*race);
  c.CurrentStage = level;
  c.Challenge = c.Race.Complicacy[static_cast<std::size_t>(level)];
  return c;
}

bool OpponentGhostLoaded() {
  const RaceRecorder* rec = RaceRecorder::Current();
  return rec && rec->hasRec;
}

namespace {
bool StartChosenRace(int raceId, int level, bool keepGhost);
bool Start(const ChallengeChoice& choice, const GameObject* loadingScreen, bool keepGhost, bool alone = false);

Sequence LoadGhostThenRace(Ref<RaceRecorder> rec, std::string file, int raceId, int level,
                           std::function<void(bool)> done) {
  auto read = std::make_shared<bool>(false);
  co_await ReadRun(rec, file, "race start", Str("the ghost in ", file), Str("race ", raceId, " is not started"), read);
  const bool started = *read && StartChosenRace(raceId, level, true);
  if (done) done(started);
}
}  // namespace

void StartRaceAgainst(int raceId, int level, const std::string& ghostFile, std::function<void(bool)> done) {
  RaceRecorder* rec = RaceRecorder::Instance;
  if (!rec) {
    Log::Error(Str("race start: there is no recorder to play the ghost; race ", raceId, " is not started"));
    if (done) done(false);
    return;
  }
  DontDestroyOnLoad(rec->gameObject());  // the race HUD removes it when the race is over
  Survivor()->StartSequence(LoadGhostThenRace(Ref<RaceRecorder>(rec), ghostFile, raceId, level, std::move(done)));
}

bool StartRace(int raceId, int level) { return StartChosenRace(raceId, level, false); }

namespace {
bool StartChosenRace(int raceId, int level, bool keepGhost) {
  std::optional<ChallengeChoice> choice = Choose(raceId, level);
  if (!choice) return false;
  // The selected car must meet the race's restrictions, as on the challenge panel.
  const int carId = MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, 0);
  if (CarManager* car = GameEnvironment::GetCarByIdx(carId)) {
    if (!CarMeetsRestriction(CarRestriction::Of(choice->Race), car->Traits())) {
      Log::Error(Str("race start: the selected car ", carId, " does not meet the restrictions of race ", raceId));
      return false;
    }
  }
  return Start(*choice, Resources::Load(kLoadingScreen), keepGhost);
}
}  // namespace

bool StartChoice(const ChallengeChoice& choice, const GameObject* loadingScreen, bool alone) {
  return Start(choice, loadingScreen ? loadingScreen : Resources::Load(kLoadingScreen), false, alone);
}

namespace {
bool Start(const ChallengeChoice& choice, const GameObject* loadingScreen, bool keepGhost, bool alone) {
  const int raceId = choice.Challenge_ID, level = choice.CurrentStage;
  const bool online = choice.Race.OnLine;
  alone = alone && online && !OpponentGhostLoaded();  // its own run loaded, the player races that
  if (online && !alone && !OpponentGhostLoaded()) {
    Log::Error(Str("race start: race ", raceId,
                   " is an online event and no opponent's ghost is loaded to race against; it is not started"));
    return false;
  }
  const std::string& scene = choice.Race.SceneName;
  const std::string& extra = choice.Challenge.SceneName;
  if (!SceneManager::Exists(scene)) {
    Log::Error(Str("race start: race ", raceId, " is set on the track \"", scene, "\", which does not exist"));
    return false;
  }
  if (!extra.empty() && !SceneManager::Exists(extra)) {
    Log::Error(Str("race start: level ", level, " of race ", raceId, " adds the scene \"", extra,
                   "\", which does not exist"));
    return false;
  }
  CarFilter::CopyFrom(choice.Race);
  // A fresh recorder, unless it holds the run to race against.
  if ((!online && !keepGhost) || alone) RaceRecorder::Destroy();
  RaceEnvironment::Init(&choice);
  Log::Info(Str("race start: race ", raceId, " level ", level, " on ", scene, extra.empty() ? "" : " + ", extra,
                alone ? " (alone: nobody's run to race)" : ""));
  GameEnvironment::LoadLevel(scene, extra, loadingScreen);
  return true;
}
}  // namespace

std::string ReplayTrack(const std::string& file, const std::string& track) {
  if (!track.empty()) return track;
  if (std::optional<ReplayFolder::RunName> run = ReplayFolder::ParseFileName(file)) {
    if (SceneManager::Exists(run->track)) return run->track;
    Log::Warning(Str("replay: ", file, " was driven on \"", run->track, "\", which is not a track here"));
  }
  const RaceList* list = Resources::Load<RaceList>("RaceList");
  for (const RaceSetup& race : list ? list->Race : std::vector<RaceSetup>{}) {
    if (!SceneManager::Exists(race.SceneName)) continue;
    Log::Warning(Str("replay: the name of ", file, " does not say its track; it is shown on ", race.SceneName,
                     " (choose another with --track)"));
    return race.SceneName;
  }
  return "";
}

namespace {
constexpr float kTrackWait = 20;  // seconds of real time for the track and its HUD to come up

Sequence WatchReplay(Ref<RaceRecorder> rec, std::string file, std::string scene, std::string addScene,
                     std::function<void(bool)> done) {
  auto read = std::make_shared<bool>(false);
  co_await ReadRun(rec, file, "replay", file, "there is nothing to watch", read);
  bool opened = false;
  if (!*read && rec.get() == RaceRecorder::Current()) RaceRecorder::Destroy();  // made for nothing
  if (*read) {
    // No race: nothing to beat, and the run is only watched.
    RaceEnvironment::Reset();
    GameEnvironment::LoadLevel(scene, addScene, Resources::Load(kLoadingScreen));
    // The track's HUD spawns the player's car and makes the car of the run beside it.
    float waited = 0;
    auto ready = [&rec] {
      GameGUI* hud = GameGUI::Instance;
      return !rec || (!RaceEnvironment::isLoading && hud && hud->Prepared());
    };
    while (!ready() && waited < kTrackWait) {
      co_await NextFrame();
      waited += Time::unscaledDeltaTime();
    }
    if (!rec)
      Log::Error(Str("replay: the recorder was removed while ", scene, " was loading"));
    else if (!ready())
      Log::Error(Str("replay: ", scene, " did not come up with its race HUD within ", kTrackWait, " s"));
    else
      opened = rec->WatchRun();
  }
  if (opened) {
    // Only watched: the race clock must not end a race nobody drives.
    if (Challenge_Level* clock = Challenge_Level::Instance) {
      clock->StopAllSequences();
      clock->set_enabled(false);
    }
    Time::set_timeScale(0);  // the viewer opens paused, with Play shown
    RunReport::Set("replay_file", file);
    RunReport::Set("replay_track", scene);
    RunReport::Set("replay_frames", static_cast<long long>(rec->PlayList.size()));
    Log::Info(Str("replay: ", file, " (", rec->PlayList.size(), " frames) on ", scene));
  }
  if (done) done(opened);
}
}  // namespace

void StartReplay(const std::string& file, const std::string& track, std::function<void(bool)> done,
                 const std::string& addScene) {
  const std::string scene = ReplayTrack(file, track);
  if (scene.empty() || !SceneManager::Exists(scene)) {
    Log::Error(Str("replay: there is no track \"", scene, "\" to watch ", file, " on"));
    if (done) done(false);
    return;
  }
  // A fresh recorder for the run, kept across the scene change; the race HUD removes it when
  // the viewer leaves.
  RaceRecorder::Destroy();
  RaceRecorder* rec = RaceRecorder::Instance;
  if (!rec) {
    Log::Error(Str("replay: there is no recorder to play ", file));
    if (done) done(false);
    return;
  }
  DontDestroyOnLoad(rec->gameObject());
  Survivor()->StartSequence(WatchReplay(Ref<RaceRecorder>(rec), file, scene, addScene, std::move(done)));
}

bool StartPractice(const std::string& sceneName) {
  if (sceneName.empty() || !SceneManager::Exists(sceneName)) {
    Log::Error(Str("practice: there is no track scene \"", sceneName, "\""));
    return false;
  }
  // Free practice keeps the race state of the main menu: no race, no targets.
  RaceEnvironment::Reset();
  RaceRecorder::Destroy();
  Log::Info(Str("practice on ", sceneName));
  GameEnvironment::LoadLevel(sceneName, "", Resources::Load(kLoadingScreen));
  return true;
}

void PrepareCar(GameObject* car) {
  if (!car) return;
  if (!car->GetComponent<WallHitCounter>()) car->AddComponent<WallHitCounter>();
  if (!LaunchOptions::Current().autopilot || car->GetComponent<DriftBot>()) return;
  RacingLine* line = FindObjectOfType<RacingLine>();
  if (!line || line->path.size() < 3) {
    Log::Warning("autopilot: the track has no racing line; the bot cannot drive");
    return;
  }
  auto* bot = car->AddComponent<DriftBot>();
  bot->path = line->path;
  bot->halfWidth = line->halfWidth;
}

void ReportFinish(const std::string& finishedBy, const std::string& replay) {
  const bool race = RaceEnvironment::isRace;
  RunReport::Set("race", race ? RaceEnvironment::Challenge_ID : -1);
  RunReport::Set("level", race && RaceEnvironment::Setup ? RaceEnvironment::Setup->CurrentStage : -1);
  RunReport::Set("score", RaceEnvironment::RaceScore);
  RunReport::Set("credits", RaceEnvironment::RaceCredits);
  RunReport::Set("win", RaceEnvironment::isWin);
  RunReport::Set("laps", LapCounter::Instance ? LapCounter::Instance->LapsDone() : 0);
  RunReport::Set("elapsed", GameGUI::Instance ? GameGUI::Instance->ElapsetTime : 0.0f);
  RunReport::Set("finished_by", finishedBy);
  const WallHitCounter* walls = CarManager::Instance ? CarManager::Instance->GetComponent<WallHitCounter>() : nullptr;
  RunReport::Set("wall_hits", walls ? walls->hits : 0);
  if (const RaceRecorder* rec = RaceRecorder::Current(); rec && rec->hasRec) RunReport::Set("ghost_score", rec->Scores);
  if (replay.empty())
    RunReport::SetJson("replay", "null");
  else
    RunReport::Set("replay", replay);
  if (LaunchOptions::Current().headless && FromCommandLine()) RunReport::RequestExit("race finished");
}

void InstallCommandLineStart() {
  static const int owner = 0;
  SceneManager::sceneLoaded().RemoveAll(&owner);
  SceneManager::sceneLoaded().Add(&owner, [](Scene scene, LoadSceneMode) {
    if (g_commandLineDone || !FromCommandLine() || scene.name() != "main_menu") return;
    g_commandLineDone = true;
    const LaunchOptions& o = LaunchOptions::Current();
    // A refusal says why in the log (unknown race or level, missing track, a car the race does
    // not admit); that line is also the reason the run reports.
    static std::string reason;
    reason = o.race >= 0         ? "the race could not start"
             : !o.replay.empty() ? "the replay could not open"
                                 : "no such track";
    static const int listener = 0;
    Log::messageReceived().Add(&listener, [](const std::string& message, const std::string&, LogType type) {
      if (type == LogType::Error) reason = message;
    });
    auto finish = [](bool ok) {
      Log::messageReceived().RemoveAll(&listener);
      if (!ok) RunReport::Fail(reason);
    };
    const int level = o.level < 0 ? 0 : o.level;
    if (!o.replay.empty())
      StartReplay(o.replay, o.track, finish);
    else if (o.race >= 0 && !o.ghost.empty())
      StartRaceAgainst(o.race, level, o.ghost, finish);  // the ghost is read over a few frames first
    else
      finish(o.race >= 0 ? StartRace(o.race, level) : StartPractice(o.practice));
  });
}

}  // namespace RaceLaunch
