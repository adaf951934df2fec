// A whole race frame headless: car physics, drift scoring, the lap gate and course triggers,
// the race clock and the HUD (its logic and UI layout and pointer routing; audio is the null
// mixer). The bot drives race 8 (the city, three minutes, timed) from the start signal to the
// finish; each frame is timed (thread CPU time) and the median, mean and 95th percentile frame
// are reported. As in the headless player, the render module works out visibility (the cones'
// return needs it) but builds no draw lists: nothing would show them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bench_support.h"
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

using namespace platform;

namespace {
// CPU time of this thread: frames are timed without the time the machine gave to others.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
}  // namespace

static void BM_RaceFrameHeadless(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "slipangle-bench-race";
  fs::remove_all(dir);
  fs::create_directories(dir);
  Log::SetPrintLevel(LogType::Error);
  Application::set_persistentDataPath(dir.string());
  PlayerPrefs::Open(dir.string());
  LaunchOptions::Current().headless = true;
  LaunchOptions::Current().autopilot = true;
  content::RegisterContent();
  const double dt = 1.0 / 60;
  for (auto _ : state) {
    Engine engine;
    engine.AddModule<PhysicsModule>();
    engine.AddModule<RenderModule>()->set_drawFrames(false);  // as the headless player
    engine.AddModule<AudioModule>();
    engine.AddModule<UIModule>();
    if (!bench::StartRace(state, engine, 8, dt)) break;
    std::vector<double> frames;
    frames.reserve(60 * 200);
    double total = 0;
    while (RaceEnvironment::isStart && frames.size() < 60 * 200) {
      const double t0 = ThreadSeconds();
      engine.Step(dt);
      const double s = ThreadSeconds() - t0;
      frames.push_back(s);
      total += s;
    }
    state.SetIterationTime(total);
    bench::ReportFrames(state, std::move(frames));
    state.counters["score"] = RaceEnvironment::RaceScore;
    engine.ApplicationQuit();
  }
  PlayerPrefs::Close();
  fs::remove_all(dir);
}
// One race per repetition (the bot drives the same race each time).
BENCHMARK(BM_RaceFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();

BENCHMARK_MAIN();
