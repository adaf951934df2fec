/*
 * Checks the local time arithmetic, the filter for web addresses, and the way of an advert from a
 * button through the host to the player's money. The AdsTest cases start from a fixed clock and
 * mostly use one of two hosts: RecordingHost keeps the calls and leaves the answer to the test,
 * while SimulatedHost answers by itself. Money, the place in the advert plan and the time of the
 * next offer are kept in MyPlayerPrefs, so the tests set up a situation there and read the outcome
 * back.
 */
#include <gtest/gtest.h>

#include "ads/ads.h"
#include "ads/ads_enabled.h"
#include "ads/adss.h"
#include "ads/publisher_buttons.h"
#include "ads/rate_us.h"
#include "content/ads/ads_content.h"
#include "content/boot/ui_build.h"
#include "content/content.h"
#include "content/garage/garage_templates.h"
#include "core/boot.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/balance_add.h"
#include "garage/game_manager.h"
#include "platform/application.h"
#include "platform/host/browser.h"
#include "platform/host/simulated_host.h"
#include "platform/input.h"
#include "platform/local_time.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/time_zone_guard.h"

using namespace platform;

namespace {

constexpr std::int64_t kMinute = 60 * LocalTime::kTicksPerSecond;

// Ticks count from 1 January of year 1, a Monday. The two December dates lie seven days and
// 6048000000000 ticks apart, which makes 864000000000 a day and ten million a second. 29 February
// 2000 is there because a century year has a leap day only when 400 divides it.
TEST(LocalTime, TicksAreThoseOfTheStoredDatesBothWays) {
  const struct {
    CivilTime t;
    std::int64_t ticks;
    int weekday;  // 0 Sunday
  } cases[] = {
      {{1, 1, 1}, 0, 1},
      {{2017, 12, 11}, 636485472000000000, 1},
      {{2017, 12, 4}, 636479424000000000, 1},
      {{2000, 2, 29}, 630873792000000000, 2},
      {{2026, 12, 31, 23, 59, 0}, 639342720000000000 + (23 * 60 + 59) * kMinute, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocalTime::ToTicks(c.t), c.ticks) << c.t.year << "-" << c.t.month << "-" << c.t.day;
    const CivilTime back = LocalTime::ToCivil(c.ticks);
    EXPECT_EQ(back.year, c.t.year);
    EXPECT_EQ(back.month, c.t.month);
    EXPECT_EQ(back.day, c.t.day);
    EXPECT_EQ(back.hour, c.t.hour);
    EXPECT_EQ(back.minute, c.t.minute);
    EXPECT_EQ(back.dayOfWeek(), c.weekday);
  }
  // The day after the last of December is the first of January.
  EXPECT_EQ(LocalTime::ToCivil(LocalTime::StartOfDay(LocalTime::ToTicks({2026, 12, 31, 23, 59})) +
                               LocalTime::kTicksPerDay)
                .year,
            2027);
}

TEST(LocalTime, ParsingDatesTicksAndSpans) {
  EXPECT_EQ(LocalTime::Parse("2026-12-31T23:59:00"), LocalTime::ToTicks({2026, 12, 31, 23, 59, 0}));
  EXPECT_EQ(LocalTime::Parse("2026-12-31 23:59"), LocalTime::ToTicks({2026, 12, 31, 23, 59, 0}));
  // Besides the empty text and the plain word, these are a day and a month that do not exist, an
  // hour past 23, a zone suffix, and a date without a time.
  for (const char* bad : {"", "tomorrow", "2026-02-30T10:00:00", "2026-13-01T00:00", "2026-12-31T24:00",
                          "2026-12-31T23:59:00Z", "2026-12-31"})
    EXPECT_FALSE(LocalTime::Parse(bad)) << bad;
  EXPECT_EQ(LocalTime::ParseTicks("636485472000000000"), 636485472000000000);
  // Digits only: a sign, a trailing letter, an exponent and a leading space are each refused.
  for (const char* bad : {"", "-5", "12x", "1e9", " 7"}) EXPECT_FALSE(LocalTime::ParseTicks(bad)) << bad;
  // A negative span shows as zero, a part of a second is dropped (3599.9999999 s is 00:59:59, not
  // 01:00:00), and the hours run on past 24 because there is no part for days.
  const struct {
    std::int64_t ticks;
    const char* text;
  } spans[] = {{0, "00:00:00"},
               {-kMinute, "00:00:00"},
               {LocalTime::kTicksPerSecond * 3599 + 9999999, "00:59:59"},
               {26 * 60 * kMinute, "26:00:00"}};
  for (const auto& s : spans) EXPECT_EQ(LocalTime::SpanText(s.ticks), s.text);
}

// The scheme may be in capitals, but something must follow the two slashes, and a space or line
// break anywhere spoils the address. Other schemes, and a host name without one, are refused.
TEST(Browser, OnlyWebAddressesGoToTheSystemBrowser) {
  for (const char* good : {"https://example.org/a?b=c", "HTTP://example.org"}) EXPECT_TRUE(IsWebAddress(good)) << good;
  for (const char* bad : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "example.org",
                          "https://example.org/a b", "https://x\n--flag", "market://details?id=x"})
    EXPECT_FALSE(IsWebAddress(bad)) << bad;
}

class AdsTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    PhysicsModule::Require();
    // A fixed clock keeps the expected dates exact: from nine in the evening the next local
    // midnight is 31 December, 00:00.
    LocalTime::Set(LocalTime::ToTicks({2026, 12, 30, 21, 0, 0}));
  }
  // Ownership moves to HostActivity, so the returned pointer is only for use until another host is
  // installed.
  RecordingHost* PhoneWithRecordingHost() {
    Application::set_platform(RuntimePlatform::Android);
    auto host = std::make_unique<RecordingHost>();
    RecordingHost* raw = host.get();
    HostActivity::Install(std::move(host));
    return raw;
  }
  // The object's name matters: the host's answers are addressed to "ADSS" by name. Tests that go
  // through ADSS::Instance call this first.
  ADSS* Bridge() { return Loading_The_Game::EnsurePersistent<ADSS>("ADSS"); }
};

TEST_F(AdsTest, NoHostOrNoPhoneMeansNoCallAndNoReward) {
  auto host = std::make_unique<RecordingHost>();
  RecordingHost* recording = host.get();
  // A host is installed while the platform is still the desktop, so the empty call list comes from
  // the platform and not from a missing host.
  HostActivity::Install(std::move(host));
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, 500);
  Bridge()->ShowAddCRAD();  // the desktop: the call goes nowhere
  EXPECT_TRUE(recording->calls.empty());
  HostActivity::Install(nullptr);
  Application::set_platform(RuntimePlatform::Android);
  Bridge()->ShowAddCRAD();  // a phone without a host
  // Ten seconds give a reward that comes late the time to show up.
  StepSeconds(10);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, 0), 500) << "nothing is paid without the host's answer";
}

TEST_F(AdsTest, TheCreditAdvertPaysOnlyOnTheHostsAnswerAndMovesThePlanOn) {
  RecordingHost* host = PhoneWithRecordingHost();
  Bridge();
  // The reward of 100000 turns this into 1234567, seven digits that also show how the display
  // groups them by threes.
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, 1134567);
  GameObject::Create("Car_Spawn_Position");
  GameManager::Create();
  GameObject* canvas = content::ui::MakeCanvas("Canvas", nullptr);
  Text* money = content::ui::MakeText("Money", canvas->transform(), "", 30, {0.5f, 0.8f}, {600, 40});
  BalanceAdd* display = content::AddBalanceDisplay(money)->GetComponent<BalanceAdd>();
  Step();
  ADSS::Instance->ShowAddCRAD();
  ASSERT_TRUE(host->Called("ShowAddCRAD"));
  StepSeconds(5);
  EXPECT_EQ(GameManager::Instance->Player_Money(), 1134567) << "an advert that never ends pays nothing";

  // The answer names the object and the method to call. No frame is stepped before the next
  // checks, so the money has to be both in the manager and stored by the time Answer returns.
  EXPECT_TRUE(HostActivity::Answer("ADSS", "AddCR_CallBack"));
  EXPECT_EQ(GameManager::Instance->Player_Money(), 1234567);
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, 0), 1234567);
  // The display catches up over the following frames, so its text is compared only once nothing is
  // running on it.
  StepSeconds(4);
  EXPECT_EQ(display->running(), 0);
  EXPECT_EQ(money->text, " 1 234 567 Cr.");
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::AdsShowCount, -1), 1);
  // The wait was set at the answer and four seconds have passed since: 5 minutes less 4/60 is
  // about 4.93. A time that is missing or does not parse counts as 0, which gives a hugely
  // negative wait and fails the check.
  const std::int64_t wait =
      LocalTime::ParseTicks(MyPlayerPrefs::GetString(ProgressKeys::NextShowAds, "")).value_or(0) - LocalTime::NowTicks();
  EXPECT_NEAR(static_cast<double>(wait) / kMinute, 5.0 - 4.0 / 60, 0.01) << "the next offer waits the next entry's minutes";
}

TEST_F(AdsTest, ThePlanEndsAtMidnightAndARewardPastItsEndIsTheLastOne) {
  const AdsShowPlane* plan = GameEnvironment::AdsPlane();
  // ASSERT rather than EXPECT, since the lines below use the plan and its last entry and could not
  // go on without them.
  ASSERT_NE(plan, nullptr);
  ASSERT_GE(plan->List.size(), 2u);
  const int last = static_cast<int>(plan->List.size()) - 1;
  // Five past the last index: both lookups have to fall back to the last entry instead of reading
  // outside the list.
  MyPlayerPrefs::SetInt(ProgressKeys::AdsShowCount, last + 5);
  EXPECT_EQ(Ads::GetTime(), plan->List.back().Time);
  EXPECT_EQ(Ads::GetReward(), plan->List.back().Reward);
  // Standing on the last entry there is no next one to move to, so the count goes back to 0 and
  // the offer waits for the next day.
  MyPlayerPrefs::SetInt(ProgressKeys::AdsShowCount, last);
  ADS_Enabled::ShowAds();
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::AdsShowCount, -1), 0);
  const std::int64_t next = *LocalTime::ParseTicks(MyPlayerPrefs::GetString(ProgressKeys::NextShowAds, ""));
  EXPECT_EQ(next, LocalTime::ToTicks({2026, 12, 31, 0, 0, 0})) << "the next local midnight";
}

TEST_F(AdsTest, TheTimerBlockShowsWhileTheNextOfferLiesAhead) {
  GameEnvironment::Init();  // the texts
  GameObject* canvas = content::ui::MakeCanvas("Canvas", nullptr);
  // Zero, a text that does not parse and a date in the past all mean that an offer is open now.
  const struct {
    const char* stored;
    bool blocked;
  } cases[] = {{"0", false}, {"not a time", false}, {"636485472000000000", false}};
  for (const auto& c : cases) {
    MyPlayerPrefs::SetString(ProgressKeys::NextShowAds, c.stored);
    GameObject* button = content::AddCreditAdvertButton(canvas->transform(), {0.5f, 0.5f});
    Step();
    EXPECT_EQ(button->transform()->Find("Block")->gameObject()->activeSelf(), c.blocked) << c.stored;
    // The Step after Destroy lets this button go before the next round adds its own.
    Destroy(button);
    Step();
  }
  // Ninety seconds ahead: blocked, counting down, then open again with the time cleared.
  MyPlayerPrefs::SetString(ProgressKeys::NextShowAds, std::to_string(LocalTime::NowTicks() + 90 * LocalTime::kTicksPerSecond));
  GameObject* button = content::AddCreditAdvertButton(canvas->transform(), {0.5f, 0.5f});
  GameObject* block = button->transform()->Find("Block")->gameObject();
  Step();
  EXPECT_TRUE(block->activeSelf());
  StepSeconds(30.5);  // the last tick came at 30 s: a minute to go
  EXPECT_EQ(block->transform()->Find("Timer")->gameObject()->GetComponent<Text>()->text, "00:01:00");
  // Together with the 30.5 s above this makes 92.5 s, past the 90 s wait with room for the timer's
  // last tick.
  StepSeconds(62);
  EXPECT_FALSE(block->activeSelf());
  EXPECT_EQ(MyPlayerPrefs::GetString(ProgressKeys::NextShowAds, ""), "0");
  // The reward label shows the current entry's credits.
  const std::string label = button->transform()->Find("Text")->gameObject()->GetComponent<Text>()->text;
  EXPECT_NE(label.find("100000"), std::string::npos) << label;
}

// On the night the clock goes forward the wait is counted in real minutes, both the one the plan
// sets and the one the button counts down.
TEST_F(AdsTest, AcrossTheClockChangeTheWaitIsRealMinutes) {
  // In this zone the clock jumps from 2:00 to 3:00 on 28 March 2027. The test starts two minutes
  // before that.
  slipangle_test::TimeZoneGuard zone(slipangle_test::kCentralEurope);
  GameEnvironment::Init();
  LocalTime::Set(LocalTime::ToTicks({2027, 3, 28, 1, 58, 0}));
  const AdsShowPlane* plan = GameEnvironment::AdsPlane();
  ASSERT_NE(plan, nullptr);
  ASSERT_GE(plan->List.size(), 2u);
  MyPlayerPrefs::SetInt(ProgressKeys::AdsShowCount, 0);
  ADS_Enabled::ShowAds();
  const std::int64_t next = *LocalTime::ParseTicks(MyPlayerPrefs::GetString(ProgressKeys::NextShowAds, ""));
  // AddReal counts minutes that really pass. Five of them from 1:58 end at 3:03, while adding
  // plain ticks would give 2:03, a time that night does not have.
  EXPECT_EQ(next, LocalTime::AddReal(LocalTime::ToTicks({2027, 3, 28, 1, 58, 0}), plan->List[1].Time * kMinute));
  EXPECT_EQ(LocalTime::ToCivil(next).hour, 3);

  // By the clock face 1:58 to 3:01 is 63 minutes, but only three pass: two up to the jump and one
  // after it. The button has to show 00:03:00 and open after 180 s, which the 181 s below just
  // exceed.
  MyPlayerPrefs::SetString(ProgressKeys::NextShowAds, std::to_string(LocalTime::ToTicks({2027, 3, 28, 3, 1, 0})));
  GameObject* canvas = content::ui::MakeCanvas("Canvas", nullptr);
  GameObject* button = content::AddCreditAdvertButton(canvas->transform(), {0.5f, 0.5f});
  GameObject* block = button->transform()->Find("Block")->gameObject();
  Step();
  EXPECT_TRUE(block->activeSelf());
  EXPECT_EQ(block->transform()->Find("Timer")->gameObject()->GetComponent<Text>()->text, "00:03:00");
  StepSeconds(181);
  EXPECT_FALSE(block->activeSelf());
}

TEST_F(AdsTest, PublisherButtonsAskTheHostAndHideOnMinusOne) {
  RecordingHost* host = PhoneWithRecordingHost();
  Bridge();
  GameObject* canvas = content::ui::MakeCanvas("Canvas", nullptr);
  // Gives each object an image, a button and a child text, the parts the checks below look at and
  // click.
  auto makeButton = [&](const char* name) {
    GameObject* go = content::ui::UIObject(name, canvas->transform());
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    content::ui::MakeText("Text", go->transform(), "", 16, {0.5f, 0.5f}, {200, 30});
    return go;
  };
  GameObject* more = makeButton("MoreGames");
  more->AddComponent<MoreGameManager>();
  GameObject* policy = makeButton("Policy");
  policy->AddComponent<PolicyManager>();
  GameObject* email = makeButton("Email");
  email->AddComponent<EmailManager>();
  Step();
  // One question from each of the three. It carries the asking object's name and the method to
  // call back, which is how the answers below find their way.
  ASSERT_EQ(host->calls.size(), 3u);
  EXPECT_EQ(host->calls[0].method, "SetMoreGame");
  EXPECT_EQ(host->calls[0].objectName, "MoreGames");
  EXPECT_EQ(host->calls[0].callback, "setMoreGame");
  EXPECT_EQ(host->calls[0].testValue, "-1");
  EXPECT_FALSE(email->GetComponent<Button>()->enabled()) << "the address is a label, not a button";

  // Three kinds of answer: "1" leaves the object shown, "-1" hides it, and for the email any other
  // text is the part before the @. Answer takes a pointer, so each value needs a named string.
  const std::string show = "1", hide = "-1", mailbox = "help";
  HostActivity::Answer("MoreGames", "setMoreGame", &show);
  HostActivity::Answer("Policy", "setPolicy", &hide);
  HostActivity::Answer("Email", "setEmail", &mailbox);
  EXPECT_TRUE(more->activeSelf());
  EXPECT_FALSE(policy->activeSelf());
  EXPECT_EQ(email->GetComponentInChildren<Text>()->text, "客服邮箱：help@" + EmailManager::MailDomain);
  more->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(host->calls.back().method, "MoreGame");
  // Shown again, it asks again but does not open the page twice per click.
  more->SetActive(false);
  // Being enabled a second time must not attach a second click handler. The count is read after
  // this, so that the repeated question is not mistaken for part of the click.
  more->SetActive(true);
  const std::size_t before = host->calls.size();
  more->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(host->calls.size(), before + 1);
}

TEST_F(AdsTest, TheSimulatedHostAnswersTheButtonsByNameOnTheNextFrame) {
  Application::set_platform(RuntimePlatform::Android);
  HostActivity::Install(std::make_unique<SimulatedHost>());
  Bridge();
  GameObject* canvas = content::ui::MakeCanvas("Canvas", nullptr);
  // The name is part of the test: for an object called Service_Mail the simulated host is expected
  // to answer "service".
  GameObject* email = content::ui::UIObject("Service_Mail", canvas->transform());
  Text* label = content::ui::MakeText("Text", email->transform(), "", 16, {0.5f, 0.5f}, {300, 30});
  email->AddComponent<EmailManager>();
  EXPECT_EQ(label->text, "") << "not answered within the asking frame";
  Step();
  Step();
  EXPECT_EQ(label->text, "客服邮箱：service@" + EmailManager::MailDomain);
  // The calls go out in the order the game makes them.
  auto recording = std::make_unique<RecordingHost>();
  RecordingHost* host = recording.get();
  // Swapped in because this host keeps its calls in a list, where their order can be read. The
  // bridge stays the same and reaches whichever host is installed.
  HostActivity::Install(std::move(recording));
  ADSS::Instance->ShowCarrerAD();
  ADSS::Instance->ShowAddCRAD();
  ADSS::Instance->GameExit();
  ASSERT_EQ(host->calls.size(), 3u);
  EXPECT_EQ(host->calls[0].method, "ShowCarrerAD");
  EXPECT_EQ(host->calls[1].method, "ShowAddCRAD");
  EXPECT_EQ(host->calls[2].method, "GameExit");
}

TEST_F(AdsTest, TheRatePromptIsForPhonesAndWaitsForTheGarage) {
  EXPECT_EQ(RateUs::Show(0), nullptr) << "the desktop is never asked";
  Application::set_platform(RuntimePlatform::Android);
  std::string opened;
  // Catches the address the game asks to open, for comparison once Rate has been called.
  Application::urlOpened().Add([&](const std::string& url) { opened = url; });
  SceneManager::LoadScene("main_menu");
  Step(2);
  RateUs* rate = RateUs::Show(2);
  ASSERT_NE(rate, nullptr);
  // A Ref tests false once its object is destroyed, which lets the last check see that the prompt
  // is gone. A plain pointer could not tell.
  Ref<GameObject> prompt(rate->transform()->root()->gameObject());
  EXPECT_EQ(rate->Img->sprite.get(), rate->Sprites[2].get());
  // This opens a second prompt with a kind past the pictures; `rate` still means the first, and
  // the checks below follow that one.
  EXPECT_EQ(RateUs::Show(7) != nullptr, true) << "a kind without a picture still asks";
  Step();
  EXPECT_FALSE(rate->Panel->activeSelf());
  // Each wait ends a tenth of a second past a whole number: the panel has to be up after 1.1 s,
  // and the close button only after another 2.1 s.
  StepSeconds(1.1);
  EXPECT_TRUE(rate->Panel->activeSelf());
  EXPECT_FALSE(rate->CloseBtn->activeSelf()) << "the close button comes a little later";
  StepSeconds(2.1);
  EXPECT_TRUE(rate->CloseBtn->activeSelf());
  // Rating opens the store address at once and also closes the prompt, which is gone after the
  // next frame.
  rate->Rate();
  EXPECT_EQ(opened, rate->AndroidRate);
  Step();
  EXPECT_FALSE(prompt);
}

TEST_F(AdsTest, PhoneModesHostShowsTheAdvertAndPaysFromTheGarageButton) {
  Application::set_platform(RuntimePlatform::Android);
  HostActivity::Install(std::make_unique<SimulatedHost>());
  Bridge();
  MyPlayerPrefs::SetInt(ProgressKeys::PlayerMoney, 1000);
  SceneManager::LoadScene("main_menu");
  Step(3);
  // The deals screen opens behind the host's promotion advert.
  GameObject::Find("Menu_Manager")->SendMessage("To_Deals_Screen");
  Step();
  ASSERT_NE(GameObject::Find("SimulatedHost"), nullptr) << "the promotion advert plays first";
  // The advert has to end by itself within 1800 frames; the limit makes one that never ends fail
  // the test instead of hanging it.
  ASSERT_TRUE(StepUntil([] { return GameObject::Find("SimulatedHost") == nullptr; }, 60 * 30));
  GameObject* button = GameObject::Find("Canvas/Deals_Menu/Deals_Box/Ads_Button");
  ASSERT_NE(button, nullptr) << "phones get the advert button";
  button->GetComponent<Button>()->onClick.Invoke();
  Step();
  GameObject* panel = GameObject::Find("SimulatedHost");
  ASSERT_NE(panel, nullptr) << "the advert covers the screen";
  Time::set_timeScale(0);  // adverts run on real time
  // Half a second before the advert's end nothing may be paid. The full second after that passes
  // the end by half a second, and by then the advert is gone and the reward is in.
  StepSeconds(SimulatedHost::kAdvertSeconds - 0.5);
  EXPECT_EQ(GameManager::Instance->Player_Money(), 1000);
  StepSeconds(1);
  EXPECT_EQ(GameObject::Find("SimulatedHost"), nullptr);
  EXPECT_EQ(GameManager::Instance->Player_Money(), 1000 + ADSS::kCreditReward);
  // One more frame lets the button notice the new waiting time and put up its block.
  Step();
  EXPECT_TRUE(GameObject::Find("Canvas/Deals_Menu/Deals_Box/Ads_Button/Block")) << "the next offer waits";
}

}  // namespace
