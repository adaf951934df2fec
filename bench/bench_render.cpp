// Frame cost of the showcase scene: the engine side with the null renderer (visibility,
// frame assembly, UI geometry), and, when a display is there (xvfb-run), whole frames drawn
// by the OpenGL backend at 1280x720.
//   xvfb-run -a -s '-screen 0 1280x720x24' build/release/bench/bench_render
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "bench_support.h"
#include "content/content.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_module.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/ui/event_system.h"
#include "platform/window/window.h"

using namespace platform;

namespace {

// A throw-away data folder for the run's preferences.
struct ScratchDir {
  std::filesystem::path path_;
  ScratchDir() {
    // mkdtemp replaces the six X's in place, so this has to be a writable array, not a pointer to
    // a literal.
    char tmpl[] = "/tmp/slipangle-bench-XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : std::filesystem::temp_directory_path();
  }
  ~ScratchDir() {
    // The error_code overload reports a failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
};

// dir is declared before engine, so the folder is made first and removed last, after the
// destructor body has taken down the engine and closed the preferences kept in it.
struct Showcase {
  ScratchDir dir;
  std::unique_ptr<Engine> engine;
  explicit Showcase(std::unique_ptr<RenderBackend> backend, std::shared_ptr<Window> window = nullptr) {
    StaticRegistry::ResetAll();
    Log::SetPrintLevel(LogType::Error);
    Application::set_persistentDataPath(dir.path().string());
    PlayerPrefs::Open(dir.path().string());
    content::RegisterContent();
    engine = std::make_unique<Engine>();
    if (window) engine->AddModule<WindowModule>(window);
    engine->AddModule<PhysicsModule>();
    engine->AddModule<RenderModule>(std::move(backend));
    engine->AddModule<AudioModule>();
    engine->AddModule<UIModule>();
    SceneManager::LoadScene("showcase");
    // Five untimed steps keep the first frames after the load out of the measurements.
    for (int i = 0; i < 5; ++i) engine->Step(1.0 / 60);
  }
  ~Showcase() {
    // The engine goes first, while the preferences are still open and the statics not yet reset.
    engine.reset();
    PlayerPrefs::Close();
    StaticRegistry::ResetAll();
  }
};

void BM_ShowcaseFrameNullRenderer(benchmark::State& state) {
  Showcase s(std::make_unique<NullRenderBackend>());
  for (auto _ : state) s.engine->Step(1.0 / 60);
  // Read once after the loop, so the counters are not summed over the iterations.
  const RenderStats& st = s.engine->GetModule<RenderModule>()->stats();
  state.counters["draws"] = st.drawCalls;
  state.counters["triangles"] = st.triangles;
  state.counters["ui_quads"] = st.uiQuads;
}
BENCHMARK(BM_ShowcaseFrameNullRenderer)->Unit(benchmark::kMicrosecond);

void BM_ShowcaseUIGeometry(benchmark::State& state) {
  Showcase s(std::make_unique<NullRenderBackend>());
  UIDrawList dl;
  // The engine does not step here, so each pass builds geometry from the UI as the set-up steps
  // left it.
  for (auto _ : state) {
    s.engine->GetModule<UIModule>()->BuildDrawList(dl);
    benchmark::DoNotOptimize(dl.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(dl.vertices.size());
}
BENCHMARK(BM_ShowcaseUIGeometry)->Unit(benchmark::kMicrosecond);

void BM_ShowcaseFrameOpenGL(benchmark::State& state) {
  std::shared_ptr<Window> window;
  std::unique_ptr<GLRenderBackend> gl = bench::OpenGL(state, window);
  if (!gl) return;
  QualitySettings::set_antiAliasing(static_cast<int>(state.range(0)));
  Showcase s(std::move(gl), window);
  // Set a second time because the Showcase constructor calls StaticRegistry::ResetAll and loads a
  // scene; the timed frames then run with the requested sample count whatever those did to it.
  QualitySettings::set_antiAliasing(static_cast<int>(state.range(0)));
  for (auto _ : state) s.engine->Step(1.0 / 60);
  // kIsRate divides by the elapsed time, which UseRealTime makes wall time: 600 frames in 3 s show
  // as 200.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ShowcaseFrameOpenGL)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
