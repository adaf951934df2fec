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
constexpr TierLook kTiers[4] = {
    {"beginner", "Career.Beginner", "Career_Beginner", "To_Career_Beginner"},
    {"amateur", "Career.Amateur", "Career_Amateur", "To_Career_Amateur"},
    {"professional", "Career.Professional", "Career_Professional", "To_Career_Professional"},
    {"special", "Career.Special", "Career_Special", "To_Career_Special"},
};

const CareerTier* FindTier(const std::vector<CareerTier>& tiers, const char* name) {
  auto it = std::find_if(tiers.begin(), tiers.end(), [&](const CareerTier& t) { return t.name == name; });
  return it == tiers.end() ? nullptr : &*it;
}

int EasyDone(const CareerTier& tier) {
  return static_cast<int>(
      std::count_if(tier.races.begin(), tier.races.end(), [](const CareerRace& r) { return ChallengeCompleted(r.race, 0); }));
}

GameObject* Cup(const std::string& name, Transform* parent, Vector2 anchor) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, {22, 22});
  auto* img = go->AddComponent<Image>();
  img->color = kAccent;
  img->raycastTarget = false;
  return go;
}

// A race block: title, the three cups, the lock, and the "next" frame on the race to drive next.
void Block(const CareerRace& r, const RaceSetup& race, Transform* grid, Vector2 anchor, bool next) {
  constexpr Vector2 size{330, 130};
  const std::string id = "Race_" + std::to_string(r.race);
  if (next) {
    GameObject* frame = UIObject(id + "_Next", grid);
    RectOf(frame)->Place(anchor, size + Vector2{10, 10});
    frame->AddComponent<Image>()->color = kAccent;
    frame->GetComponent<Image>()->raycastTarget = false;
  }
  GameObject* go = UIObject(id, grid);
  RectOf(go)->Place(anchor, size);
  go->AddComponent<Image>()->color = kButton;
  go->AddComponent<Button>();
  auto* block = go->AddComponent<RaceBlock>();
  block->Challenge_ID = r.race;
  block->Blockers = r.blockers;
  Transform* t = go->transform();
  Text* title = GarageText("Title", t, race.Title, false, 20, {0.5f, 0.72f}, {size.x - 20, 32});
  title->fontStyle = FontStyle::Bold;
  if (next) GarageText("Next", t, "Career.Next", true, 14, {0.5f, 0.93f}, {size.x - 20, 20}, kAccent);
  block->CupEasy = Cup("Cup_Easy", t, {0.38f, 0.3f});
  block->CupNormal = Cup("Cup_Normal", t, {0.5f, 0.3f});
  block->CupHard = Cup("Cup_Hard", t, {0.62f, 0.3f});
  // Empty sockets under the cups, so a missing cup still shows its place.
  for (float x : {0.38f, 0.5f, 0.62f}) {
    GameObject* socket = UIObject("Socket", t);
    RectOf(socket)->Place({x, 0.3f}, {22, 22});
    auto* img = socket->AddComponent<Image>();
    img->color = kLocked;
    img->raycastTarget = false;
    socket->transform()->SetSiblingIndex(1);
  }
  GameObject* lock = UIObject("Locked", t);
  RectOf(lock)->Stretch();
  auto* shade = lock->AddComponent<Image>();
  shade->color = Color(0.1f, 0.11f, 0.13f, 0.75f);
  shade->raycastTarget = false;
  LockMark(lock->transform(), {0.9f, 0.75f});
  block->LockEasy = lock;
}

// A tier's full-screen league panel: its title, the grid of race blocks and the way back.
GameObject* TierPanel(const TierLook& look, const CareerTier* tier, Transform* newMenu, GameObject* controller,
                      const RaceList* list, int next) {
  GameObject* panel = UIObject(look.panel, newMenu);
  RectOf(panel)->Stretch();
  auto* league = panel->AddComponent<leagueSetup>();
  GarageText("Tier_Title", panel->transform(), look.key, true, 34, {0.5f, 0.82f}, {800, 50}, kAccent)->fontStyle =
      FontStyle::Bold;
  GameObject* grid = UIObject("Races", panel->transform());
  RectOf(grid)->Stretch();
  league->Menu = grid;
  int cell = 0;
  for (const CareerRace& r : tier ? tier->races : std::vector<CareerRace>{}) {
    const RaceSetup* race = nullptr;
    if (list)
      for (const RaceSetup& s : list->Race)
        if (s.Challenge_ID == r.race) race = &s;
    if (!race || !SceneManager::Exists(race->SceneName)) {
      Log::Error(Str("career: tier ", look.name, " lists race ", r.race, ", which is not a race on a built track"));
      continue;
    }
    const int col = cell % 3, row = cell / 3;
    Block(r, *race, grid->transform(), {0.22f + 0.28f * static_cast<float>(col), 0.62f - 0.25f * static_cast<float>(row)},
          r.race == next);
    ++cell;
  }
  Button* back = GarageButton("Back", grid->transform(), {0.08f, 0.06f}, {170, 52}, "Garage.Back", true, controller,
                              "To_Main_Menu");
  back->isBackButton = true;
  return panel;
}

}  // namespace

void BuildCareerPage(Transform* strip, Transform* newMenu, GameObject* menuManager) {
  const std::vector<CareerTier> tiers = ReadCareerTiers();
  const RaceList* list = Resources::Load<RaceList>("RaceList");
  const int next = NextCareerRace(tiers);

  GameObject* controllerObj = UIObject("Career", newMenu);
  auto* controller = controllerObj->AddComponent<Main_Menu_Controller_New>();
  controller->Main_Menu = strip->gameObject();

  // The page on the strip, one screen right of the career slide's stop.
  GameObject* page = UIObject("Career_Page", strip);
  RectOf(page)->Stretch();
  RectOf(page)->SetAnchoredPosition({-Menu_Manager::kCarrerX, 0});
  Transform* p = page->transform();
  GarageText("Career_Title", p, "Garage.Career", true, 40, {0.5f, 0.8f}, {800, 56}, kAccent)->fontStyle = FontStyle::Bold;
  GameObject* panels[4] = {};
  for (int i = 0; i < 4; ++i) {
    const TierLook& look = kTiers[i];
    const CareerTier* tier = FindTier(tiers, look.name);
    if (!tier) Log::Error(Str("career: content/races/career.json has no tier \"", look.name, "\""));
    const Vector2 anchor{0.2f + 0.2f * static_cast<float>(i), 0.5f};
    Button* card = GarageButton(Str("Tier_", look.panel + 7), p, anchor, {230, 260}, look.key, true, controllerObj,
                                look.message, {}, i == 0);
    if (Text* label = card->GetComponentInChildren<Text>()) {
      RectOf(label->gameObject())->Place({0.5f, 0.7f}, {220, 40});
      label->fontSize = 24;
    }
    const int done = tier ? EasyDone(*tier) : 0;
    const int all = tier ? static_cast<int>(tier->races.size()) : 0;
    GarageText("Progress", card->transform(), Str(done, " / ", all), false, 30, {0.5f, 0.35f}, {200, 44},
               i == 0 ? Color(0.05f, 0.05f, 0.07f, 1) : kWhite);
    panels[i] = TierPanel(look, tier, newMenu, controllerObj, list, next);
  }
  controller->Career_Beginner = panels[0];
  controller->Career_Amateur = panels[1];
  controller->Career_Professional = panels[2];
  controller->Career_Special = panels[3];
  for (GameObject* panel : panels) panel->SetActive(false);

  Button* back = GarageButton("Career_Back", p, {0.08f, 0.06f}, {170, 52}, "Garage.Back", true, menuManager,
                              "SlideCarrer_2", std::string("-1900"));
  back->isBackButton = true;
}

}  // namespace content::garage
