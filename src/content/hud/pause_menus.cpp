#include "content/hud/pause_menus.h"

#include <initializer_list>
#include <string>

#include "content/boot/ui_build.h"
#include "content/hud/hud_style.h"
#include "core/local_txt.h"
#include "platform/application.h"
#include "platform/assets.h"
#include "platform/render/texture.h"
#include "platform/scene.h"
#include "platform/ui/ui.h"
#include "race/game_pause.h"
#include "race/game_pause_pc.h"

using namespace platform;
using namespace content::ui;

namespace content {

namespace {

const Color kShade(0, 0, 0, 0.6f);
const Color kPanelFill(0.045f, 0.05f, 0.07f, 1);
const Color kInk(0.95f, 0.96f, 1.0f, 1);
const Color kField(0.13f, 0.145f, 0.185f, 1);
const Color kOnDark(0.06f, 0.06f, 0.07f, 1);

// A square of ten pixels: a faint accent wash with a solid accent bar along the bottom, the
// "chosen" look of a segment (one graphic, so the toggle can switch it as a whole).
Sprite* ChosenSprite() {
  static Ref<Sprite> cached;
  if (Sprite* s = cached.get()) return s;
  const int n = 10;
  auto* t = Assets::Make<Texture2D>(n, n, "Pause Chosen");
  t->smooth = false;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) t->SetPixel(x, y, y < 1 ? kAccent : kAccent.WithAlpha(0.22f));
  cached = Sprite::Create(t);
  return cached.get();
}

// A node placed by its top-left corner inside `parent` (y grows downwards, as a layout reads).
GameObject* At(const std::string& name, Transform* parent, float x, float y, float w, float h) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place({0, 1}, {w, h}, {x, -y}, Vector2(0, 1));
  return go;
}
GameObject* Filled(const std::string& name, Transform* parent, Color color) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Stretch();
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->raycastTarget = false;
  return go;
}
Image* Paint(GameObject* go, Color color, bool takesClicks) {
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->raycastTarget = takesClicks;
  return img;
}
// A line `thickness` high along the bottom edge of `parent`.
void BottomLine(Transform* parent, float thickness, Color color) {
  GameObject* line = UIObject("Line", parent);
  RectOf(line)->SetAnchors({0, 0}, {1, 0});
  RectOf(line)->SetPivot({0.5f, 0});
  RectOf(line)->SetSizeDelta({0, thickness});
  RectOf(line)->SetAnchoredPosition({0, 0});
  Paint(line, color, false);
}
// A label filling `go`; `key` is a language-table key unless `literal`.
Text* Words(GameObject* go, const std::string& key, int size, Color color, TextAnchor align, bool bold = false,
            bool upper = false, bool literal = false) {
  auto* t = go->AddComponent<Text>();
  t->text = key;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->raycastTarget = false;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  if (bold) t->fontStyle = FontStyle::Bold;
  if (!literal) go->AddComponent<LocalTxt>()->ToUpper = upper;
  return t;
}
Text* WordsIn(const std::string& name, Transform* parent, const std::string& key, int size, Color color,
              TextAnchor align, bool bold = false, bool upper = false, bool literal = false) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Stretch();
  return Words(go, key, size, color, align, bold, upper, literal);
}

// The menu's frame: a canvas over the HUD, a shade that takes the clicks meant for the race,
// and a centred panel with an accent stripe and the title. `out` is the shown part (shade
// and panel) that the layout editor hides.
Transform* Frame(GameObject& root, float w, float h, Ref<GameObject>& out) {
  GameObject* canvas = MakeCanvas("Canvas", root.transform(), 30);
  canvas->GetComponent<Canvas>()->matchWidthOrHeight = 0.5f;
  GameObject* shown = UIObject("PausePanel", canvas->transform());
  RectOf(shown)->Stretch();
  out = shown;
  GameObject* shade = UIObject("Shade", shown->transform());
  RectOf(shade)->Place({0.5f, 0.5f}, {4000, 4000}, {0, 0}, Vector2(0.5f, 0.5f));
  Paint(shade, kShade, true);
  GameObject* panel = UIObject("Panel", shown->transform());
  RectOf(panel)->Place({0.5f, 0.5f}, {w, h}, {0, 0}, Vector2(0.5f, 0.5f));
  Paint(panel, kPanelFill, true);
  GameObject* stripe = At("Stripe", panel->transform(), 0, 0, w, 6);
  Paint(stripe, kAccent, false);
  WordsIn("Title", At("TitleBox", panel->transform(), 0, 22, w, 50)->transform(), "Pause.Title", 38, kInk,
          TextAnchor::MiddleCenter, true, true);
  return panel->transform();
}

// Rows of a column, top to bottom: section headers, and rows with a label on the left and a
// control on the right.
struct Column {
  Transform* panel;
  float x, y, width;
  float labelWidth;

  void Header(const std::string& key) {
    GameObject* h = At("Header " + key, panel, x, y, width, 30);
    WordsIn("Text", h->transform(), key, 15, kAccent, TextAnchor::MiddleLeft, true, true);
    BottomLine(h->transform(), 1, kAccent.WithAlpha(0.35f));
    y += 40;
  }
  // The control area of a new row; `key` labels it (none: the control has the whole row).
  Transform* Row(const std::string& name, const std::string& key, float height) {
    GameObject* row = At(name, panel, x, y, width, height);
    y += height + 10;
    if (key.empty()) return row->transform();
    WordsIn("Label", At("LabelBox", row->transform(), 0, 0, labelWidth, height)->transform(), key, 20, kInk,
            TextAnchor::MiddleLeft);
    return At("Control", row->transform(), labelWidth, 0, width - labelWidth, height)->transform();
  }
};

Slider* MakeSlider(const std::string& name, Transform* area) {
  GameObject* go = UIObject(name, area);
  RectOf(go)->Stretch();
  Paint(go, Color::clear(), true);  // the whole row height takes the press, not only the thin track
  auto* slider = go->AddComponent<Slider>();
  GameObject* track = UIObject("Track", go->transform());
  RectOf(track)->SetAnchors({0, 0.5f}, {1, 0.5f});
  RectOf(track)->SetSizeDelta({-24, 8});
  RectOf(track)->SetAnchoredPosition({0, 0});
  Paint(track, Color(1, 1, 1, 0.16f), false);
  GameObject* fill = Filled("Fill", track->transform(), kAccent);
  GameObject* knob = UIObject("Handle", track->transform());
  RectOf(knob)->SetAnchors({0, 0.5f}, {0, 0.5f});
  RectOf(knob)->SetSizeDelta({12, 30});  // an upright bar: easy to see at either end
  RectOf(knob)->SetAnchoredPosition({0, 0});
  Paint(knob, kInk, false);
  slider->fillRect = RectOf(fill);
  slider->handleRect = RectOf(knob);
  slider->targetGraphic = knob->GetComponent<Image>();
  return slider;
}

// One choice of a segmented row: `count` equal segments of the area, this one at `index`.
Toggle* Segment(const std::string& name, Transform* area, int index, int count, const std::string& key,
                ToggleGroup* group, bool literal = false) {
  GameObject* go = UIObject(name, area);
  auto* rt = RectOf(go);
  const float gap = 6;
  rt->SetAnchors({static_cast<float>(index) / count, 0}, {static_cast<float>(index + 1) / count, 1});
  rt->SetOffsetMin({index == 0 ? 0 : gap * 0.5f, 0});
  rt->SetOffsetMax({index == count - 1 ? 0 : -gap * 0.5f, 0});
  Paint(go, kField, true);
  GameObject* chosen = Filled("Chosen", go->transform(), Color::white());
  chosen->GetComponent<Image>()->sprite = ChosenSprite();
  WordsIn("Label", go->transform(), key, 19, kInk, TextAnchor::MiddleCenter, true, false, literal);
  auto* t = go->AddComponent<Toggle>();
  t->graphic = chosen->GetComponent<Image>();
  t->SetIsOnWithoutNotify(index == 0);
  t->group = group;
  return t;
}
struct Choice {
  const char* name;
  const char* label;  // a language-table key, unless the row is literal
  Ref<Toggle>* field;
};
// A segmented row of choices in one group, the first one chosen (the menu shows the real
// setting when it opens); each lands in its field.
void Choices(Transform* area, std::initializer_list<Choice> choices, bool literal = false) {
  ToggleGroup* group = area->gameObject()->AddComponent<ToggleGroup>();
  const int count = static_cast<int>(choices.size());
  int index = 0;
  for (const Choice& c : choices) *c.field = Segment(c.name, area, index++, count, c.label, group, literal);
}

Toggle* Checkbox(const std::string& name, Transform* area) {
  GameObject* go = UIObject(name, area);
  RectOf(go)->Place({0, 0.5f}, {34, 34}, {0, 0}, Vector2(0, 0.5f));
  Paint(go, kField, true);
  GameObject* mark = UIObject("Checkmark", go->transform());
  RectOf(mark)->Stretch();
  RectOf(mark)->SetOffsetMin({7, 7});
  RectOf(mark)->SetOffsetMax({-7, -7});
  auto* t = go->AddComponent<Toggle>();
  t->graphic = Paint(mark, kAccent, false);
  return t;
}

Dropdown* MakeDropdown(const std::string& name, Transform* area) {
  GameObject* go = UIObject(name, area);
  RectOf(go)->Stretch();
  Paint(go, kField, true);
  auto* d = go->AddComponent<Dropdown>();
  GameObject* caption = UIObject("Caption", go->transform());
  RectOf(caption)->Stretch();
  RectOf(caption)->SetOffsetMin({14, 0});
  RectOf(caption)->SetOffsetMax({-40, 0});
  d->captionText = Words(caption, "", 20, kInk, TextAnchor::MiddleLeft, false, false, true);
  GameObject* arrow = UIObject("Arrow", go->transform());
  RectOf(arrow)->Place({1, 0.5f}, {40, 40}, {0, 0}, Vector2(1, 0.5f));
  Words(arrow, "\xE2\x96\xBC", 18, kAccent, TextAnchor::MiddleCenter, false, false, true);  // a small down triangle
  d->itemHeight = 40;
  d->itemFontSize = 20;
  return d;
}

Button* MenuButton(const std::string& name, Transform* parent, float x, float y, float w, float h,
                   const std::string& key, bool primary, GameObject* target, const char* message) {
  GameObject* go = At(name, parent, x, y, w, h);
  Paint(go, primary ? kAccent : kField, true);
  if (!primary) BottomLine(go->transform(), 3, kAccent.WithAlpha(0.6f));
  WordsIn("Text", go->transform(), key, 22, primary ? kOnDark : kInk, TextAnchor::MiddleCenter, true, true);
  auto* b = go->AddComponent<Button>();
  if (target) b->onClick.AddPersistent(target, message);
  return b;
}

// Resume, restart and the garage along the bottom of the panel.
void RaceButtons(GameObject& root, Transform* panel, float panelW, float panelH, float h, PauseMenuBase* menu) {
  const float w = 210, gap = 20, y = panelH - h - 30;
  float x = (panelW - (3 * w + 2 * gap)) * 0.5f;
  MenuButton("ResumeBtn", panel, x, y, w, h, "Pause.Resume", true, &root, "ButtonResume");
  x += w + gap;
  menu->RestartButton =
      MenuButton("RestartBtn", panel, x, y, w, h, "Pause.Restart", false, &root, "ButtonRestart")->gameObject();
  x += w + gap;
  MenuButton("GarageBtn", panel, x, y, w, h, "Pause.Garage", false, &root, "ButtonToMainMenu");
}

// ---- the phone menu ----

void BuildGamePause(GameObject& root) {
  auto* menu = root.AddComponent<GamePause>();
  const float W = 1000, H = 450;
  Transform* panel = Frame(root, W, H, menu->PausePanel);

  Column left{panel, 40, 96, 440, 170};
  left.Header("Pause.Controls");
  Choices(left.Row("Schemes", "", 56), {{"SchemeUI", "Pause.Buttons", &menu->SchemeUI},
                                        {"SchemeAccel", "Pause.Tilt", &menu->SchemeAccel},
                                        {"SchemeWheel", "Pause.Wheel", &menu->SchemeWheel}});
  // The label travels with the slider: the buttons scheme hides both.
  Transform* sens = left.Row("SensitivityRow", "", 52);
  Slider* sensitivity = MakeSlider("SettingSlider", At("Area", sens, 170, 0, 270, 52)->transform());
  WordsIn("Label", At("LabelBox", sensitivity->transform(), -170, 0, 170, 52)->transform(), "Pause.Sensitivity", 20,
          kInk, TextAnchor::MiddleLeft);
  menu->SettingSlider = sensitivity;
  Transform* layout = left.Row("LayoutRow", "", 52);
  menu->LayoutButton =
      MenuButton("LayoutBtn", layout, 0, 0, 440, 52, "Pause.Layout", false, &root, "ButtonPositionSetting")
          ->gameObject();

  Column right{panel, 520, 96, 440, 170};
  right.Header("Pause.Graphics");
  Slider* smoke = MakeSlider("ParticleSlider", right.Row("SmokeRow", "Pause.Smoke", 52));
  menu->ParticleSlider = smoke;
  Choices(right.Row("FrameRateRow", "Pause.FrameRate", 52),
          {{"FPS", "30 FPS", &menu->FPS}, {"FPSHi", "60 FPS", &menu->FPSHi}}, true);
  Choices(right.Row("QualityRow", "Pause.Quality", 52),
          {{"Quality", "Pause.Low", &menu->Quality}, {"QualityHi", "Pause.High", &menu->QualityHi}});

  RaceButtons(root, panel, W, H, 64, menu);
}

// ---- the desktop menu ----

void BuildGamePausePC(GameObject& root) {
  auto* menu = root.AddComponent<GamePausePC>();
  const float W = 760, H = 600;
  Ref<GameObject> shown;
  Transform* panel = Frame(root, W, H, shown);

  Column col{panel, 50, 90, 660, 240};
  col.Header("Pause.Sound");
  menu->Sound = MakeSlider("Sound", col.Row("SoundRow", "Sound.Effects", 44));
  menu->Music = MakeSlider("Music", col.Row("MusicRow", "Sound.Music", 44));
  col.Header("Pause.Display");
  menu->Resolution = MakeDropdown("Resolution", col.Row("ResolutionRow", "Pause.Resolution", 44));
  menu->WinMode = Checkbox("WinMode", col.Row("WinModeRow", "Pause.Windowed", 44));
  col.Header("Pause.Quality");
  Choices(col.Row("QualityRow", "", 50), {{"Ultra", "Pause.Ultra", &menu->Ultra},
                                          {"Hi", "Pause.High", &menu->Hi},
                                          {"Medium", "Pause.Medium", &menu->Medium},
                                          {"Low", "Pause.Low", &menu->Low}});

  RaceButtons(root, panel, W, H, 58, menu);
}

}  // namespace

GameObject* PauseMenuTemplate() {
  return Resources::Load(Application::isMobilePlatform() ? kPauseTemplate : kPausePCTemplate);
}

void RegisterPauseMenus() {
  Resources::RegisterTemplate(kPauseTemplate, BuildGamePause);
  Resources::RegisterTemplate(kPausePCTemplate, BuildGamePausePC);
}

}  // namespace content
