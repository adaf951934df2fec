// The frame loop of the player: real time in a window, a fixed step headless, and a fixed
// step while rendering the frames of a screenshot. A UI script plays inside the loop.
#include "player.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "content/content.h"
#include "content/tracks/tracks.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sdl_audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_module.h"
#include "platform/paths.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/script/script_runner.h"
#include "platform/ui/event_system.h"
#include "platform/version.h"
#include "platform/window/window.h"

using namespace platform;

namespace slipangle_app {

namespace {
// The handler does nothing but set this flag, as little else is allowed inside a signal handler.
// The frame loop reads it between frames, so an interrupted run still goes through the normal
// shutdown and report.
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

// Copies the options into the shared LaunchOptions. The frame rate goes to Application as well,
// and without --target-fps both keep the value they had.
void ApplyLaunchOptions(const Options& opt) {
  LaunchOptions& l = LaunchOptions::Current();
  l.headless = opt.headless;
  l.autopilot = opt.autopilot;
  l.scene = opt.scene;
  l.race = opt.race;
  l.level = opt.level;
  l.practice = opt.practice;
  l.ghost = opt.ghost;
  l.service = opt.service;
  l.replay = opt.replay;
  l.track = opt.track;
  if (opt.targetFps) {
    l.targetFrameRate = *opt.targetFps;
    Application::set_targetFrameRate(*opt.targetFps);
  }
}

// What the command line names that the content does not have; empty when all of it exists.
std::string MissingContent(const Options& opt) {
  if (!opt.scene.empty() && !SceneManager::Exists(opt.scene)) return "there is no scene named \"" + opt.scene + "\"";
  const std::vector<std::string>& tracks = content::RaceTrackScenes();
  // An empty name counts as known, so options that were not given produce no message.
  auto unknown = [&](const std::string& track, const char* purpose) -> std::string {
    if (track.empty() || std::find(tracks.begin(), tracks.end(), track) != tracks.end()) return {};
    std::string list;
    for (const std::string& t : tracks) list += (list.empty() ? "" : ", ") + t;
    return "there is no track named \"" + track + "\" " + purpose + " (tracks: " + list + ")";
  };
  if (std::string e = unknown(opt.practice, "to practise on"); !e.empty()) return e;
  return unknown(opt.track, "to watch the replay on");
}

// Without --scene the run starts in the scene with build index 0. If that has no name either,
// nothing is loaded.
void StartFirstScene(const Options& opt) {
  std::string first = opt.scene.empty() ? SceneManager::NameOfBuildIndex(0) : opt.scene;
  if (!first.empty()) SceneManager::LoadScene(first);
}

// Why the frame loop stopped, for a script that was still playing.
std::string EndReason(const Options& opt) {
  // The order decides which reason is given when several hold at once. The --seconds test must
  // keep the same tolerance as the one in the frame loop, or a run ended by time would be blamed
  // on --frames.
  if (g_interrupted) return "interrupted";
  if (Application::quitRequested()) return "the game quit";
  if (RunReport::exitRequested()) return RunReport::exitReason();
  if (opt.seconds && Time::timeAsDouble() >= *opt.seconds - 1e-9) return "--seconds ran out";
  return "--frames ran out";
}

// Sleeps until the next frame is due at the target frame rate (60, 30, or none: -1).
class FramePacer {
 public:
  void Wait() {
    int fps = Application::targetFrameRate();
    auto now = std::chrono::steady_clock::now();
    // With no cap the schedule still follows the clock, so a cap set later starts from the present
    // and not from an old deadline.
    if (fps <= 0) {
      next_ = now;
      return;
    }
    auto period = std::chrono::nanoseconds(1'000'000'000LL / fps);
    // A schedule that has not started, or is more than four periods behind (about 67 ms at 60
    // fps), restarts from now, so a long stall is not followed by a burst of unpaced frames.
    // Smaller delays are made up, because the next deadline is counted from the previous one and
    // not from the time of waking.
    if (next_.time_since_epoch().count() == 0 || now - next_ > period * 4) next_ = now;
    next_ += period;
    if (next_ > now) std::this_thread::sleep_until(next_);
  }

 private:
  std::chrono::steady_clock::time_point next_{};
};
}  // namespace

bool InstallPresentation(Engine& engine, const Options& opt) {
  // No WindowModule is added here, and RunGame takes its absence to mean that there is no window.
  if (opt.headless) {
    engine.AddModule<RenderModule>()->set_drawFrames(false);
    engine.AddModule<AudioModule>();
    engine.AddModule<UIModule>();
    return true;
  }
  Window::Options w;
  w.phone = Application::isMobilePlatform();
  if (w.phone) {
    // A landscape phone (19.5:9) that fits a 1280x720 desktop.
    w.width = 1280;
    w.height = 592;
    w.title = "slipangle (phone)";
  }
  std::shared_ptr<Window> window = Window::Open(w);
  if (!window) return false;
  engine.AddModule<WindowModule>(window);
  // Both callbacks hold a copy of the shared pointer, so the window lives at least as long as the
  // backend that draws into it.
  auto gl = std::make_unique<GLRenderBackend>([window](int* x, int* y) { window->DrawableSize(x, y); },
                                              [window] { window->Swap(); });
  if (!gl->ok()) return false;
  engine.AddModule<RenderModule>(std::move(gl));
  engine.AddModule<AudioModule>(std::make_unique<SdlAudioBackend>());
  engine.AddModule<UIModule>();
  return true;
}

// Returns 2 for a script that does not load cleanly, 1 for missing content or a failed run, and 0
// otherwise.
int RunGame(const Options& opt) {
  // A script is read whole first: a mistake in it stops the run before anything starts.
  std::optional<Script> script;
  if (!opt.script.empty()) {
    script = Script::Load(opt.script);
    for (const ScriptError& e : script->errors) {
      if (e.line > 0)
        std::fprintf(stderr, "slipangle: %s:%d: %s\n", opt.script.c_str(), e.line, e.message.c_str());
      else
        std::fprintf(stderr, "slipangle: %s\n", e.message.c_str());
    }
    // Tested after the loop, so all the mistakes in a script are printed in one go.
    if (!script->ok()) return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  ApplyLaunchOptions(opt);
  RunReport::Set("content", Paths::ContentDir());
  content::RegisterContent();
  // Names are checked after the content is registered but before the save is opened, so a misspelt
  // scene or track ends the run without opening the save.
  if (std::string missing = MissingContent(opt); !missing.empty()) {
    RunReport::Fail(missing);
    std::fprintf(stderr, "slipangle: %s\n", missing.c_str());
    if (opt.json) std::printf("%s\n", RunReport::ToJson().c_str());
    return 1;
  }
  // Opened before the engine is built and closed after the block that owns it, so the store is
  // still open while the engine is being destroyed.
  PlayerPrefs::Open(Application::persistentDataPath());
  int exitCode = 0;
  {
    Engine engine;
    InstallModules(engine, opt);
    // Added after the window, so that what the script does wins over the events of the frame.
    ScriptRunner* runner = script ? engine.AddModule<ScriptRunner>(std::move(*script)) : nullptr;
    const bool windowed = engine.GetModule<WindowModule>() != nullptr;
    const bool shooting = !opt.screenshot.empty();
    if (!opt.headless && !windowed) {
      Log::Error("no window could be opened (is there a display? try --headless or xvfb-run)");
      exitCode = 1;
    }
    if (shooting && !windowed) {
      Log::Error("--screenshot needs a window to render into");
      exitCode = 1;
    }
    // Screenshots step a fixed frame so the same frames render every time.
    if (windowed && !shooting) engine.SetClock(std::make_unique<RealClock>());
    // With --screenshot, --frames sets which frame is shot; without it, it only limits the length
    // of the run.
    const int shotFrames = opt.frames ? *opt.frames : 60;
    if (exitCode == 0) StartFirstScene(opt);
    const double frame = 1.0 / 60.0;
    FramePacer pacer;
    auto started = std::chrono::steady_clock::now();
    long long framesAtStart = Time::frameCount();
    // A script ends the run itself; only a failure to start cuts it short.
    auto exitAsked = [&] { return RunReport::exitRequested() && (!runner || RunReport::failed()); };
    while (exitCode == 0 && !g_interrupted && !Application::quitRequested() && !exitAsked() &&
           !(runner && runner->finished())) {
      // The small tolerance allows for rounding: sixty steps of 1/60 may add up to slightly less
      // than 1, and "--seconds 1" would then run one frame too many.
      if (opt.seconds && Time::timeAsDouble() >= *opt.seconds - 1e-9) break;
      if (shooting) {
        if (Time::frameCount() >= shotFrames) break;
      } else if (opt.frames && Time::frameCount() >= *opt.frames) {
        break;
      }
      // The capture is requested just before the last frame is stepped. With the default of 60
      // that is when frameCount is 59; the step brings it to 60 and the test above ends the loop.
      if (shooting && Time::frameCount() == shotFrames - 1) {
        if (RenderModule* r = engine.GetModule<RenderModule>()) r->CaptureNextFrame();
      }
      // Headless and screenshot runs advance by a fixed step and are not paced, so they go as fast
      // as the machine allows. Only a normal windowed run follows the real clock and waits.
      if (!windowed || shooting) {
        engine.Step(frame);
      } else {
        engine.Step();
        pacer.Wait();
      }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    long long drawn = Time::frameCount() - framesAtStart;
    // The tests on wall and drawn keep the division valid when the loop ended at once. The time
    // includes the pacer's sleeps, so a capped run reports at most about its cap.
    if (windowed && wall > 0 && drawn > 0) {
      const RenderStats* st = engine.GetModule<RenderModule>() ? &engine.GetModule<RenderModule>()->stats() : nullptr;
      Log::Info(Str("rendered ", drawn, " frames in ", wall, " s: ", drawn / wall, " fps (last frame: ",
                    st ? st->drawCalls : 0, " draws, ", st ? st->triangles : 0, " triangles)"));
      RunReport::Set("fps", drawn / wall);
    }
    if (shooting && exitCode == 0) {
      RenderModule* r = engine.GetModule<RenderModule>();
      if (!r || !r->SaveScreenshot(opt.screenshot)) exitCode = 1;
    }
    if (runner && exitCode == 0) {
      // A script cut short is given the reason first, because failed() and the failure text are
      // read right after.
      if (!runner->finished()) runner->Abandon(EndReason(opt));
      if (runner->failed()) {
        std::fprintf(stderr, "slipangle: %s:%d: %s\n", opt.script.c_str(), runner->failedLine(), runner->failure().c_str());
        RunReport::Set("script_line", runner->failedLine());
        RunReport::Set("script_failure", runner->failure());
        exitCode = 1;
      }
    }
    // A failure recorded in RunReport turns the exit code to 1 even when everything checked above
    // succeeded.
    if (RunReport::failed()) {
      std::fprintf(stderr, "slipangle: %s\n", RunReport::exitReason().c_str());
      exitCode = 1;
    }
    engine.ApplicationQuit();
    // Written after the quit step but inside the engine's block, since the active scene is still
    // looked up here. A "scene" entry that is already in the report is kept.
    if (opt.json) {
      if (!RunReport::Has("scene")) RunReport::Set("scene", SceneManager::GetActiveScene().name());
      RunReport::Set("frames", static_cast<long long>(Time::frameCount()));
      RunReport::Set("seconds", Time::timeAsDouble());
      RunReport::Set("target_fps", Application::targetFrameRate());
      std::printf("%s\n", RunReport::ToJson().c_str());
    }
  }
  PlayerPrefs::Close();
  return exitCode;
}

}  // namespace slipangle_app
