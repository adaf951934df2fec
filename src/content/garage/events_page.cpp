#include "content/garage/events_page.h"

#include <nlohmann/json.hpp>

#include "career/click_reward.h"
#include "career/race_block.h"
#include "career/special_events.h"
#include "career/super_sale.h"
#include "career/ui_pnl_baner.h"
#include "content/content_files.h"
#include "content/garage/garage_style.h"
#include "content/garage/menu_pages.h"
#include "core/game_environment.h"
#include "core/ui_timer.h"
#include "garage/menu_manager.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui/animator.h"

using namespace platform;
using namespace content::ui;

namespace content::garage {

namespace {

// The card lies at the left of the events stop, narrow enough to show whole at the right of the
// career screen too (strip x 2910..3170; the career screen ends at 3180).
const Vector2 kCardCentre{3040, 370}, kCard{260, 520};
// Its back button sits in the gutter between the card and the online card (strip x 3185..3295):
// on screen at the events stop only, so neither the career screen nor the online screen shows
// a back button that would slide the strip by the wrong distance.
const Vector2 kBackCentre{3240, 66}, kBack{110, 52};

nlohmann::json EventsFile() { return ReadContentJson(kSpecialEventsFile); }

// A count-down text driven by a timer that counts to an end set by its owner.
UI_Timer* CountDown(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, int fontSize) {
  Text* text = GarageText(name, parent, "", false, fontSize, anchor, size, kAccent);
  auto* timer = text->gameObject()->AddComponent<UI_Timer>();
  timer->TimeString = Ref<Text>(text);
  timer->noStart = true;
  return timer;
}

// The three weekend races, each waiting for the one before: a row of race blocks on the
// career's special screen, the screen the card's button opens from Friday to Sunday. The row
// stands under the special tier's own races and shows on those days only.
void BuildWeekendChain(SpecialEvents& events, Transform* newMenu) {
  Transform* grid = newMenu->Find("Career_Special/Races");
  if (!grid) {
    Log::Error("events: there is no career special screen to put the weekend chain on");
    return;
  }
  int tierBlocks = 0;
  for (int i = 0; i < grid->childCount(); ++i)
    if (grid->GetChild(i)->gameObject()->GetComponent<RaceBlock>()) ++tierBlocks;
  const float rows = static_cast<float>((tierBlocks + 2) / 3);
  const Vector2 block = kRaceBlockSize;
  const float blocksY = 480 - 150 * rows - 40;
  GameObject* row = UIObject("Events_Weekend", grid);
  RectOf(row)->Stretch();
  events.WeekendRow = row;
  Text* title = GarageText("Events_Weekend_Title", row->transform(), "Events.Weekend", true, 24, {0.5f, 0.5f},
                           {900, 36}, kAccent);
  PlaceAt(title->gameObject(), {640, blocksY + 105}, {900, 36});
  for (int d = 0; d < 3; ++d) {
    const RaceBlockParts parts = BuildRaceBlock("Weekend_" + std::to_string(d + 1), row->transform(),
                                                {640 + 360 * static_cast<float>(d - 1), blocksY},
                                                Color(0.12f, 0.14f, 0.18f, 1));
    events.Weekends[static_cast<std::size_t>(d)] = parts.block;
    events.WeekendsName[static_cast<std::size_t>(d)] = parts.title;
    Transform* t = parts.block->transform();
    PlaceAt(GarageText("Day", t, "Events.Day" + std::to_string(5 + d), true, 14, {0.5f, 0.5f}, {200, 20}, kDim)
                ->gameObject(),
            {block.x / 2, 112}, {200, 20});
    // Locked until the race before is won: the reason under the padlock.
    PlaceAt(GarageText("Why", parts.block->LockEasy->transform(), "Events.Locked", true, 14, {0.5f, 0.5f},
                       {block.x - 60, 20}, kDim)
                ->gameObject(),
            {block.x / 2, 12}, {block.x - 60, 20});
  }
  row->SetActive(false);
}

// The special car's two entries: the usual one (to the car shop) and, while the sale runs,
// the sale with its count-down, which leads to the sale's place in the deals list.
void BuildSaleEntries(Transform* card, GameObject* menuManager) {
  GameObject* holder = UIObject("Super_Sale", card);
  PlaceAt(holder, {kCard.x / 2, 120}, {kCard.x - 24, 110});
  auto* sale = holder->AddComponent<SuperSale>();
  auto* link = holder->AddComponent<ClickReward>();  // no link pays here: reward stays 0
  Button* item = GarageButton("Sale_Item", holder->transform(), {0.5f, 0.5f}, {kCard.x - 24, 60}, "Events.SaleCar",
                              true, menuManager, "To_Car_Selection_Menu");
  sale->Item = item->gameObject();
  GameObject* entry = UIObject("Sale_Entry", holder->transform());
  RectOf(entry)->Stretch();
  entry->AddComponent<Image>()->color = kButtonPrimary;
  auto* go = entry->AddComponent<Button>();
  go->onClick.AddPersistent(link->gameObject(), "GoToSale");
  Text* label = GarageText("Text", entry->transform(), "Events.Sale", true, 22, {0.5f, 0.72f}, {kCard.x - 40, 40});
  label->color = Color(0.05f, 0.05f, 0.07f, 1);
  UI_Timer* timer = CountDown("Sale_Timer", entry->transform(), {0.5f, 0.28f}, {kCard.x - 40, 40}, 24);
  timer->TimeString->color = Color(0.05f, 0.05f, 0.07f, 1);
  timer->EndCount.AddPersistent(holder, "EndSale");
  sale->Timers.push_back(Ref<UI_Timer>(timer));
  sale->Sale = entry;
  entry->SetActive(false);
}

void BuildBanner(GameObject& root) {
  AddGarageCanvas(&root, 55);  // the whole box on a phone too
  root.AddComponent<CanvasGroup>();
  auto* anim = root.AddComponent<Animator>();
  anim->SetBool("show", true);
  auto* banner = root.AddComponent<UI_Pnl_Baner>();
  banner->Anim = anim;
  nlohmann::json file = EventsFile();
  if (file.is_object() && file.contains("saleBannerURL") && file["saleBannerURL"].is_string())
    banner->URL = file["saleBannerURL"].get<std::string>();
  GameObject* dim = UIObject("Dim", root.transform());
  RectOf(dim)->Stretch();
  dim->AddComponent<Image>()->color = Color(0, 0, 0, 0.7f);
  GameObject* box = GarageBox("Box", root.transform(), {0.5f, 0.5f}, {640, 380});
  GameObject* picture = UIObject("Img", box->transform());
  RectOf(picture)->Place({0.5f, 0.62f}, {600, 200});
  auto* img = picture->AddComponent<Image>();
  img->color = kButtonPrimary;
  img->raycastTarget = false;
  banner->Img = img;
  Text* title = GarageText("Title", picture->transform(), "Events.SaleTitle", true, 34, {0.5f, 0.62f}, {580, 60},
                           Color(0.05f, 0.05f, 0.07f, 1));
  title->raycastTarget = false;
  Text* text = GarageText("Text", picture->transform(), "Events.SaleText", true, 20, {0.5f, 0.28f}, {580, 60},
                          Color(0.05f, 0.05f, 0.07f, 1));
  text->raycastTarget = false;
  GarageButton("Yes", box->transform(), {0.72f, 0.14f}, {220, 54}, "Events.SaleYes", true, &root, "Yes", {}, true);
  Button* no = GarageButton("No", box->transform(), {0.28f, 0.14f}, {220, 54}, "Events.SaleNo", true, &root, "No");
  no->isBackButton = true;
}

}  // namespace

std::vector<int> ReadDayEvent() {
  std::vector<int> table;
  nlohmann::json file = EventsFile();
  if (!file.is_object() || !file.contains("weeks") || !file["weeks"].is_array()) {
    Log::Error(Str("content: ", kSpecialEventsFile, " has no \"weeks\" list; there is no special event"));
    return table;
  }
  int n = 0;
  for (const nlohmann::json& week : file["weeks"]) {
    ++n;
    bool ok = week.is_array() && week.size() == 7;
    if (ok)
      for (const nlohmann::json& race : week) ok = ok && race.is_number_integer() && race.get<long long>() > 0;
    if (!ok) {
      Log::Error(Str("content: ", kSpecialEventsFile, ": week ", n, " is not seven race numbers; it is left out"));
      continue;
    }
    for (const nlohmann::json& race : week) table.push_back(race.get<int>());
  }
  return table;
}

void RegisterEventsTemplates() { RegisterUITemplate(SuperSale::kBannerTemplate, BuildBanner); }

void BuildEventsCard(Transform* strip, Transform* newMenu, GameObject* menuManager) {
  GameObject* card = GarageBox("Events_Card", strip, {0, 0}, kCard);
  PlaceAt(card, kCardCentre, kCard);
  card->GetComponent<Image>()->color = kPanelOpaque;
  Transform* c = card->transform();
  const float w = kCard.x, inner = kCard.x - 24;

  // Its own button carries today's action; having no picture it takes no taps itself.
  GameObject* holder = UIObject("Special_Events", c);
  RectOf(holder)->Stretch();
  holder->AddComponent<Button>();
  auto* events = holder->AddComponent<SpecialEvents>();
  events->DayEvent = ReadDayEvent();
  events->Menu = strip->gameObject();

  Text* title = GarageText("Events_Title", c, "Events.Title", true, 26, {0.5f, 0.5f}, {inner, 40}, kAccent);
  PlaceAt(title->gameObject(), {w / 2, 484}, {inner, 40});
  title->fontStyle = FontStyle::Bold;
  events->EventName = GarageText("Race_Name", c, "", false, 20, {0.5f, 0.5f}, {inner, 34});
  PlaceAt(events->EventName->gameObject(), {w / 2, 444}, {inner, 34});
  events->Compleet = MarkSlot("Compleet", c, {0.5f, 0}, "E", 48);
  events->Compleet1 = MarkSlot("Compleet1", c, {0.5f, 0}, "N", 48);
  events->Compleet2 = MarkSlot("Compleet2", c, {0.5f, 0}, "H", 48);
  int n = 0;
  for (const Ref<GameObject>& mark : {events->Compleet, events->Compleet1, events->Compleet2})
    PlaceAt(mark->transform()->parent()->gameObject(), {w / 2 + 62 * static_cast<float>(n++ - 1), 380}, {48, 48});

  GameObject* clock = UIObject("Day_Timer", c);
  PlaceAt(clock, {w / 2, 318}, {inner, 40});
  Text* endsIn = GarageText("Ends_In", clock->transform(), "Events.EndsIn", true, 16, {0.5f, 0.5f}, {96, 40}, kDim);
  PlaceAt(endsIn->gameObject(), {48, 20}, {96, 40});
  endsIn->alignment = TextAnchor::MiddleLeft;
  UI_Timer* timer = CountDown("Timer", clock->transform(), {0.5f, 0.5f}, {inner - 96, 40}, 22);
  PlaceAt(timer->gameObject(), {96 + (inner - 96) / 2, 20}, {inner - 96, 40});
  timer->TimeString->alignment = TextAnchor::MiddleRight;
  events->timer.push_back(Ref<UI_Timer>(timer));
  Text* soon = GarageText("Coming_Soon", c, "Events.ComingSoon", true, 20, {0.5f, 0.5f}, {inner, 40}, kAccent);
  PlaceAt(soon->gameObject(), {w / 2, 318}, {inner, 40});
  events->ComingSoon = soon->gameObject();
  Text* allDone = GarageText("Compleet_All", c, "Events.AllDone", true, 16, {0.5f, 0.5f}, {inner, 40}, kOwned);
  PlaceAt(allDone->gameObject(), {w / 2, 318}, {inner, 40});
  events->CompleetALL = allDone->gameObject();

  Button* race =
      GarageButton("Event_Button", c, {0.5f, 0.5f}, {inner, 60}, "Events.Race", true, holder, "BtnClick", {}, true);
  PlaceAt(race->gameObject(), {w / 2, 246}, {inner, 60});
  BuildSaleEntries(c, menuManager);
  // Back from the card's own parent frame: the strip, where the gutter lies.
  Button* back = GarageButton("Events_Back", c, {0.5f, 0.5f}, kBack, "Garage.Back", true, menuManager, "SlideCarrer_2",
                              std::to_string(static_cast<int>(Menu_Manager::kEventsX)));
  PlaceAt(back->gameObject(), kBackCentre - (kCardCentre - kCard * 0.5f), kBack);
  back->isBackButton = true;

  BuildWeekendChain(*events, newMenu);
}

}  // namespace content::garage
