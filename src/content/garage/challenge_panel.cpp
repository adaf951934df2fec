/*
 * Builds two garage pop-ups, the challenge panel of a race and the notice that a car is refused,
 * and registers both as UI templates. BuildChallengePanel lays out the title, restrictions, three
 * stages and buttons, and stores the parts that change in the fields of ChallengeSetup. Stage does
 * the same for one difficulty and its StagePnl, with Row and Mark as the small building pieces.
 * Buttons find their operations by name on the object that carries the component, so names and
 * components must stay together.
 */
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
  garage::PlaceScreenCover(dim);
  dim->AddComponent<Image>()->color = Color(0, 0, 0, 0.7f);
}

// A label and its value on one line; returns the value.
Text* Row(const std::string& name, Transform* parent, const char* key, float y, float width) {
  GameObject* row = UIObject(name, parent);
  // Here y is a fraction of the parent's height, while PlaceAt below takes pixels from the
  // parent's lower left corner.
  RectOf(row)->Place({0.5f, y}, {width, 26}, {0, 0}, Vector2{0.5f, 0.5f});
  Text* label = GarageText("Label", row->transform(), key, true, 15, {0.5f, 0.5f}, {width / 2, 26}, kDim);
  // The two halves meet in the middle: at width 220 the label is centred at 55 and the value at
  // 165, each 110 wide.
  garage::PlaceAt(label->gameObject(), {width / 4, 13}, {width / 2, 26});
  label->alignment = TextAnchor::MiddleLeft;
  Text* value = GarageText("Value", row->transform(), "", false, 16, {0.5f, 0.5f}, {width / 2, 26});
  garage::PlaceAt(value->gameObject(), {width * 3 / 4, 13}, {width / 2, 26});
  value->alignment = TextAnchor::MiddleRight;
  return value;
}

// A plain coloured rectangle that takes no taps, so it can lie over a button without blocking it.
GameObject* Mark(const std::string& name, Transform* parent, Vector2 centre, Vector2 size, Color color) {
  GameObject* go = UIObject(name, parent);
  garage::PlaceAt(go, centre, size);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->raycastTarget = false;
  return go;
}

// One difficulty stage: a button that selects it, its targets and prize, and its marks. From the
// top: the level's name (its cup, once won, at the right), target, time and laps, the prize, a
// secret prize's note, and the band that says whether the level is open or still locked.
constexpr Vector2 kStage{250, 330};
// idx must be 0 to 2, as it picks the name and letter from the arrays. Positions are in pixels
// within the stage, so h minus something counts down from its top edge.
StagePnl* Stage(int idx, Transform* parent, Vector2 centre, ChallengeSetup* panel) {
  const char* names[3] = {"MainMenu.Easy", "MainMenu.Normal", "MainMenu.Hard"};
  const char* letters[3] = {"E", "N", "H"};
  const float w = kStage.x, h = kStage.y, inner = w - 30;
  GameObject* go = UIObject("Stage_" + std::to_string(idx), parent);
  garage::PlaceAt(go, centre, kStage);
  go->AddComponent<Image>()->color = kButton;
  auto* stage = go->AddComponent<StagePnl>();
  // The click goes to the stage's own object, where the StagePnl was just added.
  go->AddComponent<Button>()->onClick.AddPersistent(go, "Click");
  stage->Panel = panel;
  Transform* t = go->transform();
  // The frame of the chosen stage, behind everything else of it.
  stage->ActiveObj = Mark("Active", t, {w / 2, h / 2}, {w + 8, h + 8}, kAccent);
  stage->ActiveObj->transform()->SetAsFirstSibling();
  GameObject* inner_ = Mark("Inner", t, {w / 2, h / 2}, {w, h}, Color(0.1f, 0.12f, 0.16f, 1));
  // Second in order, right above the Active frame. Inner is opaque and 8 px smaller, so only a 4
  // px rim of the frame can be seen; the texts added later lie on top of both.
  inner_->transform()->SetSiblingIndex(1);
  Text* title = GarageText("Name", t, names[idx], true, 22, {0.5f, 0.5f}, {w - 90, 34}, kAccent);
  // The title is 160 wide around x 125 and ends at 205, just where the 30 px cup centred at 220
  // begins, so the two do not overlap.
  garage::PlaceAt(title->gameObject(), {w / 2, h - 32}, {w - 90, 34});
  title->fontStyle = FontStyle::Bold;
  GameObject* cup = Mark("Cup", t, {w - 30, h - 32}, {30, 30}, kAccent);
  GarageText("Letter", cup->transform(), letters[idx], false, 15, {0.5f, 0.5f}, {30, 30}, Color(0.05f, 0.05f, 0.07f, 1))
      ->fontStyle = FontStyle::Bold;
  stage->CupObj = cup;
  Mark("Rule", t, {w / 2, h - 58}, {inner, 1}, Color(1, 1, 1, 0.12f));
  // Row wants a fraction, so the pixel height is divided by h: 330 - 86 = 244, or about 0.74. Time
  // and laps follow at 212 and 180, keeping the 32 px step.
  stage->ScoreTxt = Row("Score", t, "Career.Target", (h - 86) / h, inner);
  // Time and laps each get a holder around their row, so label and value can be switched together
  // through TimeObj and LapsObj.
  GameObject* time = UIObject("Time", t);
  garage::PlaceAt(time, {w / 2, h - 118}, {inner, 26});
  stage->TimeObj = time;
  stage->TimeTxt = Row("Row", time->transform(), "Career.Time", 0.5f, inner);
  GameObject* laps = UIObject("Laps", t);
  garage::PlaceAt(laps, {w / 2, h - 150}, {inner, 26});
  stage->LapsObj = laps;
  stage->LapsText = Row("Row", laps->transform(), "Career.Laps", 0.5f, inner);
  // The prize: the sum right-aligned against its " Cr." (the double-credits note takes its
  // place on a level without a prize).
  GameObject* prize = UIObject("Prize", t);
  garage::PlaceAt(prize, {w / 2, 112}, {inner, 36});
  stage->PrizObj = prize;
  Text* money = GarageText("Money", prize->transform(), "", false, 26, {0.5f, 0.5f}, {130, 36}, kAccent);
  // The sum and " Cr." meet at x = 220 / 2 + 20 = 130: the sum spans 0 to 130 and the unit 130 to
  // 190. A longer sum grows to the left and the unit stays put.
  garage::PlaceAt(money->gameObject(), {inner / 2 + 20 - 65, 18}, {130, 36});
  money->alignment = TextAnchor::MiddleRight;
  money->fontStyle = FontStyle::Bold;
  stage->MoneyTxt = money;
  Text* cr = GarageText("Cr", prize->transform(), " Cr.", false, 20, {0.5f, 0.5f}, {60, 36}, kAccent);
  garage::PlaceAt(cr->gameObject(), {inner / 2 + 20 + 30, 18}, {60, 36});
  cr->alignment = TextAnchor::MiddleLeft;
  // Hangs on the stage and not inside Prize, so it can still show when PrizObj is switched off.
  Text* doubled = GarageText("DoubleCredits", t, "Career.DoubleCredits", true, 16, {0.5f, 0.5f}, {inner, 36}, kOwned);
  garage::PlaceAt(doubled->gameObject(), {w / 2, 112}, {inner, 36});
  stage->DubbleCreditsObj = doubled->gameObject();
  Text* secret = GarageText("Secret", t, "", false, 15, {0.5f, 0.5f}, {inner, 24}, kDim);
  garage::PlaceAt(secret->gameObject(), {w / 2, 80}, {inner, 24});
  stage->CarTxt = secret;
  // The band at the bottom: the padlock while the level before is not won, "Open" once it is.
  Mark("Band", t, {w / 2, 30}, {inner, 40}, Color(1, 1, 1, 0.05f));
  // The padlock and the "Open" text share one spot and both are built here. Whoever holds LockObj
  // and UnLockObj has to show one and hide the other.
  GameObject* lock = garage::LockMark(t, {0.5f, 0.5f});
  garage::PlaceAt(lock, {w / 2, 30}, {26, 32});
  stage->LockObj = lock;
  Text* open = GarageText("Open", t, "Career.Open", true, 16, {0.5f, 0.5f}, {inner, 40}, kOwned);
  garage::PlaceAt(open->gameObject(), {w / 2, 30}, {inner, 40});
  open->fontStyle = FontStyle::Bold;
  stage->UnLockObj = open->gameObject();
  return stage;
}

void BuildChallengePanel(GameObject& root) {
  RectOf(&root)->Stretch();
  // Added before the box, so it lies behind the box and not over its buttons.
  Dim(root);
  auto* panel = root.AddComponent<ChallengeSetup>();
  // Box-local layout (1120 x 600): picture and title on top, restrictions left, stages right,
  // the three buttons along the bottom.
  GameObject* box = GarageBox("Box", root.transform(), {0.5f, 0.5f}, {1120, 600});
  // This call sets the final size, 560 high, so local y runs from 0 to 560 and the title at 520
  // sits 40 px below the top edge.
  garage::PlaceAt(box, {640, 350}, {1120, 560});
  box->GetComponent<Image>()->color = Color(0.05f, 0.06f, 0.08f, 0.98f);
  Transform* b = box->transform();
  Text* title = GarageText("Title", b, "", false, 32, {0.5f, 0.5f}, {640, 46}, kAccent);
  garage::PlaceAt(title->gameObject(), {560, 520}, {640, 46});
  title->fontStyle = FontStyle::Bold;
  panel->TitleTxt = title;
  GameObject* pic = UIObject("TitlePic", b);
  garage::PlaceAt(pic, {120, 520}, {160, 50});
  auto* picImg = pic->AddComponent<Image>();
  picImg->preserveAspect = true;
  picImg->raycastTarget = false;
  panel->TitleImg = picImg;
  Mark("Rule", b, {560, 486}, {1060, 1}, Color(1, 1, 1, 0.12f));

  // The restrictions, left: four labels, or the pictures of the only cars allowed.
  Text* caption = GarageText("Restrictions", b, "Career.Restrictions", true, 18, {0.5f, 0.5f}, {220, 30}, kDim);
  garage::PlaceAt(caption->gameObject(), {150, 448}, {220, 30});
  GameObject* conditions = UIObject("Conditions", b);
  garage::PlaceAt(conditions, {150, 350}, {220, 150});
  Transform* c = conditions->transform();
  panel->ConditionsObj = conditions;
  // In a holder 150 px high these fractions give 129, 93, 57 and 21, a step of 36 px for rows 26
  // px high.
  panel->CountryTxt = Row("Origin", c, "Career.Origin", 0.86f, 220);
  panel->CarTypeTxt = Row("Drive", c, "Career.Drive", 0.62f, 220);
  panel->CarAspirationTxt = Row("Aspiration", c, "Career.Aspiration", 0.38f, 220);
  panel->CarEraTxt = Row("Era", c, "Career.Era", 0.14f, 220);
  GameObject* cars = UIObject("Cars", b);
  // Covers y 130 to 430 of the same column where Conditions takes 275 to 425, so only one of the
  // two can show at a time.
  garage::PlaceAt(cars, {150, 280}, {220, 300});
  panel->CarObj = cars;
  GameObject* carImg = UIObject("CarImg", cars->transform());
  RectOf(carImg)->Place({0.5f, 0.9f}, {120, 45});
  auto* carPic = carImg->AddComponent<Image>();
  carPic->preserveAspect = true;
  carPic->raycastTarget = false;
  panel->CarImg = carPic;

  // The centres fall at x 425, 690 and 955, which leaves 15 px between stages 250 px wide. They
  // are pushed in the order Easy, Normal, Hard, so an index into Stages is also the level.
  for (int i = 0; i < 3; ++i) panel->Stages.push_back(Stage(i, b, {425 + 265 * static_cast<float>(i), 292}, panel));

  GameObject* self = &root;
  // GarageButton places by a fraction of the parent; this moves the finished button to a pixel
  // position in the box.
  auto at = [](Button* button, Vector2 centre, Vector2 size) { garage::PlaceAt(button->gameObject(), centre, size); };
  Button* exit = GarageButton("Exit", b, {0.5f, 0.5f}, {170, 52}, "Garage.Back", true, self, "Exit");
  at(exit, {120, 52}, {170, 52});
  exit->isBackButton = true;
  at(GarageButton("Garage", b, {0.5f, 0.5f}, {200, 52}, "Career.Garage", true, self, "Garage"), {560, 52}, {200, 52});
  at(GarageButton("Start", b, {0.5f, 0.5f}, {220, 56}, "Career.Start", true, self, "StartLevel", {}, true), {960, 52},
     {220, 56});
}

// The smaller pop-up is laid out by fractions alone. In a box 560 px wide the buttons centre at
// 140 and 420, and at 200 px each they leave 80 px between them.
void BuildRestrictionPanel(GameObject& root) {
  RectOf(&root)->Stretch();
  Dim(root);
  root.AddComponent<RestrictionPnl>();
  GameObject* box = GarageBox("Box", root.transform(), {0.5f, 0.5f}, {560, 260});
  Transform* b = box->transform();
  GarageText("Title", b, "Career.CarRefused", true, 24, {0.5f, 0.78f}, {520, 40}, kAccent);
  GarageText("Text", b, "Career.CarRefusedText", true, 17, {0.5f, 0.52f}, {520, 60}, kDim);
  // Both buttons address the root, since that is where RestrictionPnl was added.
  GameObject* self = &root;
  Button* exit = GarageButton("Exit", b, {0.25f, 0.17f}, {200, 52}, "Garage.Back", true, self, "Exit");
  exit->isBackButton = true;
  GarageButton("Garage", b, {0.75f, 0.17f}, {200, 52}, "Career.Garage", true, self, "Garage", {}, true);
}

}  // namespace

// The first name comes from ChallengeSetup itself; the second is a literal, so a change here must
// be matched wherever that template is asked for.
void RegisterCareerTemplates() {
  RegisterUITemplate(ChallengeSetup::kTemplate, BuildChallengePanel);
  RegisterUITemplate("UI/RestrictionPanel", BuildRestrictionPanel);
}

}  // namespace content
