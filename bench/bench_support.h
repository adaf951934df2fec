#pragma once
// What the benchmarks share: an OpenGL window at 1280x720, the bot's race started from the main
// menu, and the frame-time figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene.h"
#include "platform/window/window.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"

namespace bench {

// A window and its OpenGL backend; null, with the benchmark skipped, without a display or a
// usable context.
inline std::unique_ptr<platform::GLRenderBackend> OpenGL(benchmark::State& state,
                                                         std::shared_ptr<platform::Window>& window) {
  window = platform::Window::Open({});
  if (!window) {
    state.SkipWithError("no display: run under xvfb-run -a -s '-screen 0 1280x720x24'");
    return nullptr;
  }
  auto gl = std::make_unique<platform::GLRenderBackend>([window](int* w, int* h) { window->DrawableSize(w, h); },
                                                        [window] { window->Swap(); });
  if (!gl->ok()) {
    state.SkipWithError("no usable OpenGL 3.3 context");
    return nullptr;
  }
  return gl;
}

// From the main menu to the start signal of race `raceId` (level 0), on an engine with its
// modules installed; false, with the benchmark skipped, when the race does not get there.
inline bool StartRace(benchmark::State& state, platform::Engine& engine, int raceId, double dt) {
  platform::SceneManager::LoadScene("main_menu");
  for (int i = 0; i < 5; ++i) engine.Step(dt);
  if (!RaceLaunch::StartRace(raceId, 0)) {
    state.SkipWithError("the race does not start");
    return false;
  }
  for (int i = 0; i < 60 * 20 && !RaceEnvironment::isStart; ++i) engine.Step(dt);
  if (!RaceEnvironment::isStart) {
    state.SkipWithError("the race never started");
    return false;
  }
  return true;
}

// The median, mean and 95th percentile of the frame times (seconds) as millisecond counters,
// their names after `prefix`.
inline void ReportFrames(benchmark::State& state, std::vector<double> frames, const std::string& prefix = "") {
  double total = 0;
  for (double f : frames) total += f;
  std::sort(frames.begin(), frames.end());
  state.counters[prefix + "frames"] = static_cast<double>(frames.size());
  state.counters[prefix + "median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2] * 1e3;
  state.counters[prefix + "mean_ms"] = frames.empty() ? 0 : total / static_cast<double>(frames.size()) * 1e3;
  state.counters[prefix + "p95_ms"] = frames.empty() ? 0 : frames[frames.size() * 95 / 100] * 1e3;
}

}  // namespace bench
