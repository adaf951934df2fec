/*
 * Builds the on-screen driving controls of the race and two overlay screens, the layout editor and
 * the vehicle tuning panel. Shapes are signed distance functions that Painted turns into white
 * sprites kept by name, and the Image that shows a sprite gives it its colour. AddRaceControls
 * puts the canvas on an existing HUD and hands one shared MobileButtons to every held control, the
 * steering wheel and DriveControls. The HUD's own components and its Interface children have to be
 * there before it runs, because it looks them up once. The two overlays are registered as
 * templates, and their buttons send messages by name to the template's root object.
 */
#include "content/hud/race_controls.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "content/boot/ui_build.h"
#include "content/hud/hud_style.h"
#include "controls/android_button.h"
#include "controls/drive_controls.h"
#include "controls/key_control.h"
#include "controls/tech.h"
#include "controls/touch_controls.h"
#include "controls/ui_position_setting.h"
#include "core/local_txt.h"
#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/player_input.h"
#include "race/game_gui.h"

using namespace platform;
using namespace content::ui;

namespace content {

// Moves or hides one HUD element when the on-screen controls are in use. Without them, or without
// a target, it returns before changing anything, so the HUD keeps the layout it was built with.
void TouchHudLayout::Start() {
  RectTransform* rt = target.get();
  if (!rt || !DriveControls::ShowsOnScreenControls()) return;
  if (!shown) {
    rt->gameObject()->SetActive(false);
    return;
  }
  // The element keeps its own size; only its anchor, position and pivot are replaced. The scale
  // below then shrinks it about the new pivot, so the pivot point stays where position put it.
  rt->Place(anchor, rt->sizeDelta(), position, pivot);
  rt->SetLocalScale({scale, scale, 1});
}

namespace {

// ---- looks ----

const Color kFace(0.05f, 0.06f, 0.08f, 0.40f);
// The accent's gold, made translucent. Held passes it to each TouchControl as the pressed colour,
// with kFace as the colour to return to.
const Color kFacePressed(1.0f, 0.78f, 0.1f, 0.60f);
const Color kRim(1, 1, 1, 0.55f);
const Color kGlyph(1, 1, 1, 0.92f);
const Color kGasGlyph(0.6f, 1.0f, 0.62f, 0.95f);
const Color kBrakeGlyph(1.0f, 0.58f, 0.52f, 0.95f);
// Near-black, for text on the pale or gold pills and the number fields. The pause menus have a
// constant of the same name in their own unnamed namespace, and that one is near-white.
const Color kInk(0.05f, 0.05f, 0.06f, 1);
constexpr float kTexelsPerUnit = 1.5f;  // sharp up to a canvas scale of 1.5

// ---- shapes, painted once into textures ----
// Signed distances in texels (negative inside); coverage turns them into anti-aliased alpha.

using Shape = std::function<float(Vector2)>;  // coverage 0..1 at a texel centre

// Spreads the edge over one unit of distance: d = -0.5 gives 1, d = 0 on the outline gives 0.5,
// and d = 0.5 gives 0.
float Fill(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }
// The line is centred on the outline, half its width on either side, so a shape that gets stroked
// must leave at least width / 2 free inside its texture.
float Stroke(float d, float width) { return Fill(std::fabs(d) - width * 0.5f); }
// The radius is first cut to the smaller half extent, so callers can pass a huge one (1e6) to get
// a disc from a square or a pill from an oblong. In the sum, the length term measures points
// outside the inner box and the min term those within it; one of the two is zero at any point.
float RoundBox(Vector2 p, Vector2 centre, Vector2 half, float radius) {
  radius = std::min({radius, half.x, half.y});
  const Vector2 q = glm::abs(p - centre) - half + Vector2(radius);
  return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Circle(Vector2 p, Vector2 centre, float r) { return glm::length(p - centre) - r; }
// Distance to the nearest point of the segment a to b, less the radius. Clamping t rounds off the
// ends, and the 1e-6 floor avoids a division by zero when a equals b, which then gives a circle.
float Capsule(Vector2 p, Vector2 a, Vector2 b, float r) {
  const Vector2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return glm::length(p - a - ab * t) - r;
}
// A convex polygon with its corners counter-clockwise.
float Convex(Vector2 p, std::initializer_list<Vector2> corners) {
  std::vector<Vector2> c(corners);
  // Takes the largest distance over all edge lines, so a point is inside only if it is behind
  // every edge. The start value lies below any distance in use here, so the first edge replaces
  // it.
  float d = -1e9f;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vector2 e = c[(i + 1) % c.size()] - c[i];
    // Turning the edge a quarter clockwise points it outwards only for counter-clockwise corners
    // with y upwards; the other winding would swap inside and outside. Neighbouring corners must
    // differ, since a zero-length edge has no direction to normalise.
    const Vector2 outward = glm::normalize(Vector2(e.y, -e.x));
    d = std::max(d, glm::dot(p - c[i], outward));
  }
  return d;
}

// Interface units to texels, rounded and never below 8: 150 units become 225 texels.
int Texels(float units) { return std::max(8, static_cast<int>(std::lround(units * kTexelsPerUnit))); }

// White with the shape's coverage as alpha, painted once per name for the run.
Sprite* Painted(const std::string& name, int w, int h, const Shape& shape) {
  // The name alone is the key: on a hit the size and the shape passed in are ignored. Whatever
  // changes the picture therefore has to be part of the name, which is why sized shapes go through
  // SizeName.
  static std::map<std::string, Ref<Sprite>> cache;
  if (Sprite* s = cache[name].get()) return s;
  auto* t = Assets::Make<Texture2D>(w, h, name);
  // Every byte starts at 255, so the colour is white throughout and only the alpha is written
  // below. White lets the Image's colour come through as it is.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sampled at the texel's centre, hence the half. Row 0 is the bottom of the picture, so
      // larger y in a shape means higher up.
      const float a = std::clamp(shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
      px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  t->SetPixels(std::move(px));
  Sprite* s = Sprite::Create(t);
  cache[name] = Ref<Sprite>(s);
  return s;
}
// Builds names such as "Controls face 150x150". Fractions are dropped, so sizes that differ only
// after the decimal point share one cached sprite.
std::string SizeName(const char* what, Vector2 size) {
  return std::string("Controls ") + what + " " + std::to_string(static_cast<int>(size.x)) + "x" +
         std::to_string(static_cast<int>(size.y));
}

// The body of a control and its outline: a rounded box, or a disc when round.
Sprite* FaceSprite(Vector2 size, bool round) {
  const int w = Texels(size.x), h = Texels(size.y);
  // The one-texel margin leaves room for the soft edge, which the border of the texture would
  // otherwise cut off.
  const Vector2 c(w * 0.5f, h * 0.5f), half(w * 0.5f - 1, h * 0.5f - 1);
  const float r = round ? 1e6f : 26 * kTexelsPerUnit;
  return Painted(SizeName(round ? "disc" : "face", size), w, h,
                 [=](Vector2 p) { return Fill(RoundBox(p, c, half, r)); });
}
Sprite* RimSprite(Vector2 size, bool round) {
  const int w = Texels(size.x), h = Texels(size.y);
  const float t = 3 * kTexelsPerUnit;
  // The outline is drawn t / 2 further in so that its outer side meets the edge of the face. At
  // 150 units, w is 225 and t is 4.5: half is 109.25, and adding 2.25 gives the face's 111.5. The
  // corner radius shrinks by the same amount to keep the curves parallel.
  const Vector2 c(w * 0.5f, h * 0.5f), half(w * 0.5f - 1 - t * 0.5f, h * 0.5f - 1 - t * 0.5f);
  const float r = round ? 1e6f : 26 * kTexelsPerUnit - t * 0.5f;
  return Painted(SizeName(round ? "ring" : "rim", size), w, h,
                 [=](Vector2 p) { return Stroke(RoundBox(p, c, half, r), t); });
}
// A bold triangle pointing left (turned about for right).
Sprite* ArrowSprite() {
  const int n = Texels(64);
  const float s = n / 64.0f;
  return Painted("Controls arrow", n, n, [=](Vector2 p) {
    // The corners are given on a 64-unit grid, so the point is divided by s; multiplying the
    // distance by s again brings it back to texels and keeps the soft edge one texel wide.
    return Fill(Convex(p / s, {{10, 32}, {52, 8}, {52, 56}}) * s);
  });
}
// A pedal plate: an outline with ribs across it.
Sprite* PedalSprite(Vector2 size, int ribs) {
  const int w = Texels(size.x), h = Texels(size.y);
  const float t = 5 * kTexelsPerUnit, rib = 4.5f * kTexelsPerUnit;
  const Vector2 c(w * 0.5f, h * 0.5f), half(w * 0.5f - t, h * 0.5f - t);
  return Painted(SizeName("pedal", size), w, h, [=](Vector2 p) {
    float a = Stroke(RoundBox(p, c, half, 12 * kTexelsPerUnit), t);
    // The ribs divide the height between the borders evenly. For 110x72 units with 3 ribs, h is
    // 108 and t is 7.5, so step is 23.25 and the ribs lie at 30.75, 54 and 77.25. Taking the
    // maximum of the coverages joins the shapes without brightening overlaps.
    const float inset = w * 0.24f, step = (h - 2 * t) / (ribs + 1);
    for (int i = 1; i <= ribs; ++i) {
      const float y = t + step * i;
      a = std::max(a, Fill(Capsule(p, {inset, y}, {w - inset, y}, rib * 0.5f)));
    }
    return a;
  });
}
// Rim, three spokes and the hub.
Sprite* WheelSprite(float units) {
  const int n = Texels(units);
  const Vector2 c(n * 0.5f);
  return Painted(SizeName("wheel", {units, units}), n, n, [=](Vector2 p) {
    // All measures are fractions of n, so the wheel looks the same at any size. The ring's outer
    // side is at 0.4575 n, just within the texture's half, and the spokes end at 0.4 n, where they
    // run into the ring.
    float a = Stroke(Circle(p, c, n * 0.42f), n * 0.075f);
    a = std::max(a, Fill(Circle(p, c, n * 0.1f)));
    const float r = n * 0.03f;
    a = std::max(a, Fill(Capsule(p, c, c + Vector2(-n * 0.4f, -n * 0.03f), r)));
    a = std::max(a, Fill(Capsule(p, c, c + Vector2(n * 0.4f, -n * 0.03f), r)));
    // The third spoke points straight down, as smaller y is lower; the other two dip slightly from
    // the level.
    a = std::max(a, Fill(Capsule(p, c, c + Vector2(0, -n * 0.4f), r)));
    return a;
  });
}
// The hand brake's mark: a ring with an arc either side (the letter goes in the middle).
Sprite* HandBrakeSprite() {
  const int w = Texels(90), h = Texels(60);
  const Vector2 c(w * 0.5f, h * 0.5f);
  const float t = 4.5f * kTexelsPerUnit;
  return Painted("Controls hand brake", w, h, [=](Vector2 p) {
    float a = Stroke(Circle(p, c, h * 0.34f), t);
    const Vector2 d = p - c;
    // Keeps the outer ring only where the point lies more sideways than up or down, within about
    // 42 degrees of the horizontal. That leaves one arc on the left and one on the right.
    if (std::fabs(d.x) > std::fabs(d.y) * 1.1f) a = std::max(a, Stroke(Circle(p, c, h * 0.46f), t));
    return a;
  });
}
// A camera: body with a lens cut into it and the viewfinder on top.
Sprite* CameraSprite() {
  const int n = Texels(48);
  const float s = n / 48.0f;
  return Painted("Controls camera", n, n, [=](Vector2 q) {
    // Drawn on a 48-unit grid. The distances are not scaled back to texels as they are in
    // ArrowSprite, so the soft edge is one unit, or 1.5 texels, wide.
    const Vector2 p = q / s;
    const float body = std::max(Fill(RoundBox(p, {24, 21}, {19, 12}, 4)), Fill(RoundBox(p, {24, 35}, {7, 4}, 2)));
    const float hole = Fill(Circle(p, {24, 21}, 8));
    // Multiplying by 1 - hole cuts a disc of radius 8 out of the body; the disc of radius 5 put
    // back in the middle leaves a clear ring that reads as the lens.
    return std::max(body * (1 - hole), Fill(Circle(p, {24, 21}, 5)));
  });
}
// Four arrows from the middle: "drag me".
Sprite* MoveSprite() {
  // Same scheme as the camera, on a 40-unit grid: two crossed bars, then a head at each end, with
  // the corners of every head listed counter-clockwise for Convex.
  const int n = Texels(40);
  const float s = n / 40.0f;
  return Painted("Controls move", n, n, [=](Vector2 q) {
    const Vector2 p = q / s;
    float a = std::max(Fill(Capsule(p, {8, 20}, {32, 20}, 2)), Fill(Capsule(p, {20, 8}, {20, 32}, 2)));
    a = std::max(a, Fill(Convex(p, {{0, 20}, {8, 13}, {8, 27}})));
    a = std::max(a, Fill(Convex(p, {{40, 20}, {32, 27}, {32, 13}})));
    a = std::max(a, Fill(Convex(p, {{20, 0}, {27, 8}, {13, 8}})));
    a = std::max(a, Fill(Convex(p, {{20, 40}, {13, 32}, {27, 32}})));
    return a;
  });
}
Sprite* PillSprite(Vector2 size) {
  const int w = Texels(size.x), h = Texels(size.y);
  const Vector2 c(w * 0.5f, h * 0.5f), half(w * 0.5f - 1, h * 0.5f - 1);
  // The huge radius is cut to half the smaller side by RoundBox, which makes the short ends full
  // half circles.
  return Painted(SizeName("pill", size), w, h, [=](Vector2 p) { return Fill(RoundBox(p, c, half, 1e6f)); });
}

// ---- building blocks ----

Image* Picture(const std::string& name, Transform* parent, Sprite* sprite, Vector2 size, Color color,
               Vector2 pos = {0, 0}) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place({0.5f, 0.5f}, size, pos, Vector2(0.5f, 0.5f));
  auto* img = go->AddComponent<Image>();
  img->sprite = Ref<Sprite>(sprite);
  img->color = color;
  // A picture lies over the control it decorates, so it must let touches through to the face.
  img->raycastTarget = false;
  return img;
}

// A control's body: the face takes the touches; the outline and the glyph do not.
Image* ControlBody(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, bool round) {
  GameObject* go = UIObject(name, parent);
  // The anchor is a corner of the screen, while the position is that of the control's centre. A
  // 150-wide control at x = 111 therefore starts 36 units from the edge.
  RectOf(go)->Place(anchor, size, pos, Vector2(0.5f, 0.5f));
  auto* face = go->AddComponent<Image>();
  face->sprite = Ref<Sprite>(FaceSprite(size, round));
  face->color = kFace;
  Picture("Rim", go->transform(), RimSprite(size, round), size, kRim);
  return face;
}

// Makes a face into a control that is held down, and links both sides: the TouchControl gets its
// role and the shared MobileButtons, and the matching button entry gets the object that shows it.
// The button passed in should belong to the same MobileButtons and fit the role.
TouchControl* Held(Image* face, TouchControl::Role role, MobileButtons* buttons, ControlButton& button) {
  auto* tc = face->gameObject()->AddComponent<TouchControl>();
  tc->role = role;
  tc->buttons = Ref<MobileButtons>(buttons);
  tc->face = Ref<Graphic>(face);
  tc->normalColor = kFace;
  tc->pressedColor = kFacePressed;
  button.ui = Ref<GameObject>(face->gameObject());
  return tc;
}

Text* Caption(const std::string& name, Transform* parent, const std::string& text, int size, Color color,
              Vector2 boxSize, Vector2 pos = {0, 0}) {
  Text* t = MakeText(name, parent, text, size, {0.5f, 0.5f}, boxSize);
  RectOf(t->gameObject())->SetAnchoredPosition(pos);
  t->color = color;
  t->raycastTarget = false;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->fontStyle = FontStyle::Bold;
  return t;
}
// A label whose text is a key of the language tables.
Text* KeyCaption(const std::string& name, Transform* parent, const std::string& key, int size, Color color,
                 Vector2 boxSize, Vector2 pos = {0, 0}) {
  Text* t = Caption(name, parent, key, size, color, boxSize, pos);
  // The text set by Caption is then a key for LocalTxt to look up. Labels that must appear exactly
  // as written use Caption directly.
  t->gameObject()->AddComponent<LocalTxt>();
  return t;
}

Button* PillButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos,
                   const std::string& key, Color color, GameObject* target, const char* message) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, size, pos, Vector2(0.5f, 0.5f));
  auto* img = go->AddComponent<Image>();
  img->sprite = Ref<Sprite>(PillSprite(size));
  img->color = color;
  KeyCaption("Text", go->transform(), key, 22, kInk, size);
  auto* b = go->AddComponent<Button>();
  // The message is a plain string, so a handler renamed on the target must be renamed here too;
  // the compiler will not notice a mismatch.
  b->onClick.AddPersistent(target, message);
  return b;
}

GameObject* Shade(Transform* parent, float alpha) {
  GameObject* go = UIObject("Shade", parent);
  RectOf(go)->Stretch();
  auto* img = go->AddComponent<Image>();
  img->color = Color(0, 0, 0, alpha);  // takes the touches meant for what is behind
  return go;
}

// ---- the layout editor ----

// A corner bracket of a handle's frame.
void Corner(Transform* parent, Vector2 corner) {
  const float len = 22, t = 4;
  // With the pivot on the same corner as the anchor, both bars grow inwards: at (1, 1) one runs
  // left and the other down. They keep their length and thickness whatever size the handle has.
  const Vector2 pivot = corner;
  GameObject* a = UIObject("Corner", parent);
  RectOf(a)->Place(corner, {len, t}, {0, 0}, pivot);
  a->AddComponent<Image>()->color = kAccent;
  GameObject* b = UIObject("Corner", parent);
  RectOf(b)->Place(corner, {t, len}, {0, 0}, pivot);
  b->AddComponent<Image>()->color = kAccent;
  for (GameObject* g : {a, b}) g->GetComponent<Image>()->raycastTarget = false;
}

// The handle every control gets: a frame of corner brackets over a light fill, and a move mark.
// Kept switched off inside the editor as the template the editor copies.
GameObject* HandleTemplate(Transform* parent) {
  GameObject* h = UIObject("HandleTemplate", parent);
  RectOf(h)->Place({0.5f, 0.5f}, {100, 100}, {0, 0}, Vector2(0.5f, 0.5f));
  h->AddComponent<Image>()->color = Color(1.0f, 0.78f, 0.1f, 0.16f);
  for (Vector2 c : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) Corner(h->transform(), c);
  Picture("Move", h->transform(), MoveSprite(), {40, 40}, kAccent);
  h->AddComponent<UIPosControl>();
  // Switched off last, when the handle is complete, so the template itself does not show in the
  // editor.
  h->SetActive(false);
  return h;
}

void BuildLayoutEditor(GameObject& root) {
  GameObject* canvas = MakeCanvas("Canvas", root.transform(), 35);  // over the pause menu's
  canvas->GetComponent<Canvas>()->matchWidthOrHeight = 0.5f;        // as the controls' canvas
  RectOf(canvas)->Stretch();
  Transform* R = canvas->transform();
  Shade(R, 0.35f);
  GameObject* bar = UIObject("Bar", R);
  RectOf(bar)->Place({0.5f, 1}, {620, 128}, {0, -24}, Vector2(0.5f, 1));
  auto* back = bar->AddComponent<Image>();
  back->sprite = Ref<Sprite>(FaceSprite({620, 128}, false));
  back->color = Color(0.03f, 0.04f, 0.06f, 0.85f);
  KeyCaption("Hint", bar->transform(), "Controls.Hint", 22, kGlyph, {600, 36}, {0, 30});
  PillButton("DefaultBtn", bar->transform(), {0.5f, 0.5f}, {220, 52}, {-120, -24}, "Controls.Default",
             Color(0.85f, 0.87f, 0.9f, 1), &root, "SetDefaultPos");
  Button* done = PillButton("DoneBtn", bar->transform(), {0.5f, 0.5f}, {220, 52}, {120, -24}, "Controls.Done", kAccent,
                            &root, "Close");
  done->gameObject()->AddComponent<AndroidButton>();  // the back key closes the editor too
  // The buttons above already name the root as their target, although the component that belongs
  // to them is only added here. This works because they hold the object and a message, not the
  // component.
  auto* editor = root.AddComponent<UIPositionSetting>();
  editor->HandleParent = Ref<Transform>(R);
  editor->UiPosControlPref = Ref<GameObject>(HandleTemplate(R));
}

// ---- the vehicle tuning panel ----

InputField* NumberRow(Transform* panel, const std::string& key, float y, GameObject* target, const char* message) {
  Text* label = KeyCaption("Label", panel, key, 20, kGlyph, {300, 40}, {-110, y});
  // Caption makes bold text, so the row's own alignment and weight have to be set after it.
  label->alignment = TextAnchor::MiddleLeft;
  label->fontStyle = FontStyle::Normal;
  GameObject* box = UIObject("Field", panel);
  RectOf(box)->Place({0.5f, 0.5f}, {150, 44}, {165, y}, Vector2(0.5f, 0.5f));
  auto* img = box->AddComponent<Image>();
  img->sprite = Ref<Sprite>(FaceSprite({150, 44}, false));
  img->color = Color(1, 1, 1, 0.92f);
  auto* field = box->AddComponent<InputField>();
  field->contentType = InputField::ContentType::DecimalNumber;
  field->characterLimit = 8;
  Text* text = Caption("Text", box->transform(), "", 22, kInk, {130, 44});
  field->textComponent = Ref<Text>(text);
  // The handler is told when editing ends, not at each keystroke, so half-typed numbers do not
  // reach it.
  field->onEndEdit.AddPersistent(target, message);
  return field;
}

// The label serves as the object's name and as literal text without a LocalTxt, so it reads the
// same in every language. The gold pill is the toggle's graphic, over a faint pill that stays
// visible when the switch is off.
Toggle* SwitchBox(Transform* panel, const std::string& label, float x, float y, GameObject* target,
                  const char* message) {
  GameObject* box = UIObject(label, panel);
  RectOf(box)->Place({0.5f, 0.5f}, {130, 48}, {x, y}, Vector2(0.5f, 0.5f));
  auto* img = box->AddComponent<Image>();
  img->sprite = Ref<Sprite>(PillSprite({130, 48}));
  img->color = Color(1, 1, 1, 0.18f);
  Image* on = Picture("On", box->transform(), PillSprite({130, 48}), {130, 48}, kAccent);
  Caption("Text", box->transform(), label, 22, kGlyph, {130, 48});
  auto* toggle = box->AddComponent<Toggle>();
  toggle->graphic = Ref<Graphic>(on);
  toggle->onValueChanged.AddPersistent(target, message);
  return toggle;
}

void BuildTechPanel(GameObject& root) {
  // Order 40 puts the panel above the layout editor (35), the pause menus (30) and the driving
  // controls (12).
  GameObject* canvas = MakeCanvas("Canvas", root.transform(), 40);
  canvas->GetComponent<Canvas>()->matchWidthOrHeight = 0.5f;
  Transform* R = canvas->transform();
  Shade(R, 0.55f);
  GameObject* panel = UIObject("Panel", R);
  RectOf(panel)->Place({0.5f, 0.5f}, {620, 440}, {0, 0}, Vector2(0.5f, 0.5f));
  auto* back = panel->AddComponent<Image>();
  back->sprite = Ref<Sprite>(FaceSprite({620, 440}, false));
  back->color = Color(0.04f, 0.05f, 0.07f, 0.95f);
  Transform* P = panel->transform();
  KeyCaption("Title", P, "Tech.Title", 30, kAccent, {580, 50}, {0, 180});
  // The component goes on the root because the fields, switches and close button all send their
  // messages there. The text of each row's message has to match its handler's name.
  auto* tech = root.AddComponent<Tech>();
  tech->MaxSteerAngle = Ref<InputField>(NumberRow(P, "Tech.MaxSteer", 110, &root, "MaxSteer"));
  tech->MaxSteerAngleXSpeed = Ref<InputField>(NumberRow(P, "Tech.SteerAtSpeed", 50, &root, "MaxSteerX"));
  tech->XSpeed = Ref<InputField>(NumberRow(P, "Tech.Speed", -10, &root, "Spd"));
  tech->ABS = Ref<Toggle>(SwitchBox(P, "ABS", -150, -90, &root, "OnABS"));
  tech->TCS = Ref<Toggle>(SwitchBox(P, "TCS", 0, -90, &root, "OnTCS"));
  tech->ESP = Ref<Toggle>(SwitchBox(P, "ESP", 150, -90, &root, "OnESP"));
  Button* close = PillButton("CloseBtn", P, {0.5f, 0.5f}, {220, 52}, {0, -170}, "Tech.Close", kAccent, &root, "Close");
  close->gameObject()->AddComponent<AndroidButton>();
}

}  // namespace

// ---- the race's control canvas ----

void AddRaceControls(GameObject& hudRoot) {
  GameObject* canvasObject = MakeCanvas("DriveControls", hudRoot.transform(), 12);
  auto* canvas = canvasObject->GetComponent<Canvas>();
  canvas->matchWidthOrHeight = 0.5f;
  canvas->navigable = false;  // the arrows drive the car, not a cursor
  // The visible controls sit under a child of their own. The components added to the canvas object
  // further down stay outside it, so hiding this child does not switch them off.
  GameObject* ui = UIObject("CarControlUI", canvasObject->transform());
  RectOf(ui)->Stretch();
  Transform* U = ui->transform();
  // An existing MobileButtons is reused, so that the controls and whatever else reads that
  // component on the HUD share one state.
  auto* buttons = hudRoot.GetComponent<MobileButtons>();
  if (!buttons) buttons = hudRoot.AddComponent<MobileButtons>();

  // Lower left, under the left thumb: the arrows, or the wheel in its place.
  Image* left = ControlBody("Left", U, {0, 0}, {150, 150}, {111, 111}, false);
  // The triangle's corners average 38 on its 64-unit grid, right of the middle at 32, and the
  // shift of 4 to the left evens that out. The right arrow uses the same sprite turned half round,
  // with the shift mirrored.
  Picture("Glyph", left->transform(), ArrowSprite(), {64, 64}, kGlyph, {-4, 0});
  Image* right = ControlBody("Right", U, {0, 0}, {150, 150}, {281, 111}, false);
  Picture("Glyph", right->transform(), ArrowSprite(), {64, 64}, kGlyph, {4, 0})
      ->transform()
      ->SetLocalEulerAngles({0, 0, 180});
  // Covers 36 to 306 units across, overlapping both arrows (36 to 356), so the arrows and the
  // wheel are meant to be shown one at a time.
  Image* wheel = ControlBody("SteeringWheel", U, {0, 0}, {270, 270}, {171, 171}, true);
  Image* rim = Picture("Rim Wheel", wheel->transform(), WheelSprite(240), {240, 240}, kGlyph);
  GameObject* mark = UIObject("Mark", rim->transform());
  // The mark is a child of the rim and turns with it. At 100 units up it sits on the ring, whose
  // radius is 0.42 * 240 = 100.8.
  RectOf(mark)->Place({0.5f, 0.5f}, {16, 20}, {0, 100}, Vector2(0.5f, 0.5f));
  mark->AddComponent<Image>()->color = kAccent;
  mark->GetComponent<Image>()->raycastTarget = false;
  auto* steering = wheel->gameObject()->AddComponent<SteeringWheelUI>();
  steering->buttons = Ref<MobileButtons>(buttons);
  steering->rim = Ref<RectTransform>(RectOf(rim->gameObject()));
  buttons->steeringWheel = Ref<GameObject>(wheel->gameObject());

  // Lower right, under the right thumb: brake, gas, the hand brake above the brake and the
  // camera switch above the gas.
  Image* brake = ControlBody("Brake", U, {1, 0}, {150, 120}, {-261, 96}, false);
  Picture("Glyph", brake->transform(), PedalSprite({110, 72}, 3), {110, 72}, kBrakeGlyph);
  Image* gas = ControlBody("Gas", U, {1, 0}, {130, 210}, {-101, 141}, false);
  Picture("Glyph", gas->transform(), PedalSprite({78, 160}, 5), {78, 160}, kGasGlyph);
  Image* hand = ControlBody("HandBrake", U, {1, 0}, {150, 100}, {-261, 226}, false);
  Picture("Glyph", hand->transform(), HandBrakeSprite(), {90, 60}, kGlyph);
  Caption("Letter", hand->transform(), "P", 26, kGlyph, {40, 40}, {0, 1});
  Image* camera = ControlBody("Camera", U, {1, 0}, {84, 84}, {-101, 310}, true);
  Picture("Glyph", camera->transform(), CameraSprite(), {48, 48}, kGlyph);
  // The camera switch is an ordinary button that acts on a click, so it gets no TouchControl and
  // no entry in MobileButtons.
  camera->gameObject()->AddComponent<Button>()->onClick.AddPersistent(&hudRoot, "ButtonChangeCamera");

  auto* keys = canvasObject->AddComponent<KeyControl>();
  // Each call pairs a face with its role and its own entry in MobileButtons; the three have to
  // agree, or a press would reach the wrong control. KeyControl receives the same TouchControls
  // that the fingers use.
  keys->Left = Ref<TouchControl>(Held(left, TouchControl::Role::Left, buttons, buttons->left));
  keys->Right = Ref<TouchControl>(Held(right, TouchControl::Role::Right, buttons, buttons->right));
  keys->Brake = Ref<TouchControl>(Held(brake, TouchControl::Role::Brake, buttons, buttons->brake));
  keys->Gaz = Ref<TouchControl>(Held(gas, TouchControl::Role::Gas, buttons, buttons->gas));
  keys->HandBrake = Ref<TouchControl>(Held(hand, TouchControl::Role::HandBrake, buttons, buttons->handbrake));

  auto* dc = canvasObject->AddComponent<DriveControls>();
  dc->CarControlUI = Ref<GameObject>(ui);
  dc->Inputs = Ref<DashboardInputs>(hudRoot.GetComponent<DashboardInputs>());
  dc->Buttons = Ref<MobileButtons>(buttons);
  dc->UICanvas = Ref<Canvas>(canvas);
  // GameGUI is given the inner object rather than the whole canvas, the same one DriveControls
  // holds.
  if (auto* gui = hudRoot.GetComponent<GameGUI>()) gui->ControlsCanvas = Ref<GameObject>(ui);

  // The speedometer leaves the lower right to the pedals, a little smaller so the car shows
  // above it; the camera switch is the thumb's.
  if (Transform* gauge = hudRoot.transform()->Find("Interface/Speedometer")) {
    auto* place = canvasObject->AddComponent<TouchHudLayout>();
    // If the found transform is not a RectTransform the cast gives null, and TouchHudLayout::Start
    // then does nothing.
    place->target = Ref<RectTransform>(dynamic_cast<RectTransform*>(gauge));
    // Anchored and scaled about its bottom centre, the gauge shrinks to 0.8 while its lower edge
    // stays 12 units above the bottom of its parent.
    place->anchor = place->pivot = {0.5f, 0};
    place->position = {0, 12};
    place->scale = 0.8f;
  }
  if (Transform* cam = hudRoot.transform()->Find("Interface/Top/CameraBtn")) {
    // Each moved or hidden element gets its own TouchHudLayout, kept on the controls' canvas
    // instead of on the element itself.
    auto* hide = canvasObject->AddComponent<TouchHudLayout>();
    hide->target = Ref<RectTransform>(dynamic_cast<RectTransform*>(cam));
    hide->shown = false;
  }
}

// Ties the two template names to their builders. The driving controls are not a template:
// AddRaceControls adds them straight to a HUD.
void RegisterRaceControls() {
  Resources::RegisterTemplate(UIPositionSetting::kTemplate, BuildLayoutEditor);
  Resources::RegisterTemplate(Tech::kTemplate, BuildTechPanel);
}

}  // namespace content
