#pragma once
// The main menu's daily special event: one race a day from Monday to Thursday and a chain of
// three over the weekend, taken from a weekly rotation table. The rotation starts on a fixed
// Monday and cycles week by week; entering a week clears its races' completion marks so they
// can be won again. Everything is worked out from the local clock at start and again at each
// pause or resume of the application.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gameobject.h"

namespace platform {
class Button;
class Text;
}  // namespace platform
class RaceBlock;
class UI_Timer;

class SpecialEvents : public platform::Component {
 public:
  SA_COMPONENT(SpecialEvents)
  static SpecialEvents* Instance;
  // The rotation's first day, Monday 4 December 2017, local midnight.
  static std::int64_t FirstDayTicks();
  static constexpr const char* kChallengePanel = "UI/ChallengePanel";

  std::vector<platform::Ref<UI_Timer>> timer;  // count-downs to the end of the day
  platform::Ref<platform::GameObject> ComingSoon;
  std::vector<int> DayEvent;  // race numbers, seven a week, Monday first
  std::array<platform::Ref<RaceBlock>, 3> Weekends;
  std::array<platform::Ref<platform::Text>, 3> WeekendsName;
  platform::Ref<platform::GameObject> WeekendRow;  // the chain's blocks, shown Friday to Sunday
  platform::Ref<platform::GameObject> Menu;           // hidden while a race's challenge panel is up
  platform::Ref<platform::GameObject> ChallengePref;  // none: the packaged "UI/ChallengePanel"
  platform::Ref<platform::GameObject> LoadingPref;
  platform::Ref<platform::GameObject> Compleet, Compleet1, Compleet2, CompleetALL;
  platform::Ref<platform::Text> EventName;  // today's race title
  std::string WeekendTitleKey = "Events.Weekend";

  int CurrentWeek = 0;  // 1 .. weeks in the table; 0 before the first day
  int TodayRace = 0;    // the race the button opens today; 0 on the weekend or before the first day

  SpecialEvents();
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void SetUp();
  int Weeks() const { return static_cast<int>(DayEvent.size() / 7); }
  static int DayIdx(int week, int n) { return n + 7 * week - 8; }
  // The smallest k >= 1 with the first day + 7k days later than `now` (1 in the first week).
  static int WeekCount(std::int64_t now);
  // Week `k` of the rotation as a week of a table of `weeks` weeks: 1 .. weeks, 1 ...
  static int TableWeek(int k, int weeks);

  void StartRace(int Idx);
  void BtnClick();
  void Reject();

 private:
  int RaceOfDay(int n) const;  // day 1..7 of CurrentWeek; 0 outside the table
  platform::Button* OwnButton() const;
  void StartRaceMessage(const std::string& idx);
  void ToCareerSpecial();
  bool clicking_ = false;
};
