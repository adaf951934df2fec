// The frame loop of the player: real time in a window, a fixed step headless.
#include "player.h"

#include <time.h>

#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "content/content.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/version.h"

using namespace platform;

namespace slipangle_app {

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

void ApplyLaunchOptions(const Options& opt) {
  LaunchOptions& l = LaunchOptions::Current();
  l.headless = opt.headless;
  l.autopilot = opt.autopilot;
  l.scene = opt.scene;
}

void StartFirstScene(const Options& opt) {
  if (!opt.scene.empty()) {
    if (!SceneManager::Exists(opt.scene)) {
      Log::Error(Str("there is no scene named ", opt.scene));
      return;
    }
    SceneManager::LoadScene(opt.scene);
    return;
  }
  std::string boot = SceneManager::NameOfBuildIndex(0);
  if (!boot.empty()) SceneManager::LoadScene(boot);
}
}  // namespace

int RunGame(const Options& opt) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  ApplyLaunchOptions(opt);
  content::RegisterContent();
  PlayerPrefs::Open(Application::persistentDataPath());
  {
    Engine engine;
    if (!opt.headless) engine.SetClock(std::make_unique<RealClock>());
    InstallModules(engine, opt);
    StartFirstScene(opt);
    const double frame = 1.0 / 60.0;
    while (!g_interrupted && !Application::quitRequested() && !RunReport::exitRequested()) {
      if (opt.seconds && Time::timeAsDouble() >= *opt.seconds - 1e-9) break;
      if (opt.frames && Time::frameCount() >= *opt.frames) break;
      if (opt.headless) {
        engine.Step(frame);
      } else {
        engine.Step();
        // No window yet: idle at roughly 60 frames per second.
        struct timespec ts{0, 16'000'000};
        nanosleep(&ts, nullptr);
      }
    }
    engine.ApplicationQuit();
    if (opt.json) {
      if (!RunReport::Has("scene")) RunReport::Set("scene", SceneManager::GetActiveScene().name());
      RunReport::Set("frames", static_cast<long long>(Time::frameCount()));
      RunReport::Set("seconds", Time::timeAsDouble());
      std::printf("%s\n", RunReport::ToJson().c_str());
    }
  }
  PlayerPrefs::Close();
  return 0;
}

}  // namespace slipangle_app
