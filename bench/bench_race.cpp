// A whole race frame headless: car physics, drift scoring, the lap gate and course triggers,
// the race clock and the HUD (its logic and UI layout and pointer routing; audio is the null
// mixer). The bot drives race 8 (the city, three minutes, timed) from the start signal to the
// finish; each frame is timed (thread CPU time) and the median, mean and 95th percentile frame
// are reported. As in the headless player, the render module works out visibility (the cones'
// return needs it) but builds no draw lists: nothing would show them. The argument of the first
// benchmark is the platform: 0 the desktop (keys and gamepad), 1 a phone, whose on-screen
// controls are shown but left alone (the bot drives), so the two differ by what idle controls
// cost. The same race against the bot's own earlier run adds a ghost playing beside the car to
// every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/content.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs.h"
#include "platform/render/render_module.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/ui/event_system.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "replay/race_recorder.h"

using namespace platform;

namespace {
// CPU time of this thread: frames are timed without the time the machine gave to others.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
}  // namespace

namespace {
struct Driven {
  std::string kept;    // the record file kept of the run, "" when the race did not run
  bool ghost = false;  // a ghost played beside the car from the go
};
// The bot drives race 8 from the start signal to the finish, `start` having started it from
// the main menu, and each frame's time goes into `frames`.
Driven DriveRace(const std::function<bool()>& start, std::vector<double>& frames, std::string& error) {
  const double dt = 1.0 / 60;
  Engine engine;
  engine.AddModule<PhysicsModule>();
  engine.AddModule<RenderModule>()->set_drawFrames(false);  // as the headless player
  engine.AddModule<AudioModule>();
  engine.AddModule<UIModule>();
  SceneManager::LoadScene("main_menu");
  for (int i = 0; i < 5; ++i) engine.Step(dt);
  RunReport::Reset();
  Driven driven;
  if (!start()) {
    error = "race 8 does not start";
    return driven;
  }
  for (int i = 0; i < 60 * 20 && !RaceEnvironment::isStart; ++i) engine.Step(dt);
  if (!RaceEnvironment::isStart) {
    error = "the race never started";
    return driven;
  }
  const RaceRecorder* rec = RaceRecorder::Current();
  driven.ghost = rec && rec->isPlay;
  frames.clear();
  frames.reserve(60 * 200);
  while (RaceEnvironment::isStart && frames.size() < 60 * 200) {
    const double t0 = ThreadSeconds();
    engine.Step(dt);
    frames.push_back(ThreadSeconds() - t0);
  }
  const nlohmann::json report = nlohmann::json::parse(RunReport::ToJson(), nullptr, false);
  engine.ApplicationQuit();
  if (report.is_object() && report.contains("replay") && report["replay"].is_string())
    driven.kept = report["replay"].get<std::string>();
  return driven;
}

void Report(benchmark::State& state, const std::vector<double>& frames) {
  double total = 0;
  for (double f : frames) total += f;
  state.SetIterationTime(total);
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2] * 1e3;
  state.counters["mean_ms"] = frames.empty() ? 0 : total / static_cast<double>(frames.size()) * 1e3;
  state.counters["p95_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 95 / 100] * 1e3;
  state.counters["score"] = RaceEnvironment::RaceScore;
}

// A data folder of its own for the runs of a benchmark.
struct BenchFolder {
  std::filesystem::path dir;
  explicit BenchFolder(const char* name) : dir(std::filesystem::temp_directory_path() / name) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Log::SetPrintLevel(LogType::Error);
    Application::set_persistentDataPath(dir.string());
    PlayerPrefs::Open(dir.string());
    LaunchOptions::Current().headless = true;
    LaunchOptions::Current().autopilot = true;
    content::RegisterContent();
  }
  ~BenchFolder() {
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
  }
};

bool Race8() { return RaceLaunch::StartRace(8, 0); }
}  // namespace

static void BM_RaceFrameHeadless(benchmark::State& state) {
  BenchFolder folder("slipangle-bench-race");
  Application::set_platform(state.range(0) ? RuntimePlatform::Android : RuntimePlatform::LinuxPlayer);
  std::vector<double> frames;
  std::string error;
  for (auto _ : state) {
    if (DriveRace(Race8, frames, error).kept.empty() && !error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    Report(state, frames);
  }
}
// One race per repetition (the bot drives the same race each time).
BENCHMARK(BM_RaceFrameHeadless)
    ->ArgName("phone")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime();

// The same race with the bot's own earlier run beside it as the ghost: every frame records
// the player's car and plays the ghost's frames.
static void BM_RaceFrameWithGhost(benchmark::State& state) {
  BenchFolder folder("slipangle-bench-race-ghost");
  Application::set_platform(RuntimePlatform::LinuxPlayer);
  std::vector<double> frames;
  std::string error;
  const std::string ghost = DriveRace(Race8, frames, error).kept;  // untimed: it only makes the ghost
  for (auto _ : state) {
    if (ghost.empty()) {
      state.SkipWithError(error.empty() ? "the first race kept no record file" : error.c_str());
      break;
    }
    auto againstGhost = [&ghost] {
      RaceLaunch::StartRaceAgainst(8, 0, ghost);
      return true;
    };
    if (!DriveRace(againstGhost, frames, error).ghost) {
      state.SkipWithError(error.empty() ? "no ghost played beside the car" : error.c_str());
      break;
    }
    Report(state, frames);
  }
}
BENCHMARK(BM_RaceFrameWithGhost)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();

BENCHMARK_MAIN();
