/*
 * Counts down to an absolute end time rather than subtracting frame times. Begin turns the set
 * duration into endTicks_, and Update derives remaining_ from it, refreshes the texts and calls
 * End at zero, which raises Stop so that later updates do nothing. With noStart, Begin is not run
 * from Start and the end time has to come from set_EndTime. Blinking runs beside this as a
 * sequence that OnEnable and Begin both restart.
 */
#include "core/ui_timer.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/local_time.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {
constexpr float kBlinkPeriod = 0.5f;  // s of real time between two toggles

struct SpanParts {
  long long days = 0;
  int h = 0, m = 0, s = 0;
};

SpanParts PartsOf(std::int64_t ticks, bool seconds) {
  // A negative span counts as zero, and a fraction of a second is dropped.
  long long total = ticks > 0 ? ticks / LocalTime::kTicksPerSecond : 0;
  SpanParts p;
  p.days = total / 86400;
  p.h = static_cast<int>(total / 3600 % 24);
  p.m = static_cast<int>(total / 60 % 60);
  p.s = static_cast<int>(total % 60);
  if (!seconds && p.s != 0) {
    // Without seconds a started minute counts as a whole one.
    if (++p.m == 60) {
      // The carry can run through to the days: 23 h 59 min 30 s without seconds becomes 1 day
      // 00:00.
      p.m = 0;
      if (++p.h == 24) {
        p.h = 0;
        ++p.days;
      }
    }
  }
  return p;
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

std::string UI_Timer::SpanText(std::int64_t ticks, bool seconds) {
  SpanParts p = PartsOf(ticks, seconds);
  std::string out = p.days > 0 ? std::to_string(p.days) + " d " : std::string();
  out += TwoDigits(p.h) + ":" + TwoDigits(p.m);
  if (seconds) out += ":" + TwoDigits(p.s);
  return out;
}

// Rounds down, unlike the text without seconds: with 90 s left this gives 1 while the text reads
// 00:02.
long long UI_Timer::TotalMinutes() const { return Remaining() / (60 * LocalTime::kTicksPerSecond); }

void UI_Timer::Start() {
  if (noStart) return;
  Begin();
}

void UI_Timer::Begin() {
  if (ZeroTime.empty()) ZeroTime = sec ? "00:00:00" : "00:00";
  SetText(TimeString, ZeroTime);
  remaining_ = (static_cast<std::int64_t>(Hours) * 3600 + static_cast<std::int64_t>(Minutes) * 60 + Seconds) *
               LocalTime::kTicksPerSecond;
  endTicks_ = LocalTime::AfterReal(remaining_);
  ShowTime();
  StartBlink();
}

void UI_Timer::OnEnable() { StartBlink(); }

void UI_Timer::StartBlink() {
  // Any earlier blink is stopped first; otherwise two loops would toggle the same objects against
  // each other.
  StopAllSequences();
  if (!blink.empty()) StartSequence(Blink());
}

void UI_Timer::Update() {
  if (Stop) return;
  remaining_ = LocalTime::RealUntil(endTicks_);
  ShowTime();
  if (remaining_ <= 0) End();
}

void UI_Timer::ShowTime() {
  if (TimeString) {
    SetText(TimeString, SpanText(remaining_, sec));
    return;
  }
  SpanParts p = PartsOf(remaining_, sec);
  SetText(TimeH, TwoDigits(p.h));
  SetText(TimeM, TwoDigits(p.m));
  SetText(TimeS, TwoDigits(p.s));
}

void UI_Timer::End() {
  // Set before the listeners run, so Update does not reach End again and raise EndCount every
  // frame.
  Stop = true;
  if (EndCount.HasListeners()) EndCount.Invoke();
  if (TimeString) {
    // ZeroTime can still be empty here when the timer was driven by set_EndTime, because Begin is
    // what fills it in.
    SetText(TimeString, ZeroTime.empty() ? (sec ? "00:00:00" : "00:00") : ZeroTime);
  } else {
    SetText(TimeH, "00");
    SetText(TimeM, "00");
    SetText(TimeS, "00");
  }
  if (!blink.empty()) {
    StopAllSequences();
    // The blink may have stopped in its hidden phase, so the objects are switched back on.
    for (const Ref<GameObject>& b : blink)
      if (GameObject* go = b.get()) go->SetActive(true);
  }
  if (DelOnEnd) Destroy(gameObject());
}

void UI_Timer::ReStart(int hh, int mm, int ss) {
  const long long total = static_cast<long long>(hh) * 3600 + static_cast<long long>(mm) * 60 + ss;
  Hours = static_cast<int>(total / 3600);
  // For 0 h 90 min the total is 5400 s, so Hours is 1 and Minutes is 90 - 60 = 30.
  Minutes = static_cast<int>(total / 60 - static_cast<long long>(Hours) * 60);
  Seconds = static_cast<int>(total % 60);
  Stop = false;
  Begin();
}

void UI_Timer::ReStart() { Begin(); }

Sequence UI_Timer::Blink() {
  float clock = 0;
  for (;;) {
    co_await NextFrame();
    // Unscaled time keeps the blink going while the time scale is zero.
    clock += Time::unscaledDeltaTime();
    if (clock < kBlinkPeriod) continue;
    clock = 0;
    for (const Ref<GameObject>& b : blink) {
      GameObject* go = b.get();
      if (!go) continue;
      if (go->activeSelf()) {
        if (!Stop) go->SetActive(false);
      } else {
        go->SetActive(true);
      }
    }
  }
}
