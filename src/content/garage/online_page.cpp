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
// A mark placed by its centre in reference pixels of its parent.
GameObject* MarkAt(const std::string& name, Transform* parent, const std::string& key, Vector2 centre, Vector2 size,
                   int fontSize = 18) {
  Text* t = GarageText(name, parent, key, true, fontSize, {0.5f, 0.5f}, size, kButtonPrimary);
  PlaceAt(t->gameObject(), centre, size);
  return t->gameObject();
}

// The screen covers the 1280x720 reference screen under the top bar, whose account part hides
// while it is open (the title and the money stay):
// the top list on the left, the prize and Play on the right, Close where every back button is.
const Vector2 kListCentre{440, 350}, kList{800, 460};
const Vector2 kLine{770, 60};
constexpr float kLineStep = 72;
const float kPrizeX = 1050;

// One line of the top list: place, name, score, platform marks, watch and race, left to right.
UI_Online_Line* Line(Transform* list, int i) {
  GameObject* go = UIObject("Line_" + std::to_string(i), list);
  PlaceAt(go, {kList.x / 2, kList.y - 50 - kLineStep * static_cast<float>(i)}, kLine);
  go->AddComponent<Image>()->color = kButton;
  auto* line = go->AddComponent<UI_Online_Line>();
  Transform* t = go->transform();
  const float y = kLine.y / 2;
  auto text = [&](const char* name, float x, float w, int size, Color color) {
    Text* txt = GarageText(name, t, "", false, size, {0.5f, 0.5f}, {w, 44}, color);
    PlaceAt(txt->gameObject(), {x, y}, {w, 44});
    return txt;
  };
  line->Me = MarkAt("Me", t, "Online.Me", {22, y}, {28, 44}, 24);
  line->Nom = text("Nom", 70, 56, 22, kWhite);
  line->Name = text("Name", 235, 260, 20, kWhite);
  line->Score = text("Score", 440, 130, 22, kButtonPrimary);
  const char* platforms[] = {"Online.Apple", "Online.Android", "Online.Other"};
  for (int p = 0; p < 3; ++p) {
    GameObject* m = MarkAt("Platform_" + std::to_string(p), t, platforms[p], {546, y}, {80, 44}, 15);
    m->SetActive(false);
    line->Platform.push_back(Ref<GameObject>(m));
  }
  auto button = [&](const char* name, const char* key, float x, float w, bool primary) {
    Button* b = GarageButton(name, t, {0.5f, 0.5f}, {w, 44}, key, true, nullptr, "", {}, primary);
    PlaceAt(b->gameObject(), {x, y}, {w, 44});
    return b;
  };
  line->View = button("View", "Online.View", 634, 92, false);
  line->Race = button("Race", "Online.Race", 720, 80, true);
  return line;
}

// The online screen, kept inactive as the template the card opens.
GameObject* BuildScreen(Transform* holder) {
  GameObject* root = UIObject("UI_Online", holder);
  root->SetActive(false);
  PlaceReferenceFrame(root);
  GameObject* backdrop = UIObject("Backdrop", root->transform());  // opaque beside the frame too
  PlaceScreenCover(backdrop);
  backdrop->AddComponent<Image>()->color = kPanelOpaque;
  auto* screen = root->AddComponent<UI_Online>();
  screen->Challenge_ID = 40;  // the catalogue's weekly online race
  Transform* t = root->transform();
  Text* week = GarageText("WeekNom", t, "Online.Week", false, 30, {0.5f, 0.5f}, {700, 48}, kAccent);
  week->fontStyle = FontStyle::Bold;
  PlaceAt(week->gameObject(), {kListCentre.x, 615}, {700, 48});
  screen->WeekNom = week;
  GameObject* list = GarageBox("TopList", t, {0.5f, 0.5f}, kList);
  PlaceAt(list, kListCentre, kList);
  screen->TopList = Ref<GameObject>(list);
  for (int i = 0; i < kLines; ++i) screen->TopListItems.push_back(Ref<UI_Online_Line>(Line(list->transform(), i)));
  screen->TopListLoading = Ref<GameObject>(MarkAt("TopListLoading", t, "Online.Loading", kListCentre, {300, 44}, 24));
  Text* prizeCaption = GarageText("PrizeCaption", t, "Online.Prize", true, 24, {0.5f, 0.5f}, {380, 40}, kAccent);
  PlaceAt(prizeCaption->gameObject(), {kPrizeX, 560}, {380, 40});
  GameObject* prize = UIObject("PrizeImage", t);
  PlaceAt(prize, {kPrizeX, 420}, {360, 202});
  prize->AddComponent<Image>()->preserveAspect = true;
  prize->SetActive(false);
  screen->PrizeImage = prize->GetComponent<Image>();
  Button* play = GarageButton("PlayBtn", t, {0.5f, 0.5f}, {280, 70}, "Online.Play", true, root, "BtnStart", {}, true);
  PlaceAt(play->gameObject(), {kPrizeX, 205}, {280, 70});
  screen->PlayBtn = Ref<GameObject>(play->gameObject());
  screen->Loading = Ref<GameObject>(MarkAt("Loading", t, "Online.Loading", {kPrizeX, 135}, {300, 40}));
  screen->Error = Ref<GameObject>(MarkAt("Error", t, "Online.Error", {kListCentre.x + 200, 66}, {700, 40}));
  screen->VerError =
      Ref<GameObject>(MarkAt("VerError", t, "Online.VersionError", {kListCentre.x + 200, 66}, {700, 40}));
  screen->Error->SetActive(false);
  screen->VerError->SetActive(false);
  // At the height and place of every garage screen's back button.
  Button* close = GarageButton("Close", t, {0.5f, 0.5f}, {170, 52}, "Online.Close", true, root, "BtnClose");
  PlaceAt(close->gameObject(), {174, 66}, {170, 52});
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
