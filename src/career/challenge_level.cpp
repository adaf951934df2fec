/*
 * Runs the countdown of a race with a time limit and ends the race from it. Start settles the
 * limit, then either launches Clock or removes the component. Clock waits for the HUD and the
 * start signal, takes game time off TimeLeft each frame and can finish the race early on score.
 * Near the end it starts Warning on the HUD; the two sequences then share TimeLeft, which Clock
 * lowers and Warning watches. Clock leaves time-up to Warning, which calls the HUD's Finish.
 */
#include "career/challenge_level.h"

#include <cstdio>

#include "media/play_sound.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "race/drift_score.h"
#include "race/game_gui.h"
#include "race/lap_counter.h"
#include "race/race_catalogue.h"

using namespace platform;

Challenge_Level* Challenge_Level::Instance = nullptr;

namespace {
SA_STATIC_RESET(Challenge_Level, [] { Challenge_Level::Instance = nullptr; });

// The object that holds the HUD's time text: the time box.
GameObject* TimeBox(Text* t) {
  if (!t) return nullptr;
  Transform* p = t->transform()->parent();
  return p ? p->gameObject() : t->gameObject();
}
}  // namespace

std::string Challenge_Level::FormatTime(const RaceTimeSpan& t) {
  // The last frame can carry the clock below zero, and % keeps a negative sign in C++, so a
  // negative span is shown as zero.
  RaceTimeSpan shown = t.Ticks < 0 ? RaceTimeSpan{} : t;
  char ms[8];
  std::snprintf(ms, sizeof ms, "%02d", shown.MillisecondsPart());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%.2s", shown.MinutesPart(), shown.SecondsPart(), ms);
  return buf;
}

void Challenge_Level::Start() {
  if (!Instance) Instance = this;
  if (RaceEnvironment::isRace) {
    // A race's limit replaces the one set on the object: 135 s gives 2 minutes and 15 seconds.
    Minutes = RaceEnvironment::TimeSeconds / 60;
    Seconds = RaceEnvironment::TimeSeconds - Minutes * 60;
  }
  TimeLeft = RaceTimeSpan::FromMinutesSeconds(Minutes, Seconds);
  if (RaceEnvironment::Laps > 0 && !LapCounter::Instance) {
    if (GameObject* gate = GameObject::Find("Finish")) {
      if (auto* lc = gate->GetComponent<LapCounter>(); lc && !lc->enabled()) lc->set_enabled(true);
    } else {
      Log::Warning("race clock: the race counts laps but the scene has no \"Finish\" gate");
    }
  }
  if (TimeLeft.Ticks != 0) {
    StartSequence(Clock());
    return;
  }
  // No time limit: no clock and no time box.
  if (GameGUI* hud = GameGUI::Instance)
    if (GameObject* box = TimeBox(hud->TimeLeft.get())) box->SetActive(false);
  Destroy(this);
}

void Challenge_Level::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Challenge_Level::ShowTime() {
  if (Text* t = TimeTxt.get()) t->text = FormatTime(TimeLeft);
}

Sequence Challenge_Level::Clock() {
  co_await Until([] { return GameGUI::Instance != nullptr; });
  TimeTxt = GameGUI::Instance->TimeLeft;
  if (GameObject* box = TimeBox(TimeTxt.get())) box->SetActive(true);
  ShowTime();
  co_await Until([] { return RaceEnvironment::isStart; });
  while (TimeLeft.Ticks > 0) {
    // The race ended another way (laps): the clock has nothing left to time.
    if (!RaceEnvironment::isStart) co_return;
    ShowTime();
    // A frame of 0.25 s takes off 2,500,000 ticks; the cast drops fractions of a tick.
    TimeLeft.Ticks -= static_cast<std::int64_t>(static_cast<double>(Time::deltaTime()) * RaceTimeSpan::kTicksPerSecond);
    if (!startBlip_ && TimeLeft.TotalSeconds() <= 5.0) {
      if (GameGUI* hud = GameGUI::Instance) hud->StartSequence(Warning(Ref<Challenge_Level>(this)));
    }
    if (RaceEnvironment::Laps <= 0 && RaceEnvironment::Score > 0) {
      Drift_Score* ds = Drift_Score::Instance;
      if (ds && ds->Overall_Score >= RaceEnvironment::Score) {
        if (GameGUI* hud = GameGUI::Instance) {
          hud->FinishedBy = "target";
          hud->Finish();
        }
        co_return;
      }
    }
    co_await NextFrame();
  }
}

// Runs on the HUD, so the HUD's finish stops it; it holds the clock by handle.
Sequence Challenge_Level::Warning(Ref<Challenge_Level> self) {
  Challenge_Level* c = self.get();
  if (!c) co_return;
  c->startBlip_ = true;
  if (Text* t = c->TimeTxt.get()) t->color = Color::red();
  int count = 5;
  // The handle is read again after each wait, because the clock can be destroyed between frames.
  while ((c = self.get()) && c->TimeLeft.Ticks > 0) {
    // count is the next threshold: 4.99 s left is below 5, so it beeps and count becomes 4, and
    // the next beep waits for less than 4 s. A long frame still gives one beep at most.
    if (c->TimeLeft.TotalSeconds() < count) {
      --count;
      c->Beep();
    }
    co_await NextFrame();
  }
  if (!(c = self.get())) co_return;
  // Clock draws before it subtracts and stops at zero, so its own last text is above zero; the
  // final zeros are written here.
  if (Text* t = c->TimeTxt.get()) t->text = "00:00:00";
  float wait = c->Beep();
  co_await platform::Seconds(wait);
  if (GameGUI* hud = GameGUI::Instance) {
    hud->FinishedBy = "time";
    hud->Finish();
  }
}

float Challenge_Level::Beep() {
  ++beeps;
  GameGUI* hud = GameGUI::Instance;
  PlaySound* blip = hud ? hud->EndBlip.get() : nullptr;
  if (!blip || blip->Sound.empty()) return 0;
  blip->PlayClip(0, 1);
  AudioClip* clip = blip->Sound.front().get();
  return clip ? clip->length() : 0;
}
