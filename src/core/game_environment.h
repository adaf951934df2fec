#pragma once
// The game's global settings and the services every screen needs: start-up, language, the
// stored settings and how they are applied, scene changes behind a loading screen, the
// connectivity test, the version text for the online service, localised text, and the
// catalogue lookups.
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "race/race_catalogue.h"

namespace platform {
class GameObject;
}
class CarManager;
class AdsShowPlane;

class GameEnvironment {
 public:
  static float MusicVolume;
  static platform::CallbackList<float> OnSetMusic;  // raised by SetMusicVolume
  static platform::CallbackList<float> OnSetSFX;    // sound players join it; nothing here raises it
  static float SoundVolume;
  static float GyroSens;
  static float WheelSens;
  static float ParticleSettings;
  static bool FPSHi;
  static bool QualityHi;
  static PCQSettings PC_Setting;
  static platform::Resolution PC_Resolution;
  static bool WinMode;
  static const std::vector<RaceSetup>* Race;  // only while GetRaceByIdx runs
  static platform::Resolution StartRes;
  // Raised with the result of every InternetConnect (the top panel shows its no-connection
  // marks from it).
  static platform::CallbackList<bool> OnInternetChecked;
  // Raised as a scene change begins (the desktop mouse cursor hides itself).
  static platform::CallbackList<> OnLoadLevelStarted;

  // Start-up; the first call per run does the work.
  static void Init();
  static bool Initialized();
  static std::string SysLanguage();
  static std::string LanguageCode(platform::SystemLanguage language);
  static void LoadSettings();
  static int DefaultFPS() { return 0; }
  static int DefaultQuality() { return 1; }
  // Values outside Hi..Low apply (and store) Ultra.
  static void SetPCSetting(PCQSettings pcSet);
  static void SetPCSetting(int pcSet) { SetPCSetting(static_cast<PCQSettings>(pcSet)); }
  // The desktop preset of a first start: the fastest one (Low) on a software renderer, so the
  // first race is smooth there; Ultra everywhere else. A stored choice always wins over it.
  static PCQSettings FirstRunPCSetting();
  // True for Mesa's software renderers (llvmpipe, softpipe), by the renderer's name.
  static bool IsSoftwareRenderer(const std::string& rendererName);
  // The target frame rate the settings ask for (-1: no limit), unless the command line chose one.
  static void ApplyFrameRate(int fps);
  // A phone's screen: StartRes at full quality, else half of it in each dimension (integer
  // halves), full screen.
  static void ApplyMobileResolution(bool full);
  // "WIDTHxHEIGHT" (a lower-case x between two positive decimals; anything after a second x is
  // ignored), or none.
  static std::optional<platform::Resolution> ParseResolution(const std::string& text);
  // Whole seconds as "mm:ss:00"; negative times read as 0.
  static std::string SecondToTimeStr(int timeSeconds);
  static void SetMusicVolume(float Volume);
  static void SaveVolume();
  static std::string LocalText(const std::string& Key);
  // Scene change behind the loading screen `loadingScreen` (a template, or null), run on the
  // garage manager so it outlives the scene that asked for it.
  static void LoadLevel(const std::string& SceneName, const std::string& AddScene,
                        const platform::GameObject* loadingScreen);
  static platform::Sequence LoadLevelScreen(std::string SceneName, std::string AddScene,
                                            platform::Ref<platform::GameObject> loadingScreen);
  static bool InternetConnect();
  static int GetPlatform();
  static std::string ServerVersion();
  static std::string ServerVersion(const std::string& version, platform::RuntimePlatform platform);

  // A copy of the race definition with that number, or none. Reads the catalogue afresh and
  // releases it again (only the catalogue: other loaded templates stay).
  static std::optional<RaceSetup> GetRaceByIdx(int idx);
  // The car template's own CarManager (not a scene copy), or null. Valid until templates are
  // released (Resources::UnloadUnusedAssets): use it at once, keep the number.
  static CarManager* GetCarByIdx(int idx);
  // The advert plan (the "AdsShowPlane" template's own component), loaded on first use and
  // again after templates were released; null without the template.
  static AdsShowPlane* AdsPlane();

  static void ResetStatics();  // tests
};
