// The online event through the real garage scene: the main page's online button and the card
// on the strip, the online screen it opens (with and without a service), the solo race of a
// player without a run, and the online part of the real results screen.
#include <gmock/gmock.h>

#include <filesystem>
#include <set>

#include "career/challenge_setup.h"
#include "career/league_setup.h"
#include "content/hud/race_hud.h"
#include "core/game_environment.h"
#include "core/ui_timer.h"
#include "garage/menu_manager.h"
#include "online/online_event.h"
#include "online/online_finish.h"
#include "online/ui_online.h"
#include "online/ui_online_line.h"
#include "online_fixture.h"
#include "platform/local_time.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui/widgets.h"
#include "race/race_catalogue.h"
#include "race/race_finish.h"
#include "replay/race_recorder.h"

using namespace platform;

namespace {

class OnlineGarageTest : public slipangle_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    LocalTime::Set(*LocalTime::Parse("2026-03-04T15:30:00"));  // a Wednesday
  }
  void TearDown() override {
    LocalTime::Reset();
    OnlineTest::TearDown();
  }
  void OpenGarage() {
    SceneManager::LoadScene("main_menu");
    Step(3);
  }
  static void Press(GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << go->name();
    go->GetComponent<Button>()->onClick.Invoke();
  }
  static GameObject* CardPart(const char* name) {
    GameObject* card = GameObject::Find("Online_Event");
    Transform* t = card ? card->transform()->Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // The main page's online button slides the strip to the card; the card's Play opens the screen.
  UI_Online* OpenScreen() {
    Press(GameObject::Find("Online_Button"));
    StepSeconds(1);
    Press(CardPart("Play"));
    Step();
    return UI_Online::Instance;
  }
  static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};

TEST_F(OnlineGarageTest, TheCardSlidesInAndWithoutAServiceTheScreenWaitsAndClosesBack) {
  OpenGarage();
  Menu_Manager* mm = Menu_Manager::Instance;
  ASSERT_NE(mm, nullptr);
  Press(GameObject::Find("Online_Button"));
  StepSeconds(1);
  EXPECT_FLOAT_EQ(mm->MainMenuObj->anchoredPosition().x, Menu_Manager::kOnlineEventsX);
  OnlineEvent* entry = OnlineEvent::Instance;
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(Shown(entry->NoRegistration)) << "nobody is logged in";
  EXPECT_EQ(entry->Timer->EndTime(), *LocalTime::Parse("2026-03-09T00:00:00"));
  EXPECT_THAT(entry->Timer->TimeString->text, ::testing::StartsWith("4 d 08:"));

  Press(CardPart("Play"));
  Step(2);
  UI_Online* screen = UI_Online::Instance;
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(Shown(screen->TopList));
  EXPECT_TRUE(Shown(screen->TopListLoading)) << "without a service the list stays loading";
  EXPECT_FALSE(Shown(screen->PlayBtn));
  EXPECT_FALSE(Shown(screen->Error));
  ASSERT_NE(Main_Menu_Controller_New::Instance, nullptr);
  EXPECT_FALSE(Main_Menu_Controller_New::Instance->Main_Menu->activeSelf()) << "the strip makes way";
  entry->BtnPlay();  // one screen at a time
  Step();
  EXPECT_EQ(UI_Online::Instance, screen);

  // Its close button (the back button) returns to the card.
  Button* close = nullptr;
  for (Button* b : screen->gameObject()->GetComponentsInChildren<Button>())
    if (b->isBackButton) close = b;
  ASSERT_NE(close, nullptr);
  close->onClick.Invoke();
  Step(2);
  EXPECT_EQ(UI_Online::Instance, nullptr);
  EXPECT_TRUE(Main_Menu_Controller_New::Instance->Main_Menu->activeSelf());
  EXPECT_TRUE(CardPart("Play")->activeInHierarchy());
  EXPECT_FLOAT_EQ(mm->MainMenuObj->anchoredPosition().x, Menu_Manager::kOnlineEventsX);
  Button* back = nullptr;
  for (Button* b : GameObject::Find("Online_Event")->GetComponentsInChildren<Button>())
    if (b->isBackButton) back = b;
  ASSERT_NE(back, nullptr);
  back->onClick.Invoke();
  StepSeconds(1);
  EXPECT_FLOAT_EQ(mm->MainMenuObj->anchoredPosition().x, 0);
}

// The service answers "no run" (400) for a ghost: for the player's own entry that is the first
// run of the week, raced alone from the challenge panel; for anyone else it is an error.
TEST_F(OnlineGarageTest, NoGhostIsTheSoloRaceForTheOwnEntryAndAnErrorForAnother) {
  struct Case {
    const char* what;
    bool own;
  };
  for (const Case c : {Case{"the player's own entry", true}, Case{"another pilot", false}}) {
    SCOPED_TRACE(c.what);
    RestartEngine();
    PrepareClient();
    LocalTime::Set(*LocalTime::Parse("2026-03-04T15:30:00"));
    StartService();
    PlayerPrefs::SetString("Token", "abc");  // the garage reads the login back
    UserService::Token = "abc";
    service.Script("/toplist", R"({"errorCode":0,"data":[
        {"user_id":4,"position":1,"score":700,"name":"Cy"},
        {"user_id":9,"position":2,"score":0,"name":"Me","i_am":true}]})");
    service.Script(
        "/settings",
        R"({"errorCode":0,"data":{"data":"{\"SceneName\":\"Track_City\",\"Complicacy\":[{\"Type\":0,\"TimeSeconds\":180}]}","bonus":"","id":"4"}})");
    service.Script("/gettrack", R"({"errorCode":400})");
    OpenGarage();
    UI_Online* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(StepNetwork([&] { return !Shown(screen->TopListLoading); }))
        << (heard.errors.empty() ? "" : heard.errors[0]) << " toplist asked " << service.count("/toplist");
    StepUntilQuiet();
    EXPECT_EQ(RaceFinish::MeTopIdx, 1);
    screen->StartRace(c.own ? 9 : 4);
    StepNetwork([&] { return ChallengeSetup::Instance || Shown(screen->Error); }, 240);
    EXPECT_EQ(screen->LoadingSoloRace(), c.own);
    EXPECT_FALSE(Shown(screen->Loading));
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "Online"));
    if (!c.own) {
      EXPECT_TRUE(Shown(screen->Error));
      EXPECT_TRUE(Shown(screen->TopList));
      EXPECT_EQ(ChallengeSetup::Instance, nullptr);
      continue;
    }
    EXPECT_FALSE(Shown(screen->Error)) << "no run yet is not shown as an error";
    ChallengeSetup* panel = ChallengeSetup::Instance;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Challenge_ID, screen->Challenge_ID);
    ASSERT_TRUE(panel->Race);
    EXPECT_EQ(panel->Race->SceneName, "Track_City");
    // The start goes ahead without a ghost: the track loads.
    panel->StartLevel();
    EXPECT_TRUE(RaceEnvironment::isRace);
    EXPECT_TRUE(RaceEnvironment::isLoading);
    const RaceRecorder* rec = RaceRecorder::Current();
    EXPECT_FALSE(rec && rec->hasRec) << "nobody's run is raced";
  }
}

// The online part of the real results screen: up or down against the ghost's score, and the
// wish to see the online screen again in the main menu.
TEST_F(OnlineGarageTest, TheResultsOnlinePanelMarksWhetherTheGhostWasBeaten) {
  struct Case {
    int ghost, mine;
    bool beat;
  };
  const std::optional<RaceSetup> race = GameEnvironment::GetRaceByIdx(40);
  ASSERT_TRUE(race && race->OnLine);
  for (const Case c : {Case{3000, 3001, true}, Case{3000, 3000, false}, Case{3000, 120, false}}) {
    SCOPED_TRACE(std::to_string(c.ghost) + " against " + std::to_string(c.mine));
    ChallengeChoice choice;
    choice.Challenge_ID = 40;
    choice.Race = *race;
    choice.Challenge = race->Complicacy[0];
    RaceEnvironment::Init(&choice);
    RaceEnvironment::RaceScore = c.mine;
    RaceRecorder* rec = RaceRecorder::Instance;
    ASSERT_NE(rec, nullptr);
    rec->Scores = c.ghost;
    RaceEnvironment::OpenOnline = false;
    GameObject* results = Instantiate(Resources::Load(content::kFinishTemplate));
    Step(2);
    OnlineFinish* panel = OnlineFinish::Instance;
    ASSERT_NE(panel, nullptr) << "an online race's results carry the online panel";
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->Up->activeSelf(), c.beat);
    EXPECT_EQ(panel->Down->activeSelf(), !c.beat);
    EXPECT_TRUE(RaceEnvironment::OpenOnline);
    Destroy(results);
    Step();
    EXPECT_EQ(OnlineFinish::Instance, nullptr);
  }
  // A race that is not online leaves it out.
  RaceEnvironment::Reset();
  RaceEnvironment::OpenOnline = false;
  Instantiate(Resources::Load(content::kFinishTemplate));
  Step(2);
  EXPECT_EQ(OnlineFinish::Instance, nullptr);
  EXPECT_FALSE(RaceEnvironment::OpenOnline);
}

}  // namespace

namespace {

// After an online race (or a watched run) the garage opens the online screen again by itself.
TEST_F(OnlineGarageTest, AfterAnOnlineRaceTheGarageReopensTheOnlineScreen) {
  RaceEnvironment::OpenOnline = true;
  OpenGarage();
  EXPECT_FALSE(RaceEnvironment::OpenOnline) << "the entry takes the wish";
  EXPECT_EQ(UI_Online::Instance, nullptr) << "a second later, not at once";
  StepSeconds(1.5);
  EXPECT_NE(UI_Online::Instance, nullptr);
}

// A full top list lays out cleanly: each line's place, name, score, platform mark, watch and race
// lie apart inside the line, the six lines apart inside the list, and the screen's caption, list,
// prize, Play, loading and error marks and Close apart, on the screen and clear of the top bar.
TEST_F(OnlineGarageTest, AFullTopListKeepsTheScreensPartsApart) {
  OpenGarage();
  UI_Online* screen = OpenScreen();
  ASSERT_NE(screen, nullptr);
  std::vector<UserService::TopListItem> top;
  for (int i = 0; i < 6; ++i) {
    UserService::TopListItem e;
    e.UserId = i + 1;
    e.position = i + 1;
    e.score = 2147483 - i;  // seven digits, wider than any score the bot reaches
    e.name = "Maximilian_" + std::to_string(i);
    e.Tag.Platform = i % 2 ? 11 : 8;
    e.I_am = i == 5;
    top.push_back(e);
  }
  screen->GetTopList(top);
  Step();
  using Placed = std::vector<std::pair<std::string, Rect>>;
  auto rectOf = [](GameObject* go) { return static_cast<RectTransform*>(go->transform())->screenRect(); };
  auto apart = [](const Rect& a, const Rect& b) {
    return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
  };
  auto inside = [](const Rect& in, const Rect& out) {
    return in.xMin() >= out.xMin() - 0.01f && in.xMax() <= out.xMax() + 0.01f && in.yMin() >= out.yMin() - 0.01f &&
           in.yMax() <= out.yMax() + 0.01f;
  };
  auto expectApartInside = [&](const Placed& parts, const Rect& within, const std::string& where) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(inside(parts[i].second, within)) << parts[i].first << " sticks out of " << where;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_TRUE(apart(parts[i].second, parts[j].second))
            << parts[i].first << " and " << parts[j].first << " in " << where;
    }
  };
  auto shown = [&](Transform* parent, const std::set<std::string>& skip) {
    Placed out;
    for (Transform* child : parent->children())
      if (child->gameObject()->activeSelf() && !skip.count(child->gameObject()->name()))
        out.push_back({child->gameObject()->name(), rectOf(child->gameObject())});
    return out;
  };
  Placed lines;
  for (const Ref<UI_Online_Line>& line : screen->TopListItems) {
    ASSERT_TRUE(line);
    line->Me->SetActive(true);  // measured on every line: any of them may be the player's
    const Placed parts = shown(line->transform(), {});
    EXPECT_GE(parts.size(), 6u) << "place, name, score, watch, race and the own mark at least";
    expectApartInside(parts, rectOf(line->gameObject()), line->gameObject()->name());
    lines.push_back({line->gameObject()->name(), rectOf(line->gameObject())});
  }
  EXPECT_EQ(lines.size(), 6u);
  expectApartInside(lines, rectOf(screen->TopList.get()), "the top list");

  // The marks that come and go are measured where they would show; Error and VerError share a
  // place (one or the other shows), and the list's loading mark stands on the empty list.
  for (GameObject* mark : {screen->Loading.get(), screen->Error.get(), screen->PrizeImage->gameObject()})
    mark->SetActive(true);
  const Rect whole = rectOf(screen->gameObject());
  const float px = whole.width / 1280;
  const Rect below = Rect::MinMax(whole.xMin(), whole.yMin(), whole.xMax(), whole.yMax() - 72 * px);
  // The backdrop lies under everything, past the frame on a wide screen.
  expectApartInside(shown(screen->transform(), {"VerError", "TopListLoading", "Backdrop"}), below,
                    "the online screen");
}

}  // namespace
