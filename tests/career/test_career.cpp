// The career through the real garage scene, race catalogue and career content: race blocks and
// their locks, the challenge panel's stages, labels and car pictures, the car check at the
// start, the league's restriction panel, and the main menu's switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "career/challenge_setup.h"
#include "career/league_setup.h"
#include "career/race_block.h"
#include "content/garage/career_tiers.h"
#include "content/garage/garage_style.h"
#include "content/garage/events_page.h"
#include "core/game_environment.h"
#include "garage/garage_fixture.h"
#include "garage/menu_manager.h"
#include "online/ui_pnl_top.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/local_time.h"
#include "platform/ui/ui.h"
#include "race/race_catalogue.h"

using namespace platform;
using slipangle_test::GarageTest;

namespace {

void Complete(int race, int level) { MyPlayerPrefs::SetInt(ProgressKeys::ChallengeComplete(race, level), 1); }

class CareerTest : public GarageTest {
 protected:
  void TearDown() override {
    LocalTime::Reset();
    GarageTest::TearDown();
  }
  void LoadGarage(int car = 0) {
    MyPlayerPrefs::SetInt(ProgressKeys::SelectedCarID, car);
    SceneManager::LoadScene("main_menu");
    Step(3);
  }
  int UiSounds() const {
    GameManager* gm = GameManager::Instance;
    return gm && gm->GUISound ? AudioModule::Get()->mixer().OneShotCount(gm->GUISound->id()) : -1;
  }
  // Opens tier `panel` from the career page, as its card does.
  leagueSetup* OpenTier(const std::string& card) {
    GameObject* button = Find("Tier_" + card);
    EXPECT_NE(button, nullptr) << card;
    if (!button) return nullptr;
    button->GetComponent<Button>()->onClick.Invoke();
    Step(2);
    return leagueSetup::Instance;
  }
  // The challenge panel of race `id` opened from the active league.
  ChallengeSetup* OpenRace(int id) {
    if (!leagueSetup::Instance) return nullptr;
    leagueSetup::Instance->EventBtn(id);
    Step(2);
    return ChallengeSetup::Instance;
  }
  // A career page card ("Tier_...") or a race block ("Race_...") of the active tier.
  static GameObject* Find(const std::string& name) {
    if (name.rfind("Tier_", 0) == 0) return GameObject::Find("Canvas/New_Menu/MainMenuObj/Career_Page/" + name);
    leagueSetup* league = leagueSetup::Instance;
    Transform* t = league ? league->transform()->Find("Races/" + name) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(CareerTest, TheCareerButtonLeadsToTheTiersAndARaceStartsFromItsPanel) {
  LoadGarage();
  GameObject* career = GameObject::Find("Canvas/New_Menu/MainMenuObj/Main_Column/Career_Button");
  ASSERT_NE(career, nullptr);
  career->GetComponent<Button>()->onClick.Invoke();
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(Menu_Manager::Instance->MainMenuObj->anchoredPosition().x, Menu_Manager::kCarrerX);
  // A new player's progress, and the first tier.
  GameObject* card = Find("Tier_Beginner");
  ASSERT_NE(card, nullptr);
  Text* progress = card->transform()->Find("Progress")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(progress->text, "0 / 6");
  leagueSetup* league = OpenTier("Beginner");
  ASSERT_NE(league, nullptr);
  EXPECT_EQ(league->gameObject()->name(), "Career_Beginner");
  EXPECT_FALSE(Menu_Manager::Instance->MainMenuObj->gameObject()->activeSelf()) << "the strip hides under the tier";
  EXPECT_NE(Find("Race_1_Next"), nullptr) << "the first race is the one to drive next";

  // Race 3 waits for races 1 and 2: a tap only plays the reject sound.
  GameObject* locked = Find("Race_3");
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->GetComponent<RaceBlock>()->Locked());
  const int before = UiSounds();
  locked->GetComponent<Button>()->onClick.Invoke();
  Step();
  EXPECT_EQ(ChallengeSetup::Instance, nullptr);
  EXPECT_EQ(UiSounds(), before + 1);

  // Race 1 opens its challenge panel, and Start goes to the track with the Easy targets.
  Find("Race_1")->GetComponent<Button>()->onClick.Invoke();
  Step(2);
  ChallengeSetup* panel = ChallengeSetup::Instance;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Challenge_ID, 1);
  EXPECT_EQ(panel->TitleTxt->text, "First Slide");
  EXPECT_FALSE(league->Menu->activeSelf()) << "the blocks hide behind the panel";
  EXPECT_FALSE(Shown(panel->CarObj)) << "race 1 admits any car";
  panel->transform()->Find("Box/Start")->gameObject()->GetComponent<Button>()->onClick.Invoke();
  EXPECT_TRUE(RaceEnvironment::isRace);
  EXPECT_EQ(RaceEnvironment::Challenge_ID, 1);
  EXPECT_EQ(RaceEnvironment::Score, 1600);
  EXPECT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "Track_Airfield"; }, 600));
}

// A block whose blockers are races 3 and 4 opens once both Easy levels are complete, in
// whichever order they come.
TEST_F(CareerTest, ABlockOpensOnlyWhenEveryBlockerIsComplete) {
  struct Case {
    std::vector<int> complete;
    bool open;
  } cases[] = {{{}, false}, {{3}, false}, {{4}, false}, {{3, 4}, true}};
  for (const Case& c : cases) {
    MyPlayerPrefs::DeleteAll();
    for (int race : c.complete) Complete(race, 0);
    MyPlayerPrefs::SetInt(ProgressKeys::ChallengeComplete(4, 1), 1);  // another level does not count
    GameObject* go = GameObject::Create("Block");
    go->AddComponent<Button>();
    auto* block = go->AddComponent<RaceBlock>();
    block->Challenge_ID = 7;
    block->Blockers = {3, 4};
    block->LockEasy = GameObject::Create("Lock");
    Step();
    EXPECT_EQ(block->LockEasy->activeSelf(), !c.open) << c.complete.size();
    EXPECT_EQ(block->Locked(), !c.open);
    Destroy(go);
    Step();
  }
}

TEST_F(CareerTest, StagesOpenOneAfterTheOtherAndShowTheirPrize) {
  Complete(1, 0);  // Easy done, Normal not
  LoadGarage();
  OpenTier("Beginner");
  ChallengeSetup* panel = OpenRace(1);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->Stages.size(), 3u);
  StagePnl* easy = panel->Stages[0].get();
  StagePnl* normal = panel->Stages[1].get();
  StagePnl* hard = panel->Stages[2].get();
  EXPECT_TRUE(Shown(easy->CupObj));
  EXPECT_TRUE(Shown(easy->ActiveObj));
  EXPECT_EQ(easy->ScoreTxt->text, "1600");
  EXPECT_EQ(easy->MoneyTxt->text, "3000");
  EXPECT_EQ(easy->TimeTxt->text, GameEnvironment::SecondToTimeStr(180));
  EXPECT_FALSE(Shown(easy->DubbleCreditsObj));
  EXPECT_TRUE(Shown(normal->UnLockObj));
  EXPECT_FALSE(Shown(normal->LockObj));
  EXPECT_TRUE(Shown(hard->LockObj));
  EXPECT_FALSE(Shown(hard->UnLockObj));

  hard->gameObject()->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(panel->CurrentStage, 0) << "a locked stage ignores the click";
  normal->gameObject()->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(panel->CurrentStage, 1);
  EXPECT_EQ(panel->Challenge.Score, 2200);
  EXPECT_TRUE(Shown(normal->ActiveObj));
  EXPECT_FALSE(Shown(easy->ActiveObj)) << "every stage redraws its highlight";

  // A level without a prize advertises the doubled credits instead.
  RaceSetup free = panel->Race.value();
  free.Complicacy[1].Credits = 0;
  normal->Init(1, free);
  EXPECT_FALSE(Shown(normal->PrizObj));
  EXPECT_TRUE(Shown(normal->DubbleCreditsObj));
}

TEST_F(CareerTest, RestrictionLabelsAndTheCarsOfANamedCarRace) {
  LoadGarage();
  OpenTier("Professional");
  // Race 12 is for era 0: the digit in the normal colour, and era 0 still required.
  ChallengeSetup* classic = OpenRace(12);
  ASSERT_NE(classic, nullptr);
  EXPECT_EQ(classic->CarEraTxt->text, "0");
  EXPECT_EQ(classic->CarEraTxt->color, classic->NormalColor);
  EXPECT_EQ(classic->CountryTxt->text, "任意");
  EXPECT_TRUE(classic->CarMeetsRace({0, CarOrigin::Japan, Aspiration::NA, CarType::FR, 0}));
  EXPECT_FALSE(classic->CarMeetsRace({0, CarOrigin::Japan, Aspiration::NA, CarType::FR, 1}));
  EXPECT_EQ(CarFilter::CarEraFilter, 0) << "the race's restriction is copied to the car filter";
  // Race 8 is for Japanese cars: its origin in red.
  ChallengeSetup* tokyo = OpenRace(8);
  ASSERT_NE(tokyo, nullptr);
  EXPECT_EQ(ChallengeSetup::Instance, tokyo) << "one challenge panel at a time";
  EXPECT_EQ(tokyo->CountryTxt->text, "日本");
  EXPECT_EQ(tokyo->CountryTxt->color, tokyo->RestrictedColor);
  EXPECT_EQ(tokyo->CarEraTxt->text, "任意");

  // Race 39 admits cars 4 and 7 only: their pictures, 50 units apart, instead of the labels.
  Main_Menu_Controller_New::Instance->To_Career_Special();
  Step(2);
  ChallengeSetup* invitation = OpenRace(39);
  ASSERT_NE(invitation, nullptr);
  Transform* cars = invitation->CarObj->transform();
  Transform* first = cars->Find("Car_4");
  Transform* second = cars->Find("Car_7");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(first->localPosition().y - second->localPosition().y, ChallengeSetup::kCarPicStep);
  EXPECT_FLOAT_EQ(first->localPosition().y, invitation->CarImg->transform()->localPosition().y);
  EXPECT_NE(first->GetComponent<Image>()->sprite.get(), nullptr);
  EXPECT_FALSE(Shown(invitation->ConditionsObj));
  EXPECT_FALSE(invitation->CarImg->gameObject()->activeSelf());
  EXPECT_TRUE(invitation->CheckCarID(7));
  EXPECT_FALSE(invitation->CheckCarID(5));
}

TEST_F(CareerTest, TheStartChecksTheCar) {
  struct Case {
    int car;
    bool starts;
  } cases[] = {{0, false}, {7, true}};  // race 39: cars 4 and 7 only
  for (const Case& c : cases) {
    RaceEnvironment::Reset();
    LoadGarage(c.car);
    ASSERT_EQ(CarManager::Instance->Car_ID, c.car);
    OpenTier("Special");
    ChallengeSetup* panel = OpenRace(39);
    ASSERT_NE(panel, nullptr);
    panel->StartLevel();
    Step();
    EXPECT_EQ(RaceEnvironment::isRace, c.starts) << c.car;
    EXPECT_EQ(leagueSetup::Instance && leagueSetup::Instance->Restriction() != nullptr, !c.starts) << c.car;
    if (c.starts) {
      EXPECT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "Track_Desert"; }, 600));
    }
  }
}

// A car of the wrong origin in a league: the league's restriction panel, once, and no
// challenge panel; the panel's way to the garage turns the car filter on.
TEST_F(CareerTest, AWrongCarInALeagueBringsUpItsRestrictionPanelOnce) {
  LoadGarage(2);  // a German car
  ASSERT_NE(CarManager::Instance->Car_Origin, CarOrigin::Japan);
  leagueSetup* league = OpenTier("Professional");
  for (int attempt = 0; attempt < 2; ++attempt) {
    ChallengeSetup* panel = OpenRace(8);
    ASSERT_NE(panel, nullptr);
    panel->StartLevel();
    Step();
    EXPECT_EQ(ChallengeSetup::Instance, nullptr);
    EXPECT_FALSE(RaceEnvironment::isRace);
  }
  int shown = 0;
  for (RestrictionPnl* r : FindObjectsOfType<RestrictionPnl>())
    shown += r->transform()->parent() == league->transform();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(UI_Pnl_Top::Instance->gameObject()->activeSelf()) << "the top bar hides under it";

  league->Restriction()->transform()->Find("Box/Garage")->gameObject()->GetComponent<Button>()->onClick.Invoke();
  StepSeconds(1.5);
  EXPECT_TRUE(CarFilter::Use);
  EXPECT_EQ(Menu_Manager::Instance->Menu_ID, 1) << "the car list";
  EXPECT_EQ(FindObjectsOfType<RestrictionPnl>().size(), 0u);
  EXPECT_TRUE(UI_Pnl_Top::Instance->gameObject()->activeSelf());
}

TEST_F(CareerTest, TheMainMenuSwitchPlaysTheExitSoundUnlessToldNot) {
  LoadGarage();
  Main_Menu_Controller_New* menu = Main_Menu_Controller_New::Instance;
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->Career_Beginner->activeSelf()) << "the set-up shows the main menu";
  menu->To_Career_Amateur();
  EXPECT_TRUE(menu->Career_Amateur->activeSelf());
  EXPECT_FALSE(menu->Main_Menu->activeSelf());
  CarFilter::Use = true;
  int before = UiSounds();
  menu->To_Main_Menu(true);
  EXPECT_EQ(UiSounds(), before);
  EXPECT_FALSE(CarFilter::Use);
  EXPECT_TRUE(menu->Main_Menu->activeSelf());
  EXPECT_FALSE(menu->Career_Amateur->activeSelf());
  menu->To_Main_Menu();
  EXPECT_EQ(UiSounds(), before + 1);
}

// Every race of the catalogue on a built track is in exactly one tier (the online event and
// the special event's races in none), and a player who completes each open race's Easy level
// in turn opens them all.
TEST_F(CareerTest, TheTiersHoldEveryRaceAndEveryRaceCanBeReached) {
  const std::vector<content::garage::CareerTier> tiers = content::garage::ReadCareerTiers();
  ASSERT_EQ(tiers.size(), 4u);
  std::map<int, int> seen;
  std::map<int, std::vector<int>> blockers;
  for (const auto& tier : tiers)
    for (const auto& r : tier.races) {
      ++seen[r.race];
      blockers[r.race] = r.blockers;
    }
  const RaceList* list = Resources::Load<RaceList>("RaceList");
  ASSERT_NE(list, nullptr);
  std::set<int> career;
  const std::vector<int> rotation = content::garage::ReadDayEvent();
  const std::set<int> events(rotation.begin(), rotation.end());
  for (const RaceSetup& race : list->Race) {
    if (events.count(race.Challenge_ID)) {
      EXPECT_EQ(seen.count(race.Challenge_ID), 0u) << race.Challenge_ID << ": the week's rotation clears its marks";
      continue;
    }
    if (race.OnLine) {
      EXPECT_EQ(seen.count(race.Challenge_ID), 0u) << "the online event is not a career race";
      continue;
    }
    if (!SceneManager::Exists(race.SceneName)) continue;
    EXPECT_EQ(seen[race.Challenge_ID], 1) << race.Challenge_ID;
    career.insert(race.Challenge_ID);
  }
  EXPECT_EQ(seen.size(), career.size()) << "the tiers name only races of the catalogue";

  std::set<int> done;
  for (bool progress = true; progress;) {
    progress = false;
    for (const auto& [race, needs] : blockers) {
      if (done.count(race)) continue;
      if (std::all_of(needs.begin(), needs.end(), [&](int b) { return done.count(b) > 0; })) {
        done.insert(race);
        progress = true;
      }
    }
  }
  EXPECT_EQ(done.size(), blockers.size()) << "a race no progress opens (a cycle or an unknown blocker)";
  int openAtFirst = 0;
  for (const auto& [race, needs] : blockers) openAtFirst += needs.empty();
  EXPECT_GE(openAtFirst, 1);
  EXPECT_LE(openAtFirst, 2);
  // Each tier's first race waits for races of the tier before.
  for (std::size_t t = 1; t < tiers.size(); ++t) {
    ASSERT_FALSE(tiers[t].races.empty());
    std::set<int> before;
    for (const auto& r : tiers[t - 1].races) before.insert(r.race);
    for (int b : tiers[t].races.front().blockers) EXPECT_TRUE(before.count(b)) << tiers[t].name;
    EXPECT_FALSE(tiers[t].races.front().blockers.empty()) << tiers[t].name;
  }
  // The next race moves on as races are completed.
  EXPECT_EQ(content::garage::NextCareerRace(tiers), 1);
  Complete(1, 0);
  EXPECT_EQ(content::garage::NextCareerRace(tiers), 2);
}

// Within a tier the open races come before the restricted ones, every race admits a car of the
// catalogue, and a race that no car on sale may enter (only a prize or premium car) holds up no
// other race: a player who has not won that car could go no further.
TEST_F(CareerTest, RestrictedRacesComeLastAndNoPrizeCarRaceHoldsUpTheCareer) {
  struct Car {
    CarTraits traits;
    bool onSale;  // sold in the garage or owned from the start
  };
  std::vector<Car> cars;
  for (int id = 0; id < 100; ++id)
    if (Resources::HasTemplate(GameManager::CarPath(id)))
      if (const CarManager* cm = GameEnvironment::GetCarByIdx(id))
        cars.push_back({cm->Traits(), cm->Default_Owned_State <= 1});
  ASSERT_GE(cars.size(), 2u);
  const std::vector<content::garage::CareerTier> tiers = content::garage::ReadCareerTiers();
  std::set<int> waitedFor;
  for (const auto& tier : tiers)
    for (const auto& r : tier.races) waitedFor.insert(r.blockers.begin(), r.blockers.end());
  for (const auto& tier : tiers) {
    bool restrictedBefore = false;
    for (const auto& r : tier.races) {
      const std::optional<RaceSetup> race = GameEnvironment::GetRaceByIdx(r.race);
      ASSERT_TRUE(race) << r.race;
      const CarRestriction rule = CarRestriction::Of(*race);
      const bool restricted = rule.OriginFilter != CarOrigin::Any || rule.AspirationFilter != Aspiration::Any ||
                              rule.CarTypeFilter != CarType::Any || rule.CarEraFilter >= 0 ||
                              !rule.CarIdFilters.empty();
      EXPECT_FALSE(restrictedBefore && !restricted) << r.race << " is open to any car but follows a restricted race";
      restrictedBefore = restrictedBefore || restricted;
      bool admitsOne = false, admitsOneOnSale = false;
      for (const Car& car : cars)
        if (CarMeetsRestriction(rule, car.traits)) {
          admitsOne = true;
          admitsOneOnSale = admitsOneOnSale || car.onSale;
        }
      EXPECT_TRUE(admitsOne) << r.race << " admits no car";
      EXPECT_TRUE(admitsOneOnSale || !waitedFor.count(r.race))
          << r.race << " admits only prize cars, yet a race waits for it";
    }
  }
}

// The screens' parts lie apart: the career page keeps to the left of its screen (the special
// event stands at its right), a tier's blocks form a grid, a block's title, cups and lock are
// apart, and a challenge stage's texts and marks do not cover one another.
using Placed = std::vector<std::pair<std::string, Rect>>;
Rect ScreenRect(GameObject* go) { return static_cast<RectTransform*>(go->transform())->screenRect(); }
// The screen, and the size of one reference pixel (the garage is laid out on 1280 x 720) on it.
Rect Screen() { return ScreenRect(GameObject::Find("Canvas")); }
float Px() { return Screen().width / 1280; }
bool Apart(const Rect& a, const Rect& b) {
  return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
}
void ExpectApart(const Placed& placed, const std::string& where) {
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_TRUE(Apart(placed[i].second, placed[j].second))
          << placed[i].first << " and " << placed[j].first << " in " << where;
}
// The active children of `parent` with something drawn, by their rectangles.
Placed ShownParts(Transform* parent, const std::set<std::string>& skip) {
  Placed out;
  for (Transform* child : parent->children())
    if (child->gameObject()->activeSelf() && !skip.count(child->gameObject()->name()))
      out.push_back({child->gameObject()->name(), ScreenRect(child->gameObject())});
  return out;
}

TEST_F(CareerTest, TheCareerScreensKeepTheirPartsApart) {
  Complete(1, 0);  // a won cup, an open Normal stage and a locked Hard one
  LoadGarage();
  RectTransform* strip = Menu_Manager::Instance->MainMenuObj.get();
  strip->SetAnchoredPosition({Menu_Manager::kCarrerX, strip->anchoredPosition().y});
  Step();
  const Rect events = ScreenRect(GameObject::Find("Canvas/New_Menu/MainMenuObj/Events_Card"));
  Placed page;
  for (const char* name :
       {"Career_Title", "Tier_Beginner", "Tier_Amateur", "Tier_Professional", "Tier_Special", "Career_Back"}) {
    GameObject* go = GameObject::Find(std::string("Canvas/New_Menu/MainMenuObj/Career_Page/") + name);
    ASSERT_NE(go, nullptr) << name;
    const Rect r = ScreenRect(go);
    EXPECT_TRUE(r.xMin() >= 0 && r.xMax() <= 980 * Px() && r.yMin() >= 0 && r.yMax() <= (720 - 72) * Px()) << name;
    EXPECT_TRUE(Apart(r, events)) << name;
    page.push_back({name, r});
  }
  EXPECT_TRUE(events.xMin() >= 980 * Px() && events.xMax() <= Screen().xMax())
      << "the special event shows whole beside the career";
  ExpectApart(page, "the career page");

  leagueSetup* league = OpenTier("Beginner");
  ASSERT_NE(league, nullptr);
  const Rect backdrop = ScreenRect(league->transform()->Find("Backdrop")->gameObject());
  Placed blocks;
  for (Transform* child : league->Menu->transform()->children()) {
    RaceBlock* block = child->gameObject()->GetComponent<RaceBlock>();
    if (!block) continue;
    const Rect r = ScreenRect(child->gameObject());
    EXPECT_TRUE(backdrop.Contains(r.min()) && backdrop.Contains(r.max())) << child->gameObject()->name();
    blocks.push_back({child->gameObject()->name(), r});
    // Title, the three cup slots and the padlock (the shade covers the whole block).
    Placed parts = ShownParts(child, {"Locked"});
    if (GameObject* lock = block->LockEasy.get(); lock && lock->activeSelf())
      parts.push_back({"Lock", ScreenRect(lock->transform()->Find("Lock")->gameObject())});
    EXPECT_GE(parts.size(), 4u) << child->gameObject()->name();
    ExpectApart(parts, child->gameObject()->name());
  }
  EXPECT_EQ(blocks.size(), 6u);
  ExpectApart(blocks, "the beginner tier");

  ChallengeSetup* panel = OpenRace(1);
  ASSERT_NE(panel, nullptr);
  Step();
  Transform* box = panel->transform()->Find("Box");
  EXPECT_FALSE(panel->TitleImg->gameObject()->activeSelf()) << "race 1 has no title picture: no blank card";
  ExpectApart(ShownParts(box, {"Rule"}), "the challenge panel");
  for (const Ref<StagePnl>& stage : panel->Stages) {
    // The frame and the inner face fill the stage; the rest are its texts and marks.
    Placed parts = ShownParts(stage->transform(), {"Active", "Inner", "Band", "Rule"});
    Placed prize = ShownParts(stage->PrizObj->transform(), {});
    ASSERT_EQ(prize.size(), 2u);
    EXPECT_TRUE(Apart(prize[0].second, prize[1].second)) << "the prize and its \" Cr.\"";
    ExpectApart(parts, stage->gameObject()->name());
  }
}

// Every tier's blocks lie on its backdrop, apart from one another and from the Back button; on a
// Friday the special tier also carries the weekend chain's row under its own blocks.
TEST_F(CareerTest, EveryTierPanelHoldsItsBlocksAboveTheBackButton) {
  LocalTime::Set(*LocalTime::Parse("2027-01-01T10:00:00"));  // a Friday
  LoadGarage();
  Main_Menu_Controller_New* menu = Main_Menu_Controller_New::Instance;
  ASSERT_NE(menu, nullptr);
  const std::vector<content::garage::CareerTier> tiers = content::garage::ReadCareerTiers();
  ASSERT_EQ(tiers.size(), 4u);
  const std::function<void()> open[4] = {[menu] { menu->To_Career_Beginner(); }, [menu] { menu->To_Career_Amateur(); },
                                         [menu] { menu->To_Career_Professional(); },
                                         [menu] { menu->To_Career_Special(); }};
  for (std::size_t t = 0; t < 4; ++t) {
    SCOPED_TRACE(tiers[t].name);
    open[t]();
    Step(2);
    leagueSetup* league = leagueSetup::Instance;
    ASSERT_NE(league, nullptr);
    const Rect backdrop = ScreenRect(league->transform()->Find("Backdrop")->gameObject());
    Placed parts = {{"Back", ScreenRect(league->transform()->Find("Races/Back")->gameObject())}};
    std::size_t blocks = 0;
    for (RaceBlock* block : league->Menu->GetComponentsInChildren<RaceBlock>()) {
      const Rect r = ScreenRect(block->gameObject());
      EXPECT_TRUE(backdrop.Contains(r.min()) && backdrop.Contains(r.max())) << block->gameObject()->name();
      parts.push_back({block->gameObject()->name(), r});
      ++blocks;
    }
    const bool special = tiers[t].name == "special";
    EXPECT_EQ(blocks, tiers[t].races.size() + (special ? 3 : 0)) << "the weekend chain shows on a Friday";
    if (special) {
      Transform* title = league->transform()->Find("Races/Events_Weekend/Events_Weekend_Title");
      ASSERT_NE(title, nullptr);
      parts.push_back({"Events_Weekend_Title", ScreenRect(title->gameObject())});
    }
    ExpectApart(parts, tiers[t].name);
  }
}

// On screens of other shapes than 16:9 (a 19.5:9 phone, a 4:3 tablet, an ultra-wide monitor)
// the career's pages stay whole on screen and under the top bar, and the strip's stops show
// only their own back button although the screen shows more than one page's width.
TEST_F(CareerTest, TheCareerFitsScreensOfOtherShapes) {
  const int savedW = platform::Screen::width(), savedH = platform::Screen::height();
  for (const auto& [w, h] : {std::pair{1280, 592}, std::pair{1024, 768}, std::pair{2560, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    LoadGarage();  // which applies the stored display settings: the shape comes after it
    platform::Screen::SetResolution(w, h, false);
    Step();
    const float scale = std::min(w / 1280.0f, h / 720.0f);
    const Rect usable = Rect::MinMax(0, 0, static_cast<float>(w), h - content::garage::kTopBarHeight * scale);
    auto onScreen = [&](GameObject* go, const std::string& name) {
      ASSERT_NE(go, nullptr) << name;
      const Rect r = ScreenRect(go);
      EXPECT_TRUE(r.xMin() >= -0.5f && r.xMax() <= usable.xMax() + 0.5f && r.yMin() >= -0.5f &&
                  r.yMax() <= usable.yMax() + 0.5f)
          << name << " at " << r.xMin() << "," << r.yMin() << " .. " << r.xMax() << "," << r.yMax();
    };
    RectTransform* strip = Menu_Manager::Instance->MainMenuObj.get();
    strip->SetAnchoredPosition({Menu_Manager::kCarrerX, strip->anchoredPosition().y});
    Step();
    for (const char* name : {"Career_Title", "Tier_Beginner", "Tier_Special", "Career_Back"})
      onScreen(GameObject::Find(std::string("Canvas/New_Menu/MainMenuObj/Career_Page/") + name), name);
    onScreen(GameObject::Find("Canvas/New_Menu/MainMenuObj/Events_Card"), "Events_Card");
    for (const auto& [x, own] : {std::pair{Menu_Manager::kCarrerX, "Career_Back"},
                                 std::pair{Menu_Manager::kEventsX, "Events_Back"},
                                 std::pair{Menu_Manager::kOnlineEventsX, "Back"}}) {
      strip->SetAnchoredPosition({x, strip->anchoredPosition().y});
      Step();
      std::vector<std::string> shown;
      for (Button* b : strip->GetComponentsInChildren<Button>())
        if (b->isBackButton && !Apart(ScreenRect(b->gameObject()), Screen())) shown.push_back(b->gameObject()->name());
      EXPECT_EQ(shown, std::vector<std::string>{own}) << "at the strip's x " << x;
    }
    strip->SetAnchoredPosition({Menu_Manager::kCarrerX, strip->anchoredPosition().y});
    Step();
    leagueSetup* league = OpenTier("Professional");
    ASSERT_NE(league, nullptr);
    for (Transform* child : league->Menu->transform()->children())
      if (child->gameObject()->activeSelf()) onScreen(child->gameObject(), child->gameObject()->name());
    onScreen(league->transform()->Find("Tier_Title")->gameObject(), "Tier_Title");
  }
  platform::Screen::SetResolution(savedW, savedH, false);
}

// At each stop of the strip the one back button on screen is that stop's: a press (or Escape)
// elsewhere would slide the strip by the wrong distance.
TEST_F(CareerTest, EachStopOfTheStripShowsOnlyItsOwnBackButton) {
  LoadGarage();
  RectTransform* strip = Menu_Manager::Instance->MainMenuObj.get();
  const std::pair<float, const char*> stops[] = {{Menu_Manager::kCarrerX, "Career_Page/Career_Back"},
                                                 {Menu_Manager::kEventsX, "Events_Card/Events_Back"},
                                                 {Menu_Manager::kOnlineEventsX, "Online_Event/Back"}};
  const Rect screen = Screen();
  for (const auto& [x, own] : stops) {
    strip->SetAnchoredPosition({x, strip->anchoredPosition().y});
    Step();
    for (Button* b : strip->GetComponentsInChildren<Button>()) {
      if (!b->isBackButton) continue;
      const Rect r = ScreenRect(b->gameObject());
      const bool mine = b->gameObject() == GameObject::Find(std::string("Canvas/New_Menu/MainMenuObj/") + own);
      if (mine)
        EXPECT_TRUE(screen.Contains(r.min()) && screen.Contains(r.max())) << own;
      else
        EXPECT_TRUE(Apart(r, screen)) << b->gameObject()->name() << " shows at the stop of " << own;
    }
  }
}

}  // namespace
