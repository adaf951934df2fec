/*
 * Builds the "showcase" scene in two layers. BuildFreeDriveScene makes the physics track, car and
 * camera rig first, then BuildShowcaseScene finds those objects by name and adds meshes, a camera,
 * a sun and skid marks to them. BuildCanvas comes last and lays out the widgets through small
 * helpers that create, place and colour UI objects. The widgets' callbacks act on the car's pose,
 * the listener's volume, the particle systems and the anti-aliasing setting. In the other
 * direction, ShowcaseHud reads the car's controller each frame and writes the speed text and the
 * rev ring.
 */
#include "content/showcase/showcase.h"

#include <memory>

#include "content/showcase/visuals.h"
#include "content/track/freedrive.h"
#include "platform/application.h"
#include "platform/paths.h"
#include "platform/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/scene.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;

namespace content {

namespace {

// Speed read-out and rev meter of the showcase.
class ShowcaseHud : public Component {
 public:
  SA_COMPONENT(ShowcaseHud)
  Ref<Component> vehicle;
  // Both targets are optional: Update tests each by itself, so a HUD with just one of them still
  // works.
  Ref<Text> speed;
  Ref<Image> revs;
  void Update() override {
    // The reference is held as a plain Component, so the type is checked here. Without a car the
    // cast gives null and the read-outs keep what BuildCanvas wrote.
    auto* vc = dynamic_cast<VehicleController*>(vehicle.get());
    if (!vc) return;
    // Adding 0.5 before the cut to int rounds to the nearest number, so 87.6 shows as 88; abs
    // keeps the figure positive in reverse.
    if (Text* t = speed.get()) t->text = Str(static_cast<int>(std::abs(vc->speed()) + 0.5f), " km/h");
    // The divisor is held at 1 or more, so a maximum of zero cannot divide by zero. 3500 of 7000
    // rpm fills half the ring.
    if (Image* i = revs.get()) i->fillAmount = std::clamp(vc->engineRPM() / std::max(1.0f, vc->maxEngineRPM()), 0.0f, 1.0f);
  }
};

// The cast is unchecked: `go` must have been created with a RectTransform, as UI() and BuildCanvas
// do.
RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

GameObject* UI(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::Create(name, std::make_unique<RectTransform>());
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

// Anchored at the top-left corner of the parent, `pos` from it (y down), of `size`.
GameObject* TopLeft(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
  GameObject* go = UI(name, parent);
  // `pos` counts down from the top while the rect's y counts up, hence the minus: {16, 112} is
  // placed at (16, -112).
  RT(go)->Place({0, 1}, size, {pos.x, -pos.y}, Vector2(0, 1));
  return go;
}

// The text goes on a child stretched over the parent, so the parent can carry its own Image. It
// takes no raycasts, which leaves clicks to the button or field beneath.
Text* Label(GameObject* parent, const std::string& text, int size, Color color, TextAnchor align = TextAnchor::MiddleLeft) {
  GameObject* go = UI("Text", parent);
  RT(go)->Stretch();
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

Image* Panel(GameObject* go, Color c) {
  auto* i = go->AddComponent<Image>();
  i->color = c;
  return i;
}

// Draws a soft white ring into a texture once and hands the same sprite to later callers; the
// colour comes from the Image that uses it.
Sprite* RoundSprite() {
  static Ref<Sprite> s;
  if (s) return s.get();
  auto* t = Assets::Make<Texture2D>(64, 64, "Round");
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // 31.5 is the middle of pixels 0 to 63, which keeps the ring centred.
      float dx = x - 31.5f, dy = y - 31.5f;
      float r = std::sqrt(dx * dx + dy * dy);
      // Opacity is full at radius 26 and falls to zero 5 pixels to either side: 28.5 gives 0.5 and
      // 31 gives 0, so the ring ends inside the texture.
      float ring = std::clamp(1.0f - std::abs(r - 26.0f) / 5.0f, 0.0f, 1.0f);
      t->SetPixel(x, y, Color(1, 1, 1, ring));
    }
  s = Sprite::Create(t);
  return s.get();
}

// `car` may be null: the reset button then does nothing and the meter stays at zero.
void BuildCanvas(GameObject* car) {
  GameObject* canvas = GameObject::Create("Showcase UI", std::make_unique<RectTransform>());
  canvas->AddComponent<Canvas>()->matchWidthOrHeight = 0.5f;
  const Color dark(0.05f, 0.06f, 0.08f, 0.62f), light(0.95f, 0.96f, 0.98f, 1), accent(1.0f, 0.82f, 0.0f, 1);

  // Title: the Chinese word for drift, big, in the top-left corner.
  GameObject* title = TopLeft("Title", canvas, {16, 16}, {360, 84});
  Panel(title, dark);
  GameObject* word = TopLeft("Drift Label", title, {14, 4}, {200, 76});
  Label(word, "漂移", 60, accent);
  GameObject* latin = TopLeft("Latin", title, {160, 10}, {190, 64});
  Text* sub = Label(latin, "slipangle\nshowcase", 22, light);
  sub->lineSpacing = 0.95f;

  // Widgets column.
  GameObject* column = TopLeft("Widgets", canvas, {16, 112}, {360, 376});
  Panel(column, dark);
  column->AddComponent<CanvasGroup>()->alpha = 0.96f;
  float y = 12;
  // Each row starts where the last one ended plus a gap of 10, through the captured `y`: the first
  // is at 12, the second at 12 + 40 + 10 = 62. The last ends at 352, inside the panel's 376, so a
  // new row needs a taller panel.
  auto row = [&](const std::string& name, float h) {
    GameObject* go = TopLeft(name, column, {12, y}, {336, h});
    y += h + 10;
    return go;
  };

  GameObject* btn = row("Reset Button", 40);
  Panel(btn, Color(0.20f, 0.42f, 0.85f, 1));
  auto* b = btn->AddComponent<Button>();
  Label(btn, "Reset car  重置", 20, light, TextAnchor::MiddleCenter);
  Ref<GameObject> carRef(car);
  // The pose is read now and copied into the callback, so the car must already stand at its spawn
  // point when the canvas is built.
  Vector3 start = car ? car->transform()->position() : Vector3(0);
  Quaternion startRot = car ? car->transform()->rotation() : Quaternion();
  b->onClick.AddListener([carRef, start, startRot] {
    // The car is put 0.3 above the recorded pose, so it settles onto the road instead of starting
    // in it.
    if (GameObject* c = carRef.get()) c->transform()->SetPositionAndRotation(start + Vector3(0, 0.3f, 0), startRot);
  });

  GameObject* sliderRow = row("Volume", 34);
  GameObject* track = TopLeft("Track", sliderRow, {110, 12}, {220, 10});
  Panel(track, Color(1, 1, 1, 0.25f));
  GameObject* fill = UI("Fill", track);
  RT(fill)->Stretch();
  Panel(fill, accent)->raycastTarget = false;
  GameObject* volLabel = TopLeft("Label", sliderRow, {0, 0}, {110, 34});
  Label(volLabel, "Volume", 18, light);
  auto* slider = track->AddComponent<Slider>();
  slider->fillRect = RT(fill);
  // The current volume is set before the listener is added, so building the slider does not write
  // the volume back.
  slider->set_value(AudioListener::volume);
  slider->onValueChanged.AddListener([](float v) { AudioListener::volume = v; });

  GameObject* toggleRow = row("Smoke Toggle", 34);
  GameObject* box = TopLeft("Box", toggleRow, {0, 4}, {26, 26});
  Panel(box, Color(1, 1, 1, 0.9f));
  GameObject* check = UI("Checkmark", box);
  RT(check)->Stretch();
  // An inset of 5 on each side leaves a 16 by 16 mark in the 26 by 26 box.
  RT(check)->SetOffsetMin({5, 5});
  RT(check)->SetOffsetMax({-5, -5});
  Panel(check, Color(0.1f, 0.6f, 0.2f, 1))->raycastTarget = false;
  auto* toggle = box->AddComponent<Toggle>();
  toggle->graphic = check->GetComponent<Image>();
  GameObject* tl = TopLeft("Label", toggleRow, {38, 0}, {290, 34});
  Label(tl, "Tyre smoke", 18, light);
  toggle->onValueChanged.AddListener([](bool on) {
    // The systems are looked up at each change, so ones created after the canvas are covered too.
    // This switches the component itself, while WheelSmoke switches its emission, so the two do
    // not overwrite each other.
    for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>()) {
      if (!on) ps->Clear();
      ps->set_enabled(on);
    }
  });

  GameObject* dd = row("Quality Dropdown", 36);
  Panel(dd, Color(0.16f, 0.17f, 0.2f, 1));
  auto* dropdown = dd->AddComponent<Dropdown>();
  GameObject* cap = TopLeft("Caption", dd, {10, 0}, {300, 36});
  dropdown->captionText = Label(cap, "", 18, light);
  dropdown->AddOptions({"Anti-aliasing off", "Anti-aliasing 2x", "Anti-aliasing 4x"});
  // Maps the option's index to a sample count (0, 1, 2 to 0, 2, 4), so it depends on the order of
  // the options above.
  dropdown->onValueChanged.AddListener([](int v) { QualitySettings::set_antiAliasing(v == 0 ? 0 : v == 1 ? 2 : 4); });

  GameObject* field = row("Name Field", 36);
  Panel(field, Color(1, 1, 1, 0.92f));
  auto* input = field->AddComponent<InputField>();
  GameObject* ftext = TopLeft("Text", field, {10, 0}, {316, 36});
  input->textComponent = Label(ftext, "", 18, Color(0.1f, 0.1f, 0.12f, 1));
  GameObject* ph = TopLeft("Placeholder", field, {10, 0}, {316, 36});
  Text* pht = Label(ph, "任意 name...", 18, Color(0.45f, 0.45f, 0.5f, 1));
  pht->fontStyle = FontStyle::Italic;
  input->placeholder = pht;
  input->characterLimit = 16;

  GameObject* scroll = row("Scroll View", 110);
  Panel(scroll, Color(0, 0, 0, 0.35f));
  scroll->AddComponent<Mask>();
  auto* sr = scroll->AddComponent<ScrollRect>();
  sr->horizontal = false;
  GameObject* content = UI("Content", scroll);
  // Anchored along the whole top edge: with a size delta of 0 in x the width follows the view, and
  // the list hangs down from the top.
  RT(content)->SetAnchors({0, 1}, {1, 1});
  RT(content)->SetPivot({0.5f, 1});
  const char* items[] = {"Forest ring", "Harbour loop", "Mountain pass", "Airfield", "Night city", "Desert oval"};
  // Six rows of 30 make 180 in a view of 110, which leaves 70 to scroll. The 6 here and in the
  // loop must match the number of items.
  RT(content)->SetSizeDelta({0, 30.0f * 6});
  RT(content)->SetAnchoredPosition({0, 0});
  for (int i = 0; i < 6; ++i) {
    GameObject* it = TopLeft(items[i], content, {6, 30.0f * i}, {324, 28});
    Panel(it, i % 2 ? Color(1, 1, 1, 0.06f) : Color(1, 1, 1, 0.12f));
    it->AddComponent<Button>();
    Label(it, items[i], 16, light);
  }
  sr->content = RT(content);

  // Rev meter: a radial fill ring and the speed, bottom-right; shown with the animator.
  GameObject* meter = UI("Rev Meter", canvas);
  RT(meter)->Place({1, 0}, {190, 190}, {-24, 24});
  auto* ring = meter->AddComponent<Image>();
  // The same ring is used twice: dim and whole here, and in the accent colour on top, filled as
  // far as the revs go.
  ring->sprite = RoundSprite();
  ring->color = Color(1, 1, 1, 0.25f);
  GameObject* fillRing = UI("Revs", meter);
  RT(fillRing)->Stretch();
  auto* revs = fillRing->AddComponent<Image>();
  revs->sprite = RoundSprite();
  revs->type = Image::Type::Filled;
  revs->fillMethod = Image::FillMethod::Radial360;
  revs->fillOrigin = 0;
  revs->fillAmount = 0.0f;
  revs->color = accent;
  revs->raycastTarget = false;
  GameObject* spd = UI("Speed", meter);
  RT(spd)->Stretch();
  Text* speed = Label(spd, "0 km/h", 30, light, TextAnchor::MiddleCenter);
  meter->AddComponent<Animator>();

  auto* hud = canvas->AddComponent<ShowcaseHud>();
  hud->speed = speed;
  hud->revs = revs;
  if (car) hud->vehicle = Ref<Component>(car->GetComponent<VehicleController>());
}

}  // namespace

void BuildShowcaseScene() {
  BuildFreeDriveScene();
  GameObject* car = GameObject::Find("Player Car");
  AddTrackVisuals(GameObject::Find("FreeDrive Track"));
  // Reads the same file as the physics car, so the drawn body and wheels get the sizes the car was
  // built with.
  if (car) AddCarVisuals(car, LoadCarParams(Paths::Content("cars/default_car.json")));
  AddChaseCameraView(GameObject::Find("Main Camera Rig"));
  AddSun();
  GameObject::Create("Skidmarks")->AddComponent<SkidmarkRenderer>();
  BuildCanvas(car);
}

void RegisterShowcase() { SceneManager::Register("showcase", -1, BuildShowcaseScene); }

}  // namespace content
