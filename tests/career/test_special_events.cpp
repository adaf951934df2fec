// The daily special event, the timed sale, the link reward and the banner, over dates set on
// the game's clock; the card itself through the real garage scene.
#include <gtest/gtest.h>

#include "career/challenge_setup.h"
#include "career/click_reward.h"
#include "career/race_block.h"
#include "career/special_events.h"
#include "career/super_sale.h"
#include "career/ui_pnl_baner.h"
#include "content/garage/events_page.h"
#include "core/ui_timer.h"
#include "garage/garage_fixture.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/local_time.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "support/time_zone_guard.h"

using namespace platform;

namespace {

// Stands in for the career's controller: records that the weekend screen was asked for.
class Main_Menu_Controller_New : public Component {
 public:
  SA_COMPONENT(Main_Menu_Controller_New)
  int special = 0;
  // The event reaches this object by the message name alone, so the string has to match the one
  // the event sends; the handler only counts and leaves the menu as it is.
  Main_Menu_Controller_New() { RegisterMessage("To_Career_Special", &Main_Menu_Controller_New::To_Career_Special); }
  void To_Career_Special() { ++special; }
};

// A text that does not parse marks the test failed but does not stop it: the caller goes on with
// tick 0.
std::int64_t At(const char* iso) {
  std::optional<std::int64_t> t = LocalTime::Parse(iso);
  EXPECT_TRUE(t) << iso;
  return t.value_or(0);
}

int Key(int race, int level) { return MyPlayerPrefs::GetInt(ProgressKeys::ChallengeComplete(race, level)); }
// A win is stored as 1 under race and level; level 0 is easy and level 2 is hard, and each level
// has its own key.
void Win(int race, int level) { MyPlayerPrefs::SetInt(ProgressKeys::ChallengeComplete(race, level), 1); }

// Four weeks; each week's races numbered by week so a clear shows which week it hit, the
// weekend three consecutive.
const std::vector<int> kTable = {
    1,  2,  3,  5,  25, 26, 27,  // week 1
    8,  9,  12, 16, 1,  2,  3,   // week 2
    17, 23, 28, 29, 26, 27, 28,  // week 3
    5,  8,  9,  12, 27, 28, 29,  // week 4
};

class SpecialEventsTest : public slipangle_test::GarageTest {
 protected:
  // The set clock outlives a test's objects, so it is given back here before the base fixture
  // takes down the rest.
  void TearDown() override {
    LocalTime::Reset();
    GarageTest::TearDown();
  }

  // The event with every part it drives, started at `iso`.
  SpecialEvents* Events(const char* iso) {
    // The date has to stand before the component's first frame, because week, race and count-down
    // are all worked out from it there.
    LocalTime::Set(At(iso));
    gm = Garage();
    GameObject* canvas = content::ui::MakeCanvas("Canvas", nullptr);
    menu = content::ui::UIObject("Menu", canvas->transform());
    GameObject* go = content::ui::UIObject("Special_Events", canvas->transform());
    go->AddComponent<Button>();
    auto* ev = go->AddComponent<SpecialEvents>();
    ev->DayEvent = kTable;
    ev->Menu = menu;
    auto part = [&](const char* name) { return content::ui::UIObject(name, canvas->transform()); };
    ev->ComingSoon = part("ComingSoon");
    ev->Compleet = part("Compleet");
    ev->Compleet1 = part("Compleet1");
    ev->Compleet2 = part("Compleet2");
    ev->CompleetALL = part("CompleetALL");
    ev->timer.push_back(Ref<UI_Timer>(part("Timer")->AddComponent<UI_Timer>()));
    // Each weekend day gets one object holding both its race block and its name text; index 0 is
    // Friday, 2 is Sunday.
    for (int d = 0; d < 3; ++d) {
      GameObject* block = part("Weekend");
      ev->Weekends[static_cast<std::size_t>(d)] = block->AddComponent<RaceBlock>();
      ev->WeekendsName[static_cast<std::size_t>(d)] = block->AddComponent<Text>();
    }
    // The fields above are filled after AddComponent, so the set-up that reads them must wait for
    // this first frame.
    Step();
    return ev;
  }
  static bool Shown(const Ref<GameObject>& go) { return go.get()->activeSelf(); }
  // The event as a whole counts as shown while its count-down is, which is off before the rotation
  // begins and once the day's event is fully won.
  static bool Shown(const SpecialEvents& ev) { return ev.timer[0]->gameObject()->activeSelf(); }

  GameManager* gm = nullptr;
  GameObject* menu = nullptr;
};

TEST_F(SpecialEventsTest, DayIndexFollowsTheRotationFromItsFirstMonday) {
  // The index is (week - 1) * 7 + (day - 1) with Monday as day 1, so week 4 Sunday gives 3 * 7 + 6
  // = 27, the last of the table's 28 entries.
  EXPECT_EQ(SpecialEvents::DayIdx(1, 1), 0);
  EXPECT_EQ(SpecialEvents::DayIdx(1, 7), 6);
  EXPECT_EQ(SpecialEvents::DayIdx(2, 1), 7);
  EXPECT_EQ(SpecialEvents::DayIdx(4, 7), 27);
  struct Case {
    const char* now;
    int week;       // 0: before the first day
    int todayRace;  // 0: the weekend or nothing
  };
  const Case cases[] = {
      {"2017-12-03T23:59:59", 0, 0},  // the Sunday before the rotation
      {"2017-12-04T00:00:00", 1, 1},  // its first Monday
      {"2017-12-07T12:00:00", 1, 5},  // Thursday: the last single race
      {"2017-12-08T00:00:00", 1, 0},  // Friday: the weekend chain
      {"2017-12-10T23:59:00", 1, 0},  // Sunday night
      {"2017-12-11T00:00:00", 2, 8},  // Monday: week 2
      {"2017-12-25T09:00:00", 4, 5},  // week 4
      {"2018-01-01T00:00:00", 1, 1},  // week 5 is the table's week 1 again
      {"2018-01-09T08:00:00", 2, 9},  // week 6, Tuesday
  };
  // Every date gets a fresh engine, so no component or singleton from the case before can answer
  // for this one. For 2018-01-09, 36 days after the first Monday, the sixth week falls on table
  // week 2, and its Tuesday is index 8, race 9.
  for (const Case& c : cases) {
    RestartEngine();
    content::RegisterContent();
    SpecialEvents* ev = Events(c.now);
    EXPECT_EQ(ev->CurrentWeek, c.week) << c.now;
    EXPECT_EQ(ev->TodayRace, c.todayRace) << c.now;
    EXPECT_EQ(Shown(ev->ComingSoon), c.week == 0) << c.now;
    EXPECT_EQ(Shown(*ev), c.week != 0) << c.now;
    EXPECT_EQ(ev->GetComponent<Button>()->onClick.HasListeners(), c.week != 0) << c.now;
    if (c.week != 0) {  // the count-down runs to the next midnight
      EXPECT_EQ(ev->timer[0]->EndTime(), LocalTime::StartOfDay(At(c.now)) + LocalTime::kTicksPerDay) << c.now;
    }
  }
}

// The change weeks of summer time: the count-down to midnight runs in real time, and the week
// and the day still turn at the wall clock's midnight.
TEST_F(SpecialEventsTest, WeekAndDayTurnAtTheWallMidnightAfterAClockChange) {
  // The guard is a named local so that the zone holds until the test ends; an unnamed temporary
  // would be gone after this statement.
  slipangle_test::TimeZoneGuard zone(slipangle_test::kCentralEurope);
  const std::int64_t minute = 60 * LocalTime::kTicksPerSecond;
  struct Case {
    const char* sunday;     // 01:30, before the change
    int realMinutesToLate;  // to 23:59 that Sunday
    int sundayWeek, mondayWeek, mondayRace;
  };
  // From 01:30 to 23:59 the wall shows 22 h 29 min. In March the hour from 02:00 to 03:00 is
  // skipped, leaving 21 h 29 min; in October an hour is repeated, making 23 h 29 min.
  const Case cases[] = {
      {"2027-03-28T01:30:00", 21 * 60 + 29, 2, 3, 17},  // an hour short
      {"2027-10-31T01:30:00", 23 * 60 + 29, 1, 2, 8},   // an hour long
  };
  for (const Case& c : cases) {
    RestartEngine();
    content::RegisterContent();
    SpecialEvents* ev = Events(c.sunday);
    EXPECT_EQ(ev->CurrentWeek, c.sundayWeek) << c.sunday;
    // One minute is added because the table counts to 23:59 and the timer to midnight: 1290 real
    // minutes in March, 1410 in October.
    EXPECT_NEAR(static_cast<double>(ev->timer[0]->Remaining()), static_cast<double>((c.realMinutesToLate + 1) * minute),
                1e7)
        << c.sunday;

    // Back from the background that many real minutes later: a minute to midnight.
    const std::int64_t sunday = LocalTime::StartOfDay(At(c.sunday));
    // AfterReal moves on by elapsed time, not by wall time, so the same call has to land on 23:59
    // in both cases.
    LocalTime::Set(LocalTime::AfterReal(c.realMinutesToLate * minute));
    // Ticks here count wall time, so adding a full day to Sunday's start gives Monday 00:00 even
    // though that Sunday really lasts 23 or 25 hours. A wrong minute count in the table stops the
    // test here.
    ASSERT_EQ(LocalTime::IsoText(LocalTime::NowTicks()), LocalTime::IsoText(sunday + LocalTime::kTicksPerDay - minute));
    ev->OnApplicationPause(false);
    EXPECT_EQ(ev->CurrentWeek, c.sundayWeek) << c.sunday;
    EXPECT_EQ(ev->TodayRace, 0) << c.sunday;  // the weekend
    Step();
    EXPECT_NEAR(static_cast<double>(ev->timer[0]->Remaining()), static_cast<double>(minute), 1e7) << c.sunday;

    // One-second frames carry the clock through the last minute in few steps; the usual frame
    // length is put back for the cases that follow.
    frameTime = 1;
    StepSeconds(60);
    frameTime = kFrame;
    // Coming back from the background repeats the set-up, which is what picks up the new week and
    // race here.
    ev->OnApplicationPause(false);
    EXPECT_EQ(LocalTime::Now().dayOfWeek(), 1) << c.sunday;
    EXPECT_EQ(ev->CurrentWeek, c.mondayWeek) << c.sunday;
    EXPECT_EQ(ev->TodayRace, c.mondayRace) << c.sunday;
    // The next count-down ends at the midnight after Monday, two wall days from Sunday's start.
    EXPECT_EQ(ev->timer[0]->EndTime(), sunday + 2 * LocalTime::kTicksPerDay) << c.sunday;
  }
}

TEST_F(SpecialEventsTest, EnteringAWeekClearsItsRacesOnceAndLeavesOthers) {
  // A stored week that differs from the current one is what sets off the clearing; here 4 gives
  // way to 1.
  MyPlayerPrefs::SetInt(ProgressKeys::CurrentWeek, 4);
  for (int race : {1, 2, 3, 5, 25, 26, 27, 8, 12})
    for (int level = 0; level < 3; ++level) Win(race, level);
  SpecialEvents* ev = Events("2018-01-01T10:00:00");  // week 5 = table week 1
  ASSERT_EQ(ev->CurrentWeek, 1);
  // The new week is written along with the clearing, so a later set-up in the same week finds them
  // equal and clears nothing.
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CurrentWeek), 1);
  for (int race : {1, 2, 3, 5, 25, 26, 27})
    for (int level = 0; level < 3; ++level) EXPECT_EQ(Key(race, level), 0) << race << " " << level;
  for (int race : {8, 12}) EXPECT_EQ(Key(race, 2), 1) << race;  // not this week's
  // Won again in the same week: a new set-up (back from the background) keeps the wins.
  Win(1, 0);
  ev->OnApplicationPause(false);
  EXPECT_EQ(Key(1, 0), 1);
  EXPECT_TRUE(Shown(ev->Compleet));
  EXPECT_FALSE(Shown(ev->Compleet1));
}

TEST_F(SpecialEventsTest, TheFirstSetUpNotesTheWeekWithoutClearingCareerWins) {
  // No week is stored yet, unlike in the test above, and that must not be taken for a change of
  // week. Race 1 is also this Monday's race, so the kept win shows as a mark too.
  Win(1, 0);
  SpecialEvents* ev = Events("2017-12-04T10:00:00");
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::CurrentWeek), 1);
  EXPECT_EQ(Key(1, 0), 1);
  EXPECT_TRUE(Shown(ev->Compleet));
}

TEST_F(SpecialEventsTest, WeekendChainPlaysInOrderAndNamesItsRaces) {
  // The date is a Tuesday: the weekend blocks are filled all week, not just from Friday. Week 2's
  // chain sits at table indexes 11 to 13.
  SpecialEvents* ev = Events("2017-12-12T10:00:00");  // week 2: 1, 2, 3
  const int expected[] = {1, 2, 3};
  for (int d = 0; d < 3; ++d) EXPECT_EQ(ev->Weekends[static_cast<std::size_t>(d)]->Challenge_ID, expected[d]);
  EXPECT_TRUE(ev->Weekends[0]->Blockers.empty());
  // Each later day is blocked by the race before it, so the chain opens in order.
  EXPECT_EQ(ev->Weekends[1]->Blockers, std::vector<int>{1});
  EXPECT_EQ(ev->Weekends[2]->Blockers, std::vector<int>{2});
  EXPECT_EQ(ev->WeekendsName[0]->text, "First Slide");
  EXPECT_EQ(ev->WeekendsName[2]->text, "Harbour Run");
}

TEST_F(SpecialEventsTest, WeekdayMarksAndButtonFollowThatDaysRace) {
  MyPlayerPrefs::SetInt(ProgressKeys::CurrentWeek, 1);  // no clearing
  // Easy and hard are won without the middle level, so each mark must read its own key rather than
  // a count of wins.
  Win(2, 0);
  Win(2, 2);
  SpecialEvents* ev = Events("2017-12-05T10:00:00");  // Tuesday, week 1: race 2
  EXPECT_TRUE(Shown(ev->Compleet));
  EXPECT_FALSE(Shown(ev->Compleet1));
  EXPECT_TRUE(Shown(ev->Compleet2));
  EXPECT_FALSE(Shown(ev->CompleetALL));
  // The button opens that race's challenge panel in place of the menu.
  ev->BtnClick();
  Step(2);
  EXPECT_FALSE(menu->activeSelf());
  ASSERT_NE(ChallengeSetup::Instance, nullptr);
  EXPECT_EQ(ChallengeSetup::Instance->Challenge_ID, 2);
}

TEST_F(SpecialEventsTest, OnSundayTheButtonLeadsToTheWeekendUntilAllThreeAreWonOnHard) {
  MyPlayerPrefs::SetInt(ProgressKeys::CurrentWeek, 1);
  // This stands in the scene before the click, as the message needs a receiver.
  auto* career = GameObject::Create("Career")->AddComponent<Main_Menu_Controller_New>();
  SpecialEvents* ev = Events("2017-12-10T15:00:00");  // Sunday, week 1: 25, 26, 27
  ev->BtnClick();
  EXPECT_EQ(career->special, 1);
  // On weekend days the event itself does not hide the menu; it only sends the message.
  EXPECT_TRUE(menu->activeSelf());

  // Level 2 of all three races is needed before the event counts as complete.
  for (int race : {25, 26, 27}) Win(race, 2);
  gm->GUIui = nullptr;  // so a sound heard is the reject sound
  AudioSource* sound = gm->GUISound.get();
  auto oneShots = [sound] { return AudioModule::Get()->mixer().OneShotCount(sound->id()); };
  // Starting from no sounds, the count of 1 further down can only come from the second click.
  ASSERT_EQ(oneShots(), 0);
  // Going to the background refreshes the event as well, so both values of the flag lead to a new
  // set-up.
  ev->OnApplicationPause(true);
  EXPECT_TRUE(Shown(ev->CompleetALL));
  EXPECT_FALSE(Shown(*ev));
  ev->BtnClick();
  EXPECT_EQ(career->special, 1);
  EXPECT_EQ(oneShots(), 1);
  EXPECT_TRUE(menu->activeSelf());
}

TEST_F(SpecialEventsTest, WithoutTheCareerScreenTheWeekendButtonDoesNothing) {
  // A Saturday, so the click takes the weekend path and its message finds nobody to receive it.
  SpecialEvents* ev = Events("2017-12-09T15:00:00");
  ev->BtnClick();
  EXPECT_TRUE(menu->activeSelf());
}

// ---- the sale ----

class SuperSaleTest : public slipangle_test::GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    // The sale depends on the platform, so one that allows it is fixed here; tests for others set
    // theirs after this.
    Application::set_platform(RuntimePlatform::Android);
    LocalTime::Set(At("2026-05-01T10:00:00"));
  }
  void TearDown() override {
    LocalTime::Reset();
    GarageTest::TearDown();
  }
  // Builds the shop entry with its two faces, the usual item and the sale, and runs the first
  // frame. It hands back the static Instance rather than the component just made, so callers check
  // it for null.
  SuperSale* Sale() {
    GameObject* canvas = content::ui::MakeCanvas("Canvas", nullptr);
    GameObject* go = content::ui::UIObject("Super_Sale", canvas->transform());
    item = content::ui::UIObject("Item", go->transform());
    entry = content::ui::UIObject("Sale", go->transform());
    auto* s = go->AddComponent<SuperSale>();
    s->Item = item;
    s->Sale = entry;
    s->Timers.push_back(Ref<UI_Timer>(content::ui::UIObject("Timer", go->transform())->AddComponent<UI_Timer>()));
    Step();
    return SuperSale::Instance;
  }
  // Plays a new start of the game: the saved prefs stay, while the scene, the platform and the
  // clock are set up anew. The item and entry pointers refer to the old scene until Sale() is
  // called again.
  void Restart() {
    const std::int64_t now = LocalTime::NowTicks();
    RestartEngine();
    content::RegisterContent();
    Application::set_platform(RuntimePlatform::Android);
    LocalTime::Set(now);
  }
  static int Banners() {
    int n = 0;
    for (UI_Pnl_Baner* b : FindObjectsOfType<UI_Pnl_Baner>()) n += b != nullptr;
    return n;
  }
  // Both halves matter: the two faces take each other's place, so showing both or neither is not a
  // sale.
  bool OnSale() const { return entry->activeSelf() && !item->activeSelf(); }
  GameObject* item = nullptr;
  GameObject* entry = nullptr;
};

TEST_F(SuperSaleTest, WinningRaceEightOnEasyStartsATwelveHourSaleOnce) {
  // The win has to be saved before the component starts, since the start is when the sale is
  // decided.
  Win(8, 0);
  ASSERT_NE(Sale(), nullptr);
  EXPECT_TRUE(OnSale());
  EXPECT_EQ(Banners(), 1);
  const std::int64_t end = At("2026-05-01T22:00:00");
  // The clock runs on with the frames, so the end is compared with a tolerance; the timer below
  // must match the stored end exactly.
  EXPECT_NEAR(static_cast<double>(SuperSale::SaleEndTicks()), static_cast<double>(end), 1e7);
  EXPECT_EQ(SuperSale::Instance->Timers[0]->EndTime(), SuperSale::SaleEndTicks());
  // This mark, one per race, is what keeps the same win from starting another sale at the next
  // start.
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::Sale(8)), 1);

  // Started again during the sale: the offer stays, with no second banner or new end.
  Restart();
  Sale();
  EXPECT_TRUE(OnSale());
  EXPECT_EQ(Banners(), 0);
  EXPECT_NEAR(static_cast<double>(SuperSale::SaleEndTicks()), static_cast<double>(end), 1e7);

  // After its end the usual entry is back, at the next start.
  Restart();
  LocalTime::Set(At("2026-05-01T22:00:01"));
  Sale();
  EXPECT_FALSE(entry->activeSelf());
  EXPECT_TRUE(item->activeSelf());
  EXPECT_FALSE(SuperSale::Instance->Timers[0]->gameObject()->activeSelf());
}

// Twelve hours from Saturday 20:00 on the night the clock goes forward end at 09:00 on the wall.
TEST_F(SuperSaleTest, TheSaleLastsItsRealHoursAcrossTheClockChange) {
  slipangle_test::TimeZoneGuard zone(slipangle_test::kCentralEurope);
  LocalTime::Set(At("2027-03-27T20:00:00"));
  Win(8, 0);
  ASSERT_NE(Sale(), nullptr);
  // Six hours bring 20:00 to 02:00, the wall then jumps to 03:00, and the other six end at 09:00.
  // Adding twelve wall hours would give 08:00.
  EXPECT_NEAR(static_cast<double>(SuperSale::SaleEndTicks()), static_cast<double>(At("2027-03-28T09:00:00")), 1e7);
  Restart();
  // A minute before the real end but past 08:00, so a sale measured in wall hours would already be
  // over.
  LocalTime::Set(At("2027-03-28T08:59:00"));
  Sale();
  EXPECT_TRUE(OnSale());
}

TEST_F(SuperSaleTest, OwningTheCarOrRunningOffMobileStartsNoSale) {
  struct Case {
    const char* what;
    bool ownsCar;
    RuntimePlatform platform;
    bool sale;
  };
  const Case cases[] = {
      {"owns car 15", true, RuntimePlatform::Android, false},
      {"Linux player", false, RuntimePlatform::LinuxPlayer, false},
      {"macOS player", false, RuntimePlatform::OSXPlayer, true},
      {"iPhone", false, RuntimePlatform::IPhonePlayer, true},
  };
  for (const Case& c : cases) {
    Restart();
    // Restart() has just set Android, so the case's own platform must come after it.
    Application::set_platform(c.platform);
    Win(8, 0);
    if (c.ownsCar) MyPlayerPrefs::SetInt(ProgressKeys::CarOwnedState(SuperSale::kSaleCar), 1);
    Sale();
    // Instance may be null where no sale is offered, and that counts as no sale.
    EXPECT_EQ(SuperSale::Instance != nullptr && OnSale(), c.sale) << c.what;
    // When no sale starts, the race's mark stays unset, so the win is not used up.
    EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::Sale(8)), c.sale ? 1 : 0) << c.what;
    // Prefs survive Restart(), so without this wipe the owned car, the win or the sale end would
    // carry over into the next case.
    MyPlayerPrefs::DeleteAll();
  }
}

TEST_F(SuperSaleTest, BothRacesWonAtOneStartShowTwoBannersAndTheLongerEnd) {
  Win(8, 0);
  Win(16, 0);
  Sale();
  EXPECT_EQ(Banners(), 2);
  // Race 8 alone would end at 22:00; race 16 brings a full day, and the later end is kept.
  EXPECT_NEAR(static_cast<double>(SuperSale::SaleEndTicks()), static_cast<double>(At("2026-05-02T10:00:00")), 1e7);
  SuperSale::Instance->EndSale();
  // The end is stored as text, and "0" stands for no sale; the entry switches back at once,
  // without another frame.
  EXPECT_EQ(MyPlayerPrefs::GetString(ProgressKeys::SaleEnd), "0");
  EXPECT_FALSE(OnSale());
}

TEST_F(SuperSaleTest, AnUnreadableSaleEndMeansNoSale) {
  // Text that is not a number has to read as no end at all, leaving the usual entry in place.
  MyPlayerPrefs::SetString(ProgressKeys::SaleEnd, "tomorrow");
  Sale();
  EXPECT_FALSE(OnSale());
  EXPECT_TRUE(item->activeSelf());
}

// ---- the link reward and the banner ----

TEST_F(SuperSaleTest, EveryReturnAfterFollowingTheLinkPays) {
  GameManager* gm = Garage();
  auto* link = GameObject::Create("Link")->AddComponent<ClickReward>();
  link->reward = 500;
  const int before = gm->Player_Money();
  link->OnApplicationFocus(true);
  EXPECT_EQ(gm->Player_Money(), before);  // not followed yet
  // This arms the reward, and paying does not disarm it: the two returns below give 500 each, 1000
  // in all.
  link->GiveReward();
  link->OnApplicationFocus(false);
  link->OnApplicationFocus(true);
  link->OnApplicationFocus(false);
  link->OnApplicationFocus(true);
  EXPECT_EQ(gm->Player_Money(), before + 1000);
}

TEST_F(SuperSaleTest, BannerOpensOnlyWebPagesAndGoesASecondAfterClosing) {
  std::vector<std::string> opened;
  int owner = 0;
  // The address of owner serves as the key for taking the listener off again.
  Application::urlOpened().Add(&owner, [&](const std::string& url) { opened.push_back(url); });
  for (const char* url : {"https://example.org/sale", "file:///etc/passwd", ""}) {
    // The Ref turns null once the banner is destroyed, so it can be asked after the end; the plain
    // pointer b must not be used by then.
    Ref<GameObject> banner = Instantiate(Resources::Load(SuperSale::kBannerTemplate));
    auto* b = banner->GetComponent<UI_Pnl_Baner>();
    ASSERT_NE(b, nullptr);
    b->URL = url;
    int yes = 0;
    b->OnYes.AddListener([&] { ++yes; });
    Step();
    b->Yes();
    // The yes event fires whatever the address is; only the opening of the page depends on it.
    EXPECT_EQ(yes, 1) << url;
    StepSeconds(0.5);
    EXPECT_TRUE(banner.get()) << url;  // the hide animation plays
    // Together 1.1 s after closing, just past the one second the banner stays for its animation.
    StepSeconds(0.6);
    EXPECT_FALSE(banner.get()) << url;
  }
  // The listener holds a reference to the local list, so it must be removed before the test
  // returns.
  Application::urlOpened().RemoveAll(&owner);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/sale"});
}

}  // namespace
