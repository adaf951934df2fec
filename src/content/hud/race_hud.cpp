/*
 * Builds the race's heads-up display, its results screen and its loading screen entirely in code,
 * with sprites drawn pixel by pixel and sounds synthesised sample by sample. RegisterHud ties each
 * of the three builders to a template key; AddRaceHud then loads the HUD template, instantiates it
 * and adds a chase camera if the scene lacks one. Inside a builder, small helpers make boxes,
 * labels and buttons, and the results are stored in the fields of logic components on the root,
 * which also receive the button messages. The HUD builder itself loads the finish and loading
 * templates by key, so registration has to come before the first HUD is built. CountdownLights and
 * RevGauge are the widgets that drive themselves here, frame by frame.
 */
#include "content/hud/race_hud.h"

#include <algorithm>
#include <cmath>

#include "career/challenge_level.h"
#include "content/boot/ui_build.h"
#include "content/hud/hud_style.h"
#include "content/hud/pause_menus.h"
#include "content/hud/race_controls.h"
#include "content/showcase/visuals.h"
#include "core/game_environment.h"
#include "core/local_txt.h"
#include "core/text_format.h"
#include "garage/game_manager.h"
#include "media/play_sound.h"
#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/player_input.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/apply_drift_points.h"
#include "race/drift_score.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "online/online_finish.h"
#include "race/race_finish.h"
#include "replay/race_recorder.h"

using namespace platform;
using namespace content::ui;

namespace content {

// ---- components ----

void CountdownLights::OnEnable() { Show(); }

// Restarts the count and paints it at once, so lamps left green by an earlier count aren't seen
// again. OnEnable comes through here, which makes activating the counter object enough to start a
// fresh count.
void CountdownLights::Show() {
  t = 0;
  Update();
}

void CountdownLights::Update() {
  t += Time::deltaTime();
  // At t = 0.5 this gives 1, at 1.2 it gives 2 and at 2.9 it gives 3. The cap at 3 keeps the label
  // below from counting past "1".
  const int lit = std::min(3, static_cast<int>(t) + 1);  // 1, 2, 3 red lamps, one a second
  const bool go = t >= 3.0f;
  const Color off(0.16f, 0.04f, 0.04f, 1), red(1.0f, 0.12f, 0.08f, 1), green(0.15f, 1.0f, 0.35f, 1);
  // The HUD builds four lamps but at most three turn red, so the fourth stays dark until the
  // start, when all of them go green together. Empty references are skipped.
  for (std::size_t i = 0; i < lamps.size(); ++i) {
    if (Image* lamp = lamps[i].get()) lamp->color = go ? green : (static_cast<int>(i) < lit ? red : off);
  }
  if (Text* l = label.get()) {
    // The number runs opposite to the lamps: one lit shows 3, two show 2, three show 1.
    l->text = go ? goText : std::to_string(3 - lit + 1);
    l->color = go ? green : Color::white();
  }
}

// Prefers a DashboardInputs on its own object and falls back to the current one. The HUD takes the
// second path, because there the gauge sits on "Speedometer" while the dashboard is on the root.
// With neither, the gauge keeps its last picture.
void RevGauge::Update() {
  DashboardInputs* dash = GetComponent<DashboardInputs>();
  if (!dash) dash = DashboardInputs::Current();
  if (!dash) return;
  VehicleController* v = dash->Target();
  const float maxRpm = v ? v->maxEngineRPM() : 0.0f;
  // The rpm becomes a share of the limit, then a share of span: 4000 of 8000 rpm fills half of
  // span. Without a vehicle, or with a limit of zero, the arc empties and the division is never
  // reached.
  if (Image* a = arc.get()) a->set_fillAmount(maxRpm > 0 ? std::clamp(dash->RPM / maxRpm, 0.0f, 1.0f) * span : 0.0f);
  if (Text* g = gear.get()) {
    // A negative gear reads as reverse and zero as neutral; forward gears show their number. The
    // text is assigned only when it differs, so an unchanged gear leaves the label untouched.
    const std::string s = dash->Gear < 0 ? "R" : dash->Gear == 0 ? "N" : std::to_string(dash->Gear);
    if (g->text != s) g->text = s;
  }
}

// ---- building blocks ----

namespace {

// A round ring texture (anti-aliased), for the speedometer dial and the lamps.
Sprite* RingSprite(float inner, const std::string& name) {
  // The shape is stored in alpha alone and the pixels stay white, so one sprite can take whatever
  // colour its Image is given.
  const int n = 128;
  auto* t = Assets::Make<Texture2D>(n, n, name);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The centre lies between pixels 63 and 64, at 63.5, which keeps the circle symmetrical. The
      // distance is then scaled so that r = 1 means 64 pixels.
      float dx = x - (n - 1) * 0.5f, dy = y - (n - 1) * 0.5f;
      float r = std::sqrt(dx * dx + dy * dy) / (n * 0.5f);
      // (1 - r) * 64 is the distance to the rim in pixels, so alpha climbs from 0 to 1 across a
      // single pixel and the edge looks smooth.
      float outer = std::clamp((1.0f - r) * n * 0.5f, 0.0f, 1.0f);
      // The hole gets the same one-pixel ramp; an inner of 0.8 puts its edge 51.2 pixels out. A
      // disc bypasses this, since the ramp would leave the pixels nearest the centre partly
      // transparent.
      float in = inner <= 0 ? 1.0f : std::clamp((r - inner) * n * 0.5f, 0.0f, 1.0f);
      t->SetPixel(x, y, Color(1, 1, 1, outer * in));
    }
  return Sprite::Create(t);
}
// Drawn on first use and then shared by the buttons, lamps, dial and hub, so changing this
// sprite's pixels would change all of them.
Sprite* Disc() {
  static Ref<Sprite> s;
  if (!s) s = Ref<Sprite>(RingSprite(0, "HUD Disc"));
  return s.get();
}
Sprite* Ring() {
  static Ref<Sprite> s;
  if (!s) s = Ref<Sprite>(RingSprite(0.8f, "HUD Ring"));
  return s.get();
}

// The basic coloured rectangle. It ignores the pointer, so decoration never blocks what lies
// behind it; a caller that wants clicks must switch raycastTarget back on, as the results screen
// does for its shade and buttons.
GameObject* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Vector2 pivot,
                Color color = kPanel) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, size, pos, pivot);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->raycastTarget = false;
  return go;
}
// A thin accent stripe along the left edge of a panel.
void Edge(GameObject* panel, float width = 4) {
  // Both anchors sit on the parent's left side, from bottom to top. The height therefore follows
  // the panel, with a size delta of 0, while the width is exactly the value given.
  GameObject* e = UIObject("Edge", panel->transform());
  RectOf(e)->SetAnchors({0, 0}, {0, 1});
  RectOf(e)->SetPivot({0, 0.5f});
  RectOf(e)->SetSizeDelta({width, 0});
  RectOf(e)->SetAnchoredPosition({0, 0});
  auto* img = e->AddComponent<Image>();
  img->color = kPanelEdge;
  img->raycastTarget = false;
}
// The pivot isn't a parameter here: callers that measure from a corner or an edge set it on the
// returned label. Text wider than the box runs on instead of wrapping, so the box mainly serves
// alignment.
Text* Label(const std::string& name, Transform* parent, const std::string& text, int size, Color color, Vector2 anchor,
            Vector2 boxSize, Vector2 pos, TextAnchor align, bool bold = false) {
  Text* t = MakeText(name, parent, text, size, anchor, boxSize);
  RectOf(t->gameObject())->SetAnchoredPosition(pos);
  t->color = color;
  t->alignment = align;
  t->raycastTarget = false;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  if (bold) t->fontStyle = FontStyle::Bold;
  return t;
}
// A label whose text is a key of the language tables, translated when it starts.
Text* KeyLabel(const std::string& name, Transform* parent, const std::string& key, int size, Color color, Vector2 anchor,
               Vector2 boxSize, Vector2 pos, TextAnchor align, bool upper = true) {
  // The key is put in as the text because that is what LocalTxt translates from. Don't pass
  // wording that is already translated; use Label for that.
  Text* t = Label(name, parent, key, size, color, anchor, boxSize, pos, align);
  t->gameObject()->AddComponent<LocalTxt>()->ToUpper = upper;
  return t;
}
Button* RoundButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 pivot,
                    const std::string& glyph, GameObject* target, const char* message) {
  // The root object carries the disc image and the Button. The ring and glyph on top ignore the
  // pointer, so the whole face acts as one click area.
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, {64, 64}, pos, pivot);
  auto* img = go->AddComponent<Image>();
  img->sprite = Disc();
  img->color = kPanel;
  auto* ring = Box("Ring", go->transform(), {0.5f, 0.5f}, {64, 64}, {0, 0}, {0.5f, 0.5f}, kPanelEdge);
  ring->GetComponent<Image>()->sprite = Ring();
  Label("Glyph", go->transform(), glyph, 24, kWhite, {0.5f, 0.5f}, {64, 64}, {0, 0}, TextAnchor::MiddleCenter, true);
  auto* b = go->AddComponent<Button>();
  // The handler is bound by its name as a string, so renaming the method on the target needs the
  // same change at the RoundButton call; the compiler won't notice a mismatch.
  b->onClick.AddPersistent(target, message);
  return b;
}

// ---- sounds ----

// Three low beeps a second apart, then the high start tone.
AudioClip* CountdownClip() {
  // Synthesised once and reused by later calls. The buffer of 3.7 s leaves a little room after the
  // last tone, which ends at 3.0 + 0.65 = 3.65 s.
  static Ref<AudioClip> cached;
  if (AudioClip* c = cached.get()) return c;
  const int rate = AudioSynth::kRate;
  std::vector<float> v(static_cast<std::size_t>(rate * 3.7));
  // Mixes one decaying tone into the buffer from second `at` onwards. Samples are added, not
  // overwritten, and anything beyond the end of the buffer is dropped.
  auto tone = [&](double at, double len, double hz, float amp) {
    const std::size_t from = static_cast<std::size_t>(at * rate), n = static_cast<std::size_t>(len * rate);
    for (std::size_t i = 0; i < n && from + i < v.size(); ++i) {
      double t = static_cast<double>(i) / rate;
      // The volume rises from zero over 2.5 ms, which avoids a click at the start, and then
      // decays. Tones under 0.3 s fade faster: a 0.22 s beep ends near 27% of its peak, the 0.65 s
      // tone near 20%.
      double env = std::min(1.0, t * 400.0) * std::exp(-t * (len < 0.3 ? 6.0 : 2.5));
      v[from + i] += amp * static_cast<float>(env * (std::sin(6.2831853 * hz * t) + 0.25 * std::sin(6.2831853 * hz * 2 * t)));
    }
  };
  // The beeps fall at 0, 1 and 2 s and the start tone, an octave higher, at 3 s. These are the
  // moments at which CountdownLights lights a lamp and turns green, so change both timings
  // together.
  for (int k = 0; k < 3; ++k) tone(k, 0.22, 523.25, 0.45f);
  tone(3.0, 0.65, 1046.5, 0.5f);
  AudioClip* c = AudioClip::Create("Countdown", 1, rate, std::move(v));
  cached = c;
  return c;
}
AudioClip* EndBeepClip() {
  static Ref<AudioClip> cached;
  if (AudioClip* c = cached.get()) return c;
  AudioClip* c = AudioSynth::Beep(1318.5f, 0.25f);
  cached = c;
  return c;
}
// A silent-until-asked player: PlayOnStart is off, so the component that holds the returned
// reference decides when it sounds.
PlaySound* SoundPlayer(const std::string& name, Transform* parent, AudioClip* clip, float volume) {
  GameObject* go = UIObject(name, parent);
  auto* p = go->AddComponent<PlaySound>();
  p->Sound.push_back(Ref<AudioClip>(clip));
  p->PlayOnStart = false;
  p->SFX = true;
  p->Volume = volume;
  return p;
}

// ---- the HUD ----

void BuildRaceHud(GameObject& root) {
  // The race logic sits on the root; the widgets under its canvas "Interface". The race-HUD
  // fixer (TextManager) finds the drift label "Current_Score" and the lap text
  // "Interface/Laps/Text" by name on every scene load.
  GameObject* canvasObject = MakeCanvas("Interface", root.transform(), 10);
  // Scales the canvas by an even blend of the width and height ratios, so neither very wide nor
  // very tall screens push the layout to an extreme.
  canvasObject->GetComponent<Canvas>()->matchWidthOrHeight = 0.5f;
  canvasObject->GetComponent<Canvas>()->navigable = false;  // the arrows drive; Escape pauses
  Transform* R = canvasObject->transform();
  // These components go on the root because the buttons below send their messages to it. Both gui
  // and dash are filled in step by step through the rest of this builder.
  auto* gui = root.AddComponent<GameGUI>();
  root.AddComponent<Drift_Score>();
  auto* dash = root.AddComponent<DashboardInputs>();
  root.AddComponent<MobileButtons>();

  // Top bar: pause on the left, camera on the right.
  GameObject* top = UIObject("Top", R);
  // Anchored to both top corners, so the bar is as wide as the canvas and 96 high. Positions
  // inside it count y upwards, which is why the buttons use negative offsets to move down.
  RectOf(top)->SetAnchors({0, 1}, {1, 1});
  RectOf(top)->SetPivot({0.5f, 1});
  RectOf(top)->SetSizeDelta({0, 96});
  RectOf(top)->SetAnchoredPosition({0, 0});
  RoundButton("PauseBtn", top->transform(), {0, 1}, {20, -20}, {0, 1}, "II", &root, "ButtonPause");
  // The glyph is left empty because the camera picture is laid over the button from shapes. Those
  // are Boxes, so they don't take the click away from it.
  Button* camBtn = RoundButton("CameraBtn", top->transform(), {1, 1}, {-20, -20}, {1, 1}, "", &root, "ButtonChangeCamera");
  // A small camera drawn from shapes: body, viewfinder and lens.
  Transform* cb = camBtn->transform();
  Box("Body", cb, {0.5f, 0.5f}, {30, 20}, {0, -3}, {0.5f, 0.5f}, kWhite);
  Box("Finder", cb, {0.5f, 0.5f}, {12, 6}, {-5, 9}, {0.5f, 0.5f}, kWhite);
  Box("Lens", cb, {0.5f, 0.5f}, {12, 12}, {0, -3}, {0.5f, 0.5f}, kPanel)->GetComponent<Image>()->sprite = Disc();
  gui->Top = Ref<GameObject>(top);
  // Has no size, image or button; it gives the ShootCamBtn field a real object to refer to.
  GameObject* shoot = UIObject("ShootCamBtn", R);  // the screenshot button comes with sharing
  RectOf(shoot)->Place({1, 1}, {0, 0}, {-100, -20}, Vector2(1, 1));
  gui->ShootCamBtn = Ref<GameObject>(shoot);

  // Left column: laps and time, under the pause button.
  GameObject* lapBox = Box("Laps", R, {0, 1}, {190, 58}, {20, -100}, {0, 1});
  Edge(lapBox);
  KeyLabel("Caption", lapBox->transform(), "HUD.Lap", 15, kDim, {0, 1}, {170, 20}, {16, -6}, TextAnchor::UpperLeft)
      ->rectTransform()
      ->SetPivot({0, 1});
  gui->Laps = Ref<Text>(Label("Text", lapBox->transform(), "0/0", 30, kWhite, {1, 0.5f}, {150, 40}, {-14, -6},
                              TextAnchor::MiddleRight, true));
  // With the pivot on the right edge, the text keeps its distance of 14 from the panel's side and
  // grows to the left as the numbers get longer.
  gui->Laps->rectTransform()->SetPivot({1, 0.5f});
  lapBox->SetActive(false);  // the lap counter shows it in races that count laps

  // Laps starts 100 below the top and is 58 high, so it ends at 158; starting here at 166 leaves a
  // gap of 8. The position is fixed and doesn't close up when the lap box is hidden.
  GameObject* timeBox = Box("TimeBox", R, {0, 1}, {190, 58}, {20, -166}, {0, 1});
  Edge(timeBox);
  KeyLabel("Caption", timeBox->transform(), "HUD.Time", 15, kDim, {0, 1}, {170, 20}, {16, -6}, TextAnchor::UpperLeft)
      ->rectTransform()
      ->SetPivot({0, 1});
  gui->TimeLeft = Ref<Text>(Label("TimeLeft", timeBox->transform(), "00:00:00", 30, kWhite, {1, 0.5f}, {170, 40},
                                  {-14, -6}, TextAnchor::MiddleRight, true));
  gui->TimeLeft->rectTransform()->SetPivot({1, 0.5f});
  timeBox->SetActive(false);  // the race clock shows it when the race is timed

  // Top centre: the score to beat.
  GameObject* target = Box("TargetBox", R, {0.5f, 1}, {260, 58}, {0, -20}, {0.5f, 1});
  KeyLabel("Caption", target->transform(), "HUD.Target", 15, kDim, {0.5f, 1}, {240, 20}, {0, -4},
           TextAnchor::UpperCenter);
  gui->ScoreToBeat = Ref<Text>(Label("ScoreToBeat", target->transform(), "0", 30, kAccent, {0.5f, 0}, {240, 38},
                                     {0, 2}, TextAnchor::LowerCenter, true));
  gui->ScoreToBeat->rectTransform()->SetPivot({0.5f, 0});

  // Top right, under the camera button: banked score, credits and the car's multiplier.
  GameObject* scoreBox = Box("ScoreBox", R, {1, 1}, {280, 112}, {-20, -100}, {1, 1});
  Edge(scoreBox);
  KeyLabel("Caption", scoreBox->transform(), "HUD.Score", 15, kDim, {0, 1}, {150, 20}, {16, -8}, TextAnchor::UpperLeft)
      ->rectTransform()
      ->SetPivot({0, 1});
  Text* overal = Label("OveralScore", scoreBox->transform(), "0", 44, kWhite, {1, 1}, {250, 52}, {-14, -24},
                       TextAnchor::MiddleRight, true);
  overal->rectTransform()->SetPivot({1, 1});
  gui->OveralScore = Ref<Text>(overal);
  GameObject* multBadge = Box("MultiplierBadge", scoreBox->transform(), {0, 0}, {70, 28}, {16, 10}, {0, 0}, kAccent);
  gui->Multiplier = Ref<Text>(Label("Multiplier", multBadge->transform(), "x1 ", 18, Color(0.05f, 0.05f, 0.05f, 1),
                                    {0.5f, 0.5f}, {70, 28}, {0, 0}, TextAnchor::MiddleCenter, true));
  Text* cr = Label("Cr", scoreBox->transform(), "Cr.", 18, kAccent, {1, 0}, {40, 28}, {-14, 10}, TextAnchor::MiddleRight);
  cr->rectTransform()->SetPivot({1, 0});
  // The "Cr." label takes up the strip from 14 to 54 in from the right edge, so the amount ends at
  // 56 and grows leftwards away from it.
  Text* credits = Label("Credits", scoreBox->transform(), "0", 22, kAccent, {1, 0}, {150, 28}, {-56, 10},
                        TextAnchor::MiddleRight, true);
  credits->rectTransform()->SetPivot({1, 0});
  gui->Credits = Ref<Text>(credits);

  // Centre: the running drift with its bank bar.
  GameObject* drift = Box("Drift", R, {0.5f, 1}, {420, 132}, {0, -120}, {0.5f, 1}, Color(0.03f, 0.04f, 0.06f, 0.55f));
  // Translated here rather than by a LocalTxt: the race-HUD fixer rewrites this label when the
  // scene loads, and a LocalTxt starting after it would undo that.
  gui->DriftText =
      Ref<Text>(Label("Current_Score", drift->transform(), ToUpperText(GameEnvironment::LocalText("HUD.Drift")), 22,
                      kAccent, {0.5f, 1}, {400, 28}, {0, -6}, TextAnchor::UpperCenter));
  gui->DriftText->fontStyle = FontStyle::Bold;
  gui->DriftText->rectTransform()->SetPivot({0.5f, 1});
  gui->Score = Ref<Text>(Label("Score", drift->transform(), "000", 62, kWhite, {0.5f, 0.5f}, {300, 70}, {0, -4},
                               TextAnchor::MiddleCenter, true));
  gui->HitPenalty = Ref<Text>(Label("HitPenalty", drift->transform(), "", 30, kRed, {1, 0.5f}, {110, 40}, {-12, -4},
                                    TextAnchor::MiddleRight, true));
  gui->HitPenalty->rectTransform()->SetPivot({1, 0.5f});
  GameObject* barBack = Box("BankBar", drift->transform(), {0.5f, 0}, {380, 8}, {0, 12}, {0.5f, 0},
                            Color(1, 1, 1, 0.15f));
  GameObject* barFill = Box("Fill", barBack->transform(), {0.5f, 0.5f}, {380, 8}, {0, 0}, {0.5f, 0.5f}, kAccent);
  auto* fill = barFill->GetComponent<Image>();
  // A Filled image is uncovered by fillAmount from 0 to 1 instead of being resized, so the bar's
  // rectangle stays the same while it fills. It starts empty.
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->fillAmount = 0;
  // The bank timer lives on the HUD object, so it runs while the panel is hidden.
  root.AddComponent<ApplyDriftPoints>()->image = Ref<Image>(fill);
  gui->Drift = Ref<GameObject>(drift);

  // Bottom right: the speedometer.
  GameObject* gauge = UIObject("Speedometer", R);
  RectOf(gauge)->Place({1, 0}, {230, 230}, {-24, 24}, Vector2(1, 0));
  auto* dial = gauge->AddComponent<Image>();
  dial->sprite = Disc();
  dial->color = kPanel;
  dial->raycastTarget = false;
  GameObject* arcBack = Box("ArcBack", gauge->transform(), {0.5f, 0.5f}, {214, 214}, {0, 0}, {0.5f, 0.5f},
                            Color(1, 1, 1, 0.12f));
  // The arc sweeps clockwise from the lower left (0 rpm) to the lower right (the limiter).
  auto setupArc = [](Image* a, float amount) {
    a->sprite = Ring();
    a->type = Image::Type::Filled;
    a->fillMethod = Image::FillMethod::Radial360;
    a->fillOrigin = 0;
    a->fillClockwise = true;
    a->fillAmount = amount;
  };
  // The dim track always shows the full 250 degrees, about 0.694 of a circle, so the coloured arc
  // above it reads against the whole range.
  setupArc(arcBack->GetComponent<Image>(), 250.0f / 360.0f);
  // The fill begins at the bottom of the circle. Turning the image 55 degrees clockwise moves that
  // start to the lower left, and 55 + 250 + 55 = 360 leaves the gap evenly centred at the bottom.
  // The coloured arc needs the same turn to lie on its track.
  arcBack->transform()->SetLocalEulerAngles({0, 0, -55});
  GameObject* arc = Box("RevArc", gauge->transform(), {0.5f, 0.5f}, {214, 214}, {0, 0}, {0.5f, 0.5f}, kAccent);
  setupArc(arc->GetComponent<Image>(), 0);
  arc->transform()->SetLocalEulerAngles({0, 0, -55});
  // The needle's rest points at 0 rpm; the dashboard turns it clockwise up to -250 degrees.
  GameObject* mount = UIObject("NeedleMount", gauge->transform());
  RectOf(mount)->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
  mount->transform()->SetLocalEulerAngles({0, 0, 125});
  GameObject* needle = UIObject("Needle", mount->transform());
  RectOf(needle)->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
  // The needle object is a point at the dial's centre and the bar hangs off it, from 18 to 110
  // units out, so turning the needle swings the bar around the hub.
  Box("Bar", needle->transform(), {0.5f, 0.5f}, {5, 92}, {0, 18}, {0.5f, 0}, kRed);
  gui->Needle = Ref<GameObject>(needle);
  Box("Hub", gauge->transform(), {0.5f, 0.5f}, {18, 18}, {0, 0}, {0.5f, 0.5f}, kWhite)
      ->GetComponent<Image>()
      ->sprite = Disc();
  gui->Speed = Ref<Text>(Label("Speed", gauge->transform(), "0", 56, kWhite, {0.5f, 0.5f}, {200, 64}, {0, -40},
                               TextAnchor::MiddleCenter, true));
  gui->SpeedUnit = Ref<Text>(Label("SpeedUnit", gauge->transform(), "KMH", 16, kDim, {0.5f, 0.5f}, {120, 22}, {0, -80},
                                   TextAnchor::MiddleCenter));
  auto* rev = gauge->AddComponent<RevGauge>();
  rev->arc = Ref<Image>(arc->GetComponent<Image>());
  GameObject* gearBox = Box("GearBox", gauge->transform(), {0.5f, 0.5f}, {40, 34}, {0, 42}, {0.5f, 0.5f},
                            Color(1, 1, 1, 0.1f));
  rev->gear = Ref<Text>(Label("Gear", gearBox->transform(), "1", 24, kAccent, {0.5f, 0.5f}, {40, 34}, {0, 0},
                              TextAnchor::MiddleCenter, true));
  // These angles are relative to the mount: at full scale the needle stands at 125 - 250 = -125
  // degrees, the mirror of its rest and the end of the arc. Change the sweep here, in the mount
  // and in both arcs together.
  dash->needleZeroAngle = 0;
  dash->needleFullAngle = -250;

  // The count-down lights, centred.
  GameObject* counter = Box("Counter", R, {0.5f, 0.5f}, {400, 160}, {0, 150}, {0.5f, 0.5f}, Color(0.02f, 0.02f, 0.03f, 0.8f));
  auto* lights = counter->AddComponent<CountdownLights>();
  for (int i = 0; i < 4; ++i) {
    // The centres come out at -135, -45, 45 and 135, so lamps 70 wide stand 20 apart and the row
    // is centred in the panel.
    GameObject* lamp = Box("Lamp" + std::to_string(i), counter->transform(), {0.5f, 1}, {70, 70},
                           {-135.0f + 90.0f * i, -16}, {0.5f, 1}, Color(0.16f, 0.04f, 0.04f, 1));
    lamp->GetComponent<Image>()->sprite = Disc();
    // The order counts: CountdownLights compares a lamp's index with the number lit, so they must
    // be added from left to right.
    lights->lamps.push_back(Ref<Image>(lamp->GetComponent<Image>()));
  }
  lights->label = Ref<Text>(Label("Count", counter->transform(), "3", 48, kWhite, {0.5f, 0}, {380, 60}, {0, 10},
                                  TextAnchor::MiddleCenter, true));
  // Looked up once, when this builder runs, and not again for each countdown.
  lights->goText = GameEnvironment::LocalText("HUD.Go");
  // Left inactive after wiring; activating it later is what runs OnEnable and starts the count
  // from the beginning.
  counter->SetActive(false);
  gui->Counter = Ref<GameObject>(counter);

  gui->CounterSound = Ref<PlaySound>(SoundPlayer("CounterSound", R, CountdownClip(), 0.8f));
  gui->EndBlip = Ref<PlaySound>(SoundPlayer("EndBlip", R, EndBeepClip(), 0.9f));
  gui->PausePref = Ref<GameObject>(PauseMenuTemplate());  // the phone or the desktop menu
  // The finish and loading screens are fetched by key, so RegisterHud must have registered them
  // before this line runs.
  gui->FinishPref = Ref<GameObject>(Resources::Load(kFinishTemplate));
  gui->FadeInPref = Ref<GameObject>(Resources::Load(kRaceLoadingTemplate));
  // Goes last because it rearranges parts of the HUD, the speedometer and the camera button among
  // them, which have to exist by then.
  AddRaceControls(root);
}

// ---- the results screen ----

// A short rising (won) or falling (lost) run of notes.
AudioClip* JingleClip(const char* name, std::initializer_list<double> notes, double step) {
  const int rate = AudioSynth::kRate;
  // One step per note plus the 0.6 s a note rings. For the winning run that is 4 * 0.12 + 0.6 =
  // 1.08 s, while its last note starts at 0.36 and ends at 0.96, so nothing is cut off.
  std::vector<float> v(static_cast<std::size_t>(rate * (step * static_cast<double>(notes.size()) + 0.6)));
  double at = 0;
  for (double hz : notes) {
    const std::size_t from = static_cast<std::size_t>(at * rate), n = static_cast<std::size_t>(0.6 * rate);
    for (std::size_t i = 0; i < n && from + i < v.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      // A rise of about 3 ms avoids a click, and the decay brings the note to roughly 5% of its
      // peak after 0.6 s, so its end isn't heard as a cut.
      const double env = std::min(1.0, t * 300.0) * std::exp(-t * 5.0);
      // Added to the buffer because notes overlap: each rings for 0.6 s while the next begins
      // after 0.12 or 0.22 s.
      v[from + i] +=
          0.3f * static_cast<float>(env * (std::sin(6.2831853 * hz * t) + 0.3 * std::sin(6.2831853 * hz * 3 * t)));
    }
    at += step;
  }
  return AudioClip::Create(name, 1, rate, std::move(v));
}
AudioClip* WinClip() {
  static Ref<AudioClip> cached;
  if (!cached) cached = JingleClip("Results Won", {523.25, 659.25, 783.99, 1046.5}, 0.12);
  return cached.get();
}
AudioClip* LoseClip() {
  static Ref<AudioClip> cached;
  if (!cached) cached = JingleClip("Results Lost", {392.0, 349.23, 293.66}, 0.22);
  return cached.get();
}

// The frame behind the race's picture: a dim chequered flag, seen when the race has none.
Sprite* ChequerSprite() {
  static Ref<Sprite> s;
  if (s) return s.get();
  const int n = 64, cell = 8;
  auto* t = Assets::Make<Texture2D>(n, n, "Results Chequer");
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Squares are 8 pixels wide, and the parity of column plus row picks the shade: pixel (0,0)
      // is light, (8,0) dark and (8,8) light again.
      const bool light = ((x / cell) + (y / cell)) % 2 == 0;
      t->SetPixel(x, y, light ? Color(0.16f, 0.17f, 0.2f, 1) : Color(0.07f, 0.08f, 0.1f, 1));
    }
  s = Ref<Sprite>(Sprite::Create(t));
  return s.get();
}

void BuildRaceFinish(GameObject& root) {
  GameObject* go = &root;
  // Its own canvas over the HUD's (the screen is made a child of the HUD's root object).
  GameObject* canvasObject = MakeCanvas("Canvas", root.transform(), 20);
  canvasObject->GetComponent<Canvas>()->matchWidthOrHeight = 0.5f;
  canvasObject->AddComponent<CanvasGroup>();
  Transform* R = canvasObject->transform();
  // Far larger than the panel, so the dimming reaches past the screen's edges whatever its shape.
  GameObject* shade = Box("Shade", R, {0.5f, 0.5f}, {4000, 4000}, {0, 0}, {0.5f, 0.5f}, Color(0, 0, 0, 0.6f));
  shade->GetComponent<Image>()->raycastTarget = true;  // the race behind takes no clicks
  GameObject* panel =
      Box("Panel", R, {0.5f, 0.5f}, {840, 540}, {0, 10}, {0.5f, 0.5f}, Color(0.04f, 0.05f, 0.07f, 0.95f));
  Transform* P = panel->transform();
  Box("Stripe", P, {0.5f, 1}, {840, 6}, {0, 0}, {0.5f, 1}, kAccent);
  // Sits on the root, the same object the `button` helper below names as its target, so the
  // messages of the buttons reach it.
  auto* rf = go->AddComponent<RaceFinish>();
  rf->TitleTxt =
      Ref<Text>(Label("Title", P, "", 40, kAccent, {0.5f, 1}, {800, 60}, {0, -20}, TextAnchor::MiddleCenter, true));
  Box("Rule", P, {0.5f, 1}, {780, 2}, {0, -84}, {0.5f, 1}, Color(1, 1, 1, 0.12f));

  // Left: the race's picture, the outcome under it, and the secret car's caption.
  GameObject* frame = Box("PictureFrame", P, {0, 1}, {320, 180}, {30, -104}, {0, 1});
  frame->GetComponent<Image>()->sprite = ChequerSprite();
  // An Image's colour multiplies its sprite, so Box's default panel colour would darken the
  // chequer; white shows it as drawn.
  frame->GetComponent<Image>()->color = Color::white();
  GameObject* pic = Box("TitlePic", frame->transform(), {0.5f, 0.5f}, {320, 180}, {0, 0}, {0.5f, 0.5f}, Color::white());
  rf->TitlePic = Ref<Image>(pic->GetComponent<Image>());
  auto outcome = [&](const char* name, const char* key, Color face, Color ink) {
    // Both outcomes are built on the same rectangle, so if the two were visible together the later
    // one would cover the earlier.
    GameObject* banner = Box(name, P, {0, 1}, {320, 60}, {30, -300}, {0, 1}, face);
    KeyLabel("Text", banner->transform(), key, 26, ink, {0.5f, 0.5f}, {320, 60}, {0, 0}, TextAnchor::MiddleCenter)
        ->fontStyle = FontStyle::Bold;
    return banner;
  };
  rf->WinObj = Ref<GameObject>(outcome("WinPanel", "Finish.Won", kAccent, Color(0.05f, 0.05f, 0.05f, 1)));
  GameObject* lose = outcome("LosePanel", "Finish.Lost", Color(0.35f, 0.06f, 0.05f, 0.95f), kWhite);
  Edge(lose);
  rf->LoseObj = Ref<GameObject>(lose);
  rf->SecretCarTxt = Ref<GameObject>(KeyLabel("SecretCarTxt", P, "Finish.SecretCar", 20, kAccent, {0, 1}, {320, 36},
                                              {30, -372}, TextAnchor::MiddleCenter)
                                         ->gameObject());

  // Right: score, time and credits; the online place and the double button under them.
  auto row = [&](const std::string& key, float y, int size, Color valueColor) {
    KeyLabel("Caption", P, key, 20, kDim, {0, 1}, {160, 44}, {390, y + 22}, TextAnchor::MiddleLeft);
    Box("Rule", P, {0, 1}, {420, 1}, {390, y - 26}, {0, 0.5f}, Color(1, 1, 1, 0.08f));
    return Label("Value", P, "", size, valueColor, {0, 1}, {260, 44}, {550, y + 22}, TextAnchor::MiddleRight, true);
  };
  rf->ScoreTxt = Ref<Text>(row("Finish.Score", -130, 34, kWhite));
  rf->TimeTxt = Ref<Text>(row("Finish.Time", -192, 30, kWhite));
  rf->CreditsTxt = Ref<Text>(row("Finish.Credits", -254, 36, kAccent));
  GameObject* online = Box("OnlinePanel", P, {0, 1}, {420, 44}, {390, -300}, {0, 1}, Color(1, 1, 1, 0.06f));
  rf->PositionTxt = Ref<Text>(Label("NewPosition", online->transform(), "...", 22, kWhite, {0.5f, 0.5f}, {400, 44},
                                    {0, 0}, TextAnchor::MiddleCenter, true));
  rf->OnlinePanel = Ref<GameObject>(online);
  // The online race's part: up or down against the ghost, the new place on the same line.
  auto* onlineFinish = online->AddComponent<OnlineFinish>();
  // RaceFinish and OnlineFinish hold the same label, so whichever writes last decides what the
  // line says.
  onlineFinish->NewPosition = rf->PositionTxt;
  // Up and Down occupy the same spot at the left end of the line and differ in colour, so they are
  // meant to be shown one at a time.
  onlineFinish->Up = Ref<GameObject>(Box("Up", online->transform(), {0, 0.5f}, {12, 30}, {8, 0}, {0, 0.5f}, kAccent));
  onlineFinish->Down = Ref<GameObject>(
      Box("Down", online->transform(), {0, 0.5f}, {12, 30}, {8, 0}, {0, 0.5f}, Color(0.85f, 0.2f, 0.15f, 1)));

  auto button = [&](const std::string& name, Transform* parent, const std::string& key, Vector2 anchor, Vector2 size,
                    Vector2 pos, Color face, Color ink, const char* message) {
    // The pivot is the bottom centre, so pos names the middle of the lower edge. DoubleBtn at
    // {600, -410} with size 420 by 56 spans x 390 to 810, in line with the rows, and its top at
    // -354 clears the online panel by 10.
    GameObject* btn = Box(name, parent, anchor, size, pos, {0.5f, 0}, face);
    // Box switches pointer hits off, and without them the Button would get no clicks.
    btn->GetComponent<Image>()->raycastTarget = true;
    btn->AddComponent<Button>()->onClick.AddPersistent(go, message);
    KeyLabel("Text", btn->transform(), key, 22, ink, {0.5f, 0.5f}, size, {0, 0}, TextAnchor::MiddleCenter)->fontStyle =
        FontStyle::Bold;
    return btn;
  };
  const Color ink(0.05f, 0.05f, 0.05f, 1), dark(0.12f, 0.13f, 0.17f, 1);
  rf->DoubleBtn = Ref<GameObject>(button("DoubleBtn", P, "Finish.Double", {0, 1}, {420, 56}, {600, -410},
                                         Color(0.15f, 0.75f, 0.35f, 1), kWhite, "DoubleMoney"));
  // The ways out, along the bottom: the race again, its replay, the garage, the main menu.
  const float w = 184, gap = 16, x0 = -1.5f * (w + gap);
  struct Way {
    const char* name;
    const char* key;
    const char* message;
  };
  const Way ways[] = {{"RestartBtn", "Finish.Restart", "Restart"},
                      {"ReplayBtn", "Finish.Replay", "Replay"},
                      {"GarageBtn", "Finish.Garage", "Garage"},
                      {"ExitBtn", "Finish.ToMenu", "Exit"}};
  for (int i = 0; i < 4; ++i) {
    // The highlighted button is picked by its index, so reordering the table would hand the accent
    // colour and the Escape key to another entry.
    const bool main = i == 3;
    GameObject* b =
        button(ways[i].name, P, ways[i].key, {0.5f, 0}, {w, 58}, {x0 + static_cast<float>(i) * (w + gap), 28},
               main ? kAccent : dark, main ? ink : kAccent, ways[i].message);
    if (!main) Edge(b);
    b->GetComponent<Button>()->isBackButton = main;  // Escape leaves for the menu too
  }

  rf->WinSound = Ref<PlaySound>(SoundPlayer("WinSound", R, WinClip(), 0.9f));
  rf->LoseSound = Ref<PlaySound>(SoundPlayer("LoseSound", R, LoseClip(), 0.9f));
  canvasObject->AddComponent<Animator>()->SetBool("show", true);
}

// ---- the loading screen ----

// Shown over a race's scene change; fades out when its animator's "show" goes false.
void BuildRaceLoading(GameObject& root) {
  // Order 950 keeps it above the HUD, the driving controls and the results screen.
  GameObject* canvas = MakeCanvas("Canvas", root.transform(), 950);
  canvas->GetComponent<Canvas>()->matchWidthOrHeight = 0.5f;
  canvas->AddComponent<CanvasGroup>();
  canvas->AddComponent<Animator>()->SetBool("show", true);
  GameObject* bg = UIObject("Background", canvas->transform());
  RectOf(bg)->Stretch();
  // Fully opaque and stretched over the canvas, so the scene can be swapped behind it without
  // being seen.
  bg->AddComponent<Image>()->color = Color(0.03f, 0.035f, 0.05f, 1);
  Box("Stripe", bg->transform(), {0.5f, 0.5f}, {4000, 6}, {0, -10}, {0.5f, 0.5f}, kAccent);
  Label("Title", bg->transform(), "SLIPANGLE", 64, kWhite, {0.5f, 0.5f}, {900, 90}, {0, 60}, TextAnchor::MiddleCenter, true);
  // The last argument turns off upper-casing, so this line and the tip keep the letter case of the
  // language tables.
  KeyLabel("Loading", bg->transform(), "Boot.Loading", 24, kAccent, {0.5f, 0.5f}, {600, 40}, {0, -50},
           TextAnchor::MiddleCenter, false);
  KeyLabel("Tip", bg->transform(), "Loading.Tip", 20, kDim, {0.5f, 0}, {1100, 40}, {0, 60}, TextAnchor::MiddleCenter,
           false);
}

}  // namespace

// Returns the new HUD, or null after logging an error if the template isn't registered; callers
// have to allow for null. In that case no camera is created either.
GameObject* AddRaceHud() {
  GameObject* tmpl = Resources::Load(kRaceHudTemplate);
  if (!tmpl) {
    Log::Error("race HUD: the template is missing");
    return nullptr;
  }
  GameObject* hud = Instantiate(tmpl);
  hud->set_name("RaceHUD");
  // A rig is made only when no ChaseCamera is found, so a scene that brings its own doesn't end up
  // with two.
  if (!FindObjectOfType<ChaseCamera>()) {
    GameObject* rig = GameObject::Create("Main Camera Rig");
    rig->AddComponent<ChaseCamera>();
    AddChaseCameraView(rig);
  }
  return hud;
}

// Has to run before AddRaceHud, which otherwise finds no template. All three keys belong together,
// since building the HUD loads the other two.
void RegisterHud() {
  Resources::RegisterTemplate(kRaceHudTemplate, BuildRaceHud);
  Resources::RegisterTemplate(kFinishTemplate, BuildRaceFinish);
  Resources::RegisterTemplate(kRaceLoadingTemplate, BuildRaceLoading);
}

}  // namespace content
