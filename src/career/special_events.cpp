/*
 * Works out today's event from the local clock and wires this object's button to it. `SetUp`
 * starts afresh on every call: it picks the table week, clears marks when the week has changed,
 * fills the weekend blocks, then gives the button today's race, the weekend screen or a refusal.
 * `BtnClick` fires whatever action the button then holds, and `StartRace` swaps the menu for a
 * challenge panel. `RaceOfDay` indexes the table by `CurrentWeek`, so the week has to be set
 * before any race is looked up.
 */
#include "career/special_events.h"

#include "career/challenge_setup.h"
#include "career/race_block.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "core/ui_timer.h"
#include "garage/game_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/ui/ui.h"

using namespace platform;

SpecialEvents* SpecialEvents::Instance = nullptr;

namespace {
SA_STATIC_RESET(SpecialEvents, [] { SpecialEvents::Instance = nullptr; });

constexpr int kDaysPerWeek = 7;

void SetShown(GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

bool Completed(int race, int level) { return MyPlayerPrefs::GetInt(ProgressKeys::ChallengeComplete(race, level)) == 1; }

// The daily-activity advert goes through the persistent bridge object; without it it is skipped.
void RequestDailyAdvert() {
  if (GameObject* bridge = GameObject::Find("ADSS")) bridge->SendMessage("ShowDailyActivityAD");
}
}  // namespace

std::int64_t SpecialEvents::FirstDayTicks() { return LocalTime::ToTicks(CivilTime{2017, 12, 4, 0, 0, 0}); }

SpecialEvents::SpecialEvents() {
  RegisterMessage("BtnClick", &SpecialEvents::BtnClick);
  RegisterMessage("Reject", &SpecialEvents::Reject);
  RegisterMessage("StartRace", &SpecialEvents::StartRaceMessage);
  RegisterMessage("SetUp", &SpecialEvents::SetUp);
}

void SpecialEvents::Start() { SetUp(); }

void SpecialEvents::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Back from the background the date may have moved on.
void SpecialEvents::OnApplicationPause(bool) { SetUp(); }

// Whole weeks since the first day, plus one: six days later gives 6 / 7 + 1 = 1, seven days later
// 7 / 7 + 1 = 2. A time before the first day also counts as week 1.
int SpecialEvents::WeekCount(std::int64_t now) {
  const std::int64_t since = now - FirstDayTicks();
  if (since < 0) return 1;
  return static_cast<int>(since / (kDaysPerWeek * LocalTime::kTicksPerDay)) + 1;
}

// With 4 weeks in the table, k = 4 leaves remainder 0 and so means week 4, while k = 5 leaves 1
// and starts the cycle again. When the table has no whole week, k comes back unchanged, which
// avoids a modulo by zero.
int SpecialEvents::TableWeek(int k, int weeks) {
  if (weeks <= 0) return k;
  const int w = k % weeks;
  return w == 0 ? weeks : w;
}

// Week 2, day 3 is index 3 + 14 - 8 = 9, the third entry of the second seven. An index outside the
// table becomes race 0 instead of a read past the vector.
int SpecialEvents::RaceOfDay(int n) const {
  const int i = DayIdx(CurrentWeek, n);
  if (i < 0 || i >= static_cast<int>(DayEvent.size())) return 0;
  return DayEvent[static_cast<std::size_t>(i)];
}

Button* SpecialEvents::OwnButton() const { return GetComponent<Button>(); }

void SpecialEvents::SetUp() {
  Instance = this;
  const std::int64_t first = FirstDayTicks();
  const std::int64_t now = LocalTime::NowTicks();
  const int weeks = Weeks();
  CurrentWeek = 0;
  TodayRace = 0;

  for (const Ref<UI_Timer>& t : timer) {
    UI_Timer* ut = t.get();
    if (!ut) continue;
    SetShown(ut->gameObject(), true);
    ut->noStart = true;
    ut->Stop = false;
    // A provisional end: the next midnight replaces it further down, or the timers are hidden if
    // the first day has not come.
    ut->set_EndTime(first);
  }
  // Both the added listeners and the persistent ones are dropped, because each run adds its own
  // action. Without this, a resume would leave the old action in place and one click would run
  // both.
  Button* own = OwnButton();
  if (own) {
    own->onClick.RemoveAllListeners();
    own->onClick.persistent.clear();
  }
  SetShown(WeekendRow.get(), false);
  if (now < first) {
    SetShown(ComingSoon.get(), true);
    for (const Ref<UI_Timer>& t : timer)
      if (UI_Timer* ut = t.get()) SetShown(ut->gameObject(), false);
    for (GameObject* mark : {Compleet.get(), Compleet1.get(), Compleet2.get(), CompleetALL.get()})
      SetShown(mark, false);
    if (Text* name = EventName.get()) name->text = "";
    return;
  }
  SetShown(ComingSoon.get(), false);
  const std::int64_t midnight = LocalTime::StartOfDay(now) + LocalTime::kTicksPerDay;
  for (const Ref<UI_Timer>& t : timer)
    if (UI_Timer* ut = t.get()) ut->set_EndTime(midnight);

  if (weeks == 0) Log::Error("SpecialEvents: the rotation table has no whole week; there is no event to offer");
  CurrentWeek = TableWeek(WeekCount(now), weeks);

  // A new week: its races can be won again. The very first set-up only notes the week, so a
  // player who already won these races in the career keeps them.
  const int storedWeek = MyPlayerPrefs::GetInt(ProgressKeys::CurrentWeek, -1);
  if (weeks > 0 && CurrentWeek != storedWeek) {
    // The `storedWeek != -1` test is part of the loop condition, so a first set-up clears nothing
    // but still stores the week below. `CurrentWeek` already holds the new week here, so the marks
    // cleared are those of the seven races about to be offered. This has to come before the blocks
    // and marks are read further down.
    for (int n = 1; n <= kDaysPerWeek && storedWeek != -1; ++n)
      for (int level = 0; level < 3; ++level)
        MyPlayerPrefs::SetInt(ProgressKeys::ChallengeComplete(RaceOfDay(n), level), 0);
    MyPlayerPrefs::SetInt(ProgressKeys::CurrentWeek, CurrentWeek);
  }

  // The weekend chain: each race waits for the one numbered before it.
  for (int d = 0; d < 3; ++d) {
    const int race = RaceOfDay(5 + d);
    if (RaceBlock* block = Weekends[static_cast<std::size_t>(d)].get()) {
      block->Challenge_ID = race;
      // The link follows race numbers, not table positions: with races 40, 41 and 42 the second
      // block waits for 40 and the third for 41. The first block keeps the blockers it was given,
      // and in the others only entry 0 is replaced.
      if (d > 0) {
        if (block->Blockers.empty())
          block->Blockers.push_back(race - 1);
        else
          block->Blockers[0] = race - 1;
      }
      block->Refresh();  // a resume in a new week or after a win while the screen is shown
    }
    if (Text* name = WeekendsName[static_cast<std::size_t>(d)].get()) {
      std::optional<RaceSetup> setup = GameEnvironment::GetRaceByIdx(race);
      name->text = setup ? setup->Title : "";
    }
  }

  // Monday is day 1, Sunday day 7.
  const int dow = LocalTime::ToCivil(now).dayOfWeek();
  // The civil day of the week counts Sunday as 0, so Sunday alone has to be moved to the end of
  // the week.
  const int day = dow == 0 ? 7 : dow;
  // The three marks change meaning with the day. From Monday to Thursday they are the Easy, Normal
  // and Hard levels of one race; from Friday they are the Hard level of each of the three weekend
  // races.
  std::array<bool, 3> marks{};
  if (day <= 4) {
    const int race = RaceOfDay(day);
    TodayRace = race;
    for (int level = 0; level < 3; ++level) marks[static_cast<std::size_t>(level)] = Completed(race, level);
    if (own) own->onClick.AddListener([this, race] { StartRace(race); });
    if (Text* name = EventName.get()) {
      std::optional<RaceSetup> setup = GameEnvironment::GetRaceByIdx(race);
      name->text = setup ? setup->Title : "";
    }
  } else {
    SetShown(WeekendRow.get(), true);
    for (int d = 0; d < 3; ++d) marks[static_cast<std::size_t>(d)] = Completed(RaceOfDay(5 + d), 2);
    if (own) own->onClick.AddListener([this] { ToCareerSpecial(); });
    if (Text* name = EventName.get()) name->text = GameEnvironment::LocalText(WeekendTitleKey);
  }
  SetShown(Compleet.get(), marks[0]);
  SetShown(Compleet1.get(), marks[1]);
  SetShown(Compleet2.get(), marks[2]);
  const bool all = marks[0] && marks[1] && marks[2];
  SetShown(CompleetALL.get(), all);
  // Once everything is won, the action added above must go before the refusal is added, or the
  // click would still open the race or the weekend screen.
  if (all) {
    if (own) {
      own->onClick.RemoveAllListeners();
      own->onClick.AddListener([this] { Reject(); });
    }
    for (const Ref<UI_Timer>& t : timer)
      if (UI_Timer* ut = t.get()) SetShown(ut->gameObject(), false);
  }
}

// Runs the action that `SetUp` put on this object's own button, for a click that arrives from
// elsewhere. `clicking_` stays set during the call, so if the action leads back here the second
// call returns at once instead of recursing.
void SpecialEvents::BtnClick() {
  if (clicking_) return;  // the visible button must not be this component's own
  RequestDailyAdvert();
  Button* own = OwnButton();
  if (!own) {
    Log::Warning("SpecialEvents: no button of its own carries today's action");
    return;
  }
  clicking_ = true;
  own->onClick.Invoke();
  clicking_ = false;
}

void SpecialEvents::Reject() {
  if (GameManager* gm = GameManager::Instance) gm->PlaySound(gm->GUIReject.get());
}

// The weekend is played from the career's special-events screen.
void SpecialEvents::ToCareerSpecial() {
  if (Engine* e = Engine::Instance())
    for (GameObject* go : e->AllObjects())
      for (const auto& c : go->components())
        if (std::string(c->TypeName()) == "Main_Menu_Controller_New" && c->HasMessage("To_Career_Special")) {
          c->ReceiveMessage("To_Career_Special", nullptr);
          return;
        }
  Log::Warning("SpecialEvents: there is no career screen to play the weekend races from");
}

// `stoi` stops at the first character that is no digit, so "12abc" gives 12 with `used` = 2;
// comparing `used` with the full length refuses such text. Text without a number, or with one too
// large for an int, throws and ends in the same warning.
void SpecialEvents::StartRaceMessage(const std::string& idx) {
  try {
    std::size_t used = 0;
    const int n = std::stoi(idx, &used);
    if (used == idx.size()) {
      StartRace(n);
      return;
    }
  } catch (const std::exception&) {
  }
  Log::Warning(Str("SpecialEvents: StartRace needs a race number, not \"", idx, "\""));
}

void SpecialEvents::StartRace(int Idx) {
  RequestDailyAdvert();
  if (GameManager* gm = GameManager::Instance) gm->PlaySound(gm->GUIui.get());
  GameObject* menu = Menu.get();
  SetShown(menu, false);
  // Anything missing leaves the menu as it was.
  auto giveUp = [menu](const std::string& why) {
    Log::Warning("SpecialEvents: " + why);
    SetShown(menu, true);
  };
  std::optional<RaceSetup> race = GameEnvironment::GetRaceByIdx(Idx);
  if (!race) return giveUp(Str("there is no race ", Idx, " to open"));
  // The race's own panel comes first, then the one assigned to this component, then the packaged
  // one. A `StartUI` that fails to load falls through to the next choice.
  GameObject* tmpl = nullptr;
  if (!race->StartUI.empty()) tmpl = Resources::Load(race->StartUI);
  if (!tmpl) tmpl = ChallengePref.get();
  if (!tmpl) tmpl = Resources::Load(kChallengePanel);
  if (!tmpl) return giveUp(Str("there is no challenge panel to open race ", Idx, " in"));
  // The panel becomes a sibling of the menu, not a child: the menu has just been hidden, and a
  // child would be hidden with it.
  Transform* parent = menu ? menu->transform()->parent() : nullptr;
  GameObject* panel = Instantiate(tmpl, parent);
  panel->transform()->SetLocalScale({1, 1, 1});
  panel->transform()->SetLocalPosition({0, 0, 0});
  ChallengeSetup* setup = panel->GetComponentInChildren<ChallengeSetup>(true);
  // Such a panel could not be told which race to open, so it is removed before the menu comes
  // back.
  if (!setup) {
    Destroy(panel);
    return giveUp(Str("the challenge panel for race ", Idx, " has no ChallengeSetup"));
  }
  setup->Challenge_ID = Idx;
}
