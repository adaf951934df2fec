/*
 * Checks how the game sets itself up at start-up, formats texts and codes, tests the connection
 * and moves between scenes. The start-up tests put the platform, version, screen and stored
 * preferences in place first, then call Init and read the results back from the engine and from
 * GameEnvironment's static fields. The order matters because Init works once per run, so a test
 * that needs it again restarts the engine. The scene tests start a load with LoadLevel, then step
 * frames while the flags in RaceEnvironment, the active scene and the loading screen change.
 */
#include <gmock/gmock.h>

#include "content/content.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "garage/game_manager.h"
#include "platform/application.h"
#include "platform/localization/localization.h"
#include "platform/net/reachability.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {

class GameEnvironmentTest : public EngineTest {};

// With no AppVer or ResetBtn stored, Init takes the run for a first launch: it writes both, zeroes
// the counter and drops the stored control position. Player_Money is there to show that other
// saved values outlive this cleaning.
TEST_F(GameEnvironmentTest, FirstLaunchOnAPhone) {
  Application::set_platform(RuntimePlatform::Android);
  Application::set_version("1.2.5");
  // Control positions saved by an older build: one stored, one only ever read.
  MyPlayerPrefs::SetString("Control 1-Gas_setPOS", "1,2,3");
  MyPlayerPrefs::GetString("Control 2-Brake_setPOS");
  MyPlayerPrefs::SetInt("Player_Money", 500);
  GameEnvironment::Init();
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("ShowCount", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetString("AppVer"), "1.2.5");
  EXPECT_EQ(PlayerPrefs::GetInt("ResetBtn"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("Control 1-Gas_setPOS"));
  EXPECT_TRUE(MyPlayerPrefs::IsRegistered("Control 1-Gas_setPOS"));  // the entry stays
  EXPECT_EQ(PlayerPrefs::GetInt("Player_Money"), 500);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_FALSE(GameEnvironment::FPSHi);
  EXPECT_TRUE(GameEnvironment::QualityHi);
  EXPECT_EQ(Localization::CurrentLanguage(), "en");
}

// ResetBtn is already 1 here, so the control position stays, whereas the first launch, without
// that key, loses it. The changed version resets ShowCount from 7 to 0.
TEST_F(GameEnvironmentTest, UpdateLaunchResetsOnlyTheShowCounter) {
  Application::set_version("2.0");
  PlayerPrefs::SetString("AppVer", "1.9");
  PlayerPrefs::SetInt("ShowCount", 7);
  PlayerPrefs::SetInt("ResetBtn", 1);
  MyPlayerPrefs::SetString("Control 1-Gas_setPOS", "1,2,3");
  MyPlayerPrefs::SetFloat("MusicVolume", 0.25f);
  GameEnvironment::Init();
  EXPECT_EQ(PlayerPrefs::GetInt("ShowCount"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("AppVer"), "2.0");
  EXPECT_EQ(PlayerPrefs::GetString("Control 1-Gas_setPOS"), "1,2,3");
  EXPECT_FLOAT_EQ(GameEnvironment::MusicVolume, 0.25f);

  // The same version again leaves the counter alone; Init works once per run.
  PlayerPrefs::SetInt("ShowCount", 3);
  // Stored preferences outlive the restart, so AppVer still holds "2.0". The version has to be set
  // before Init, which compares the two.
  RestartEngine();
  Application::set_version("2.0");
  GameEnvironment::Init();
  EXPECT_EQ(PlayerPrefs::GetInt("ShowCount"), 3);
}

// Minutes do not roll over into hours and may take three digits: 6000 / 60 gives "100", and 75
// gives one minute and 15 seconds. The last pair is zero for these whole seconds, and a negative
// time reads as zero.
TEST_F(GameEnvironmentTest, SecondToTimeStr) {
  std::pair<int, const char*> cases[] = {{180, "03:00:00"}, {75, "01:15:00"},  {3600, "60:00:00"}, {59, "00:59:00"},
                                         {0, "00:00:00"},   {6000, "100:00:00"}, {-5, "00:00:00"}};
  for (auto [t, s] : cases) EXPECT_EQ(GameEnvironment::SecondToTimeStr(t), s) << t;
}

// A higher preset number means lower quality, from 0 (Ultra, 8 samples) to 3 (Low, none). Numbers
// outside that range become Ultra on both sides, so 7 is not clamped to the nearest preset, Low.
TEST_F(GameEnvironmentTest, SetPCSettingIncludingOutOfRange) {
  struct Case {
    int preset, samples;
    float particles;
    PCQSettings stored;
  } cases[] = {{1, 4, 0.75f, PCQSettings::Hi},    {2, 2, 0.5f, PCQSettings::Medium}, {3, 0, 0.25f, PCQSettings::Low},
               {0, 8, 1.0f, PCQSettings::Ultra},  {7, 8, 1.0f, PCQSettings::Ultra},  {-1, 8, 1.0f, PCQSettings::Ultra}};
  for (const auto& c : cases) {
    GameEnvironment::SetPCSetting(c.preset);
    EXPECT_EQ(QualitySettings::antiAliasing(), c.samples) << c.preset;
    EXPECT_FLOAT_EQ(GameEnvironment::ParticleSettings, c.particles) << c.preset;
    EXPECT_EQ(GameEnvironment::PC_Setting, c.stored) << c.preset;
  }
}

TEST_F(GameEnvironmentTest, LocalTextFallsBackToTheKey) {
  // "Blank" has an entry with empty text, which LocalText treats like a missing one: the player
  // sees the key, not a gap.
  Localization::SetTable("en", {{"Hello", "Hello there"}, {"Blank", ""}});
  ASSERT_TRUE(Localization::SetLanguage("en"));
  EXPECT_EQ(GameEnvironment::LocalText("Hello"), "Hello there");
  EXPECT_EQ(GameEnvironment::LocalText("Nope.Missing"), "Nope.Missing");
  EXPECT_EQ(GameEnvironment::LocalText("Blank"), "Blank");
  // A refused switch leaves the current language in force.
  EXPECT_FALSE(Localization::SetLanguage("xx"));
  EXPECT_EQ(Localization::CurrentLanguage(), "en");
}

// The three Chinese values share one code, and a language without a table of its own, such as
// Italian, ends at English.
TEST_F(GameEnvironmentTest, SysLanguageCodes) {
  std::pair<SystemLanguage, const char*> cases[] = {
      {SystemLanguage::Chinese, "zh-chs"},  {SystemLanguage::ChineseSimplified, "zh-chs"},
      {SystemLanguage::ChineseTraditional, "zh-chs"}, {SystemLanguage::French, "fr"}, {SystemLanguage::German, "de"},
      {SystemLanguage::Japanese, "ja"},     {SystemLanguage::Korean, "ko"},   {SystemLanguage::Russian, "ru"},
      {SystemLanguage::Spanish, "es"},      {SystemLanguage::Thai, "th"},     {SystemLanguage::Italian, "en"},
      {SystemLanguage::Unknown, "en"}};
  for (auto [lang, code] : cases) {
    Application::set_systemLanguage(lang);
    EXPECT_EQ(GameEnvironment::SysLanguage(), code);
  }
  // Every code has a table the game can switch to.
  for (auto [lang, code] : cases) EXPECT_TRUE(Localization::SetLanguage(code)) << code;
}

// The expected texts are a platform prefix and the version's digits with one dot after the first:
// "1.2.5" becomes 125, then 1.25, and "10.0" becomes 100, then 1.00. An empty version leaves the
// bare prefix, and Linux shares the iPhone's.
TEST_F(GameEnvironmentTest, ServerVersionPerPlatform) {
  struct Case {
    const char* version;
    RuntimePlatform platform;
    const char* expected;
  } cases[] = {{"1.2.5", RuntimePlatform::Android, "$a1.25"},   {"1.2.5", RuntimePlatform::OSXPlayer, "$m1.25"},
               {"1.2.5", RuntimePlatform::IPhonePlayer, "$i1.25"}, {"1.2.5", RuntimePlatform::LinuxPlayer, "$i1.25"},
               {"10.0", RuntimePlatform::Android, "$a1.00"},    {"", RuntimePlatform::Android, "$a"}};
  for (const auto& c : cases) EXPECT_EQ(GameEnvironment::ServerVersion(c.version, c.platform), c.expected);
  Application::set_platform(RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(GameEnvironment::GetPlatform(), 8);
}

TEST_F(GameEnvironmentTest, LoadSettingsOnAPhone) {
  Application::set_platform(RuntimePlatform::IPhonePlayer);
  Screen::ReportSize(2400, 1080, true);
  MyPlayerPrefs::SetInt("FPSHi", 1);
  // Low quality halves both sides of the reported screen: 2400x1080 becomes 1200x540.
  MyPlayerPrefs::SetInt("QualityHi", 0);
  // A challenge number left over from before must be cleared to -1 by Init.
  RaceEnvironment::Challenge_ID = 12;
  GameEnvironment::Init();
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(Screen::width(), 1200);
  EXPECT_EQ(Screen::height(), 540);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(RaceEnvironment::Challenge_ID, -1);
}

TEST_F(GameEnvironmentTest, LoadSettingsOnTheDesktop) {
  Screen::set_resolutions({{1280, 720, 60}, {1920, 1080, 60}});
  // A window mode of 1 means windowed and 0 full screen. A readable stored size is applied
  // together with a change of mode: "1600x900" with mode 0 on a full screen stays at 1280x720. A
  // missing or unreadable size gives the highest resolution even when the mode stays the same.
  struct Case {
    const char* stored;  // "PCResolution"; null: absent
    int winMode;         // "PCWinMode"; -1: absent
    bool startFull;
    int width, height;
    bool full;
  } cases[] = {
      {nullptr, -1, false, 1920, 1080, false},  // default: the highest, windowed as at start
      {nullptr, -1, true, 1920, 1080, true},
      {"1600x900", 1, true, 1600, 900, false},  // size and window mode both differ
      {"1600x900", 0, true, 1280, 720, true},   // same window mode: left alone
      {"garbage", 1, false, 1920, 1080, false}, // unreadable: the highest
      {"800x", 0, false, 1920, 1080, true},
  };
  // Preferences outlive RestartEngine and the loop never deletes them, so the rows with absent
  // values must come before those that store something.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    RestartEngine();
    Screen::set_resolutions({{1280, 720, 60}, {1920, 1080, 60}});
    Screen::ReportSize(1280, 720, c.startFull);
    if (c.stored) MyPlayerPrefs::SetString("PCResolution", c.stored);
    if (c.winMode >= 0) MyPlayerPrefs::SetInt("PCWinMode", c.winMode);
    GameEnvironment::Init();
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(Screen::width(), c.width);
    EXPECT_EQ(Screen::height(), c.height);
    EXPECT_EQ(Screen::fullScreen(), c.full);
  }
}

// Setting the music volume reaches listeners at once but stores nothing; both volumes are written
// when SaveVolume is called.
TEST_F(GameEnvironmentTest, MusicVolumeIsLiveAndSaveVolumeStoresBoth) {
  std::vector<float> heard;
  GameEnvironment::OnSetMusic.Add([&](float v) { heard.push_back(v); });
  GameEnvironment::SetMusicVolume(0.3f);
  EXPECT_THAT(heard, testing::ElementsAre(0.3f));
  EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume"));
  GameEnvironment::SoundVolume = 0.6f;
  GameEnvironment::SaveVolume();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.3f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundVolume"), 0.6f);
}

TEST_F(GameEnvironmentTest, InternetConnect) {
  std::vector<std::string> asked;
  bool firstWorks = false, secondWorks = false;
  Network::set_resolver([&](const std::string& host) {
    asked.push_back(host);
    // The host is recorded before this test, so a size of 1 means the first lookup. That holds
    // because the list is cleared before each case.
    return asked.size() == 1 ? firstWorks : secondWorks;
  });
  std::vector<bool> marks;
  GameEnvironment::OnInternetChecked.Add([&](bool ok) { marks.push_back(ok); });

  Application::set_internetReachability(NetworkReachability::NotReachable);
  // Without a network the answer is no and no host is looked up, yet listeners are still told;
  // this is the first false in marks below.
  EXPECT_FALSE(GameEnvironment::InternetConnect());
  EXPECT_TRUE(asked.empty());

  Application::set_internetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  struct Case {
    bool first, second, result;
    std::size_t lookups;
  } cases[] = {{true, false, true, 1}, {false, true, true, 2}, {false, false, false, 2}};
  for (const auto& c : cases) {
    asked.clear();
    firstWorks = c.first;
    secondWorks = c.second;
    EXPECT_EQ(GameEnvironment::InternetConnect(), c.result);
    EXPECT_EQ(asked.size(), c.lookups);
  }
  EXPECT_THAT(marks, testing::ElementsAre(false, true, true, false));

  // The hosts are settings.
  PlayerPrefs::SetString("NetCheckHost1", "one.example");
  PlayerPrefs::SetString("NetCheckHost2", "two.example");
  asked.clear();
  // The last case left both lookups failing, so this call goes on to the second host and shows
  // both names.
  GameEnvironment::InternetConnect();
  EXPECT_THAT(asked, testing::ElementsAre("one.example", "two.example"));
}

// ---- scene changes ----

class LoadLevelTest : public EngineTest {
 protected:
  // Each test scene creates one named object, so a test can tell by its presence that the scene
  // was built. The step gives the new GameManager a frame before a load begins.
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    SceneManager::Register("TestTrack", 50, [] { GameObject::Create("TrackRoot"); });
    SceneManager::Register("TestProps", 51, [] { GameObject::Create("Cones"); });
    Resources::RegisterTemplate("TestLoading", [](GameObject& root) {
      GameObject* child = GameObject::Create("Anim");
      child->transform()->SetParent(root.transform(), false);
      child->AddComponent<Animator>()->SetBool("show", true);  // shown while loading
    });
    GameManager::Create();
    Step();
  }
  // Searches afresh on each call, so the result is null once the screen is destroyed. In this
  // fixture the name hides platform::Screen.
  GameObject* Screen() { return GameObject::Find("TestLoading(Clone)"); }
};

TEST_F(LoadLevelTest, FlagsAndScenesOverTheLoadWithALoadingScreen) {
  // Set beforehand so that the check below proves LoadLevel clears it.
  RaceEnvironment::isLoaded = true;
  GameEnvironment::LoadLevel("TestTrack", "TestProps", Resources::Load("TestLoading"));
  EXPECT_EQ(RaceEnvironment::SceneName, "TestTrack");
  EXPECT_EQ(RaceEnvironment::AddSceneName, "TestProps");
  EXPECT_TRUE(RaceEnvironment::isLoading);
  EXPECT_FALSE(RaceEnvironment::isLoaded);
  ASSERT_NE(Screen(), nullptr);
  // The screen must sit in the scene that outlives loads, or the change of scene would destroy it.
  EXPECT_EQ(Screen()->sceneData()->name, "DontDestroyOnLoad");
  EXPECT_TRUE(Screen()->GetComponentInChildren<Animator>()->GetBool("show"));

  // The load passes through a scene named "Empty" before the track, and isLoading stays true
  // there.
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "Empty"; }, 200));
  EXPECT_TRUE(RaceEnvironment::isLoading);
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isLoaded; }, 200));
  EXPECT_FALSE(RaceEnvironment::isLoading);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestTrack");
  // The second scene is loaded beside the track, which remains the active one.
  EXPECT_TRUE(SceneManager::GetSceneByName("TestProps").IsValid());
  EXPECT_NE(GameObject::Find("Cones"), nullptr);
  EXPECT_FALSE(GameManager::Instance->ListenerEnabled());

  // The screen hides, then goes a second later.
  ASSERT_TRUE(StepUntil([&] { return Screen()->GetComponentInChildren<Animator>()->GetBool("show") == false; }, 10));
  ASSERT_NE(Screen(), nullptr);
  StepSeconds(1.1);
  EXPECT_EQ(Screen(), nullptr);
}

TEST_F(LoadLevelTest, WithoutATemplateAndToTheGarage) {
  GameManager* first = GameManager::Instance;
  // Switched off first, so that finding it on after the load shows that arriving at main_menu
  // turns it on; a track load leaves it off.
  GameManager::Instance->SetListenerEnabled(false);
  GameEnvironment::LoadLevel("main_menu", "", nullptr);
  EXPECT_EQ(Screen(), nullptr);
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isLoaded; }, 200));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
  EXPECT_TRUE(GameManager::Instance->ListenerEnabled());
  // Gives the scene's duplicate GameManager a few frames to remove itself.
  Step(3);
  // The garage's own GameManager gave way to the one that carried the load.
  EXPECT_EQ(GameManager::Instance, first);
  EXPECT_EQ(FindObjectsOfType<GameManager>().size(), 1u);
}

TEST_F(LoadLevelTest, ThePackagedLoadingScreenShowsTranslatedAndGoes) {
  // Chosen before the load, so the screen's text must come up in French.
  Localization::SetLanguage("fr");
  GameEnvironment::LoadLevel("TestTrack", "", Resources::Load("LoadingScreen"));
  Step(2);
  GameObject* screen = GameObject::Find("LoadingScreen(Clone)");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->transform()->FindDeep("Loading")->gameObject()->GetComponent<Text>()->text, "Chargement...");
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isLoaded; }, 200));
  EXPECT_NE(GameObject::Find("LoadingScreen(Clone)"), nullptr);
  StepSeconds(1.2);
  EXPECT_EQ(GameObject::Find("LoadingScreen(Clone)"), nullptr);
}

// With OpenOnline set, the screen stays shown for two seconds after loading. The checks bracket
// that moment: still shown after three steps and 1.9 seconds, hidden after another 0.2.
TEST_F(LoadLevelTest, OnlineScreenGetsTwoMoreSeconds) {
  RaceEnvironment::OpenOnline = true;
  GameEnvironment::LoadLevel("TestTrack", "", Resources::Load("TestLoading"));
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isLoaded; }, 200));
  Step(3);
  EXPECT_TRUE(Screen()->GetComponentInChildren<Animator>()->GetBool("show"));
  StepSeconds(1.9);
  EXPECT_TRUE(Screen()->GetComponentInChildren<Animator>()->GetBool("show"));
  StepSeconds(0.2);
  EXPECT_FALSE(Screen()->GetComponentInChildren<Animator>()->GetBool("show"));
}

}  // namespace
