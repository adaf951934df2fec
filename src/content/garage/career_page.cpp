/*
 * Builds the career screens: a page on the menu strip with four tier cards, and behind each card a
 * full-screen panel of race blocks. BuildCareerPage reads the tiers and the race list once, works
 * out the race to drive next and hands all three down. TierPanel joins a tier's races to their
 * setups by id and lays them out through Block and BuildRaceBlock. The cards send their messages
 * to one controller object, which holds the four panels; these start hidden.
 */
#include <algorithm>

#include "career/league_setup.h"
#include "career/race_block.h"
#include "content/garage/career_tiers.h"
#include "content/garage/garage_style.h"
#include "content/garage/menu_pages.h"
#include "core/game_environment.h"
#include "core/text_format.h"
#include "garage/menu_manager.h"
#include "platform/log.h"
#include "platform/scene.h"

using namespace platform;
using namespace content::ui;

namespace content::garage {

namespace {

struct TierLook {
  const char* name;     // as in the content file
  const char* key;      // its title
  const char* panel;    // the full-screen panel's object
  const char* message;  // the controller's operation that opens it
};
// The order counts: BuildCareerPage hands the panels to the controller's fields by position. The
// panel names must keep their seven-character "Career_" prefix, which is cut off to name the
// cards.
constexpr TierLook kTiers[4] = {
    {"beginner", "Career.Beginner", "Career_Beginner", "To_Career_Beginner"},
    {"amateur", "Career.Amateur", "Career_Amateur", "To_Career_Amateur"},
    {"professional", "Career.Professional", "Career_Professional", "To_Career_Professional"},
    {"special", "Career.Special", "Career_Special", "To_Career_Special"},
};

// The pointer leads into the vector passed in, so it holds only while that vector lives unchanged.
// With a repeated name the first tier wins.
const CareerTier* FindTier(const std::vector<CareerTier>& tiers, const char* name) {
  auto it = std::find_if(tiers.begin(), tiers.end(), [&](const CareerTier& t) { return t.name == name; });
  return it == tiers.end() ? nullptr : &*it;
}

// Level 0 is Easy, so a race counts as done here whatever its Normal and Hard levels say.
int EasyDone(const CareerTier& tier) {
  return static_cast<int>(std::count_if(tier.races.begin(), tier.races.end(),
                                        [](const CareerRace& r) { return ChallengeCompleted(r.race, 0); }));
}

// A career race block, with the "next" frame on the race to drive next.
void Block(const CareerRace& r, const RaceSetup& race, Transform* grid, Vector2 centre, bool next) {
  const Vector2 size = kRaceBlockSize;
  const std::string id = "Race_" + std::to_string(r.race);
  // The frame is made before the block and so lies behind it. Being 8 px larger each way, it shows
  // as a 4 px rim around the block.
  if (next) {
    GameObject* frame = UIObject(id + "_Next", grid);
    PlaceAt(frame, centre, size + Vector2{8, 8});
    frame->AddComponent<Image>()->color = kAccent;
    frame->GetComponent<Image>()->raycastTarget = false;
  }
  const RaceBlockParts parts =
      BuildRaceBlock(id, grid, centre, next ? Color(0.16f, 0.18f, 0.24f, 1) : Color(0.12f, 0.14f, 0.18f, 1));
  parts.block->Challenge_ID = r.race;
  parts.block->Blockers = r.blockers;
  parts.title->text = race.Title;
  if (next)
    PlaceAt(GarageText("Next", parts.block->transform(), "Career.Next", true, 14, {0.5f, 0.5f}, {120, 20}, kAccent)
                ->gameObject(),
            {size.x / 2, 112}, {120, 20});
}

// A tier's full-screen league panel: its title, the grid of race blocks and the way back.
GameObject* TierPanel(const TierLook& look, const CareerTier* tier, Transform* newMenu, GameObject* controller,
                      const RaceList* list, int next) {
  GameObject* panel = UIObject(look.panel, newMenu);
  PlaceReferenceFrame(panel);
  auto* league = panel->AddComponent<leagueSetup>();
  // A backdrop the car does not show through, under the title and the grid.
  PlaceAt(GarageBox("Backdrop", panel->transform(), {0.5f, 0.5f}, {1160, 540}), {640, 370}, {1160, 540});
  // The box went straight into PlaceAt, so it is fetched back by name; both strings must stay the
  // same.
  panel->transform()->Find("Backdrop")->gameObject()->GetComponent<Image>()->color = kPanelOpaque;
  Text* title = GarageText("Tier_Title", panel->transform(), look.key, true, 34, {0.5f, 0.5f}, {800, 50}, kAccent);
  PlaceAt(title->gameObject(), {640, 600}, {800, 50});
  title->fontStyle = FontStyle::Bold;
  // The grid fills the panel, so positions inside it read the same as positions in the panel.
  GameObject* grid = UIObject("Races", panel->transform());
  RectOf(grid)->Stretch();
  league->Menu = grid;
  int cell = 0;
  // A tier missing from the content file gives an empty list, so its panel still gets a title and
  // a way back. The conditional makes a temporary copy, which the loop keeps alive.
  for (const CareerRace& r : tier ? tier->races : std::vector<CareerRace>{}) {
    const RaceSetup* race = nullptr;
    // The search does not stop at a match, so the last setup with this id wins. Without a race
    // list, race stays null and the test below refuses the entry.
    if (list)
      for (const RaceSetup& s : list->Race)
        if (s.Challenge_ID == r.race) race = &s;
    if (!race || !SceneManager::Exists(race->SceneName)) {
      Log::Error(Str("career: tier ", look.name, " lists race ", r.race, ", which is not a race on a built track"));
      continue;
    }
    // Cell 4, for example, is column 1 of row 1: x stays at 640 and y drops one block height plus
    // 20 below 480.
    const int col = cell % 3, row = cell / 3;
    // Three to a row, 20 px apart, rows down from under the title.
    Block(r, *race, grid->transform(),
          {640 + (kRaceBlockSize.x + 20) * static_cast<float>(col - 1), 480 - (kRaceBlockSize.y + 20) * static_cast<float>(row)},
          r.race == next);
    // Counted only for a race that was placed, so a skipped one leaves no hole in the grid.
    ++cell;
  }
  // A child of the grid, not of the panel, so it shows and hides together with the races.
  Button* back = GarageButton("Back", grid->transform(), {0.08f, 0.06f}, {170, 52}, "Garage.Back", true, controller,
                              "To_Main_Menu");
  back->isBackButton = true;
  return panel;
}

}  // namespace

// Builds only the shell of a block. The title is empty and the race id and blockers are not set;
// the caller fills them in through the returned parts, as Block does above.
RaceBlockParts BuildRaceBlock(const std::string& name, Transform* parent, Vector2 centre, Color fill) {
  const Vector2 size = kRaceBlockSize;
  GameObject* go = UIObject(name, parent);
  PlaceAt(go, centre, size);
  go->AddComponent<Image>()->color = fill;
  go->AddComponent<Button>();
  auto* block = go->AddComponent<RaceBlock>();
  Transform* t = go->transform();
  Text* title = GarageText("Title", t, "", false, 20, {0.5f, 0.5f}, {size.x - 80, 32});
  PlaceAt(title->gameObject(), {size.x / 2, 84}, {size.x - 80, 32});
  title->fontStyle = FontStyle::Bold;
  // The three arrays run in step, index 0 to 2 for Easy, Normal and Hard, so one loop can fill
  // three separate fields.
  Ref<GameObject>* cups[3] = {&block->CupEasy, &block->CupNormal, &block->CupHard};
  const char* names[3] = {"Cup_Easy", "Cup_Normal", "Cup_Hard"};
  const char* letters[3] = {"E", "N", "H"};
  for (int level = 0; level < 3; ++level) {
    *cups[level] = MarkSlot(names[level], t, {0.5f, 0.5f}, letters[level], 32);
    // What MarkSlot returns is the mark inside the slot, so its parent is the object to place. The
    // slots stand 44 px apart, which leaves 12 px between them.
    PlaceAt((*cups[level])->transform()->parent()->gameObject(), {size.x / 2 + 44 * static_cast<float>(level - 1), 38},
            {32, 32});
  }
  // A locked race: shaded, its padlock in the top-right corner, clear of the title and cups.
  GameObject* lock = UIObject("Locked", t);
  RectOf(lock)->Stretch();
  auto* shade = lock->AddComponent<Image>();
  shade->color = Color(0.06f, 0.07f, 0.09f, 0.6f);
  shade->raycastTarget = false;
  PlaceAt(LockMark(lock->transform(), {0.5f, 0.5f}), {size.x - 26, size.y - 26}, {26, 32});
  block->LockEasy = lock;
  return {block, title};
}

// Has to run before BuildEventsCard, which looks for Career_Special/Races under the same newMenu
// to hang the weekend races on.
void BuildCareerPage(Transform* strip, Transform* newMenu, GameObject* menuManager) {
  const std::vector<CareerTier> tiers = ReadCareerTiers();
  const RaceList* list = Resources::Load<RaceList>("RaceList");
  // Worked out once over all tiers, so the four panels agree on a single race id to frame.
  const int next = NextCareerRace(tiers);

  // The controller sits beside the panels, not on one of them, so hiding a panel does not switch
  // off the target of the cards' messages.
  GameObject* controllerObj = UIObject("Career", newMenu);
  auto* controller = controllerObj->AddComponent<Main_Menu_Controller_New>();
  controller->Main_Menu = strip->gameObject();

  // The page on the strip, one screen right of the career slide's stop.
  GameObject* page = UIObject("Career_Page", strip);
  RectOf(page)->Stretch();
  // The sign is flipped so that a strip moved to kCarrerX brings the page back to offset 0.
  RectOf(page)->SetAnchoredPosition({-Menu_Manager::kCarrerX, 0});
  Transform* p = page->transform();
  // The career keeps to the left 980 px of its screen: the special-event card stands at its right.
  constexpr float kCentreX = 510, kCardStep = 235;
  Text* heading = GarageText("Career_Title", p, "Garage.Career", true, 40, {0.5f, 0.5f}, {600, 56}, kAccent);
  PlaceAt(heading->gameObject(), {kCentreX, 590}, {600, 56});
  heading->fontStyle = FontStyle::Bold;
  GameObject* panels[4] = {};
  for (int i = 0; i < 4; ++i) {
    const TierLook& look = kTiers[i];
    const CareerTier* tier = FindTier(tiers, look.name);
    // Only logged: the card is still built, reads "0 / 0" and leads to a panel without races.
    if (!tier) Log::Error(Str("career: content/races/career.json has no tier \"", look.name, "\""));
    // Adding 7 skips "Career_", so "Career_Beginner" gives a card named "Tier_Beginner".
    Button* card = GarageButton(Str("Tier_", look.panel + 7), p, {0.5f, 0.5f}, {215, 300}, look.key, true,
                                controllerObj, look.message, {}, i == 0);
    // The centres come to 157.5, 392.5, 627.5 and 862.5. With cards 215 wide that leaves gaps of
    // 20 px and fills x 50 to 970, inside the 980 px limit.
    PlaceAt(card->gameObject(), {kCentreX + kCardStep * (static_cast<float>(i) - 1.5f), 370}, {215, 300});
    // Looked up before the progress text is added, so the search cannot pick that one up instead
    // of the button's label.
    if (Text* label = card->GetComponentInChildren<Text>()) {
      PlaceAt(label->gameObject(), {107.5f, 200}, {200, 40});
      label->fontSize = 22;
    }
    const int done = tier ? EasyDone(*tier) : 0;
    const int all = tier ? static_cast<int>(tier->races.size()) : 0;
    Text* progress = GarageText("Progress", card->transform(), Str(done, " / ", all), false, 30, {0.5f, 0.5f},
                                {200, 44}, i == 0 ? Color(0.05f, 0.05f, 0.07f, 1) : kWhite);
    PlaceAt(progress->gameObject(), {107.5f, 110}, {200, 44});
    panels[i] = TierPanel(look, tier, newMenu, controllerObj, list, next);
  }
  controller->Career_Beginner = panels[0];
  controller->Career_Amateur = panels[1];
  controller->Career_Professional = panels[2];
  controller->Career_Special = panels[3];
  for (GameObject* panel : panels) panel->SetActive(false);

  // This one goes to the menu manager, not the career controller, because leaving the page slides
  // the strip. The distance is passed as text.
  Button* back = GarageButton("Career_Back", p, {0.08f, 0.06f}, {170, 52}, "Garage.Back", true, menuManager,
                              "SlideCarrer_2", std::string("-1900"));
  back->isBackButton = true;
}

}  // namespace content::garage
