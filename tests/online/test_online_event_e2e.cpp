// The weekly online event as two players go through it, against the real service on loopback:
// each in a data folder of its own, through the real garage, online card, online screen,
// challenge panel, track and results, with the bot at the wheel and the race clock cut short.
#include <gmock/gmock.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "career/challenge_level.h"
#include "career/challenge_setup.h"
#include "core/progress_keys.h"
#include "live_service_fixture.h"
#include "online/online_event.h"
#include "online/online_finish.h"
#include "online/ui_online.h"
#include "online/ui_online_line.h"
#include "platform/local_time.h"
#include "platform/prefs.h"
#include "platform/render/render_module.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/widgets.h"
#include "race/game_gui.h"
#include "race/race_finish.h"
#include "replay/race_recorder.h"
#include "replay/ui_replay.h"

using namespace platform;

namespace {

class OnlineLoopTest : public slipangle_test::LiveServiceTest {
 protected:
  static constexpr double kRaceSeconds = 8.0;  // the race's own clock is cut to this

  // The week's first level brings a scene of its own beside the track, as a level may.
  static constexpr const char* kLevelScene = "Online_Week_Props";
  void EditWeek(slipserver::WeekSetup& week) override {
    nlohmann::json race = nlohmann::json::parse(week.raceText);
    race["Complicacy"][0]["SceneName"] = kLevelScene;
    week.raceText = race.dump();
  }
  void SetUp() override {
    SceneManager::Register(kLevelScene, 90, [] { GameObject::Create("Week_Props"); });
    LiveServiceTest::SetUp();
    OpenGarage();
  }
  void TearDown() override {
    LocalTime::Reset();
    LiveServiceTest::TearDown();
  }

  // The garage of a player who starts the game, on the service's day, the bot at the wheel.
  void OpenGarage() {
    LocalTime::Set(*LocalTime::Parse("2027-01-06T12:00:00"));
    RenderModule::Get()->set_drawFrames(false);
    LaunchOptions::Current().autopilot = true;
    SceneManager::LoadScene("main_menu");
    Step(3);
  }
  // The second player: the same machine and service, another data folder.
  void NextPlayer(const std::filesystem::path& dataDir) {
    RestartEngine(dataDir);
    PrepareClient();
    ConnectClient();
    OpenGarage();
  }

  static GameObject* Child(GameObject* root, const std::string& name) {
    for (Button* b : root->GetComponentsInChildren<Button>())
      if (b->gameObject()->name() == name) return b->gameObject();
    return nullptr;
  }
  static void Press(GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << go->name();
    go->GetComponent<Button>()->onClick.Invoke();
  }
  // The main page's online button, then the card's Play: the online screen with its top list.
  UI_Online* OpenOnlineScreen() {
    Press(GameObject::Find("Online_Button"));
    StepSeconds(1);
    GameObject* card = GameObject::Find("Online_Event");
    EXPECT_NE(card, nullptr);
    if (!card) return nullptr;
    Press(card->transform()->Find("Play")->gameObject());
    Step();
    UI_Online* screen = UI_Online::Instance;
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    EXPECT_TRUE(StepNetwork([&] { return !screen->TopListLoading->activeSelf(); })) << "the top list never came";
    StepUntilQuiet();  // and the week's prize
    return screen;
  }
  // The screen's Play: the opponent's run fetched, the challenge panel up; its Start.
  void RaceFromTheScreen(UI_Online* screen) {
    Press(screen->PlayBtn.get());
    ASSERT_TRUE(StepNetwork([] { return ChallengeSetup::Instance != nullptr; })) << "no challenge panel";
    ChallengeSetup* panel = ChallengeSetup::Instance;
    EXPECT_EQ(panel->Challenge_ID, screen->Challenge_ID);
    ASSERT_TRUE(panel->Race.has_value());
    EXPECT_EQ(panel->Race->SceneName, "Track_City") << "the service's race, not the catalogue's";
    Press(Child(panel->gameObject(), "Start"));
  }
  // From the start to the results; then the run's upload and the new top list.
  void DriveAndUpload() {
    ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart && Challenge_Level::Instance; }, 60 * 15))
        << "the race never got going";
    Challenge_Level::Instance->TimeLeft = RaceTimeSpan::FromSeconds(kRaceSeconds);
    GameGUI* gui = GameGUI::Instance;
    ASSERT_TRUE(StepUntil([&] { return gui->FinishScreen() != nullptr; }, static_cast<int>(60 * (kRaceSeconds + 3))));
    const std::size_t sent = heard.trackSent, lists = heard.topLists.size(), errors = heard.errors.size();
    ASSERT_TRUE(StepNetwork([&] { return heard.topLists.size() > lists || heard.errors.size() > errors; }, 400))
        << "no top list after the run";
    ASSERT_EQ(heard.errors.size(), errors) << heard.errors.back() << "\n" << ServerLog();
    EXPECT_EQ(heard.trackSent, sent + 1) << "the run went up first";
  }
  static const UserService::TopListItem* Entry(const std::vector<UserService::TopListItem>& top, int userId) {
    for (const auto& e : top)
      if (e.UserId == userId) return &e;
    return nullptr;
  }

  slipangle_test::TempDir secondPlayer_;
};

TEST_F(OnlineLoopTest, TwoPlayersRaceTheWeekThroughTheGarageAndTheTopListRanksThem) {
  // Ann: the first run of the week, raced alone (nobody's ghost to fetch yet).
  const UserService::UserData ann = SignUp("Ann", "ann@example.org");
  // As the register form keeps them: the garage reads the login back whenever it loads.
  PlayerPrefs::SetString(ProgressKeys::CurentName, ann.name);
  PlayerPrefs::SetString(ProgressKeys::Token, UserService::Token);
  ASSERT_GT(ann.id, 0);
  UI_Online* screen = OpenOnlineScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(RaceFinish::LastTop.size(), 1u);
  EXPECT_TRUE(RaceFinish::LastTop[0].I_am);
  EXPECT_EQ(RaceFinish::MeTopIdx, 0);
  EXPECT_EQ(screen->TopListItems[0]->Nom->text, "N/A");
  RaceFromTheScreen(screen);
  EXPECT_FALSE(screen->Error->activeSelf()) << "no ghost yet is not an error";
  DriveAndUpload();
  const auto& annTop = heard.topLists.back();
  const UserService::TopListItem* annRun = Entry(annTop, ann.id);
  ASSERT_NE(annRun, nullptr);
  EXPECT_EQ(annRun->position, 1);
  EXPECT_EQ(annRun->score, RaceEnvironment::RaceScore);
  ASSERT_GT(annRun->score, 0) << "the bot scored nothing; nobody would see the run";
  const int annScore = annRun->score;
  EXPECT_FALSE(RaceEnvironment::isWin) << "a run alone beats nobody";
  EXPECT_EQ(RaceEnvironment::RaceCredits, 0);
  ASSERT_NE(OnlineFinish::Instance, nullptr);
  EXPECT_TRUE(RaceEnvironment::OpenOnline);
  // Leaving the results goes back to the garage, which opens the online screen again.
  Transform* exitT = RaceFinish::Instance ? RaceFinish::Instance->transform()->FindDeep("ExitBtn") : nullptr;
  GameObject* exitBtn = exitT ? exitT->gameObject() : nullptr;
  ASSERT_NE(exitBtn, nullptr);
  Press(exitBtn);
  EXPECT_TRUE(StepUntil([] { return UI_Online::Instance != nullptr; }, 60 * 20))
      << "scene " << SceneManager::GetActiveScene().name() << ", wish " << RaceEnvironment::OpenOnline
      << ", entry " << (OnlineEvent::Instance != nullptr) << ", time scale " << Time::timeScale();
  // Bob, in a data folder of his own: Ann is on his list, he races her ghost.
  NextPlayer(secondPlayer_.path());
  ASSERT_EQ(UserService::Token, "") << "Ann's login stayed behind in her own folder";
  const UserService::UserData bob = SignUp("Bob", "bob@example.org");
  PlayerPrefs::SetString(ProgressKeys::CurentName, bob.name);
  PlayerPrefs::SetString(ProgressKeys::Token, UserService::Token);
  screen = OpenOnlineScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(RaceFinish::LastTop.size(), 2u);
  EXPECT_EQ(RaceFinish::LastTop[0].UserId, ann.id);
  EXPECT_EQ(screen->TopListItems[0]->Name->text, "Ann");
  EXPECT_EQ(screen->TopListItems[0]->Score->text, std::to_string(annScore));
  EXPECT_TRUE(screen->TopListItems[0]->Race->gameObject()->activeSelf());
  EXPECT_EQ(RaceFinish::MeTopIdx, 1);
  RaceFromTheScreen(screen);
  EXPECT_EQ(RaceFinish::RaceTopIdx, 0);
  RaceRecorder* rec = RaceRecorder::Current();
  ASSERT_NE(rec, nullptr);
  EXPECT_TRUE(rec->hasRec) << "Ann's ghost is in the recorder";
  EXPECT_EQ(rec->Scores, annScore);
  EXPECT_EQ(rec->Name, "Ann");
  EXPECT_FALSE(std::filesystem::exists(secondPlayer_.path() / "Online")) << "the downloaded file is gone";
  DriveAndUpload();
  const int bobScore = RaceEnvironment::RaceScore;
  EXPECT_EQ(RaceEnvironment::isWin, bobScore > annScore);
  ASSERT_NE(OnlineFinish::Instance, nullptr);
  EXPECT_EQ(OnlineFinish::Instance->Up->activeSelf(), bobScore > annScore);
  EXPECT_EQ(OnlineFinish::Instance->Down->activeSelf(), bobScore <= annScore);

  // The list ranks them by score, Bob's own line marked.
  const auto& top = heard.topLists.back();
  ASSERT_EQ(top.size(), 2u);
  EXPECT_GE(top[0].score, top[1].score);
  EXPECT_EQ(top[0].position, 1);
  EXPECT_EQ(top[1].position, 2);
  const UserService::TopListItem* bobRun = Entry(top, bob.id);
  ASSERT_NE(bobRun, nullptr);
  EXPECT_TRUE(bobRun->I_am);
  EXPECT_EQ(bobRun->score, bobScore);
  EXPECT_EQ(Entry(top, ann.id)->score, annScore);
  if (bobScore != annScore) {
    EXPECT_EQ(bobRun->position, bobScore > annScore ? 1 : 2);
  }

  // Back in the garage, Bob watches Ann's run from the list: her track with the week's level
  // scene, under the replay viewer; leaving it brings the online screen back.
  Press(RaceFinish::Instance->transform()->FindDeep("ExitBtn")->gameObject());
  ASSERT_TRUE(StepUntil([] { return UI_Online::Instance != nullptr; }, 60 * 20));
  screen = UI_Online::Instance;
  ASSERT_TRUE(StepNetwork([&] { return !screen->TopListLoading->activeSelf(); }))
      << (heard.errors.empty() ? "no error" : heard.errors.back()) << "\n" << ServerLog();
  StepUntilQuiet();
  UI_Online_Line* annLine = nullptr;
  for (const auto& line : screen->TopListItems)
    if (line && line->UserId == ann.id) annLine = line.get();
  ASSERT_NE(annLine, nullptr);
  Press(annLine->View->gameObject());
  ASSERT_TRUE(StepNetwork([] { return UIReplay::Instance != nullptr; }, 60 * 20)) << "the viewer never opened";
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Track_City");
  EXPECT_TRUE(SceneManager::GetSceneByName(kLevelScene).IsValid()) << "the level's own scene is loaded too";
  EXPECT_NE(GameObject::Find("Week_Props"), nullptr);
  ASSERT_NE(RaceRecorder::Current(), nullptr);
  EXPECT_EQ(RaceRecorder::Current()->Name, "Ann");
  EXPECT_FALSE(std::filesystem::exists(secondPlayer_.path() / "Online")) << "the downloaded file is gone";
  EXPECT_TRUE(RaceEnvironment::OpenOnline);
  UIReplay::Instance->Exit();
  EXPECT_TRUE(StepUntil([] { return UI_Online::Instance != nullptr; }, 60 * 20)) << "no online screen after watching";
}

}  // namespace
