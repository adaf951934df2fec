#include "career/challenge_setup.h"
#include "content/garage/garage_style.h"
#include "content/garage/garage_templates.h"
#include "platform/scene.h"

using namespace platform;
using namespace content::ui;

namespace content {

namespace {

using garage::GarageBox;
using garage::GarageButton;
using garage::GarageText;
using garage::kButton;
using garage::kOwned;

// A full-screen dim that takes every tap behind the panel.
void Dim(GameObject& root) {
  GameObject* dim = UIObject("Dim", root.transform());
  RectOf(dim)->Stretch();
  dim->AddComponent<Image>()->color = Color(0, 0, 0, 0.7f);
}

// A label and its value on one line; returns the value.
Text* Row(const std::string& name, Transform* parent, const char* key, float y, float width) {
  GameObject* row = UIObject(name, parent);
  RectOf(row)->Place({0.5f, y}, {width, 26});
  Text* label = GarageText("Label", row->transform(), key, true, 15, {0.25f, 0.5f}, {width / 2, 26}, kDim);
  label->alignment = TextAnchor::MiddleLeft;
  Text* value = GarageText("Value", row->transform(), "", false, 16, {0.75f, 0.5f}, {width / 2, 26});
  value->alignment = TextAnchor::MiddleRight;
  return value;
}

GameObject* Mark(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Color color) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, size);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->raycastTarget = false;
  return go;
}

// One difficulty stage: a button that selects it, its targets and prize, and its marks.
StagePnl* Stage(int idx, Transform* parent, Vector2 anchor, ChallengeSetup* panel) {
  const char* names[3] = {"MainMenu.Easy", "MainMenu.Normal", "MainMenu.Hard"};
  constexpr float w = 250, h = 300;
  GameObject* go = UIObject("Stage_" + std::to_string(idx), parent);
  RectOf(go)->Place(anchor, {w, h});
  go->AddComponent<Image>()->color = kButton;
  auto* stage = go->AddComponent<StagePnl>();
  go->AddComponent<Button>()->onClick.AddPersistent(go, "Click");
  stage->Panel = panel;
  Transform* t = go->transform();
  // The frame of the chosen stage, behind everything else of it.
  stage->ActiveObj = Mark("Active", t, {0.5f, 0.5f}, {w + 8, h + 8}, kAccent);
  stage->ActiveObj->transform()->SetAsFirstSibling();
  GameObject* inner = Mark("Inner", t, {0.5f, 0.5f}, {w, h}, Color(0.1f, 0.12f, 0.16f, 1));
  inner->transform()->SetSiblingIndex(1);
  Text* title = GarageText("Name", t, names[idx], true, 22, {0.5f, 0.9f}, {w - 20, 34}, kAccent);
  title->fontStyle = FontStyle::Bold;
  stage->ScoreTxt = Row("Score", t, "Career.Target", 0.74f, w - 30);
  GameObject* time = UIObject("Time", t);
  RectOf(time)->Place({0.5f, 0.62f}, {w - 30, 26});
  stage->TimeObj = time;
  stage->TimeTxt = Row("Row", time->transform(), "Career.Time", 0.5f, w - 30);
  GameObject* laps = UIObject("Laps", t);
  RectOf(laps)->Place({0.5f, 0.5f}, {w - 30, 26});
  stage->LapsObj = laps;
  stage->LapsText = Row("Row", laps->transform(), "Career.Laps", 0.5f, w - 30);
  GameObject* prize = UIObject("Prize", t);
  RectOf(prize)->Place({0.5f, 0.36f}, {w - 30, 30});
  stage->PrizObj = prize;
  Text* money = GarageText("Money", prize->transform(), "", false, 20, {0.42f, 0.5f}, {150, 30}, kAccent);
  money->alignment = TextAnchor::MiddleRight;
  stage->MoneyTxt = money;
  GarageText("Cr", prize->transform(), " Cr.", false, 20, {0.85f, 0.5f}, {60, 30}, kAccent)->alignment =
      TextAnchor::MiddleLeft;
  stage->DubbleCreditsObj =
      GarageText("DoubleCredits", t, "Career.DoubleCredits", true, 16, {0.5f, 0.36f}, {w - 20, 30}, kOwned)
          ->gameObject();
  stage->CarTxt = GarageText("Secret", t, "", false, 15, {0.5f, 0.24f}, {w - 20, 26}, kDim);
  stage->LockObj = garage::LockMark(t, {0.5f, 0.1f});
  stage->UnLockObj = GarageText("Open", t, "Career.Open", true, 15, {0.5f, 0.1f}, {w - 20, 26}, kDim)->gameObject();
  stage->CupObj = Mark("Cup", t, {0.88f, 0.9f}, {24, 24}, kAccent);
  return stage;
}

void BuildChallengePanel(GameObject& root) {
  RectOf(&root)->Stretch();
  Dim(root);
  auto* panel = root.AddComponent<ChallengeSetup>();
  GameObject* box = GarageBox("Box", root.transform(), {0.5f, 0.47f}, {1120, 600});
  Transform* b = box->transform();
  Text* title = GarageText("Title", b, "", false, 32, {0.5f, 0.93f}, {700, 46}, kAccent);
  title->fontStyle = FontStyle::Bold;
  panel->TitleTxt = title;
  GameObject* pic = UIObject("TitlePic", b);
  RectOf(pic)->Place({0.12f, 0.93f}, {160, 50});
  auto* picImg = pic->AddComponent<Image>();
  picImg->preserveAspect = true;
  picImg->raycastTarget = false;
  panel->TitleImg = picImg;

  // The restrictions, left: four labels, or the pictures of the only cars allowed.
  GarageText("Restrictions", b, "Career.Restrictions", true, 18, {0.13f, 0.8f}, {220, 30}, kDim);
  GameObject* conditions = UIObject("Conditions", b);
  RectOf(conditions)->Place({0.13f, 0.62f}, {220, 150});
  Transform* c = conditions->transform();
  panel->ConditionsObj = conditions;
  panel->CountryTxt = Row("Origin", c, "Career.Origin", 0.86f, 220);
  panel->CarTypeTxt = Row("Drive", c, "Career.Drive", 0.62f, 220);
  panel->CarAspirationTxt = Row("Aspiration", c, "Career.Aspiration", 0.38f, 220);
  panel->CarEraTxt = Row("Era", c, "Career.Era", 0.14f, 220);
  GameObject* cars = UIObject("Cars", b);
  RectOf(cars)->Place({0.13f, 0.5f}, {220, 300});
  panel->CarObj = cars;
  GameObject* carImg = UIObject("CarImg", cars->transform());
  RectOf(carImg)->Place({0.5f, 0.9f}, {120, 45});
  auto* carPic = carImg->AddComponent<Image>();
  carPic->preserveAspect = true;
  carPic->raycastTarget = false;
  panel->CarImg = carPic;

  for (int i = 0; i < 3; ++i)
    panel->Stages.push_back(Stage(i, b, {0.37f + 0.24f * static_cast<float>(i), 0.5f}, panel));

  GameObject* self = &root;
  Button* exit = GarageButton("Exit", b, {0.12f, 0.07f}, {170, 52}, "Garage.Back", true, self, "Exit");
  exit->isBackButton = true;
  GarageButton("Garage", b, {0.5f, 0.07f}, {200, 52}, "Career.Garage", true, self, "Garage");
  GarageButton("Start", b, {0.86f, 0.07f}, {220, 56}, "Career.Start", true, self, "StartLevel", {}, true);
}

void BuildRestrictionPanel(GameObject& root) {
  RectOf(&root)->Stretch();
  Dim(root);
  root.AddComponent<RestrictionPnl>();
  GameObject* box = GarageBox("Box", root.transform(), {0.5f, 0.5f}, {560, 260});
  Transform* b = box->transform();
  GarageText("Title", b, "Career.CarRefused", true, 24, {0.5f, 0.78f}, {520, 40}, kAccent);
  GarageText("Text", b, "Career.CarRefusedText", true, 17, {0.5f, 0.52f}, {520, 60}, kDim);
  GameObject* self = &root;
  Button* exit = GarageButton("Exit", b, {0.25f, 0.17f}, {200, 52}, "Garage.Back", true, self, "Exit");
  exit->isBackButton = true;
  GarageButton("Garage", b, {0.75f, 0.17f}, {200, 52}, "Career.Garage", true, self, "Garage", {}, true);
}

}  // namespace

void RegisterCareerTemplates() {
  RegisterUITemplate(ChallengeSetup::kTemplate, BuildChallengePanel);
  RegisterUITemplate("UI/RestrictionPanel", BuildRestrictionPanel);
}

}  // namespace content
