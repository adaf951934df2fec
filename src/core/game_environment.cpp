/*
 * Keeps the game-wide settings and carries out start-up, scene changes and a few lookups. Init
 * works once: it picks the language and calls LoadSettings, which reads the saved values into
 * shared statics and applies them to the frame rate, screen and quality. LoadLevel hands a scene
 * change to a sequence on the GameManager, which reports its progress through the RaceEnvironment
 * flags. ResetStatics puts the statics and the once-only flags back, so Init can run again.
 */
#include "core/game_environment.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/localization/localization.h"
#include "platform/log.h"
#include "platform/net/reachability.h"
#include "platform/prefs.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/ui/animator.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

float GameEnvironment::MusicVolume = 1;
CallbackList<float> GameEnvironment::OnSetMusic;
CallbackList<float> GameEnvironment::OnSetSFX;
float GameEnvironment::SoundVolume = 1;
float GameEnvironment::GyroSens = 1;
float GameEnvironment::WheelSens = 1;
float GameEnvironment::ParticleSettings = 1;
bool GameEnvironment::FPSHi = true;
bool GameEnvironment::QualityHi = true;
PCQSettings GameEnvironment::PC_Setting = PCQSettings::Ultra;
Resolution GameEnvironment::PC_Resolution{};
bool GameEnvironment::WinMode = false;
const std::vector<RaceSetup>* GameEnvironment::Race = nullptr;
Resolution GameEnvironment::StartRes{};
CallbackList<bool> GameEnvironment::OnInternetChecked;
CallbackList<> GameEnvironment::OnLoadLevelStarted;

namespace {
bool g_initialized = false;
bool g_startFullScreen = false;
bool g_startCaptured = false;

// The connectivity test resolves these unless the save names others.
constexpr const char* kDefaultHost1 = "www.google.com";
constexpr const char* kDefaultHost2 = "www.cloudflare.com";

SA_STATIC_RESET(GameEnvironment, [] { GameEnvironment::ResetStatics(); });

// Remembers the screen as it was before any setting changed it. The flag keeps later calls from
// recording a resolution the game has set itself.
void CaptureStart() {
  if (g_startCaptured) return;
  g_startCaptured = true;
  GameEnvironment::StartRes = Screen::currentResolution();
  g_startFullScreen = Screen::fullScreen();
}

// Accepts nothing but a whole decimal integer: an empty text, blanks, a leading plus, trailing
// characters or an overflow all fail.
bool ParseInt(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

void GameEnvironment::ResetStatics() {
  MusicVolume = 1;
  OnSetMusic.Clear();
  OnSetSFX.Clear();
  SoundVolume = GyroSens = WheelSens = ParticleSettings = 1;
  FPSHi = QualityHi = true;
  PC_Setting = PCQSettings::Ultra;
  PC_Resolution = {};
  WinMode = false;
  Race = nullptr;
  StartRes = {};
  OnInternetChecked.Clear();
  OnLoadLevelStarted.Clear();
  g_initialized = g_startFullScreen = g_startCaptured = false;
}

bool GameEnvironment::Initialized() { return g_initialized; }

void GameEnvironment::Init() {
  if (g_initialized) return;
  // Set before the work starts, so a call to Init from within it returns at once.
  g_initialized = true;
  std::string version = Application::version();
  // A first run or a changed version starts the show count again from zero.
  if (version != PlayerPrefs::GetString(ProgressKeys::AppVer, "")) {
    PlayerPrefs::SetInt(ProgressKeys::ShowCount, 0);
    PlayerPrefs::SetString(ProgressKeys::AppVer, version);
  }
  // Forces a new capture even if LoadSettings already took one before Init.
  g_startCaptured = false;
  CaptureStart();
  std::string code = SysLanguage();
  // English is the fallback for a language that cannot be set; if English itself was refused, it
  // is not tried twice.
  if (!Localization::SetLanguage(code) && code != "en") Localization::SetLanguage("en");
  LoadSettings();
  if (!PlayerPrefs::HasKey(ProgressKeys::ResetBtn)) {
    // Once per installation: saved control positions from older layouts go.
    PlayerPrefs::SetInt(ProgressKeys::ResetBtn, 1);
    for (const auto& k : MyPlayerPrefs::GetKeyList())
      if (k.Key.find(ProgressKeys::SetPosSuffix) != std::string::npos && PlayerPrefs::HasKey(k.Key))
        PlayerPrefs::DeleteKey(k.Key);
  }
}

// All three Chinese settings share one code, and a language without a case of its own gets
// English.
std::string GameEnvironment::LanguageCode(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return "zh-chs";
    case SystemLanguage::French: return "fr";
    case SystemLanguage::German: return "de";
    case SystemLanguage::Japanese: return "ja";
    case SystemLanguage::Korean: return "ko";
    case SystemLanguage::Russian: return "ru";
    case SystemLanguage::Spanish: return "es";
    case SystemLanguage::Thai: return "th";
    default: return "en";
  }
}

std::string GameEnvironment::SysLanguage() { return LanguageCode(Application::systemLanguage()); }

void GameEnvironment::LoadSettings() {
  CaptureStart();
  MusicVolume = MyPlayerPrefs::GetFloat(ProgressKeys::MusicVolume, 1);
  SoundVolume = MyPlayerPrefs::GetFloat(ProgressKeys::SoundVolume, 1);
  GyroSens = MyPlayerPrefs::GetFloat(ProgressKeys::GyroSens, 1);
  WheelSens = MyPlayerPrefs::GetFloat(ProgressKeys::WheelSens, 1);
  ParticleSettings = MyPlayerPrefs::GetFloat(ProgressKeys::ParticleSetting, 1);
  // The stored number counts as on only when it is exactly 1.
  FPSHi = MyPlayerPrefs::GetInt(ProgressKeys::FPSHi, DefaultFPS()) == 1;
  QualityHi = MyPlayerPrefs::GetInt(ProgressKeys::QualityHi, DefaultQuality()) == 1;
  if (Application::isMobilePlatform()) {
    ApplyFrameRate(FPSHi ? 60 : 30);
    // A true QualityHi does not restore the full resolution here: the pause menu does that
    // when the setting changes.
    if (!QualityHi) ApplyMobileResolution(false);
  } else {
    ApplyFrameRate(-1);
    // This also replaces the ParticleSettings read above: on the desktop the amount follows from
    // the quality preset, not from its own saved value.
    SetPCSetting(MyPlayerPrefs::GetInt(ProgressKeys::PCSettings, static_cast<int>(FirstRunPCSetting())));
    std::string res = MyPlayerPrefs::GetString(ProgressKeys::PCResolution, "");
    bool useDefault = res.empty();
    if (!useDefault) {
      if (std::optional<Resolution> parsed = ParseResolution(res)) {
        PC_Resolution = *parsed;
      } else {
        Log::Warning(Str("settings: \"", ProgressKeys::PCResolution, "\" holds \"", res,
                         "\", not WIDTHxHEIGHT; using the highest resolution"));
        // Unreadable text is treated like a missing setting, so the choice of a default below
        // covers both.
        useDefault = true;
      }
    }
    if (useDefault) {
      auto list = Screen::resolutions();
      // Relies on the list ending with the highest resolution; an empty list falls back to the
      // current one.
      PC_Resolution = list.empty() ? Screen::currentResolution() : list.back();
    }
    // Without a saved choice the game keeps the mode it started in: a full-screen start gives 0,
    // which is not windowed.
    WinMode = MyPlayerPrefs::GetInt(ProgressKeys::PCWinMode, g_startFullScreen ? 0 : 1) == 1;
    Resolution cur = Screen::currentResolution();
    bool differs = PC_Resolution.width != cur.width && PC_Resolution.height != cur.height &&
                   Screen::fullScreen() == WinMode;
    if (useDefault || differs) Screen::SetResolution(PC_Resolution.width, PC_Resolution.height, !WinMode);
  }
  RaceEnvironment::Reset();
}

bool GameEnvironment::IsSoftwareRenderer(const std::string& rendererName) {
  std::string name;
  // The cast to unsigned char matters because tolower is undefined for negative values, which a
  // plain char outside ASCII can have.
  for (char c : rendererName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
}

PCQSettings GameEnvironment::FirstRunPCSetting() {
  // Both names tested for are Mesa's software renderers, which draw on the processor, so such a
  // machine starts at the lowest preset.
  return IsSoftwareRenderer(SystemInfo::graphicsDeviceName()) ? PCQSettings::Low : PCQSettings::Ultra;
}

void GameEnvironment::ApplyFrameRate(int fps) {
  // A nonzero launch option wins over every rate asked for: with 45 given there, a request for 60
  // still sets 45.
  const int chosen = LaunchOptions::Current().targetFrameRate;
  Application::set_targetFrameRate(chosen != 0 ? chosen : fps);
}

// Works from the captured starting size, not the current one, so repeated calls do not keep
// halving: 1920x1080 gives 960x540 each time.
void GameEnvironment::ApplyMobileResolution(bool full) {
  if (full)
    Screen::SetResolution(StartRes.width, StartRes.height, true);
  else
    Screen::SetResolution(StartRes.width / 2, StartRes.height / 2, true);
}

std::optional<Resolution> GameEnvironment::ParseResolution(const std::string& text) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  // A second x ends the height, and what follows is ignored: "1920x1080x60" gives 1920 by 1080.
  // "1920x" and "0x600" are refused, as both parts must be positive numbers.
  const std::size_t x2 = text.find('x', x + 1);
  int w = 0, h = 0;
  if (!ParseInt(text.substr(0, x), w) ||
      !ParseInt(text.substr(x + 1, x2 == std::string::npos ? std::string::npos : x2 - x - 1), h) || w <= 0 || h <= 0)
    return std::nullopt;
  return Resolution{w, h, 0};
}

void GameEnvironment::SetPCSetting(PCQSettings pcSet) {
  int v = static_cast<int>(pcSet);
  // A saved number outside 0..3 becomes Ultra before it is stored, so PC_Setting keeps to the
  // known presets. Ultra itself is handled by the default branch below.
  if (v < 0 || v > 3) pcSet = PCQSettings::Ultra;
  PC_Setting = pcSet;
  switch (pcSet) {
    case PCQSettings::Hi:
      QualitySettings::set_antiAliasing(4);
      ParticleSettings = 0.75f;
      break;
    case PCQSettings::Medium:
      QualitySettings::set_antiAliasing(2);
      ParticleSettings = 0.5f;
      break;
    case PCQSettings::Low:
      QualitySettings::set_antiAliasing(0);
      ParticleSettings = 0.25f;
      break;
    default:
      QualitySettings::set_antiAliasing(8);
      ParticleSettings = 1;
      break;
  }
}

// Minutes are not split into hours and the last pair is fixed: 125 gives "02:05:00" and 3725 gives
// "62:05:00". Negative times count as zero.
std::string GameEnvironment::SecondToTimeStr(int timeSeconds) {
  if (timeSeconds < 0) timeSeconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:00", timeSeconds / 60, timeSeconds % 60);
  return buf;
}

// Changes the running value and tells the listeners; it is not kept until SaveVolume writes it.
void GameEnvironment::SetMusicVolume(float Volume) {
  MusicVolume = Volume;
  if (OnSetMusic.HasListeners()) OnSetMusic.Raise(MusicVolume);
}

void GameEnvironment::SaveVolume() {
  MyPlayerPrefs::SetFloat(ProgressKeys::MusicVolume, MusicVolume);
  MyPlayerPrefs::SetFloat(ProgressKeys::SoundVolume, SoundVolume);
  // The listener plays at half the setting, the same factor the tuning panel uses when it turns
  // the sound back on.
  AudioListener::volume = SoundVolume * 0.5f;
}

std::string GameEnvironment::LocalText(const std::string& Key) {
  std::string text = Localization::Get(Key);
  // A key without a translation is shown as it is, so a gap in the texts stays visible instead of
  // leaving a blank.
  return text.empty() ? Key : text;
}

void GameEnvironment::LoadLevel(const std::string& SceneName, const std::string& AddScene,
                                const GameObject* loadingScreen) {
  RaceEnvironment::SceneName = SceneName;
  RaceEnvironment::AddSceneName = AddScene;
  GameManager* gm = GameManager::Instance;
  if (!gm) {
    // Scenes started on their own (tests, --scene) may have no garage manager yet.
    Log::Warning("LoadLevel: there is no GameManager; creating one to carry the scene change");
    gm = GameManager::Create();
  }
  // The sequence belongs to the GameManager, not to the object that asked for the change. The cast
  // only satisfies Ref; the screen passed in serves as a template and is copied.
  gm->StartSequence(LoadLevelScreen(SceneName, AddScene, Ref<GameObject>(const_cast<GameObject*>(loadingScreen))));
}

// The parameters are taken by value because the sequence goes on after LoadLevel has returned;
// references to the caller's strings could dangle at the first wait.
Sequence GameEnvironment::LoadLevelScreen(std::string SceneName, std::string AddScene, Ref<GameObject> loadingScreen) {
  OnLoadLevelStarted.Raise();
  // Read before the first wait, so a change to the flag during loading does not affect this run.
  bool openOnline = RaceEnvironment::OpenOnline;
  RaceEnvironment::isLoaded = false;
  RaceEnvironment::isLoading = true;
  Ref<GameObject> screen;
  if (GameObject* tmpl = loadingScreen.get()) {
    GameObject* go = Instantiate(tmpl);
    // Without this the loading screen would be destroyed along with the scene being left.
    DontDestroyOnLoad(go);
    go->transform()->SetLocalScale({1, 1, 1});
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) rt->SetAnchoredPosition({0, 0});
    screen = go;
  }
  co_await RealSeconds(1);
  // Passing through the empty scene lets the old scene go before the new one loads, so the two
  // need not be in memory together.
  co_await SceneManager::LoadSceneAsync("Empty");
  // The instance is fetched anew after the waits, as it may have changed or gone by then.
  if (GameManager* gm = GameManager::Instance) gm->SetListenerEnabled(SceneName == "main_menu");
  co_await SceneManager::LoadSceneAsync(SceneName);
  // Comes after the main scene, since a scene loaded in the ordinary way replaces those already
  // there.
  if (!AddScene.empty()) co_await SceneManager::LoadSceneAsync(AddScene, LoadSceneMode::Additive);
  // Set once both scenes are in, while the loading screen is still up; code that waits for this
  // flag can therefore run behind it.
  RaceEnvironment::isLoaded = true;
  RaceEnvironment::isLoading = false;
  co_await Frames(2);
  if (openOnline) co_await RealSeconds(2);
  if (GameObject* go = screen.get()) {
    if (auto* anim = go->GetComponentInChildren<Animator>(true)) anim->SetBool("show", false);
    // On real time, like the whole screen: a change started with the game paused still ends.
    co_await RealSeconds(1);
    // Looked up again because the screen may have been destroyed during the second of waiting.
    if ((go = screen.get())) Destroy(go);
  }
}

bool GameEnvironment::InternetConnect() {
  bool ok = false;
  if (Network::Reachable()) {
    // The second host is tried only if the first does not resolve. With no network neither is
    // tried, and the listeners still hear false.
    ok = Network::ResolveHost(PlayerPrefs::GetString(ProgressKeys::NetCheckHost1, kDefaultHost1)) ||
         Network::ResolveHost(PlayerPrefs::GetString(ProgressKeys::NetCheckHost2, kDefaultHost2));
  }
  OnInternetChecked.Raise(ok);
  return ok;
}

int GameEnvironment::GetPlatform() { return static_cast<int>(Application::platform()); }

// Drops the points of the version and puts one after its first character: on Android "1.2.3"
// becomes "$a1.23" and "10.4" becomes "$a1.04". Platforms other than the two named get "$i".
std::string GameEnvironment::ServerVersion(const std::string& version, RuntimePlatform platform) {
  std::string out = platform == RuntimePlatform::OSXPlayer ? "$m" : platform == RuntimePlatform::Android ? "$a" : "$i";
  bool first = true;
  for (char c : version) {
    if (c == '.') continue;
    out += c;
    if (first) out += '.';  // a point after the first digit
    first = false;
  }
  return out;
}

std::string GameEnvironment::ServerVersion() { return ServerVersion(Application::version(), Application::platform()); }

std::optional<RaceSetup> GameEnvironment::GetRaceByIdx(int idx) {
  RaceList* list = Resources::Load<RaceList>("RaceList");
  if (!list) {
    Log::Error("GetRaceByIdx: the \"RaceList\" template is missing");
    return std::nullopt;
  }
  // Points into the loaded template, so it is valid only until the unload below and is cleared
  // before that.
  Race = &list->Race;
  std::optional<RaceSetup> found;
  for (const RaceSetup& r : *Race) {
    if (r.Challenge_ID == idx) {
      // A copy, which is why it can be returned after the template is gone. The first entry with
      // the number wins; with no match the result is empty.
      found = r;
      break;
    }
  }
  Race = nullptr;
  Resources::UnloadTemplate("RaceList");
  return found;
}

// Returns the template itself, not a car placed in the scene, so a change made through the pointer
// alters the template. Car 3 is looked up as "QM_Cars/CAR_ID_3"; a missing one gives null.
CarManager* GameEnvironment::GetCarByIdx(int idx) {
  CarManager* car = Resources::Load<CarManager>("QM_Cars/CAR_ID_" + std::to_string(idx));
  if (!car) Log::Warning(Str("GetCarByIdx: there is no car template for car ", idx));
  return car;
}
