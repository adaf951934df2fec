/*
 * Runs the game's start-up and the services that live beside the scenes: the boot scene and its
 * hand-over to the menu, translated labels, the text manager, the log console, the tutorial cards
 * and the message panel. The fixture registers the content and installs the start-up code before
 * each test. The tests then load scenes or create single components, step the engine and read the
 * resulting objects. Several of these services must outlive a scene change and still exist only
 * once, while others end themselves, so object counts and weak references are checked along with
 * the texts.
 */
#include <gmock/gmock.h>

#include "content/boot/boot_content.h"
#include "content/content.h"
#include "core/boot.h"
#include "core/game_environment.h"
#include "core/info_panel.h"
#include "core/local_txt.h"
#include "core/my_debug.h"
#include "core/text_manager.h"
#include "core/tutorial.h"
#include "garage/game_manager.h"
#include "media/play_sound.h"
#include "platform/input.h"
#include "platform/localization/localization.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {

// The race HUD's scorer as TextManager sees it: a component of that type name (kept local, so
// it never meets the real scorer class at link time).
class Drift_Score : public Component {
 public:
  SA_COMPONENT(Drift_Score)
};

class BootTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    content::InstallStartup();
  }
};

TEST_F(BootTest, BootSceneInitsAndMovesOnToTheMainMenuAfterThreeSeconds) {
  // The language has to be set before the boot scene runs, because start-up takes the game's
  // language from it.
  Application::set_systemLanguage(SystemLanguage::German);
  SceneManager::LoadScene(0);
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
  EXPECT_TRUE(GameEnvironment::Initialized());
  EXPECT_EQ(Localization::CurrentLanguage(), "de");
  EXPECT_TRUE(PlayerPrefs::HasKey("AppVer"));
  Step();
  ASSERT_EQ(FindObjectsOfType<TextManager>().size(), 1u);
  // Being in this special scene is what lets the text manager survive the change to the menu.
  EXPECT_EQ(FindObjectOfType<TextManager>()->gameObject()->sceneData()->name, "DontDestroyOnLoad");
  // The two waits of 2.9 and 0.2 seconds close in on the change from both sides: too early fails
  // the first check, too late the second.
  StepSeconds(2.9);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
  StepSeconds(0.2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
  Step();
  // The stand-in garage shows the money under a caption in the system language.
  EXPECT_EQ(GameObject::Find("Current_Money_Text")->GetComponent<Text>()->text, "  20 000 Cr.");
  EXPECT_EQ(GameObject::Find("Current_Money_Label")->GetComponent<Text>()->text, "GUTHABEN");
  EXPECT_EQ(GameObject::Find("Title")->GetComponent<Text>()->text, "GARAGE");
  EXPECT_EQ(FindObjectsOfType<TextManager>().size(), 1u);
  EXPECT_NE(MyDebug::instance, nullptr);
  // Menu music plays on the garage manager's listener.
  Step();
  auto* music = GameObject::Find("Menu_Music")->GetComponent<PlaySound>();
  ASSERT_TRUE(music->pAS);
  EXPECT_TRUE(music->pAS->isPlaying());
  // The sound source sits on the garage manager's object and not on the music object that asked
  // for it.
  EXPECT_EQ(music->pAS->gameObject(), GameManager::Instance->gameObject());

  // Back to the boot scene: still one of each persistent service.
  SceneManager::LoadScene(0);
  Step(2);
  // The boot scene has now run twice, so a start-up that created its services without looking for
  // existing ones would show two here.
  EXPECT_EQ(FindObjectsOfType<TextManager>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<MyDebug>().size(), 1u);
}

TEST_F(BootTest, DontDestroyAndWaitScreen) {
  GameObject* keep = GameObject::Create("Keep");
  keep->AddComponent<Dont_Destroy>();
  auto* wait = GameObject::Create("Wait")->AddComponent<WaitLoadingScreen>();
  wait->WaitTime = 1;
  int ended = 0;
  wait->OnEndWait.AddListener([&] { ++ended; });
  Time::set_timeScale(0);  // the wait runs on real time
  StepSeconds(0.9);
  EXPECT_EQ(ended, 0);
  StepSeconds(0.2);
  EXPECT_GT(ended, 0);
  // The event is raised on every step once the time is up, so the count is taken afresh before
  // measuring three more.
  int before = ended;
  Step(3);
  EXPECT_EQ(ended, before + 3);  // keeps raising until the reaction ends it
  Time::set_timeScale(1);
  SceneManager::LoadScene("Empty");
  Step(2);
  // Only the object marked with Dont_Destroy is still there after the scene change.
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_EQ(GameObject::Find("Wait"), nullptr);
}

// ---- LocalTxt ----

TEST_F(BootTest, LocalTxtTranslatesUpperCasesAndFills) {
  Localization::SetTable("en", {{"Cars", "{0} cars ready"}, {"Two", "{0} of {1}"}, {"Plain", "Plain text"}});
  Localization::SetLanguage("en");
  struct Case {
    const char* key;
    // Upper case is applied to the translated text before the arguments go in, so "{0} cars ready"
    // with "abc" becomes "abc CARS READY". A key without a translation is shown as it is.
    bool upper;
    const char* val;
    const char* val1;
    const char* shown;
  } cases[] = {
      {"Cars", false, "abc", "", "abc cars ready"},
      {"Cars", true, "abc", "", "abc CARS READY"},  // the argument keeps its case
      {"Two", false, "1", "3", "1 of 3"},
      {"Two", false, "", "3", "{0} of {1}"},        // the second alone is ignored
      {"Plain", true, "", "", "PLAIN TEXT"},
      {"No.Such.Key", false, "", "", "No.Such.Key"},
  };
  for (const auto& c : cases) {
    GameObject* go = GameObject::Create("Label", std::make_unique<RectTransform>());
    // The label's own text serves as the key and is replaced by the translation.
    go->AddComponent<Text>()->text = c.key;
    auto* l = go->AddComponent<LocalTxt>();
    l->ToUpper = c.upper;
    l->val = c.val;
    l->val1 = c.val1;
    Step(2);
    EXPECT_EQ(go->GetComponent<Text>()->text, c.shown) << c.key;
    EXPECT_EQ(go->GetComponent<LocalTxt>(), nullptr);  // runs once
  }
}

// ---- TextManager ----

void BuildHud(bool complete) {
  // Builds the HUD under the scorer with the object names the test later looks up, down to
  // "DriftScore/HUD/Interface/Laps/Text". With complete set to false it stops after the score
  // caption, which leaves out the whole Interface branch.
  GameObject* scorer = GameObject::Create("DriftScore");
  scorer->AddComponent<Drift_Score>();
  auto child = [](const char* name, Transform* parent) {
    GameObject* go = GameObject::Create(name, std::make_unique<RectTransform>());
    go->transform()->SetParent(parent, false);
    return go;
  };
  GameObject* ui = child("HUD", scorer->transform());
  child("Current_Score", ui->transform())->AddComponent<Text>()->text = "Score";
  if (!complete) return;
  GameObject* iface = child("Interface", ui->transform());
  GameObject* laps = child("Laps", iface->transform());
  // The size of 40 only has to differ from the 21 expected later, so that the change can be seen.
  child("Text", laps->transform())->AddComponent<Text>()->fontSize = 40;
}

TEST_F(BootTest, TextManagerFixesTheRaceHud) {
  SceneManager::Register("TestHud", 60, [] { BuildHud(true); });
  SceneManager::Register("TestHudPartial", 61, [] { BuildHud(false); });
  Loading_The_Game::Init();
  SceneManager::LoadScene("TestHud");
  Step();
  EXPECT_EQ(GameObject::Find("DriftScore/HUD/Current_Score")->GetComponent<Text>()->text, "漂移");
  EXPECT_EQ(GameObject::Find("DriftScore/HUD/Interface/Laps/Text")->GetComponent<Text>()->fontSize, 21);
  // The local Drift_Score class was enough for the text manager to find a scorer.
  EXPECT_NE(FindObjectOfType<TextManager>()->scorer(), nullptr);
  // Missing HUD parts are skipped; a scene without a scorer changes nothing.
  SceneManager::LoadScene("TestHudPartial");
  Step();
  EXPECT_EQ(GameObject::Find("DriftScore/HUD/Current_Score")->GetComponent<Text>()->text, "漂移");
  // Nothing is compared after this load; the step only has to get through without a scorer in the
  // scene.
  SceneManager::LoadScene("Empty");
  Step();
}

// ---- console ----

TEST_F(BootTest, ConsoleOpensWithFourFingersOrF12) {
  MyDebug* console = MyDebug::Instance();
  ASSERT_NE(console, nullptr);
  Step();
  GameObject* panel = console->Panel.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  Log::Info("first message");
  Log::Warning("second message");

  // Three fingers at x = 100, 150 and 200 are one short of the gesture. The fourth, added below
  // while they are still down, opens the panel.
  for (int f = 0; f < 3; ++f) Input::InjectTouch(f, {100.0f + f * 50, 100}, true);
  Step();
  EXPECT_FALSE(panel->activeSelf());
  Input::InjectTouch(3, {300, 100}, true);
  Step();
  EXPECT_TRUE(panel->activeSelf());
  // Both messages were logged while the panel was closed, so the console has to collect them
  // before it is shown.
  EXPECT_EQ(console->LogTxt->text, "first message\nsecond message\n");
  // All four fingers are lifted, so that the gesture cannot open the panel again during the F12
  // part.
  for (int f = 0; f < 4; ++f) Input::InjectTouch(f, {0, 0}, false);
  Step();

  MyDebug::Hide();
  EXPECT_FALSE(panel->activeSelf());
  Input::InjectKey(KeyCode::F12, true);
  Step();
  EXPECT_FALSE(panel->activeSelf());  // on release
  Input::InjectKey(KeyCode::F12, false);
  Step();
  EXPECT_TRUE(panel->activeSelf());

  console->ClearBtn();
  EXPECT_TRUE(console->LogMsg.empty());
  EXPECT_EQ(console->LogTxt->text, "");
  EXPECT_EQ(MyDebug::Instance(), console);

  // A new run's console hears each message once.
  RestartEngine();
  // The console is fetched anew, because the pointers from before the restart belong to the old
  // run.
  MyDebug* next = MyDebug::Instance();
  Step();
  Log::Info("after restart");
  // The match is exact: a message delivered twice, or one carried over from the first run, would
  // fail it.
  EXPECT_THAT(next->LogMsg, testing::ElementsAre("after restart"));
}

// ---- tutorial ----

TEST_F(BootTest, TutorialShowsOncePerCardOnDesktopOnly) {
  int paused = 0, cleared = 0;
  Tutorial::PauseRace = [&] {
    ++paused;
    Time::set_timeScale(0);
  };
  // This one leaves the time scale alone, so the 1 found after closing the card must have been set
  // by the tutorial itself.
  Tutorial::ClearPause = [&] { ++cleared; };
  auto card = [](const char* id) {
    GameObject* go = GameObject::Create(std::string("Card ") + id);
    go->AddComponent<Tutorial>()->Id = id;
    // A weak reference is returned because a card may remove itself during the very first steps.
    return Ref<GameObject>(go);
  };
  Ref<GameObject> first = card("drift");
  Step(2);
  ASSERT_TRUE(first);
  EXPECT_EQ(paused, 1);
  // The card is recorded as seen when it is shown, under "Tutorial " followed by its id, and not
  // first when it is closed.
  EXPECT_EQ(PlayerPrefs::GetInt("Tutorial drift"), 1);
  first->GetComponent<Tutorial>()->Close();
  Step();
  EXPECT_FALSE(first);
  EXPECT_EQ(cleared, 1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);

  Ref<GameObject> again = card("drift");
  Step(2);
  // The same id a second time: the card goes away by itself and the race is not paused again.
  EXPECT_FALSE(again);
  EXPECT_EQ(paused, 1);

  Application::set_platform(RuntimePlatform::Android);
  Ref<GameObject> phone = card("laps");
  Step(2);
  EXPECT_FALSE(phone);
  // On the phone the card is removed without being recorded, so it does not count as seen.
  EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial laps"));
}

// ---- message panel ----

TEST_F(BootTest, InfoPanelShowsAndClosesOnClick) {
  InfoPanel* panel = InfoPanel::NewPanel("Saved!");
  ASSERT_NE(panel, nullptr);
  // Kept so that the panel's removal can be seen after the click; the plain pointer is no longer
  // valid by then.
  Ref<GameObject> go(panel->gameObject());
  EXPECT_EQ(panel->Txt->text, "Saved!");
  Step(2);
  Input::InjectMousePosition({640, 360});
  Input::InjectMouseButton(0, true);
  // Press and release are given separate steps, so that the engine sees the button go down and
  // then up.
  Step();
  Input::InjectMouseButton(0, false);
  Step(2);
  EXPECT_FALSE(go);
}

}  // namespace
