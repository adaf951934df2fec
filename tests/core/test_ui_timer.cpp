// The count-down widget on the engine's fixed clock: the local clock is set, frames step it on.
#include <gmock/gmock.h>

#include "core/ui_timer.h"
#include "platform/engine.h"
#include "platform/local_time.h"
#include "platform/ui/graphic.h"
#include "support/engine_fixture.h"
#include "support/time_zone_guard.h"

using namespace platform;

namespace {

constexpr std::int64_t kSecond = LocalTime::kTicksPerSecond;

// Turns a duration into clock ticks: 2 d 3 h 4 min 5 s is 51 hours, then 3064 minutes, then 183845
// seconds' worth.
std::int64_t Span(long long d, long long h, long long m, long long s) {
  return ((d * 24 + h) * 60 + m) * 60 * kSecond + s * kSecond;
}

// Rounding up has to carry through hours and days: 23:59:30 without seconds becomes 1440 minutes,
// so one day and 00:00. An exact minute is not raised.
TEST(UiTimerText, DaysHoursMinutesAndSeconds) {
  struct Case {
    std::int64_t span;
    bool seconds;
    const char* text;
  };
  const Case cases[] = {
      {Span(2, 3, 4, 5), true, "2 d 03:04:05"},
      {Span(2, 3, 4, 5), false, "2 d 03:05"},  // a started minute counts whole
      {Span(0, 3, 4, 0), false, "03:04"},
      {Span(0, 0, 59, 1), false, "01:00"},      // 59 min and a bit: the next hour
      {Span(0, 23, 59, 30), false, "1 d 00:00"},  // and over into the next day
      {Span(0, 0, 0, 0), true, "00:00:00"},
      {-Span(0, 0, 0, 5), true, "00:00:00"},  // past the end: never negative
      {Span(12, 0, 0, 0), true, "12 d 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(UI_Timer::SpanText(c.span, c.seconds), c.text) << c.text;
}

class UiTimerTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LocalTime::Set(*LocalTime::Parse("2026-03-02T12:00:00"));
  }
  // The object stays inactive so that the timer does not start yet: each test first sets the
  // duration, end time or listeners, then activates it. The timer gets either three texts or the
  // single one, so Shown() works only without threeTexts.
  UI_Timer* MakeTimer(bool threeTexts = false) {
    GameObject* go = GameObject::Create("Timer");
    go->SetActive(false);
    auto* timer = go->AddComponent<UI_Timer>();
    if (threeTexts) {
      timer->TimeH = GameObject::Create("H")->AddComponent<Text>();
      timer->TimeM = GameObject::Create("M")->AddComponent<Text>();
      timer->TimeS = GameObject::Create("S")->AddComponent<Text>();
    } else {
      timer->TimeString = GameObject::Create("Text")->AddComponent<Text>();
    }
    return timer;
  }
  static std::string Shown(const UI_Timer* t) { return t->TimeString->text; }
};

TEST_F(UiTimerTest, CountsDownToZeroThenRunsItsEndOnce) {
  UI_Timer* timer = MakeTimer();
  timer->Seconds = 2;
  int ended = 0;
  timer->EndCount.AddListener([&] { ++ended; });
  timer->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(Shown(timer), "00:00:02");
  // The test left ZeroTime unset, so the timer filled it in to suit its own format.
  EXPECT_EQ(timer->ZeroTime, "00:00:00");
  // About 0.9 s is left after this. With seconds shown the fraction is dropped, so the text reads
  // zero before the timer has ended.
  StepSeconds(1.1);
  EXPECT_EQ(Shown(timer), "00:00:00");
  EXPECT_FALSE(timer->Stop);  // not yet at zero
  StepSeconds(1.0);
  EXPECT_TRUE(timer->Stop);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Shown(timer), "00:00:00");
  StepSeconds(1.0);
  EXPECT_EQ(ended, 1);
}

TEST_F(UiTimerTest, ZeroTextAndRemovalAtTheEnd) {
  UI_Timer* timer = MakeTimer();
  timer->sec = false;
  timer->Seconds = 1;
  timer->DelOnEnd = true;
  timer->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(timer->ZeroTime, "00:00");
  // One second left counts as a started minute when seconds are off.
  EXPECT_EQ(Shown(timer), "00:01");
  // The text sits on an object of its own, so it can still be read after the timer's object is
  // removed; the Ref to that object then tests false.
  Ref<Text> text = timer->TimeString;
  Ref<GameObject> go(timer->gameObject());
  StepSeconds(1.2);
  EXPECT_EQ(text->text, "00:00");
  EXPECT_FALSE(go);
}

TEST_F(UiTimerTest, ThreeTextsAndAGivenZeroText) {
  UI_Timer* timer = MakeTimer(true);
  // 61 minutes must be split over the texts as 01 hour and 01 minute.
  timer->Minutes = 61;
  timer->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(timer->TimeH->text, "01");
  EXPECT_EQ(timer->TimeM->text, "01");
  EXPECT_EQ(timer->TimeS->text, "00");
  timer->ReStart(0, 0, 1);
  StepSeconds(1.2);
  EXPECT_EQ(timer->TimeH->text, "00");
  EXPECT_EQ(timer->TimeS->text, "00");

  UI_Timer* other = MakeTimer();
  // A zero text given before the start is kept and shown at the end in place of the usual zeros.
  other->ZeroTime = "GO";
  other->Seconds = 1;
  other->gameObject()->SetActive(true);
  StepSeconds(1.2);
  EXPECT_EQ(Shown(other), "GO");
}

TEST_F(UiTimerTest, ReStartCarriesTheDurationOverAndUnfreezes) {
  UI_Timer* timer = MakeTimer();
  timer->gameObject()->SetActive(true);
  Step();
  timer->Stop = true;
  // 90 min 30 s carries over to 1 h 30 min 30 s. The new text must be there at once, as no frame
  // is stepped before the checks.
  timer->ReStart(0, 90, 30);
  EXPECT_EQ(timer->Hours, 1);
  EXPECT_EQ(timer->Minutes, 30);
  EXPECT_EQ(timer->Seconds, 30);
  EXPECT_FALSE(timer->Stop);
  EXPECT_EQ(Shown(timer), "01:30:30");
  EXPECT_EQ(timer->EndTime(), LocalTime::NowTicks() + Span(0, 1, 30, 30));
  // Whole minutes only: the 30 seconds are dropped, not rounded up.
  EXPECT_EQ(timer->TotalMinutes(), 90);
}

TEST_F(UiTimerTest, AnEndTimeFromOutsideWithDays) {
  UI_Timer* timer = MakeTimer();
  // Keeps the start from working out an end time of its own, so the one set next stands.
  timer->noStart = true;
  // The extra half second absorbs the frame stepped below: between 5 and 5.5 seconds remain, which
  // still reads 05.
  timer->set_EndTime(LocalTime::NowTicks() + Span(2, 3, 4, 5) + kSecond / 2);
  timer->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(Shown(timer), "2 d 03:04:05");
  timer->sec = false;
  Step();
  EXPECT_EQ(Shown(timer), "2 d 03:05");
  timer->Stop = true;  // frozen: the text stays
  timer->TimeString->text = "frozen";
  StepSeconds(2);
  EXPECT_EQ(Shown(timer), "frozen");
}

TEST_F(UiTimerTest, BlinkTogglesOnRealTimeAndShowsAllAtTheEnd) {
  UI_Timer* timer = MakeTimer();
  timer->Seconds = 2;
  GameObject* colon = GameObject::Create("Colon");
  timer->blink.push_back(Ref<GameObject>(colon));
  timer->gameObject()->SetActive(true);
  Step();
  // Toggles come every half second. The checks fall at about 0.45 s (none yet), 0.55 s (hidden),
  // 1.05 s (shown) and 1.55 s (hidden).
  StepSeconds(0.45);
  EXPECT_TRUE(colon->activeSelf());
  StepSeconds(0.1);
  EXPECT_FALSE(colon->activeSelf());
  StepSeconds(0.5);
  EXPECT_TRUE(colon->activeSelf());
  StepSeconds(0.5);
  EXPECT_FALSE(colon->activeSelf());
  StepSeconds(1.0);  // the end
  EXPECT_TRUE(timer->Stop);
  EXPECT_TRUE(colon->activeSelf());
  // Long enough for three more toggles, had the blinking gone on past the end.
  StepSeconds(1.5);
  EXPECT_TRUE(colon->activeSelf());
}

// The week's end across the night the clock goes forward: 35 real hours from Saturday noon (36 on
// the wall), so zero comes at Monday 00:00 on the wall, not an hour after.
TEST_F(UiTimerTest, ACountDownToAWallMomentAcrossTheClockChangeEndsOnTime) {
  slipangle_test::TimeZoneGuard zone(slipangle_test::kCentralEurope);
  // Each frame lasts a minute, so the 35 hours take 2100 steps.
  frameTime = 60;
  LocalTime::Set(*LocalTime::Parse("2027-03-27T11:59:00"));  // the first frame brings noon
  const std::int64_t monday = *LocalTime::Parse("2027-03-29T00:00:00");
  UI_Timer* timer = MakeTimer();
  timer->noStart = true;
  timer->set_EndTime(monday);
  timer->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(Shown(timer), "1 d 11:00:00");
  // 2099 of the 2100 minutes, which leaves the last one for the single Step() below.
  StepSeconds(Span(0, 34, 59, 0) / kSecond);
  EXPECT_EQ(LocalTime::IsoText(LocalTime::NowTicks()), "2027-03-28T23:59:00");
  EXPECT_EQ(Shown(timer), "00:01:00");
  EXPECT_FALSE(timer->Stop);
  Step();
  EXPECT_EQ(LocalTime::NowTicks(), monday);
  EXPECT_TRUE(timer->Stop);
}

// A duration runs in real time: two hours from 01:30 on that night end at 04:30.
TEST_F(UiTimerTest, ADurationAcrossTheClockChangeLastsItsRealLength) {
  slipangle_test::TimeZoneGuard zone(slipangle_test::kCentralEurope);
  frameTime = 60;
  LocalTime::Set(*LocalTime::Parse("2027-03-28T01:29:00"));  // the first frame brings 01:30
  UI_Timer* timer = MakeTimer();
  timer->Hours = 2;
  timer->gameObject()->SetActive(true);
  Step();
  // Half an hour brings 02:00, which the wall shows as 03:00; the other 90 minutes lead to 04:30.
  // The wall times differ by three hours, the real length is two.
  EXPECT_EQ(timer->EndTime(), *LocalTime::Parse("2027-03-28T04:30:00"));
  // The wall now reads 03:30, past the change, with one real hour left.
  StepSeconds(60 * 60);
  EXPECT_EQ(Shown(timer), "01:00:00");
  StepSeconds(60 * 60);
  EXPECT_TRUE(timer->Stop);
}

}  // namespace
