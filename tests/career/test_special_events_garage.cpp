// The special event through the real garage: the main page's entry, the card on the strip
// with the rotation table of content/events/special.json, and the weekend chain's screen.
#include <gtest/gtest.h>

#include "career/race_block.h"
#include "career/challenge_setup.h"
#include "career/special_events.h"
#include "career/super_sale.h"
#include "content/garage/events_page.h"
#include "core/game_environment.h"
#include "core/progress_keys.h"
#include "core/my_player_prefs.h"
#include "core/ui_timer.h"
#include "garage/garage_fixture.h"
#include "garage/menu_manager.h"
#include "platform/application.h"
#include "platform/local_time.h"
#include "platform/ui/ui.h"

using namespace platform;

namespace {

class EventsCardTest : public slipangle_test::GarageTest {
 protected:
  void TearDown() override {
    LocalTime::Reset();
    GarageTest::TearDown();
  }
  void Press(const char* name) {
    GameObject* go = GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    go->GetComponent<Button>()->onClick.Invoke();
  }
};

TEST_F(EventsCardTest, EveryWeekOfTheTableIsSevenRacesOnBuiltTracksWithAnOrderedWeekend) {
  const std::vector<int> table = content::garage::ReadDayEvent();
  ASSERT_GE(table.size(), 14u);
  ASSERT_EQ(table.size() % 7, 0u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::optional<RaceSetup> race = GameEnvironment::GetRaceByIdx(table[i]);
    ASSERT_TRUE(race) << "race " << table[i];
    EXPECT_FALSE(race->OnLine) << "race " << table[i];
    EXPECT_TRUE(SceneManager::Exists(race->SceneName)) << race->SceneName;
  }
  for (std::size_t w = 0; w < table.size(); w += 7) {
    EXPECT_EQ(table[w + 5], table[w + 4] + 1) << "week " << w / 7 + 1;
    EXPECT_EQ(table[w + 6], table[w + 5] + 1) << "week " << w / 7 + 1;
  }
}

TEST_F(EventsCardTest, TheGarageCardShowsTodaysRaceTimerAndTheWeekendChain) {
  Application::set_platform(RuntimePlatform::Android);
  LocalTime::Set(*LocalTime::Parse("2017-12-05T20:00:00"));  // Tuesday of the first week
  SceneManager::LoadScene("main_menu");
  Step(3);
  Press("Events_Button");
  StepSeconds(1);
  Menu_Manager* mm = Menu_Manager::Instance;
  ASSERT_NE(mm, nullptr);
  EXPECT_FLOAT_EQ(mm->MainMenuObj->anchoredPosition().x, Menu_Manager::kEventsX);

  SpecialEvents* ev = SpecialEvents::Instance;
  ASSERT_NE(ev, nullptr);
  const std::vector<int> table = content::garage::ReadDayEvent();
  EXPECT_EQ(ev->CurrentWeek, 1);
  EXPECT_EQ(ev->TodayRace, table[1]);
  EXPECT_EQ(ev->EventName->text, GameEnvironment::GetRaceByIdx(table[1])->Title);
  EXPECT_FALSE(ev->ComingSoon->activeSelf());
  ASSERT_EQ(ev->timer.size(), 1u);
  EXPECT_TRUE(ev->timer[0]->gameObject()->activeInHierarchy());
  EXPECT_EQ(ev->timer[0]->EndTime(), *LocalTime::Parse("2017-12-06T00:00:00"));
  for (int d = 0; d < 3; ++d) EXPECT_EQ(ev->Weekends[static_cast<std::size_t>(d)]->Challenge_ID, table[4 + d]);
  EXPECT_EQ(ev->Weekends[2]->Blockers, std::vector<int>{table[5]});
  GameObject* card = GameObject::Find("Events_Card");
  ASSERT_NE(card, nullptr);
  Transform* item = card->transform()->Find("Super_Sale/Sale_Item");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->gameObject()->activeSelf());  // no sale: the usual entry

  // The button opens today's race in the challenge panel; its Exit comes back.
  Press("Event_Button");
  Step(2);
  ASSERT_NE(ChallengeSetup::Instance, nullptr);
  EXPECT_EQ(ChallengeSetup::Instance->Challenge_ID, ev->TodayRace);
  ChallengeSetup::Instance->Exit();
  Step(2);
  EXPECT_EQ(ChallengeSetup::Instance, nullptr);
  EXPECT_TRUE(mm->MainMenuObj->gameObject()->activeSelf());

  card->transform()->Find("Events_Back")->gameObject()->GetComponent<Button>()->onClick.Invoke();
  StepSeconds(1);
  EXPECT_FLOAT_EQ(mm->MainMenuObj->anchoredPosition().x, 0);
}

TEST_F(EventsCardTest, BeforeTheFirstDayTheCardSaysComingSoon) {
  LocalTime::Set(*LocalTime::Parse("2017-11-30T12:00:00"));
  SceneManager::LoadScene("main_menu");
  Step(3);
  SpecialEvents* ev = SpecialEvents::Instance;
  ASSERT_NE(ev, nullptr);
  EXPECT_TRUE(ev->ComingSoon->activeInHierarchy());
  EXPECT_FALSE(ev->timer[0]->gameObject()->activeSelf());
  EXPECT_EQ(ev->TodayRace, 0);
  EXPECT_EQ(SuperSale::Instance, nullptr);  // a desktop player sells no sale car
}

// From Friday the card's button opens the career's special screen with the weekend chain, which
// follows the clock and the wins while it is shown: a resume after the first race was won opens
// the second, a resume in the next week shows that week's chain, and on a Monday the row is gone.
TEST_F(EventsCardTest, TheWeekendChainIsOnTheSpecialScreenAndFollowsAResume) {
  LocalTime::Set(*LocalTime::Parse("2017-12-08T18:00:00"));  // Friday of the first week
  SceneManager::LoadScene("main_menu");
  Step(3);
  Press("Events_Button");
  StepSeconds(1);
  Press("Event_Button");
  Step(2);
  SpecialEvents* ev = SpecialEvents::Instance;
  ASSERT_NE(ev, nullptr);
  RaceBlock* second = ev->Weekends[1].get();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->gameObject()->activeInHierarchy()) << "the weekend screen is open";
  const std::vector<int> table = content::garage::ReadDayEvent();
  EXPECT_TRUE(second->Locked());
  EXPECT_TRUE(second->LockEasy->activeSelf());

  MyPlayerPrefs::SetInt(ProgressKeys::ChallengeComplete(table[4], 0), 1);
  ev->OnApplicationPause(false);
  EXPECT_FALSE(second->Locked());
  EXPECT_FALSE(second->LockEasy->activeSelf());
  EXPECT_TRUE(ev->Weekends[0]->CupEasy->activeSelf());
  // The special screen's league opens it.
  second->GetComponent<Button>()->onClick.Invoke();
  Step(2);
  ASSERT_NE(ChallengeSetup::Instance, nullptr);
  EXPECT_EQ(ChallengeSetup::Instance->Challenge_ID, table[5]);
  ChallengeSetup::Instance->Exit();
  Step(2);
  EXPECT_TRUE(second->gameObject()->activeInHierarchy()) << "back on the special screen";

  LocalTime::Set(*LocalTime::Parse("2017-12-15T18:00:00"));  // Friday of the second week
  ev->OnApplicationPause(false);
  for (int d = 0; d < 3; ++d) EXPECT_EQ(ev->Weekends[static_cast<std::size_t>(d)]->Challenge_ID, table[11 + d]);
  EXPECT_TRUE(second->Locked()) << "the new week's first race is not won";
  EXPECT_FALSE(ev->Weekends[0]->CupEasy->activeSelf());
  // Its click is the reject, not the race.
  second->GetComponent<Button>()->onClick.Invoke();
  Step(2);
  EXPECT_EQ(ChallengeSetup::Instance, nullptr);

  LocalTime::Set(*LocalTime::Parse("2017-12-18T09:00:00"));  // Monday
  ev->OnApplicationPause(false);
  EXPECT_FALSE(ev->WeekendRow->activeSelf());
}

}  // namespace
