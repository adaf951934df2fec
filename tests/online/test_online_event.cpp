// The weekly online event's screens: the week's dates, the top list on the online screen from
// the service double, the bonus car, the player cards and the error marks.
#include <gmock/gmock.h>

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "online/online_event.h"
#include "online/ui_online.h"
#include "online/ui_online_line.h"
#include "online/ui_online_player.h"
#include "online_fixture.h"
#include "platform/local_time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "race/race_finish.h"
#include "replay/race_recorder.h"

using namespace platform;

namespace {

// Checks the weekly event's date arithmetic on plain local times, then runs the online screen and
// the player cards on objects built in code. For the network cases a test starts the service
// double, sets a token and scripts the replies before MakeScreen activates the screen, then steps
// frames until the marks change. Results are read from the widgets and from static state such as
// UserService::track and the list and indices in RaceFinish, which the player cards use as input.
// The clock must likewise be set before the screen is made, since the caption and the track follow
// from it.
std::int64_t At(const char* iso) { return *LocalTime::Parse(iso); }

TEST(OnlineWeek, WeeksCountFromMonday11December2017) {
  struct Case {
    const char* day;
    int week;
  };
  // 1 January 2018 is 21 days after the first Monday, so 21 / 7 + 1 = 4. The last row needs
  // rounding down: one minute before the start is week 0, where a division that truncates toward
  // zero would give 1.
  const Case cases[] = {
      {"2017-12-11T00:00:00", 1}, {"2017-12-17T23:59:59", 1}, {"2017-12-18T00:00:00", 2},
      {"2018-01-01T12:00:00", 4}, {"2018-01-07T23:59:00", 4}, {"2018-01-08T00:00:00", 5},
      {"2017-12-10T23:59:00", 0},  // before the first week
  };
  for (const Case& c : cases) EXPECT_EQ(UI_Online::WeekNumber(At(c.day)), c.week) << c.day;
}

// The end is strictly after the given time, so Monday at 00:00 already belongs to the new week and
// ends seven days later, not at once.
TEST(OnlineWeek, TheWeekEndsOnTheComingMondayAtMidnight) {
  struct Case {
    const char* now;
    const char* end;
  };
  const Case cases[] = {
      {"2026-03-01T23:59:00", "2026-03-02T00:00:00"},  // a Sunday: the next day
      {"2026-03-02T00:00:00", "2026-03-09T00:00:00"},  // a Monday: seven days on
      {"2026-03-04T15:30:00", "2026-03-09T00:00:00"},
      {"2026-03-07T10:00:00", "2026-03-09T00:00:00"},  // Saturday
      {"2026-12-31T23:59:00", "2027-01-04T00:00:00"},  // over the year's end
      // The clock is the local wall clock: a daylight-saving change (Europe: 29 March 2026)
      // shortens the real week, not the shown midnight.
      {"2026-03-28T12:00:00", "2026-03-30T00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalTime::IsoText(OnlineEvent::WeekEnd(At(c.now))), c.end) << c.now;
}

// The online screen made of plain objects: six lines with their buttons and three marks each.
class OnlineScreenTest : public slipangle_test::OnlineTest {
 protected:
  // The root stays inactive while the references are filled in, so the screen does not start up
  // with unset fields. The step after activation gives it a frame before the caller looks at it.
  UI_Online* MakeScreen() {
    GameObject* root = GameObject::Create("Online");
    root->SetActive(false);
    auto* screen = root->AddComponent<UI_Online>();
    screen->Challenge_ID = 40;
    for (Ref<GameObject>* o : {&screen->TopList, &screen->TopListLoading, &screen->PlayBtn, &screen->Error,
                               &screen->VerError, &screen->Loading})
      *o = Ref<GameObject>(GameObject::Create("Mark"));
    screen->Error->SetActive(false);
    screen->VerError->SetActive(false);
    screen->WeekNom = GameObject::Create("Week")->AddComponent<Text>();
    screen->WeekNom->text = "Week {0}";
    for (int i = 0; i < 6; ++i) {
      GameObject* go = GameObject::Create("Line");
      auto* line = go->AddComponent<UI_Online_Line>();
      line->Nom = GameObject::Create("Nom")->AddComponent<Text>();
      line->Name = GameObject::Create("Name")->AddComponent<Text>();
      line->Score = GameObject::Create("Score")->AddComponent<Text>();
      line->Me = Ref<GameObject>(GameObject::Create("Me"));
      line->View = GameObject::Create("View")->AddComponent<Button>();
      line->Race = GameObject::Create("Race")->AddComponent<Button>();
      // Three marks are needed because the tests expect indices 0, 1 and 2 to light up.
      for (int m = 0; m < 3; ++m) line->Platform.push_back(Ref<GameObject>(GameObject::Create("Mark")));
      screen->TopListItems.push_back(Ref<UI_Online_Line>(line));
    }
    root->SetActive(true);
    Step();
    return screen;
  }
  static bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
  static bool ButtonsShown(const UI_Online_Line* l) {
    return l->View->gameObject()->activeSelf() && l->Race->gameObject()->activeSelf();
  }
  // Gives the index of the single lit mark or -1 for none. Two or more give 9, which no test
  // expects: with marks 0 and 2 lit, shown goes from -1 to 0 and then to 9.
  static int MarkShown(const UI_Online_Line* l) {
    int shown = -1;
    for (std::size_t i = 0; i < l->Platform.size(); ++i)
      if (l->Platform[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : 9;
    return shown;
  }
};

TEST_F(OnlineScreenTest, TheWeekCaptionAndTrackFollowTheDate) {
  LocalTime::Set(At("2018-01-01T09:00:00"));
  UI_Online* screen = MakeScreen();
  EXPECT_EQ(screen->WeekNom->text, "Week 4");
  EXPECT_EQ(UserService::track, "4");
  EXPECT_EQ(UI_Online::Instance, screen);
  // Without a service the list stays loading and the play button hidden.
  EXPECT_TRUE(Shown(screen->TopListLoading));
  EXPECT_FALSE(Shown(screen->PlayBtn));
  screen->BtnClose();
  // The instance is checked a frame after closing, not straight after the call.
  Step();
  EXPECT_EQ(UI_Online::Instance, nullptr);

  RestartEngine();
  LocalTime::Set(At("2017-12-18T09:00:00"));
  // Week 2 would give "2", so a start value of "1" tells an untouched track from a computed one.
  UserService::track = "1";
  EXPECT_EQ(MakeScreen()->WeekNom->text, "Week 2");
  EXPECT_EQ(UserService::track, "1");  // before 2018 the service's own id stays
}

TEST_F(OnlineScreenTest, TheTopListFillsTheLinesByItsRules) {
  // Android makes the player's own mark distinguishable: the tag on that entry says 8, which
  // lights mark 0 on Bea's line, while the device itself must light mark 1.
  Application::set_platform(RuntimePlatform::Android);
  StartService();
  UserService::Token = "abc";
  service.Script("/toplist", R"({"errorCode":0,"data":[
      {"user_id":7,"position":1,"score":900,"name":"Bea","tag":"{\"Platform\":8}"},
      {"user_id":5,"position":2,"score":0,"name":"Idle","tag":"{\"Platform\":11}"},
      {"user_id":4,"position":3,"score":700,"name":"Cy","tag":"{\"Platform\":1000}"},
      {"user_id":9,"position":4,"score":0,"name":"Me","i_am":true,"tag":"{\"Platform\":8}","bonus":"CarID_1"},
      {"user_id":3,"position":5,"score":600,"name":"Dee"}]})");
  service.Script("/settings", R"({"errorCode":0,"data":{"data":"{}","bonus":"","id":"4"}})");
  UI_Online* screen = MakeScreen();
  ASSERT_TRUE(StepNetwork([&] { return !Shown(screen->TopListLoading); }));
  EXPECT_TRUE(Shown(screen->PlayBtn));
  const auto line = [&](int i) { return screen->TopListItems[static_cast<std::size_t>(i)].get(); };
  // The idle pilot is left out; the player's own line stays, shown as "N/A" without buttons.
  EXPECT_EQ(line(0)->Name->text, "Bea");
  EXPECT_EQ(MarkShown(line(0)), 0);
  EXPECT_EQ(line(1)->Name->text, "Cy");
  EXPECT_EQ(MarkShown(line(1)), 2);
  EXPECT_EQ(line(2)->Nom->text, "N/A");
  EXPECT_TRUE(line(2)->Me->activeSelf());
  EXPECT_FALSE(ButtonsShown(line(2)));
  EXPECT_EQ(MarkShown(line(2)), 1);  // the device's own mark, not the list's
  // This equals the player's line on the screen; in the reply the entry has index 3, as the idle
  // pilot still counts there.
  EXPECT_EQ(RaceFinish::MeTopIdx, 2);
  EXPECT_EQ(line(3)->Name->text, "Dee");
  EXPECT_EQ(MarkShown(line(3)), -1);  // no tag
  EXPECT_TRUE(ButtonsShown(line(3)));
  // Lines beyond the list must be blanked, since the plain objects start with their buttons and
  // marks active.
  for (int i = 4; i < 6; ++i) {
    EXPECT_EQ(line(i)->UserId, 0);
    EXPECT_EQ(line(i)->Name->text, "");
    EXPECT_FALSE(ButtonsShown(line(i)));
    EXPECT_EQ(MarkShown(line(i)), -1);
  }
  // The kept list is the whole reply, including the idle pilot that no line shows.
  EXPECT_EQ(RaceFinish::LastTop.size(), 5u);
  StepUntilQuiet();
  EXPECT_EQ(service.count("/settings"), 1u);  // then the week's prize

  // Play races the pilot on the line above the player's.
  service.Script("/gettrack", R"({"errorCode":0,"data":{"user_id":4,"data":""}})");
  screen->BtnStart();
  EXPECT_EQ(RaceFinish::RaceTopIdx, 2);
  EXPECT_FALSE(Shown(screen->TopList));
  EXPECT_TRUE(Shown(screen->Loading));
}

TEST_F(OnlineScreenTest, TheBonusCarIsGrantedOnce) {
  StartService();
  UserService::Token = "abc";
  const int car = 1;
  ASSERT_NE(GameEnvironment::GetCarByIdx(car), nullptr);
  // The car must start out not owned, or the grant below would prove nothing.
  ASSERT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(car), 0), 0);
  service.Script("/toplist", R"({"errorCode":0,"data":[
      {"user_id":9,"position":1,"score":50,"name":"Me","i_am":true,"bonus":"CarID_1"}]})");
  UI_Online* screen = MakeScreen();
  ASSERT_TRUE(StepNetwork([&] { return !Shown(screen->TopListLoading); }));
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarOwnedState(car), 0), 1);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarShowState(car), 0), 1);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::MainMenuShowState, 0), 1);
  // A second list with the same bonus changes nothing.
  MyPlayerPrefs::SetInt(ProgressKeys::CarShowState(car), 0);
  screen->GetTopList(RaceFinish::LastTop);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CarShowState(car), 0), 0);
}

TEST_F(OnlineScreenTest, ServiceErrorsShowTheirMarks) {
  struct Case {
    const char* reply;
    bool version;
  };
  // Only -3 leads to the version mark; another error code and an unreadable reply share the
  // general one.
  const Case cases[] = {{R"({"errorCode":-3})", true}, {R"({"errorCode":-1})", false}, {"not json", false}};
  StartService();
  UserService::Token = "abc";
  for (const Case& c : cases) {
    service.Script("/toplist", c.reply);
    UI_Online* screen = MakeScreen();
    // Waiting for either mark lets the checks below report a wrong one instead of running into the
    // timeout.
    ASSERT_TRUE(StepNetwork([&] { return Shown(screen->Error) || Shown(screen->VerError); })) << c.reply;
    EXPECT_EQ(Shown(screen->VerError), c.version) << c.reply;
    EXPECT_EQ(Shown(screen->Error), !c.version) << c.reply;
    EXPECT_FALSE(Shown(screen->PlayBtn));
    screen->BtnClose();
    Step();
  }
}

TEST_F(OnlineScreenTest, PlayerCardsOfTheGhostAndOfThePlayer) {
  // The fields run user id, score, position, name and own-entry flag. The odd score 3001 shows
  // that credits are half the score rounded down, 1500.
  RaceFinish::LastTop = {{9, 1200, 2, "Me", true, {}, ""}, {4, 3001, 1, "Cy", false, {}, ""}};
  RaceFinish::MeTopIdx = 0;
  RaceFinish::RaceTopIdx = 1;
  RaceRecorder* rec = RaceRecorder::Instance;
  ASSERT_NE(rec, nullptr);
  rec->Name = "Cy";
  rec->CarId = 1;
  // Local is set before activation because it decides which entry the card shows: the player's
  // through MeTopIdx or the opponent's through RaceTopIdx.
  auto card = [](bool local) {
    GameObject* go = GameObject::Create("Card");
    go->SetActive(false);
    auto* c = go->AddComponent<UI_OnlinePlayer>();
    c->Local = local;
    c->Name = GameObject::Create("Name")->AddComponent<Text>();
    c->Scores = GameObject::Create("Scores")->AddComponent<Text>();
    c->Credits = GameObject::Create("Credits")->AddComponent<Text>();
    c->Position = GameObject::Create("Position")->AddComponent<Text>();
    c->CarPic = GameObject::Create("Pic")->AddComponent<Image>();
    go->SetActive(true);
    return c;
  };
  UI_OnlinePlayer* ghost = card(false);
  UI_OnlinePlayer* mine = card(true);
  Step();
  EXPECT_EQ(ghost->Name->text, "Cy");
  EXPECT_EQ(ghost->Scores->text, "3001 Pt.");
  EXPECT_EQ(ghost->Credits->text, "1500 Cr .");
  EXPECT_EQ(ghost->Position->text, "1");
  EXPECT_TRUE(ghost->CarPic->sprite);
  // The player's card does not take its name from the list, where the entry says "Me".
  EXPECT_EQ(mine->Name->text, "Anonymous");
  EXPECT_EQ(mine->Scores->text, "1200 Pt.");
  EXPECT_EQ(mine->Credits->text, "600 Cr .");
}

}  // namespace
