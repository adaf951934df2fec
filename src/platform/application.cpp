/*
 * Keeps the run's platform, screen and quality settings in three function-local statics, which are
 * built on first use and reached through the static accessors. Setters on Application only store a
 * value, while a change of resolution or quality also raises a callback list so that a subscriber
 * can apply it. Language and data folder are looked up in the environment on first request and
 * then remembered. The Reset methods restore the defaults and drop the subscribers, so anyone who
 * still needs the callbacks must subscribe again afterwards.
 */
#include "platform/application.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/log.h"
#include "platform/version.h"

namespace platform {

namespace {
struct AppState {
  std::string version = SLIPANGLE_VERSION;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  SystemLanguage language = SystemLanguage::English;
  // False means the environment has not been consulted yet, so `language` still holds a
  // placeholder.
  bool languageSet = false;
  std::string dataPath;
  int targetFrameRate = -1;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool quit = false;
  // Served through SystemInfo but stored here, so Application::Reset empties it too.
  std::string graphicsDevice;
};
AppState& A() {
  static AppState s;
  return s;
}

struct ScreenState {
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  std::vector<Resolution> resolutions{{1024, 576, 60}, {1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
};
ScreenState& S() {
  static ScreenState s;
  return s;
}

struct QualityState {
  int antiAliasing = 0;
  int vSync = 1;
};
QualityState& Q() {
  static QualityState s;
  return s;
}
}  // namespace

std::string Application::version() { return A().version; }
void Application::set_version(std::string v) { A().version = std::move(v); }
RuntimePlatform Application::platform() { return A().platform; }
void Application::set_platform(RuntimePlatform p) { A().platform = p; }

// The match is exact and case-sensitive: "Android" returns false and leaves the current platform
// as it was.
bool Application::SetPlatformByName(const std::string& name) {
  static const std::pair<const char*, RuntimePlatform> table[] = {
      {"android", RuntimePlatform::Android},     {"iphone", RuntimePlatform::IPhonePlayer},
      {"ios", RuntimePlatform::IPhonePlayer},    {"macos", RuntimePlatform::OSXPlayer},
      {"linux", RuntimePlatform::LinuxPlayer},   {"windows", RuntimePlatform::WindowsPlayer},
      {"editor", RuntimePlatform::LinuxEditor},  {"windows-editor", RuntimePlatform::WindowsEditor},
  };
  for (auto& [n, p] : table) {
    if (name == n) {
      A().platform = p;
      return true;
    }
  }
  return false;
}

bool Application::isMobilePlatform() {
  return A().platform == RuntimePlatform::Android || A().platform == RuntimePlatform::IPhonePlayer;
}

bool Application::isEditor() {
  auto p = A().platform;
  return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::LinuxEditor;
}

SystemLanguage Application::LanguageFromLocale(const std::string& locale) {
  std::string l;
  // The cast matters because std::tolower is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  for (char c : locale) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto starts = [&](const char* p) { return l.rfind(p, 0) == 0; };
  // Must come before the general "zh" test, which would claim these locales as Simplified.
  // "zh_TW.UTF-8" becomes "zh_tw.utf-8" and stops here, while "zh_CN" falls through to the next
  // line.
  if (starts("zh_tw") || starts("zh_hk") || starts("zh-tw") || starts("zh-hant")) return SystemLanguage::ChineseTraditional;
  if (starts("zh")) return SystemLanguage::ChineseSimplified;
  if (starts("fr")) return SystemLanguage::French;
  if (starts("de")) return SystemLanguage::German;
  if (starts("ja")) return SystemLanguage::Japanese;
  if (starts("ko")) return SystemLanguage::Korean;
  if (starts("ru")) return SystemLanguage::Russian;
  if (starts("es")) return SystemLanguage::Spanish;
  if (starts("th")) return SystemLanguage::Thai;
  if (starts("it")) return SystemLanguage::Italian;
  if (starts("pt")) return SystemLanguage::Portuguese;
  if (starts("en")) return SystemLanguage::English;
  return SystemLanguage::Unknown;
}

// The first usable variable decides, in the order LC_ALL, LC_MESSAGES, LANG. A locale that matches
// no known prefix gives Unknown and still ends the search; English results only when every
// variable is unset, empty, "C" or "POSIX". Later changes to the environment go unseen until
// Reset.
SystemLanguage Application::systemLanguage() {
  if (!A().languageSet) {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    A().language = SystemLanguage::English;
    for (const char* v : vars) {
      const char* value = std::getenv(v);
      if (value && *value && std::string(value) != "C" && std::string(value) != "POSIX") {
        A().language = LanguageFromLocale(value);
        break;
      }
    }
    A().languageSet = true;
  }
  return A().language;
}

void Application::set_systemLanguage(SystemLanguage l) {
  A().language = l;
  A().languageSet = true;
}

// An empty stored path means unresolved, so setting an empty path brings the environment lookup
// back on the next call. The folder is only named here, not created.
std::string Application::persistentDataPath() {
  if (A().dataPath.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg)
      A().dataPath = std::string(xdg) + "/slipangle";
    else if (home && *home)
      A().dataPath = std::string(home) + "/.local/share/slipangle";
    else
      A().dataPath = "./slipangle-data";
  }
  return A().dataPath;
}

void Application::set_persistentDataPath(std::string path) { A().dataPath = std::move(path); }
int Application::targetFrameRate() { return A().targetFrameRate; }
// Zero and negative rates all become -1, so callers need to test for just one unlimited value.
void Application::set_targetFrameRate(int fps) { A().targetFrameRate = fps <= 0 ? -1 : fps; }
NetworkReachability Application::internetReachability() { return A().reachability; }
void Application::set_internetReachability(NetworkReachability r) { A().reachability = r; }
void Application::Quit() { A().quit = true; }
bool Application::quitRequested() { return A().quit; }

CallbackList<const std::string&>& Application::urlOpened() {
  static CallbackList<const std::string&> list;
  return list;
}

// Without a subscriber the address is only logged.
void Application::OpenURL(const std::string& url) {
  Log::Info(Str("open URL ", url));
  urlOpened().Raise(url);
}

// The data folder outlives the reset, so an override stays in force; it is copied out first
// because the assignment wipes the whole struct. The language goes back to unresolved and is read
// from the environment again.
void Application::Reset() {
  std::string keepPath = A().dataPath;
  A() = AppState{};
  A().dataPath = keepPath;
  urlOpened().Clear();
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
bool Screen::fullScreen() { return S().fullScreen; }
// Goes through SetResolution, so listeners are told even when the value is the same as before.
void Screen::set_fullScreen(bool value) { SetResolution(S().width, S().height, value); }
Resolution Screen::currentResolution() { return {S().width, S().height, 60}; }
std::vector<Resolution> Screen::resolutions() { return S().resolutions; }

void Screen::set_resolutions(std::vector<Resolution> list) {
  // Orders by pixel count, then by width: 1200x800 and 1600x600 both have 960000 pixels, so the
  // narrower one comes first. Refresh rate is not compared, so modes that differ only in it end up
  // in no fixed order.
  std::sort(list.begin(), list.end(), [](const Resolution& a, const Resolution& b) {
    return a.width * a.height < b.width * b.height || (a.width * a.height == b.width * b.height && a.width < b.width);
  });
  S().resolutions = std::move(list);
}

CallbackList<int, int, bool>& Screen::changed() {
  static CallbackList<int, int, bool> list;
  return list;
}

// A size that is not positive is refused whole: the full-screen flag is not applied and nothing is
// raised. Otherwise the state is stored before the callbacks run, so a listener that reads Screen
// sees the new values.
void Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    Log::Warning(Str("SetResolution: ignoring ", width, "x", height));
    return;
  }
  S().width = width;
  S().height = height;
  S().fullScreen = fullScreen;
  changed().Raise(width, height, fullScreen);
}

// Raising `changed` here would hand the window its own size back as a request.
void Screen::ReportSize(int width, int height, bool fullScreen) {
  S().width = width;
  S().height = height;
  S().fullScreen = fullScreen;
}

float Screen::dpi() { return 96.0f; }

void Screen::Reset() {
  S() = ScreenState{};
  changed().Clear();
}

std::string SystemInfo::graphicsDeviceName() { return A().graphicsDevice; }
void SystemInfo::set_graphicsDeviceName(std::string name) { A().graphicsDevice = std::move(name); }

int QualitySettings::antiAliasing() { return Q().antiAliasing; }
void QualitySettings::set_antiAliasing(int samples) {
  // Rounds down to a supported count: 6 becomes 4, 16 becomes 8, and 1 or less becomes 0. The
  // comparison below uses the rounded value, so asking for 5 while 4 is set raises nothing.
  int s = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
  if (s == Q().antiAliasing) return;
  Q().antiAliasing = s;
  changed().Raise();
}
int QualitySettings::vSyncCount() { return Q().vSync; }
// Raises on every call, even for an unchanged count. The list is shared with anti-aliasing and
// carries no arguments, so a listener has to read both settings.
void QualitySettings::set_vSyncCount(int count) {
  Q().vSync = count;
  changed().Raise();
}
CallbackList<>& QualitySettings::changed() {
  static CallbackList<> list;
  return list;
}
void QualitySettings::Reset() {
  Q() = QualityState{};
  changed().Clear();
}

}  // namespace platform
