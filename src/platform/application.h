#pragma once
// Platform identity: which platform the game runs as, version, language, data folder,
// screen and quality settings. The platform can be chosen at start so the game's
// per-platform paths run on the desktop too.
#include <functional>
#include <string>
#include <vector>

#include "platform/events.h"

namespace platform {

// The engine's platform codes (the game tests 1, 8 and 11).
enum class RuntimePlatform : int {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
};

enum class SystemLanguage {
  Chinese, ChineseSimplified, ChineseTraditional, English, French, German, Japanese, Korean,
  Russian, Spanish, Thai, Italian, Portuguese, Unknown
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
  bool operator==(const Resolution&) const = default;
};

class Application {
 public:
  static std::string version();
  static void set_version(std::string v);  // tests and tools; the build sets the real one
  static RuntimePlatform platform();
  static void set_platform(RuntimePlatform p);
  // "android", "iphone", "macos", "linux", "windows", "editor"; false when unknown.
  static bool SetPlatformByName(const std::string& name);
  static bool isMobilePlatform();
  static bool isEditor();
  static SystemLanguage systemLanguage();
  static void set_systemLanguage(SystemLanguage l);
  static SystemLanguage LanguageFromLocale(const std::string& locale);  // "de_DE.UTF-8" -> German
  // Per-user data folder ($XDG_DATA_HOME/slipangle or ~/.local/share/slipangle) unless overridden.
  static std::string persistentDataPath();
  static void set_persistentDataPath(std::string path);
  static int targetFrameRate();  // -1: unlimited
  static void set_targetFrameRate(int fps);
  static NetworkReachability internetReachability();
  static void set_internetReachability(NetworkReachability r);
  static void Quit();
  static bool quitRequested();
  static void OpenURL(const std::string& url);
  static CallbackList<const std::string&>& urlOpened();  // the player opens the browser
  static void Reset();  // back to the defaults of a fresh start
};

class Screen {
 public:
  static int width();
  static int height();
  static bool fullScreen();
  static void set_fullScreen(bool value);
  static Resolution currentResolution();
  // Supported full-screen resolutions, lowest first.
  static std::vector<Resolution> resolutions();
  static void set_resolutions(std::vector<Resolution> list);
  static void SetResolution(int width, int height, bool fullScreen);
  static float dpi();
  // Raised when the game changes resolution or full-screen state; the window applies it.
  static CallbackList<int, int, bool>& changed();
  // The window reports its real size (a resize by the user) without raising `changed`.
  static void ReportSize(int width, int height, bool fullScreen);
  static void Reset();
};

// What the game runs on, as far as the game asks.
class SystemInfo {
 public:
  // The renderer's own name (OpenGL's renderer string, for example "llvmpipe (LLVM 15.0.6,
  // 256 bits)" for Mesa's software renderer); empty while nothing draws (headless).
  static std::string graphicsDeviceName();
  static void set_graphicsDeviceName(std::string name);  // the renderer, once it is up; tests
};

class QualitySettings {
 public:
  static int antiAliasing();  // multisample count: 0, 2, 4 or 8
  static void set_antiAliasing(int samples);
  static int vSyncCount();
  static void set_vSyncCount(int count);
  static CallbackList<>& changed();
  static void Reset();
};

}  // namespace platform
