#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/garage/garage_panels.h"
#include "content/garage/garage_style.h"
#include "garage/car_tuner.h"
#include "garage/color_buttons.h"
#include "garage/game_manager.h"
#include "garage/garage_catalogue.h"
#include "garage/wheel_buttons.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/render/material.h"
#include "platform/scene.h"

using namespace platform;
using namespace content::ui;

namespace content::garage {

namespace {

// The shops stand in a column on the right of the 1280x720 screen; the car stays in the
// middle and the back button at the bottom left.
constexpr float kColumnX = 1100;
constexpr float kColumnWidth = 320;

Vector2 At(float x, float y) { return {x / 1280.0f, y / 720.0f}; }

// The garage helpers hang a widget from its anchor point; the column's widgets are centred on
// theirs, so the column lines up whatever each widget's width.
GameObject* Centred(GameObject* go) {
  RectTransform* r = RectOf(go);
  r->SetPivot({0.5f, 0.5f});
  r->SetAnchoredPosition({0, 0});
  return go;
}
template <typename W>
W* Centred(W* widget) {
  Centred(widget->gameObject());
  return widget;
}

void ColumnBox(Transform* panel, float bottom, float top) {
  Centred(GarageBox("Box", panel, At(kColumnX, (bottom + top) * 0.5f), {kColumnWidth + 24, top - bottom}));
}

Text* Title(Transform* panel, const std::string& key, float y) {
  Text* t = Centred(GarageText("Title", panel, key, true, 26, At(kColumnX, y), {kColumnWidth, 40}, kAccent));
  t->gameObject()->GetComponent<LocalTxt>()->ToUpper = true;
  return t;
}

Text* Price(Transform* panel, const std::string& name, float y) {
  return Centred(GarageText(name, panel, " ", false, 40, At(kColumnX, y), {kColumnWidth, 56}, kAccent));
}

// The panel's way out: the shop's leave message (if any), then the main menu.
void BackButton(Transform* panel, GameObject* shop, const std::string& leave, GameObject* menuManager) {
  Button* back = GarageButton("Back", panel, {0.08f, 0.06f}, {170, 52}, "Garage.Back", true, shop, leave);
  if (menuManager) back->onClick.AddPersistent(menuManager, "To_Main_Menu_Screen");
  back->isBackButton = true;
}

void SetLabelSize(Button* b, int fontSize) {
  if (Text* t = b->GetComponentInChildren<Text>(true)) t->fontSize = fontSize;
}

AudioClip* SharedClip(Ref<AudioClip>& cache, AudioClip* (*make)()) {
  if (!cache) cache = make();
  return cache.get();
}

// The paint list with its groups: the garage manager's paints, grouped as the catalogue says.
struct PaintGroups {
  std::vector<Color> colors;
  std::vector<int> starts;
};

PaintGroups ReadPaints() {
  PaintGroups out;
  const GarageCatalogue* cat = Resources::Load<GarageCatalogue>(GarageCatalogue::kTemplate);
  const GameManager* gm = GameManager::Instance;
  const auto& materials = gm && !gm->Car_Colors.empty() ? gm->Car_Colors
                          : cat                         ? cat->Car_Colors
                                                        : std::vector<Ref<Material>>{};
  for (const auto& m : materials) out.colors.push_back(m.get() ? m->color.WithAlpha(1) : Color::white());
  if (cat) out.starts = cat->PaintGroupStart;
  if (out.colors.empty()) Log::Warning("paint panel: there are no paints; the shop shows empty pages");
  return out;
}

}  // namespace

PaintCategories BuildPaintPanel(Transform* panel, GameObject* menuManager) {
  GameObject* shopObject = panel->gameObject();
  auto* shop = shopObject->AddComponent<Color_Buttons>();
  auto* source = shopObject->AddComponent<AudioSource>();
  source->playOnAwake = false;
  shop->Menu_Source = source;
  static Ref<AudioClip> selectClip, buyClip;
  shop->Paint_Select = SharedClip(selectClip, [] { return AudioSynth::Beep(660.0f, 0.08f); });
  shop->Paint_Buy = SharedClip(buyClip, [] { return AudioSynth::Coins(0.5f); });
  shop->Tab_Color = kButton;
  shop->Tab_Current_Color = kButtonPrimary;

  ColumnBox(panel, 100, 640);
  Title(panel, "Paint.Title", 612);

  static constexpr std::array<const char*, 4> kPages = {"Paint_Usual", "Paint_Chrome", "Paint_Matte", "Paint_Special"};
  static constexpr std::array<const char*, 4> kTabs = {"Paint.Usual", "Paint.Chrome", "Paint.Matte", "Paint.Special"};
  const PaintGroups paints = ReadPaints();
  const int count = static_cast<int>(paints.colors.size());
  std::array<GameObject*, 4> pages{};
  for (int g = 0; g < 4; ++g) {
    Button* tab =
        Centred(GarageButton(std::string("Tab_") + (kPages[g] + 6), panel, At(kColumnX - 120 + 80.0f * g, 562),
                             {76, 40}, kTabs[g], true, shopObject, "Show_Category", std::to_string(g)));
    SetLabelSize(tab, 14);
    shop->Category_Tabs.push_back(tab->GetComponent<Image>());

    GameObject* page = UIObject(kPages[g], panel);
    RectOf(page)->Stretch();
    pages[static_cast<std::size_t>(g)] = page;
    shop->Categories.push_back(page);
    // The group's paints: from its first number up to the next group's (the last group to the end).
    const int groups = static_cast<int>(paints.starts.size());
    const int first = g < groups ? paints.starts[static_cast<std::size_t>(g)] : count;
    const int end = g + 1 < groups ? paints.starts[static_cast<std::size_t>(g) + 1] : count;
    for (int n = first; n < std::min(end, Color_Buttons::kPaintButtons); ++n) {
      const int k = n - first, col = k % 5, row = k / 5;
      Button* swatch = Centred(GarageButton("Paint_" + std::to_string(n), page->transform(),
                                            At(kColumnX + 62.0f * (col - 2), 505 - 62.0f * row), {54, 54}, "", false,
                                            shopObject, "Button_Color_ID" + std::to_string(n)));
      swatch->GetComponent<Image>()->color = paints.colors[static_cast<std::size_t>(n)];
    }
  }

  shop->Color_Price_Text = Price(panel, "Paint_Price", 250);
  Centred(GarageButton("Buy_Paint", panel, At(kColumnX, 170), {240, 56}, "Paint.Buy", true, shopObject,
                       "Purchase_Color", {}, true));
  BackButton(panel, shopObject, "Exit_Without_Buying", menuManager);
  return {pages[0], pages[1], pages[2], pages[3]};
}

void BuildWheelPanel(Transform* panel, GameObject* menuManager) {
  GameObject* shopObject = panel->gameObject();
  ColumnBox(panel, 70, 640);
  Title(panel, "Wheels.Title", 612);

  GameObject* list = UIObject("Wheel_List", panel);
  RectOf(list)->Stretch();
  // The template button: the wheel's picture over its name.
  Button* pref =
      Centred(GarageButton("BtnPref", list->transform(), At(kColumnX - 104, 545), {96, 96}, "", false, nullptr, ""));
  GameObject* pic = UIObject("Pic", pref->transform());
  RectOf(pic)->Place({0.5f, 0.62f}, {56, 56}, {0, 0}, Vector2{0.5f, 0.5f});
  auto* picImage = pic->AddComponent<Image>();
  picImage->preserveAspect = true;
  picImage->raycastTarget = false;
  if (Text* caption = pref->GetComponentInChildren<Text>(true)) {
    static_cast<RectTransform*>(caption->transform())->Place({0.5f, 0.13f}, {92, 20});
    caption->fontSize = 12;
    caption->raycastTarget = false;
  }

  auto* shop = shopObject->AddComponent<Wheel_Buttons>();
  shop->BtnPref = pref->gameObject();
  shop->Columns = 3;
  shop->Spacing = {104, 104};
  shop->Wheel_Price_Text = Price(panel, "Wheel_Price", 150);
  shop->Wheel_Buy_Button = Centred(GarageButton("Buy_Wheels", panel, At(kColumnX, 100), {240, 48}, "Wheels.Buy", true,
                                                shopObject, "Purchase_Wheels", {}, true))
                               ->gameObject();
  BackButton(panel, shopObject, "Exit_Without_Buying", menuManager);
}

void BuildTuningPanel(Transform* panel, GameObject* menuManager) {
  GameObject* tunerObject = panel->gameObject();
  auto* tuner = tunerObject->AddComponent<Car_Tuner>();
  ColumnBox(panel, 240, 640);
  Title(panel, "Tuning.Title", 612);

  // A stepper: its caption, "<", the read-out and ">".
  auto stepper = [&](const std::string& name, const std::string& caption, float y, const std::string& down,
                     const std::string& up) {
    Centred(GarageText(name + "_Caption", panel, caption, true, 20, At(kColumnX, y + 46), {kColumnWidth, 30}, kDim));
    Centred(GarageButton(name + "_Down", panel, At(kColumnX - 120, y), {60, 52}, "<", false, tunerObject, down));
    Text* readout = Centred(GarageText(name + "_Value", panel, "-", false, 18, At(kColumnX, y), {170, 52}));
    Centred(GarageButton(name + "_Up", panel, At(kColumnX + 120, y), {60, 52}, ">", false, tunerObject, up));
    return readout;
  };
  tuner->Livery_Text = stepper("Livery", "Tuning.Livery", 510, "Change_Livery_Down", "Change_Livery_Up");
  tuner->Bodykit_Text = stepper("Bodykit", "Tuning.Bodykit", 400, "Change_Bodykit_Down", "Change_Bodykit_Up");
  Centred(GarageButton("Wash", panel, At(kColumnX, 300), {240, 56}, "Tuning.Wash", true, tunerObject, "Wash"));
  BackButton(panel, nullptr, "", menuManager);
}

}  // namespace content::garage
