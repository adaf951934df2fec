#include "race/race_launch.h"

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/vehicle/drift_bot.h"
#include "platform/vehicle/wall_hits.h"
#include "race/game_gui.h"
#include "race/lap_counter.h"
#include "replay/race_recorder.h"

using namespace platform;

namespace RaceLaunch {

namespace {
constexpr const char* kLoadingScreen = "LoadingScreen";
bool g_commandLineDone = false;  // the command-line start happens once per run
SA_STATIC_RESET(RaceLaunch, [] { g_commandLineDone = false; });

bool FromCommandLine() {
  const LaunchOptions& o = LaunchOptions::Current();
  return o.race >= 0 || !o.practice.empty();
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

Sequence LoadGhostThenRace(Ref<RaceRecorder> rec, std::string file, int raceId, int level,
                           std::function<void(bool)> done) {
  co_await rec->LoadRecord(file);
  bool started = false;
  if (!rec || !rec->hasRec)
    Log::Error(Str("race start: the ghost in ", file, " could not be loaded; race ", raceId, " is not started"));
  else
    started = StartChosenRace(raceId, level, true);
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
  rec->StartSequence(LoadGhostThenRace(Ref<RaceRecorder>(rec), ghostFile, raceId, level, std::move(done)));
}

bool StartRace(int raceId, int level) { return StartChosenRace(raceId, level, false); }

namespace {
bool StartChosenRace(int raceId, int level, bool keepGhost) {
  std::optional<ChallengeChoice> choice = Choose(raceId, level);
  if (!choice) return false;
  const bool online = choice->Race.OnLine;
  if (online && !OpponentGhostLoaded()) {
    Log::Error(Str("race start: race ", raceId,
                   " is an online event and no opponent's ghost is loaded to race against; it is not started"));
    return false;
  }
  const std::string& scene = choice->Race.SceneName;
  const std::string& extra = choice->Challenge.SceneName;
  if (!SceneManager::Exists(scene)) {
    Log::Error(Str("race start: race ", raceId, " is set on the track \"", scene, "\", which does not exist"));
    return false;
  }
  if (!extra.empty() && !SceneManager::Exists(extra)) {
    Log::Error(Str("race start: level ", level, " of race ", raceId, " adds the scene \"", extra,
                   "\", which does not exist"));
    return false;
  }
  // The selected car must meet the race's restrictions, as on the challenge panel.
  const int carId = MyPlayerPrefs::GetInt(ProgressKeys::SelectedCarID, 0);
  if (CarManager* car = GameEnvironment::GetCarByIdx(carId)) {
    if (!CarMeetsRestriction(CarRestriction::Of(choice->Race), car->Traits())) {
      Log::Error(Str("race start: the selected car ", carId, " does not meet the restrictions of race ", raceId));
      return false;
    }
  }
  CarFilter::CopyFrom(choice->Race);
  // A fresh recorder, unless it holds the run to race against.
  if (!online && !keepGhost) RaceRecorder::Destroy();
  RaceEnvironment::Init(&*choice);
  Log::Info(Str("race start: race ", raceId, " level ", level, " on ", scene, extra.empty() ? "" : " + ", extra));
  GameEnvironment::LoadLevel(scene, extra, Resources::Load(kLoadingScreen));
  return true;
}
}  // namespace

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
    reason = o.race >= 0 ? "the race could not start" : "no such track";
    static const int listener = 0;
    Log::messageReceived().Add(&listener, [](const std::string& message, const std::string&, LogType type) {
      if (type == LogType::Error) reason = message;
    });
    auto finish = [](bool ok) {
      Log::messageReceived().RemoveAll(&listener);
      if (!ok) RunReport::Fail(reason);
    };
    const int level = o.level < 0 ? 0 : o.level;
    if (o.race >= 0 && !o.ghost.empty())
      StartRaceAgainst(o.race, level, o.ghost, finish);  // the ghost is read over a few frames first
    else
      finish(o.race >= 0 ? StartRace(o.race, level) : StartPractice(o.practice));
  });
}

}  // namespace RaceLaunch
