// The results screen on the test track with the real HUD and the real results template: what
// it shows, what it pays and marks complete (only on leaving, once), the double advert, the
// secret prizes, the rate prompt and the online path without a service.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/adss.h"
#include "ads/rate_us.h"
#include "core/boot.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/game_manager.h"
#include "garage/new_item_show.h"
#include "online/user_service.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/net/reachability.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "race/race_finish.h"
#include "race_hud_fixture.h"
#include "replay/race_recorder.h"

using namespace platform;

namespace {

// ---- the rules ----

TEST(RaceFinishRules, Reward) {
  struct Case {
    bool race, won;
    int raceCredits, prize, pays;
  };
  // raceCredits comes in already halved, so Reward adds without halving again: 1500 + 5000 = 6500.
  // The prize needs both a race and a win.
  const Case cases[] = {
      {true, true, 1500, 5000, 6500},   // half the score and the prize
      {true, false, 1500, 5000, 1500},  // lost: half the score only
      {false, true, 1500, 5000, 1500},  // practice has no prize
      {true, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.race << c.won << " " << c.raceCredits << "+" << c.prize);
    EXPECT_EQ(RaceFinish::Reward(c.race, c.won, c.raceCredits, c.prize), c.pays);
  }
}

TEST(RaceFinishRules, DoubleButtonVisibility) {
  struct Case {
    const char* what;
    bool mobile, connected, race, online, won;
    int prize;
    bool shown;
  };
  // The button needs a phone and a connection. Given those, an online race, practice and a lost
  // race offer it, and a won race only when its prize is 0. The desktop rows use states a
  // connected phone would offer, so that the platform alone makes the difference.
  const Case cases[] = {
      {"desktop, lost", false, true, true, false, false, 0, false},
      {"desktop, practice", false, true, false, false, false, 0, false},
      {"desktop, online", false, true, true, true, false, 0, false},
      {"online race", true, true, true, true, true, 5000, true},
      {"online race offline", true, false, true, true, false, 0, false},
      {"won, prize 0", true, true, true, false, true, 0, true},
      {"won, prize above 0", true, true, true, false, true, 5000, false},
      {"lost", true, true, true, false, false, 5000, true},
      {"lost offline", true, false, true, false, false, 5000, false},
      {"practice", true, true, false, false, true, 5000, true},
      {"practice offline", true, false, false, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RaceFinish::OffersDouble(c.mobile, c.connected, c.race, c.online, c.won, c.prize), c.shown);
  }
}

// The flag asks for thousandths; without it the last part is a fixed 00. The fraction is cut, not
// rounded: 60.05 as a float lies just under that value, so its thousandths come to just under 50
// and print as 49. A negative time counts as zero.
TEST(RaceFinishRules, TimeLineForms) {
  EXPECT_EQ(RaceFinish::TimeLine(83.4567f, true), "01:23:456");
  EXPECT_EQ(RaceFinish::TimeLine(83.4567f, false), "01:23:00");
  EXPECT_EQ(RaceFinish::TimeLine(0, true), "00:00:00");
  EXPECT_EQ(RaceFinish::TimeLine(60.05f, true), "01:00:49") << "two digits at least, truncated";
  EXPECT_EQ(RaceFinish::TimeLine(3599.9f, false), "59:59:00");
  EXPECT_EQ(RaceFinish::TimeLine(-3, true), "00:00:00");
}

TEST(RaceFinishRules, RatePromptKinds) {
  struct Case {
    int race, level, kind;
  };
  // A prompt belongs to one pair of race and level, so race 9 asks on level 0 but not on level 1.
  // The kind is later the index of the prompt's picture; -1 means no prompt.
  const Case cases[] = {{9, 0, 0}, {17, 0, 1}, {23, 1, 2}, {9, 1, -1}, {17, 2, -1}, {23, 0, -1}, {12, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "race " << c.race << " level " << c.level);
    EXPECT_EQ(RaceFinish::RatePromptFor(c.race, c.level), c.kind);
  }
}

// ---- the screen ----

class RaceFinishTest : public slipangle_test::RaceHudTest {
 protected:
  // The defaults give an Easy race with no time limit and no secret prize: 0 seconds is no timer
  // and -1 is no car or wheel.
  struct Setup {
    int raceId = 12;
    RaceChallengetype level = RaceChallengetype::Easy;
    int target = 1000;
    int prize = 5000;
    int timeSeconds = 0;
    int secretCar = -1;
    int secretWheel = -1;
    bool online = false;
  };
  static void RaceOf(const Setup& s) {
    ChallengeChoice c = Choice(s.target, s.timeSeconds, 0, s.online);
    c.Challenge_ID = c.Race.Challenge_ID = s.raceId;
    c.Challenge.Type = s.level;
    c.Challenge.Credits = s.prize;
    c.Challenge.SecretCarId = s.secretCar;
    c.Challenge.SecretWheelId = s.secretWheel;
    c.CurrentStage = static_cast<int>(s.level);
    // The list takes the challenge by value, so this has to follow the edits above; earlier, it
    // would hold the old prize and level.
    c.Race.Complicacy = {c.Challenge};
    RaceEnvironment::Init(&c);
  }
  // Races `s` to a finish with `score` banked after `seconds` of driving; the screen then.
  RaceFinish* Finish(const Setup& s, int score, double seconds = 0.5) {
    RaceOf(s);
    StartRunning();
    // StartRunning reports failures through fatal assertions, which only end the function they are
    // in. The null return hands the failure on to the caller's ASSERT_NE.
    if (::testing::Test::HasFatalFailure()) return nullptr;
    StepSeconds(seconds);
    // Set after the driving, so that points earned on the way cannot shift the total; the open
    // drift is cleared for the same reason.
    scorer->Overall_Score = score;
    scorer->Current_Drift_Score = 0;
    gui->Finish();
    GameObject* screen = gui->FinishScreen();
    return screen ? screen->GetComponent<RaceFinish>() : nullptr;
  }
  // Fires the click handler directly, with no pointer and no look at whether the button is
  // visible. That lets a test press buttons again after the player has left. A missing button is a
  // fatal failure, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
  static void Press(RaceFinish* rf, const std::string& name) {
    Transform* t = rf->transform()->FindDeep(name);
    ASSERT_NE(t, nullptr) << name;
    t->gameObject()->GetComponent<Button>()->onClick.Invoke();
  }
  static int Money() { return GameManager::Instance->Player_Money(); }
  static int Key(const std::string& key) { return MyPlayerPrefs::GetInt(key, 0); }
  // The resolver answers yes to any host name, so the phone counts as connected without a real
  // network. Call it before Finish, since the screen decides on its double button as it opens.
  static void OnAPhone() {
    Application::set_platform(RuntimePlatform::Android);
    Network::set_resolver([](const std::string&) { return true; });
  }
};

TEST_F(RaceFinishTest, AWonHardChallengeShowsItsResultsAndDoublesWithEachAdvert) {
  Setup s;
  s.level = RaceChallengetype::Hard;
  RaceFinish* rf = Finish(s, 3001);
  ASSERT_NE(rf, nullptr);
  EXPECT_EQ(RaceFinish::Instance, rf);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the race stands still behind the results";
  EXPECT_FALSE(gui->Top->activeSelf());
  EXPECT_EQ(TextOf(rf->TitleTxt), GameEnvironment::LocalText("Track.ChallengeOver"));
  EXPECT_EQ(TextOf(rf->ScoreTxt), "3001 pts.");
  EXPECT_EQ(rf->WinMoney(), 1500 + 5000);
  EXPECT_EQ(TextOf(rf->CreditsTxt), "6500 Cr.");
  EXPECT_TRUE(Shown(rf->WinObj));
  EXPECT_FALSE(Shown(rf->LoseObj));
  EXPECT_FALSE(Shown(rf->DoubleBtn)) << "never on the desktop";
  // No time limit: the time with its thousandths.
  EXPECT_EQ(TextOf(rf->TimeTxt), RaceFinish::TimeLine(gui->ElapsetTime, true));

  // The host's answer arrives through the advert bridge, each time doubling again.
  ADSS* ads = Loading_The_Game::EnsurePersistent<ADSS>("ADSS");
  // The current sum is doubled, not the first one added again: 6500, 13000, 26000 rather than
  // 19500. The answer counts here although the button is hidden.
  ads->DoubleCR_CallBack();
  EXPECT_EQ(TextOf(rf->CreditsTxt), "13000 Cr.");
  ads->DoubleCR_CallBack();
  EXPECT_EQ(rf->WinMoney(), 26000);
  EXPECT_EQ(TextOf(rf->CreditsTxt), "26000 Cr.");

  const int before = Money();
  Step(3);
  EXPECT_EQ(Money(), before) << "nothing is paid before the player leaves";
  EXPECT_EQ(Key("Challenge_12_Hard_Complete_state"), 0);
  // Exit pays and marks the level within the call, before the next scene has loaded.
  rf->Exit();
  EXPECT_EQ(Money(), before + 26000);
  EXPECT_EQ(Key("Challenge_12_Hard_Complete_state"), 1);
  EXPECT_EQ(Key("Challenge_12_Complete_state"), 0) << "only the level raced";
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
  // Leaving must undo what the screen changed globally: a time scale left at 0 would freeze the
  // menu, and a stale Instance would point at a screen that is gone.
  EXPECT_EQ(RaceFinish::Instance, nullptr);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume, GameEnvironment::SoundVolume * 0.5f);
  EXPECT_EQ(Money(), before + 26000);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, 0), before + 26000) << "saved";
  ads->DoubleCR_CallBack();  // a late answer with no screen up doubles nothing
  EXPECT_EQ(Money(), before + 26000);
}

TEST_F(RaceFinishTest, ALostTimedRacePaysHalfItsScoreAndMarksNothing) {
  Setup s;
  s.target = 5000;
  s.timeSeconds = 90;
  OnAPhone();
  RaceFinish* rf = Finish(s, 1001);
  ASSERT_NE(rf, nullptr);
  // 1001 of 5000 points loses, so the pay is 500 and the 5000 prize stays out.
  EXPECT_EQ(rf->WinMoney(), 500);
  EXPECT_FALSE(Shown(rf->WinObj));
  EXPECT_TRUE(Shown(rf->LoseObj));
  EXPECT_FALSE(Shown(rf->SecretCarTxt));
  EXPECT_TRUE(Shown(rf->DoubleBtn)) << "a lost race on a connected phone";
  EXPECT_EQ(TextOf(rf->TimeTxt), RaceFinish::TimeLine(gui->ElapsetTime, false));
  // Skips the five characters of minutes and seconds; a timed race shows no thousandths.
  EXPECT_EQ(TextOf(rf->TimeTxt).substr(5), ":00");
  const int before = Money();
  rf->Restart();
  EXPECT_EQ(Money(), before + 500);
  EXPECT_EQ(Key("Challenge_12_Complete_state"), 0);
}

TEST_F(RaceFinishTest, PracticeShowsItsTitleTheWinPanelAndThousandths) {
  RaceEnvironment::Reset();  // practice: no race chosen
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  StepSeconds(0.7);
  scorer->Overall_Score = 800;
  gui->Finish();
  RaceFinish* rf = gui->FinishScreen()->GetComponent<RaceFinish>();
  ASSERT_NE(rf, nullptr);
  EXPECT_EQ(TextOf(rf->TitleTxt), GameEnvironment::LocalText("Track.PracticeMode"));
  // Practice cannot be lost, so the win panel shows, but with no prize: 800 points pay 400.
  EXPECT_TRUE(Shown(rf->WinObj));
  EXPECT_FALSE(Shown(rf->LoseObj));
  EXPECT_EQ(rf->WinMoney(), 400);
  EXPECT_EQ(TextOf(rf->TimeTxt), RaceFinish::TimeLine(gui->ElapsetTime, true));
}

// Whichever way the player leaves, and however often they press, the race pays once and the
// level is marked complete only then.
class RaceFinishLeave : public RaceFinishTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RaceFinishLeave, PaysOnceAndMarksTheLevelOnlyOnLeaving) {
  Setup s;
  s.raceId = 14;
  s.level = RaceChallengetype::Normal;
  RaceFinish* rf = Finish(s, 2000, 1.5);  // long enough to have a run to replay
  ASSERT_NE(rf, nullptr);
  const int before = Money();
  const int pending = rf->WinMoney();
  ASSERT_EQ(pending, 1000 + 5000);
  Step(2);
  EXPECT_EQ(Money(), before);
  EXPECT_EQ(Key("Challenge_14_Normal_Complete_state"), 0);

  ASSERT_NO_FATAL_FAILURE(Press(rf, GetParam()));
  EXPECT_EQ(Money(), before + pending);
  EXPECT_EQ(Key("Challenge_14_Normal_Complete_state"), 1);
  // The list includes the button just pressed, and the screen still exists because no frame has
  // run since. addMoney is then called directly, to show that the guard against paying twice holds
  // below the buttons as well.
  for (const char* other : {"RestartBtn", "ExitBtn", "GarageBtn", "ReplayBtn"})
    ASSERT_NO_FATAL_FAILURE(Press(rf, other));
  rf->addMoney();
  StepSeconds(3);
  EXPECT_EQ(Money(), before + pending) << "paid once";
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, 0), before + pending);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, RaceFinishLeave, ::testing::Values("RestartBtn", "ExitBtn", "GarageBtn", "ReplayBtn"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(RaceFinishTest, ASecretCarIsGrantedAtOnceAndAnnouncedASecondLater) {
  const int car = 5;
  Setup s;
  s.secretCar = car;
  RaceFinish* rf = Finish(s, 1500);
  ASSERT_NE(rf, nullptr);
  EXPECT_TRUE(Shown(rf->SecretCarTxt));
  EXPECT_EQ(Key(ProgressKeys::CarOwnedState(car)), 1) << "owned before any payment";
  EXPECT_EQ(Key(ProgressKeys::CarShowState(car)), 1);
  EXPECT_EQ(Key(ProgressKeys::MainMenuShowState), 1);
  // The two waits fall either side of the one-second mark: at 60 steps a second, 30 steps are 0.5
  // s and the next wait brings it to 1.2 s.
  Step(30);
  EXPECT_EQ(FindObjectOfType<NewItemShow>(), nullptr) << "announced after a second of real time";
  StepSeconds(0.7);
  NewItemShow* notice = FindObjectOfType<NewItemShow>();
  ASSERT_NE(notice, nullptr) << "the clock is frozen, the notice still comes";
  ASSERT_NE(notice->Pic.get(), nullptr);
  EXPECT_EQ(notice->Pic->sprite.get(), GameEnvironment::GetCarByIdx(car)->CarPicSprite.get());
}

TEST_F(RaceFinishTest, ASecretCarOwnedBeforeIsNeitherCaptionedNorAnnounced) {
  const int car = 5;
  // Owned before the finish, so the win has nothing new to give: neither the notice nor the menu
  // markers may appear.
  MyPlayerPrefs::SetInt(ProgressKeys::CarOwnedState(car), 1);
  Setup s;
  s.secretCar = car;
  RaceFinish* rf = Finish(s, 1500);
  ASSERT_NE(rf, nullptr);
  EXPECT_FALSE(Shown(rf->SecretCarTxt));
  StepSeconds(3);
  EXPECT_EQ(FindObjectOfType<NewItemShow>(), nullptr);
  EXPECT_EQ(Key(ProgressKeys::CarShowState(car)), 0);
  EXPECT_EQ(Key(ProgressKeys::MainMenuShowState), 0);
}

TEST_F(RaceFinishTest, ALostRaceGrantsNoSecretPrize) {
  Setup s;
  s.target = 9000;
  s.secretCar = 5;
  s.secretWheel = 1;
  RaceFinish* rf = Finish(s, 1500);
  ASSERT_NE(rf, nullptr);
  // Longer than the one-second and two-second delays of the car and wheel notices, so a notice
  // wrongly started would be up by now.
  StepSeconds(3);
  EXPECT_EQ(Key(ProgressKeys::CarOwnedState(5)), 0);
  EXPECT_EQ(Key(ProgressKeys::WheelShowState(1)), 0);
  EXPECT_EQ(FindObjectOfType<NewItemShow>(), nullptr);
}

TEST_F(RaceFinishTest, AHiddenSecretWheelIsUnhiddenAndAnnouncedTwoSecondsLater) {
  const int wheel = 1;
  Setup s;
  s.secretWheel = wheel;
  // Finish is not used here because the wheel has to be hidden between the start, when GameManager
  // has it, and the end of the race.
  RaceOf(s);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  Wheel* w = GameManager::Instance->WheelAt(wheel);
  ASSERT_NE(w, nullptr);
  w->SetHide(true);
  scorer->Overall_Score = 1500;
  gui->Finish();
  EXPECT_FALSE(w->GetHide());
  EXPECT_EQ(Key(ProgressKeys::WheelShowState(wheel)), 1);
  EXPECT_EQ(Key(ProgressKeys::MainMenuCustomShowState), 1);
  EXPECT_EQ(Key(ProgressKeys::CustomWheelShowState), 1);
  StepSeconds(1.5);
  EXPECT_EQ(FindObjectOfType<NewItemShow>(), nullptr);
  StepSeconds(0.7);
  EXPECT_NE(FindObjectOfType<NewItemShow>(), nullptr);
}

TEST_F(RaceFinishTest, TheRatePromptAsksOnTheFirstCompletionOnly) {
  OnAPhone();
  Setup s;
  s.raceId = 17;
  // Both rounds share one save: the first Exit marks race 17 as complete, and the second finds
  // that mark and keeps quiet.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first win" : "second win");
    RaceFinish* rf = Finish(s, 1500);
    ASSERT_NE(rf, nullptr);
    EXPECT_EQ(FindObjectOfType<RateUs>(), nullptr) << "not before leaving";
    rf->Exit();
    RateUs* prompt = FindObjectOfType<RateUs>();
    if (round == 0) {
      ASSERT_NE(prompt, nullptr);
      ASSERT_GT(prompt->Sprites.size(), 1u);
      EXPECT_EQ(prompt->Img->sprite.get(), prompt->Sprites[1].get()) << "race 17 Easy asks with 1";
      // Removed so that the search in the second round cannot find this prompt again.
      Destroy(prompt->gameObject());
    } else {
      EXPECT_EQ(prompt, nullptr);
    }
    // Leaving is still under way after Exit; the next round must not start its track until the
    // menu is the active scene.
    ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
  }
}

TEST_F(RaceFinishTest, AnOnlineRaceWithoutTheServiceIsSavedAndNotSent) {
  ASSERT_EQ(UserService::Instance, nullptr);
  Setup s;
  s.raceId = 31;
  s.online = true;
  OnAPhone();
  RaceFinish* rf = Finish(s, 1500, 1.0);
  ASSERT_NE(rf, nullptr);
  const std::filesystem::path saved = dataDir() / "Race_31";
  EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
  EXPECT_GT(std::filesystem::file_size(saved), 0u);
  // A listener left here would wait for a reply that can never come.
  EXPECT_FALSE(UserService::OnSendTrack.HasListeners()) << "nothing sent, nothing awaited";
  EXPECT_TRUE(Shown(rf->OnlinePanel));
  EXPECT_TRUE(Shown(rf->DoubleBtn)) << "an online race on a connected phone";
  rf->Exit();
  Step(3);
  // Leaving must not leave a handler behind on the static event, which outlives the screen.
  EXPECT_FALSE(UserService::OnError.HasListeners());
}

}  // namespace
