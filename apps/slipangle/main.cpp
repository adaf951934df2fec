// slipangle: the player. Runs the engine loop in real time, or headless with a fixed step.
#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "options.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/version.h"

using namespace platform;

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }
}  // namespace

int main(int argc, char** argv) {
  slipangle_app::Options opt = slipangle_app::Parse(argc, argv);
  if (!opt.error.empty()) {
    std::fprintf(stderr, "slipangle: %s\n\n%s", opt.error.c_str(), slipangle_app::Usage());
    return 2;
  }
  if (opt.help) {
    std::fputs(slipangle_app::Usage(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("slipangle %s\n", SLIPANGLE_VERSION);
    return 0;
  }
  if (!opt.platform.empty() && !Application::SetPlatformByName(opt.platform)) {
    std::fprintf(stderr, "slipangle: unknown platform %s\n", opt.platform.c_str());
    return 2;
  }
  if (!opt.dataDir.empty()) Application::set_persistentDataPath(opt.dataDir);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  PlayerPrefs::Open(Application::persistentDataPath());
  int exitCode = 0;
  {
    Engine engine;
    if (!opt.headless) engine.SetClock(std::make_unique<RealClock>());
    const double frame = 1.0 / 60.0;
    while (!g_interrupted && !Application::quitRequested()) {
      if (opt.seconds && Time::timeAsDouble() >= *opt.seconds - 1e-9) break;
      if (opt.frames && Time::frameCount() >= *opt.frames) break;
      if (opt.headless)
        engine.Step(frame);
      else
        engine.Step();
      if (!opt.headless && !opt.seconds && !opt.frames) {
        // Nothing to show until there is a renderer: idle at the target frame rate.
        struct timespec ts{0, 16'000'000};
        nanosleep(&ts, nullptr);
      }
    }
    engine.ApplicationQuit();
    if (opt.json) {
      nlohmann::ordered_json out;
      out["version"] = SLIPANGLE_VERSION;
      out["frames"] = Time::frameCount();
      out["seconds"] = Time::timeAsDouble();
      out["scene"] = SceneManager::GetActiveScene().name();
      std::printf("%s\n", out.dump().c_str());
    }
  }
  PlayerPrefs::Close();
  return exitCode;
}
