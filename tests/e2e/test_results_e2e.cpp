// The results screen as a player meets it: the bot drives race 8 from the garage, the race's
// clock ends it, the results show what the race earned, and the way out pays it, once.
#include <gtest/gtest.h>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "e2e/bot_race_fixture.h"
#include "garage/balance_add.h"
#include "garage/game_manager.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "race/race_finish.h"
#include "race/race_launch.h"

using namespace platform;

namespace {

class ResultsEndToEnd : public slipangle_test::BotRaceTest {};

TEST_F(ResultsEndToEnd, TheBotsRaceEndsOnTheResultsAndPaysOnExit) {
  ASSERT_TRUE(RaceLaunch::StartRace(8, 0));
  // Long enough for the bot to bank a drift or two (the city's first bends come late).
  ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart && Challenge_Level::Instance; }, 60 * 12));
  Challenge_Level::Instance->TimeLeft = RaceTimeSpan::FromSeconds(20);
  GameGUI* gui = GameGUI::Instance;
  ASSERT_TRUE(StepUntil([&] { return gui->FinishScreen() != nullptr; }, 60 * 22));
  RaceFinish* rf = gui->FinishScreen()->GetComponent<RaceFinish>();
  ASSERT_NE(rf, nullptr);
  ASSERT_EQ(RaceFinish::Instance, rf);
  Step(2);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_GT(RaceEnvironment::RaceScore, 0) << "the bot drifts";
  const bool won = RaceEnvironment::isWin;
  const int pending = RaceEnvironment::RaceCredits + (won ? RaceEnvironment::Credits : 0);
  EXPECT_EQ(rf->WinMoney(), pending);
  EXPECT_EQ(rf->ScoreTxt->text, std::to_string(RaceEnvironment::RaceScore) + " pts.");
  EXPECT_EQ(rf->CreditsTxt->text, std::to_string(pending) + " Cr.");
  // Race 8 is timed without laps: its time is in whole seconds, won or lost.
  EXPECT_EQ(rf->TimeTxt->text, RaceFinish::TimeLine(gui->ElapsetTime, false));
  EXPECT_NE(rf->WinObj->activeSelf(), rf->LoseObj->activeSelf());
  EXPECT_EQ(rf->WinObj->activeSelf(), won);
  EXPECT_FALSE(rf->DoubleBtn->activeInHierarchy()) << "the desktop has no adverts";
  for (const char* name : {"RestartBtn", "ReplayBtn", "GarageBtn", "ExitBtn"}) {
    Transform* b = rf->transform()->FindDeep(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(b->gameObject()->activeInHierarchy()) << name;
  }

  const int before = GameManager::Instance->Player_Money();
  Button* exit = rf->transform()->FindDeep("ExitBtn")->gameObject()->GetComponent<Button>();
  exit->onClick.Invoke();
  exit->onClick.Invoke();
  EXPECT_EQ(GameManager::Instance->Player_Money(), before + pending);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::ChallengeComplete(8, 0), 0), won ? 1 : 0);
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
  EXPECT_EQ(RaceFinish::Instance, nullptr);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(GameManager::Instance->Player_Money(), before + pending);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, 0), before + pending);
  Step(3);
  const GameObject* money = GameObject::Find("Canvas/Current_Money_Text");
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->GetComponent<Text>()->text, BalanceAdd::MoneyText(before + pending)) << "the garage shows it";
}

}  // namespace
