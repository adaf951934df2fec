#include "content/garage/garage_style.h"
#include "content/garage/menu_pages.h"
#include "core/ui_timer.h"
#include "online/online_event.h"
#include "online/ui_online.h"
#include "online/ui_online_line.h"

using namespace platform;
using namespace content::ui;

namespace content::garage {

namespace {
// The online stop shows strip x 3300..4580; the card takes its right column (4190..4570), out of
// sight at the events stop (which ends at 4180), so only its own back button is on screen there.
const Vector2 kCardCentre{4380, 370}, kCard{380, 520};
constexpr int kLines = 6;

GameObject* Mark(const std::string& name, Transform* parent, const std::string& key, Vector2 anchor, Vector2 size) {
  Text* t = GarageText(name, parent, key, true, 18, anchor, size, kButtonPrimary);
  return t->gameObject();
}

// One line of the top list: place, name, score, platform marks, watch and race.
UI_Online_Line* Line(Transform* list, int i) {
  GameObject* go = UIObject("Line_" + std::to_string(i), list);
  RectOf(go)->Place({0.5f, 0.9f - 0.15f * static_cast<float>(i)}, {600, 44});
  go->AddComponent<Image>()->color = kButton;
  auto* line = go->AddComponent<UI_Online_Line>();
  Transform* t = go->transform();
  line->Nom = GarageText("Nom", t, "", false, 18, {0.06f, 0.5f}, {60, 40});
  line->Name = GarageText("Name", t, "", false, 18, {0.3f, 0.5f}, {220, 40});
  line->Score = GarageText("Score", t, "", false, 18, {0.58f, 0.5f}, {100, 40}, kButtonPrimary);
  line->Me = Mark("Me", t, "Online.Me", {0.0f, 0.5f}, {40, 40});
  const char* platforms[] = {"Online.Apple", "Online.Android", "Online.Other"};
  for (int p = 0; p < 3; ++p) {
    GameObject* m = Mark("Platform_" + std::to_string(p), t, platforms[p], {0.72f, 0.5f}, {60, 40});
    m->SetActive(false);
    line->Platform.push_back(Ref<GameObject>(m));
  }
  line->View = GarageButton("View", t, {0.84f, 0.5f}, {70, 36}, "Online.View", true, nullptr, "");
  line->Race = GarageButton("Race", t, {0.95f, 0.5f}, {60, 36}, "Online.Race", true, nullptr, "", {}, true);
  return line;
}

// The online screen, kept inactive as the template the card opens.
GameObject* BuildScreen(Transform* holder) {
  GameObject* root = UIObject("UI_Online", holder);
  root->SetActive(false);
  RectOf(root)->Stretch();
  root->AddComponent<Image>()->color = kPanel;
  auto* screen = root->AddComponent<UI_Online>();
  screen->Challenge_ID = 40;  // the catalogue's weekly online race
  Transform* t = root->transform();
  screen->WeekNom = GarageText("WeekNom", t, "Online.Week", false, 28, {0.5f, 0.92f}, {600, 44});
  GameObject* list = GarageBox("TopList", t, {0.38f, 0.5f}, {640, 460});
  screen->TopList = Ref<GameObject>(list);
  for (int i = 0; i < kLines; ++i) screen->TopListItems.push_back(Ref<UI_Online_Line>(Line(list->transform(), i)));
  screen->TopListLoading = Ref<GameObject>(Mark("TopListLoading", t, "Online.Loading", {0.38f, 0.5f}, {300, 40}));
  screen->Loading = Ref<GameObject>(Mark("Loading", t, "Online.Loading", {0.5f, 0.5f}, {300, 40}));
  screen->Error = Ref<GameObject>(Mark("Error", t, "Online.Error", {0.5f, 0.12f}, {600, 40}));
  screen->VerError = Ref<GameObject>(Mark("VerError", t, "Online.VersionError", {0.5f, 0.12f}, {600, 40}));
  screen->Error->SetActive(false);
  screen->VerError->SetActive(false);
  GarageText("PrizeCaption", t, "Online.Prize", true, 20, {0.82f, 0.75f}, {320, 36});
  GameObject* prize = UIObject("PrizeImage", t);
  RectOf(prize)->Place({0.82f, 0.55f}, {320, 180});
  prize->AddComponent<Image>();
  prize->SetActive(false);
  screen->PrizeImage = prize->GetComponent<Image>();
  screen->PlayBtn = Ref<GameObject>(
      GarageButton("PlayBtn", t, {0.82f, 0.25f}, {260, 64}, "Online.Play", true, root, "BtnStart", {}, true)
          ->gameObject());
  Button* close = GarageButton("Close", t, {0.08f, 0.92f}, {140, 48}, "Online.Close", true, root, "BtnClose");
  close->isBackButton = true;
  return root;
}
}  // namespace

void BuildOnlineCard(Transform* strip, Transform* newMenu, GameObject* menuManager) {
  GameObject* card = GarageBox("Online_Event", strip, {0, 0}, kCard);
  PlaceAt(card, kCardCentre, kCard);
  card->GetComponent<Image>()->color = kPanelOpaque;
  auto* entry = card->AddComponent<OnlineEvent>();
  Transform* t = card->transform();
  const float w = kCard.x, inner = kCard.x - 40;
  auto at = [](Component* c, Vector2 centre, Vector2 size) { PlaceAt(c->gameObject(), centre, size); };
  Text* caption = GarageText("Caption", t, "Online.Title", true, 26, {0.5f, 0.5f}, {inner, 44}, kAccent);
  caption->fontStyle = FontStyle::Bold;
  at(caption, {w / 2, 476}, {inner, 44});
  GameObject* timerGo = UIObject("Timer", t);
  PlaceAt(timerGo, {w / 2, 410}, {inner, 48});
  auto* timer = timerGo->AddComponent<UI_Timer>();
  timer->TimeString = GarageText("TimeString", timerGo->transform(), "", false, 30, {0.5f, 0.5f}, {inner, 48});
  entry->Timer = timer;
  entry->NoInternet = Ref<GameObject>(Mark("NoInternet", t, "Online.NoInternet", {0.5f, 0.5f}, {inner, 34}));
  PlaceAt(entry->NoInternet.get(), {w / 2, 330}, {inner, 34});
  entry->NoRegistration =
      Ref<GameObject>(Mark("NoRegistration", t, "Online.NoRegistration", {0.5f, 0.5f}, {inner, 34}));
  PlaceAt(entry->NoRegistration.get(), {w / 2, 292}, {inner, 34});
  at(GarageButton("Play", t, {0.5f, 0.5f}, {260, 64}, "Online.Play", true, card, "BtnPlay", {}, true), {w / 2, 196},
     {260, 64});
  Button* back = GarageButton("Back", t, {0.5f, 0.5f}, {150, 52}, "Online.Back", true, menuManager, "SlideCarrer_2",
                              std::string("-3300"));
  // Under the card's left edge, at the height of every garage screen's back button.
  at(back, {75, 66 - (kCardCentre.y - kCard.y / 2)}, {150, 52});
  back->isBackButton = true;
  entry->StartPref = Ref<GameObject>(BuildScreen(t));
  entry->ScreenParent = Ref<Transform>(newMenu);
}

}  // namespace content::garage
