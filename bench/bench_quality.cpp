// The race frame at each desktop quality level, drawn by the OpenGL backend at 1280x720: race
// 8 (the city) with the bot driving, in the chase view. Each level is set as the pause menu
// sets it (GameEnvironment::SetPCSetting, then the scene's BuildSwichCamera::SetQuality) once
// the race has started; after a second to settle, 12 s of game time are stepped at 60 frames a
// second and each frame's wall time is taken (the drawing of software GL runs on its own
// threads, so thread time would miss it). Needs a display:
//   xvfb-run -a -s '-screen 0 1280x720x24' build/release/bench/bench_quality
//   taskset -c 0,1 xvfb-run -a -s '-screen 0 1280x720x24' build/release/bench/bench_quality
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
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
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/ui/event_system.h"
#include "platform/window/window.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "replay/build_swich_camera.h"

using namespace platform;

namespace {

void BM_RaceFrameAtQuality(benchmark::State& state) {
  namespace fs = std::filesystem;
  const int level = static_cast<int>(state.range(0));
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
    GameEnvironment::SetPCSetting(level);
    BuildSwichCamera::Instance->SetQuality();
    for (int i = 0; i < 60 && RaceEnvironment::isStart; ++i) engine.Step(dt);
    std::vector<double> frames;
    double total = 0;
    while (RaceEnvironment::isStart && frames.size() < 60 * 12) {
      const auto t0 = std::chrono::steady_clock::now();
      engine.Step(dt);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      frames.push_back(s);
      total += s;
    }
    state.SetIterationTime(total);
    const RenderStats& st = engine.GetModule<RenderModule>()->stats();
    state.counters["fps"] = total > 0 ? static_cast<double>(frames.size()) / total : 0;
    bench::ReportFrames(state, std::move(frames));
    state.counters["draws"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["samples"] = QualitySettings::antiAliasing();
    engine.ApplicationQuit();
  }
  PlayerPrefs::Close();
  StaticRegistry::ResetAll();
  fs::remove_all(dir);
}
// 0 Ultra, 1 Hi, 2 Medium, 3 Low.
BENCHMARK(BM_RaceFrameAtQuality)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
