// The race frame at each desktop quality level, drawn by the OpenGL backend at 1280x720: race
// 8 (the city) with the bot driving, in the chase view. The levels take turns through one race,
// each set as the pause menu sets it (GameEnvironment::SetPCSetting, then the scene's
// BuildSwichCamera::SetQuality) for half a second at a time, 20 turns each: on a shared machine
// the load drifts, and short turns spread it over every level alike. The first frames of a turn
// (new buffers) are not timed; each timed frame's wall time is taken (software GL draws on its
// own threads, so thread time would miss it). Needs a display:
//   xvfb-run -a -s '-screen 0 1280x720x24' build/release/bench/bench_quality
//   taskset -c 0,1 xvfb-run -a -s '-screen 0 1280x720x24' build/release/bench/bench_quality
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "content/content.h"
#include "core/game_environment.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_module.h"
#include "platform/run_report.h"
#include "platform/statics.h"
#include "platform/ui/event_system.h"
#include "platform/window/window.h"
#include "race/race_catalogue.h"
#include "replay/build_swich_camera.h"

using namespace platform;

namespace {

constexpr const char* kLevels[] = {"ultra_", "hi_", "medium_", "low_"};
constexpr int kTurnsEach = 20;
constexpr int kSettleFrames = 3;
constexpr int kTimedFrames = 30;

void BM_RaceFrameByQuality(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::shared_ptr<Window> window;
  std::unique_ptr<GLRenderBackend> gl = bench::OpenGL(state, window);
  if (!gl) return;
  const fs::path dir = fs::temp_directory_path() / "slipangle-bench-quality";
  fs::remove_all(dir);
  fs::create_directories(dir);
  StaticRegistry::ResetAll();
  Log::SetPrintLevel(LogType::Error);
  Application::set_persistentDataPath(dir.string());
  PlayerPrefs::Open(dir.string());
  LaunchOptions::Current().autopilot = true;
  content::RegisterContent();
  const double dt = 1.0 / 60;
  for (auto _ : state) {  // one iteration: the backend goes with its engine
    Engine engine;
    engine.AddModule<WindowModule>(window);
    engine.AddModule<PhysicsModule>();
    engine.AddModule<RenderModule>(std::move(gl));
    engine.AddModule<AudioModule>();
    engine.AddModule<UIModule>();
    if (!bench::StartRace(state, engine, 8, dt)) break;
    if (!BuildSwichCamera::Instance) {
      state.SkipWithError("the race scene has no quality switch");
      break;
    }
    std::vector<double> frames[4];
    double total = 0;
    for (int turn = 0; turn < 4 * kTurnsEach && RaceEnvironment::isStart; ++turn) {
      const int level = turn % 4;
      GameEnvironment::SetPCSetting(level);
      BuildSwichCamera::Instance->SetQuality();
      for (int i = 0; i < kSettleFrames; ++i) engine.Step(dt);
      for (int i = 0; i < kTimedFrames && RaceEnvironment::isStart; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Step(dt);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames[level].push_back(s);
        total += s;
      }
      if (turn >= 4 * (kTurnsEach - 1)) {  // the last turn of each level: what it draws
        const RenderStats& st = engine.GetModule<RenderModule>()->stats();
        state.counters[std::string(kLevels[level]) + "draws"] = st.drawCalls;
        state.counters[std::string(kLevels[level]) + "triangles"] = st.triangles;
      }
    }
    state.SetIterationTime(total);
    for (int level = 0; level < 4; ++level) {
      double sum = 0;
      for (double f : frames[level]) sum += f;
      state.counters[std::string(kLevels[level]) + "fps"] =
          sum > 0 ? static_cast<double>(frames[level].size()) / sum : 0;
      bench::ReportFrames(state, frames[level], kLevels[level]);
    }
    engine.ApplicationQuit();
  }
  PlayerPrefs::Close();
  StaticRegistry::ResetAll();
  fs::remove_all(dir);
}
BENCHMARK(BM_RaceFrameByQuality)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
