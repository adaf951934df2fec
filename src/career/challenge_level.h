#pragma once
// The race clock of a timed challenge. Every race scene carries one: with a time limit it
// shows the time left in the HUD's time box, counts down on game time while the race runs,
// ends a lap-less race early when the target score is banked, beeps in each of the last five
// seconds and ends the race when the time is up. Without a time limit it removes itself and
// hides the time box. In practice it uses the limit set on the scene object.
#include <cstdint>
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Text;
}

// A span of time in ticks of 100 ns, as the clock counts it.
struct RaceTimeSpan {
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  std::int64_t Ticks = 0;

  static RaceTimeSpan FromSeconds(double s) { return {static_cast<std::int64_t>(s * kTicksPerSecond)}; }
  static RaceTimeSpan FromMinutesSeconds(int minutes, int seconds) {
    return {(static_cast<std::int64_t>(minutes) * 60 + seconds) * kTicksPerSecond};
  }
  double TotalSeconds() const { return static_cast<double>(Ticks) / kTicksPerSecond; }
  int MinutesPart() const { return static_cast<int>((Ticks / (60 * kTicksPerSecond)) % 60); }
  int SecondsPart() const { return static_cast<int>((Ticks / kTicksPerSecond) % 60); }
  int MillisecondsPart() const { return static_cast<int>((Ticks / 10'000) % 1000); }
};

class Challenge_Level : public platform::Component {
 public:
  SA_COMPONENT(Challenge_Level)
  static Challenge_Level* Instance;

  platform::Ref<platform::Text> TimeTxt;  // taken from the HUD (GameGUI::TimeLeft)
  int Minutes = 0;  // the practice limit when set on the object; computed in a race
  int Seconds = 0;
  RaceTimeSpan TimeLeft;

  // "mm:ss:ff" where ff is the first two characters of the milliseconds part written with at
  // least two digits (83.456 s reads 01:23:45, 5 ms reads 00:00:05).
  static std::string FormatTime(const RaceTimeSpan& t);

  void Start() override;
  void OnDestroy() override;

  bool StartBlip() const { return startBlip_; }
  int beeps = 0;  // end beeps sounded so far

 private:
  platform::Sequence Clock();
  static platform::Sequence Warning(platform::Ref<Challenge_Level> self);
  void ShowTime();
  float Beep();  // the HUD's end beep; returns the clip's length
  bool startBlip_ = false;
};

// A track's medal targets. Nothing reads it; levels may carry it.
class Level_Challenge : public platform::Component {
 public:
  SA_COMPONENT(Level_Challenge)
  int Track_ID = 0;
  int Challenge_ID = 0;
  int Prize_Money_Gold = 0;
  int Prize_Money_Silver = 0;
  int Prize_Money_Bronze = 0;
  int Score_Gold = 0;
  int Score_Silver = 0;
  int Score_Bronze = 0;
  int Final_Score = 0;
  int Final_Time = 0;
  int Time_Limit = 0;
  int Time_Limit_Gold = 0;
  int Time_Limit_Silver = 0;
  int Time_Limit_Bronze = 0;
};
