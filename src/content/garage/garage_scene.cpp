/*
 * Builds the whole garage scene in code: the showroom with its turntable, the camera stations, the
 * canvas with its nine menu panels, the faders and the menu sounds. BuildGarageScene makes the
 * manager objects first, then hands them to the panel builders, which write widgets into the
 * managers' fields and wire buttons that send messages by name to the menu manager, the menu
 * buttons or the canvas. The small components at the top run each frame afterwards and poll shared
 * state (the open menu, the shown car, the control scheme), so no builder has to notify them.
 * Order matters: objects made later on the canvas are drawn over earlier ones, and panels are
 * switched off after they have been filled.
 */
#include "content/garage/garage_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/ads/ads_content.h"
#include "content/content_files.h"
#include "content/garage/garage_panels.h"
#include "content/garage/garage_style.h"
#include "content/garage/garage_templates.h"
#include "content/garage/menu_pages.h"
#include "content/online/account_panels.h"
#include "content/showcase/visuals.h"
#include "content/tracks/tracks.h"
#include "core/game_environment.h"
#include "core/text_format.h"
#include "garage/car_manager.h"
#include "garage/fades.h"
#include "garage/game_manager.h"
#include "garage/menu_buttons.h"
#include "garage/menu_manager.h"
#include "garage/ui_pnl_new_car.h"
#include "media/play_sound.h"
#include "media/volume_controls.h"
#include "platform/application.h"
#include "platform/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "replay/replay_folder.h"

using namespace platform;
using namespace content::ui;

namespace content::garage {

// ---- components ----

void Turntable::Update() {
  // The disc spins freely while Menu_ID is 0. On any other screen, or with no menu manager at all,
  // it eases back to angle 0, so the car is square to the fixed camera stations.
  const bool home = !Menu_Manager::Instance || Menu_Manager::Instance->Menu_ID != 0;
  // LerpAngle takes the short way round: from 350 degrees the disc goes on 10 degrees to 360
  // instead of turning back through 350.
  if (home)
    angle = Mathf::LerpAngle(angle, 0, Time::deltaTime() * kHomeRate);
  else
    angle = std::fmod(angle + kDegreesPerSecond * Time::deltaTime(), 360.0f);
  if (Transform* disc = Disc.get()) disc->SetRotation(Quaternion::Euler(0, angle, 0));

  GameManager* gm = GameManager::Instance;
  GameObject* car = gm ? gm->Current_Shown_Car.get() : nullptr;
  // carAngle_ is the part of the disc's angle already applied to this car. Resetting it for a new
  // car makes the next turn equal the disc's whole angle: with the disc at 90, a car fresh from
  // the spawn point is turned 90 at once and lines up with the disc.
  if (car != car_.get()) {
    car_ = car;
    carAngle_ = 0;  // a new car stands at the spawn point's heading
  }
  if (!car) return;
  // Only the difference is applied, so the car keeps whatever heading it was spawned with. When
  // the angle wraps, say from 359.9 to 0.2, the turn is -359.7, which is the same rotation as
  // +0.3.
  const float turn = angle - carAngle_;
  // A turn too small to matter is left pending: carAngle_ is not moved on, so tiny steps add up
  // and are applied later instead of being lost.
  if (std::fabs(turn) < 1e-4f) return;
  carAngle_ = angle;
  const Quaternion by = Quaternion::AngleAxis(turn, Vec3::up);
  // A car with a rigidbody is turned through the body, at its present position, rather than
  // through the transform. Putting the turn on the left of the product makes it a turn about the
  // world's up axis, even if the car leans on its suspension.
  if (auto* rb = car->GetComponent<Rigidbody>())
    rb->SetPose(rb->position(), by * rb->rotation());
  else
    car->transform()->SetRotation(by * car->transform()->rotation());
}

// Shows each back button of the sliding strip only while the strip rests at that button's stop.
// The half-unit tolerance allows for a slide that ends slightly off; between stops all of the
// buttons are hidden, so none can be pressed in mid-slide.
void StripBackButtons::Update() {
  const float x = RectOf(gameObject())->anchoredPosition().x;
  for (const AtStop& b : buttons) SetActive(b.button, std::fabs(x - b.stripX) < 0.5f);
}

// Keeps the Text on the same object equal to the shown car's name. The text is written only when
// the car's id changes; -1 stands for no car and clears it, so the label doesn't keep the name of
// a car that has gone.
void ShownCarName::Update() {
  GameManager* gm = GameManager::Instance;
  Text* text = GetComponent<Text>();
  if (!gm || !text) return;
  GameObject* car = gm->Current_Shown_Car.get();
  const CarManager* cm = car ? car->GetComponent<CarManager>() : nullptr;
  const int id = cm ? cm->Car_ID : -1;
  if (id == shownCar_) return;
  shownCar_ = id;
  text->text = cm ? cm->CarName : "";
}

// Registering the handler under the name "Replay" lets the replay list's buttons reach it by
// message, with the run's file as the argument.
GarageReplays::GarageReplays() { RegisterMessage("Replay", &GarageReplays::Replay); }

void GarageReplays::Replay(const std::string& file) { RaceLaunch::StartReplay(file); }

// Shows the lock while the current car's Owned_State is 2 (premium) or 3 (prize) and words it to
// match. With no current car the state counts as 0, so the lock is hidden. SetActive is called
// only when the state differs, while the text is refreshed every frame the lock is up.
void CarLockMark::Update() {
  const CarManager* car = CarManager::Instance;
  const int state = car ? car->Owned_State : 0;
  const bool locked = state == 2 || state == 3;
  if (GameObject* lock = Lock.get(); lock && lock->activeSelf() != locked) lock->SetActive(locked);
  if (Text* why = Why.get(); why && locked)
    why->text = GameEnvironment::LocalText(state == 2 ? "Garage.Premium" : "Garage.Prize");
}

// Restarting the clock here makes every activation of the object begin again from fully opaque.
void FadeAway::OnEnable() { shown_ = 0; }

void FadeAway::Update() {
  shown_ += Time::deltaTime();
  // Only alpha changes, from 1 down to 0 over kSeconds, so the colour given by the builder stays.
  // The clamp holds it at 0 afterwards; the object itself stays active, merely invisible.
  if (Image* img = GetComponent<Image>()) img->color.a = 1 - Mathf::Clamp01(shown_ / kSeconds);
}

// Highlights the button of the control scheme in use. Control_Type counts from 1 in the order of
// the array below: type 2 matches i = 1, the Tilt button. Type 0, also used when there is no
// Menu_Buttons, highlights none.
void ControlSchemeMarks::Update() {
  const int type = Menu_Buttons::Instance ? Menu_Buttons::Instance->Control_Type : 0;
  const Ref<GameObject>* marks[3] = {&Buttons, &Tilt, &Wheel};
  for (int i = 0; i < 3; ++i) {
    GameObject* go = marks[i]->get();
    Image* img = go ? go->GetComponent<Image>() : nullptr;
    if (img) img->color = type == i + 1 ? kButtonPrimary : kButton;
    Text* label = go ? go->GetComponentInChildren<Text>() : nullptr;
    // The chosen button's bright fill needs a dark label; the others go back to white, which has
    // to be set again because the choice can move at any time.
    if (label) label->color = type == i + 1 ? Color(0.05f, 0.05f, 0.07f, 1) : kWhite;
  }
}

namespace {

// Height of the foot row as a fraction of the panel, shared by the back buttons and the car
// browsing buttons so that they stay in line.
constexpr float kBackY = 0.06f;

// ---- the showroom ----

Material* Lit(const char* name, Color c, float gloss, Color glow = Color::black()) {
  Material* m = Material::Create(name, c);
  m->glossiness = gloss;
  m->emission = glow;
  return m;
}

// Makes a visible body with no collider. Position and rotation are in world space, so callers
// attach the result to a parent afterwards with the flag that keeps its world pose.
GameObject* Solid(const char* name, Mesh* mesh, Material* mat, Vector3 pos, Quaternion rot = {}) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<MeshFilter>()->mesh = mesh;
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(mat);
  go->transform()->SetPosition(pos);
  go->transform()->SetRotation(rot);
  return go;
}

GameObject* PointLight(const char* name, Vector3 pos, Color c, float intensity, float range) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  auto* l = go->AddComponent<Light>();
  l->type = Light::Type::Point;
  l->color = c;
  l->intensity = intensity;
  l->range = range;
  return go;
}

// A dark studio: a polished floor, a lit turntable, a curved wall of panels behind the car with
// light strips, a warm key light and two coloured rim lights.
void BuildShowroom() {
  // The ground collider below needs the physics module, so it is asked for before anything else is
  // built.
  PhysicsModule::Require();
  GameObject::Create("Car_Spawn_Position");  // the car faces +Z, the turntable's centre
  Solid("Showroom_Floor", Meshes::Cylinder(22, 0.1f, 64), Lit("Showroom_Floor", Color(0.11f, 0.115f, 0.13f, 1), 0.7f),
        {0, -0.1f, 0});
  // The car stands on it (its body has physics).
  GameObject* ground = GameObject::Create("Showroom_Ground");
  // The box is 1 thick and centred at -0.5, which puts its top face at y = 0, the height the car
  // rests on. It has no renderer: the visible floor and disc are separate and have no collider.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {60, 1, 60};

  GameObject* table = GameObject::Create("Turntable");
  auto* turntable = table->AddComponent<Turntable>();
  // The ring's radius is 0.15 more than the disc's, so a glowing rim shows around it. It hangs
  // from the table rather than the disc and therefore stays still while the disc turns.
  GameObject* ring =
      Solid("Turntable_Ring", Meshes::Cylinder(3.45f, 0.08f, 72),
            Lit("Turntable_Ring", Color(1, 0.75f, 0.2f, 1), 0.2f, Color(0.9f, 0.6f, 0.1f, 1)), {0, -0.05f, 0});
  ring->transform()->SetParent(table->transform(), true);
  GameObject* disc = Solid("Turntable_Disc", Meshes::Cylinder(3.3f, 0.1f, 72),
                           Lit("Turntable_Disc", Color(0.2f, 0.21f, 0.24f, 1), 0.85f), {0, -0.04f, 0});
  disc->transform()->SetParent(table->transform(), true);
  // Spokes of lighter metal show the disc turning.
  Material* spokeMat = Lit("Turntable_Spoke", Color(0.34f, 0.35f, 0.4f, 1), 0.9f);
  // Each spoke runs right across the disc, so six of them at 30 degree steps cover half a turn and
  // give twelve arms. As children of the disc they turn with it.
  for (int i = 0; i < 6; ++i) {
    GameObject* spoke =
        Solid("Spoke", Meshes::Box({0.08f, 0.02f, 6.2f}), spokeMat, {0, 0.015f, 0}, Quaternion::Euler(0, 30.0f * i, 0));
    spoke->transform()->SetParent(disc->transform(), true);
  }
  // Turntable rotates just this transform; without it the angle would still advance and turn the
  // car, over a disc that stands still.
  turntable->Disc = disc->transform();

  // The back wall: panels on an arc behind the car, a glowing strip along their foot and top.
  Material* wallMat = Lit("Showroom_Wall", Color(0.16f, 0.17f, 0.2f, 1), 0.4f);
  Material* stripMat = Lit("Showroom_Strip", Color(0.6f, 0.8f, 1, 1), 0.1f, Color(0.45f, 0.65f, 1, 1));
  const float wallRadius = 13;
  // Thirteen panels cover yaw 90 to 270, the half circle on the car's -Z side. At radius 13 and 15
  // degrees apart their centres lie about 3.39 from each other, so panels 3.3 wide nearly touch.
  // Change radius, step and width together, or the wall overlaps or shows wide gaps.
  for (int i = -6; i <= 6; ++i) {
    const float yaw = 180.0f + 15.0f * i;  // behind the car, seen from the front stations
    const Quaternion rot = Quaternion::Euler(0, yaw, 0);
    const Vector3 at = rot * Vector3(0, 0, wallRadius);
    Solid("Wall_Panel", Meshes::Box({3.3f, 7, 0.3f}), wallMat, at + Vector3(0, 3.4f, 0), rot);
    // The factor brings the strips in from radius 13 to 12.805, so they stand out from the inner
    // side of the panels, which are 0.3 thick, instead of being buried in them.
    Solid("Wall_Strip", Meshes::Box({3.2f, 0.1f, 0.1f}), stripMat, at * 0.985f + Vector3(0, 0.25f, 0), rot);
    Solid("Wall_Strip_Top", Meshes::Box({3.2f, 0.08f, 0.1f}), stripMat, at * 0.985f + Vector3(0, 5.2f, 0), rot);
  }
  // Ceiling light bars over the car.
  Material* lampMat = Lit("Showroom_Lamp", Color(1, 0.97f, 0.9f, 1), 0.1f, Color(1, 0.95f, 0.85f, 1));
  for (float z : {-2.2f, 0.0f, 2.2f}) Solid("Ceiling_Lamp", Meshes::Box({5, 0.06f, 0.3f}), lampMat, {0, 6.5f, z});

  AddSun()->GetComponent<Light>()->intensity = 0.85f;
  PointLight("Key_Light", {4, 5, 5}, Color(1, 0.93f, 0.82f, 1), 1.6f, 16);
  PointLight("Rim_Light_Cool", {-6, 3, -4}, Color(0.45f, 0.65f, 1, 1), 1.4f, 14);
  PointLight("Rim_Light_Warm", {6, 2, -5}, Color(1, 0.6f, 0.3f, 1), 1.0f, 12);
  // These render settings are static rather than part of any object made here, so the scene states
  // the fog and ambient light it wants.
  RenderSettings::fog = false;
  RenderSettings::ambientLight = Color(0.32f, 0.34f, 0.4f, 1);
}

// A camera station: where the camera rests for a screen and what it looks at.
Transform* Station(const char* name, Vector3 at, Vector3 lookAt) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  // LookAt works from the transform's current position, so the position has to be set first.
  go->transform()->LookAt(lookAt);
  return go->transform();
}

// The six stations frame the car, which stands at the origin facing +Z (its front left wheel
// near (-0.8, 0.35, 1.3)). The look-at points sit off the car's centre so it stands clear of
// each screen's column of buttons.
void BuildStations(Menu_Manager* mm) {
  mm->Target_Main_Menu = Station("Target_Main_Menu", {6.6f, 2.3f, 6.8f}, {1.3f, 0.5f, -1.3f});
  mm->Target_Car_Selection = Station("Target_Car_Selection", {-5.2f, 1.7f, 5.0f}, {-1.3f, 0.6f, 0.1f});
  mm->Target_Wheel_Selection = Station("Target_Wheel_Selection", {-3.4f, 0.75f, 2.9f}, {-0.5f, 0.4f, 1.15f});
  mm->Target_Paint_Selection = Station("Target_Paint_Selection", {-6.4f, 2.4f, -1.4f}, {0, 0.5f, -0.9f});
  mm->Target_Tuning_Section = Station("Target_Tuning_Section", {5.0f, 1.8f, -5.2f}, {0.4f, 0.55f, 0.6f});
  mm->Target_Track_Section = Station("Target_Track_Section", {0.5f, 7.5f, 9.5f}, {-0.4f, 0, -1.2f});

  GameObject* cam = GameObject::Create("Main Camera");
  cam->set_tag("MainCamera");
  // The camera starts exactly on the main menu's station, so the scene opens with the view already
  // in place rather than with a travelling shot. The stations must therefore exist before the
  // camera is made.
  cam->transform()->SetPosition(mm->Target_Main_Menu->position());
  cam->transform()->SetRotation(mm->Target_Main_Menu->rotation());
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 45;
  c->clearFlags = Camera::ClearFlags::SolidColor;
  c->backgroundColor = Color(0.04f, 0.045f, 0.06f, 1);
  mm->Menu_Camera = c;
  mm->Menu_Camera_Transform = cam->transform();
}

// ---- flags ----

// A small painted flag of a car's country of origin.
Sprite* Flag(const std::string& name, Color (*paint)(float u, float v)) {
  // Sprites are kept by name for the life of the program, so building the scene again reuses them.
  // A Ref whose sprite has been destroyed gives null and the flag is painted anew. The name alone
  // is the key: two painters under one name would share the first one's picture.
  static std::map<std::string, Ref<Sprite>> cache;
  if (Sprite* s = cache[name].get()) return s;
  constexpr int w = 48, h = 32;
  auto* t = Assets::Make<Texture2D>(w, h, "Flag " + name);
  // The painter is asked at pixel centres with u and v running from 0 to 1; for x = 0 of 48, u is
  // about 0.0104. Neither ever reaches 0 or 1 exactly, which the stripe arithmetic in the painters
  // can rely on.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, paint((x + 0.5f) / w, (y + 0.5f) / h));
  Sprite* s = Sprite::Create(t);
  cache[name] = Ref<Sprite>(s);
  return s;
}

const Color kFlagRed(0.8f, 0.1f, 0.15f, 1), kFlagWhite(0.97f, 0.97f, 0.97f, 1), kFlagBlue(0.05f, 0.15f, 0.45f, 1);

Color Britain(float u, float v) {
  const float du = std::fabs(u - 0.5f), dv = std::fabs(v - 0.5f);
  if (du < 0.06f || dv < 0.09f) return kFlagRed;
  if (du < 0.1f || dv < 0.15f) return kFlagWhite;
  // The factor 1.5 is the flag's width over its height. It puts u on the same scale as v, and the
  // absolute values fold all four quarters into one, so a single distance draws both diagonals.
  const float diag = std::fabs(std::fabs((u - 0.5f) * 1.5f) - std::fabs(v - 0.5f));
  if (diag < 0.05f) return kFlagRed;
  if (diag < 0.1f) return kFlagWhite;
  return kFlagBlue;
}
// v grows upwards, so the top third is the black one.
Color Germany(float, float v) {
  return v > 2.0f / 3   ? Color(0.05f, 0.05f, 0.05f, 1)
         : v > 1.0f / 3 ? Color(0.85f, 0.0f, 0.0f, 1)
                        : Color(1, 0.8f, 0, 1);
}
Color Italy(float u, float) { return u < 1.0f / 3 ? Color(0, 0.55f, 0.27f, 1) : u < 2.0f / 3 ? kFlagWhite : kFlagRed; }
Color Japan(float u, float v) {
  const float du = (u - 0.5f) * 1.5f, dv = v - 0.5f;
  return du * du + dv * dv < 0.09f ? Color(0.74f, 0, 0.18f, 1) : kFlagWhite;
}
// v * 13 cut to a whole number gives stripes 0 to 12, the even ones red, so the flag both starts
// and ends in red. The blue corner begins at v = 0.46, close to the lower edge of stripe 6 (6 / 13
// is about 0.4615).
Color Usa(float u, float v) {
  if (u < 0.4f && v > 0.46f) return kFlagBlue;
  return static_cast<int>(v * 13) % 2 == 0 ? kFlagRed : kFlagWhite;
}

// ---- widgets ----

// A back button at the foot of a panel; `first` goes to `firstTarget` before the way home.
Button* BackButton(Transform* panel, GameObject* menuManager, const char* home, GameObject* firstTarget = nullptr,
                   const char* first = nullptr) {
  // With a firstTarget the button is created carrying that target's message, and the way home is
  // added as a second listener, so the screen can tidy up before it is left. Without one, the
  // single listener is the way home.
  Button* b = GarageButton("Back", panel, {0.08f, kBackY}, {170, 52}, "Garage.Back", true,
                           firstTarget ? firstTarget : menuManager, firstTarget ? first : home);
  if (firstTarget) b->onClick.AddPersistent(menuManager, home);
  // EnsureBackButton looks for this mark, so a panel's way back must carry it or the panel is
  // given a second button.
  b->isBackButton = true;
  return b;
}

// A heading over a column of buttons.
Text* Heading(const std::string& name, Transform* parent, const std::string& key, Vector2 anchor, float width = 320) {
  Text* t = GarageText(name, parent, key, true, 22, anchor, {width, 34}, kAccent);
  // The capitals are set on the LocalTxt, which supplies the text. This relies on GarageText
  // having been asked for a localised text; a plain one would have no such component to set here.
  t->gameObject()->GetComponent<LocalTxt>()->ToUpper = true;
  return t;
}

// The bar across the top: the garage's name, the money under its caption, the account at right.
void BuildTopBar(Transform* canvas) {
  GameObject* bar = UIObject("Top_Bar", canvas);
  // Anchored to both top corners with its pivot on the top edge, the bar spans any screen width
  // and hangs down by kTopBarHeight. The size delta's 0 means no extra width beyond the anchors.
  RectOf(bar)->SetAnchors({0, 1}, {1, 1});
  RectOf(bar)->SetPivot({0.5f, 1});
  RectOf(bar)->SetSizeDelta({0, kTopBarHeight});
  RectOf(bar)->SetAnchoredPosition({0, 0});
  bar->AddComponent<Image>()->color = Color(0.02f, 0.025f, 0.035f, 0.88f);
  GameObject* edge = UIObject("Edge", bar->transform());
  RectOf(edge)->SetAnchors({0, 0}, {1, 0});
  RectOf(edge)->SetSizeDelta({0, 3});
  RectOf(edge)->SetAnchoredPosition({0, 0});
  edge->AddComponent<Image>()->color = kPanelEdge;
  Text* title = GarageText("Title", bar->transform(), "MainMenu.Title", true, 34, {0.1f, 0.5f}, {240, 50});
  title->gameObject()->GetComponent<LocalTxt>()->ToUpper = true;
  title->fontStyle = FontStyle::Bold;
  GarageText("Current_Money_Label", bar->transform(), "MainMenu.Credits", true, 14, {0.36f, 0.74f}, {300, 22}, kDim)
      ->gameObject()
      ->GetComponent<LocalTxt>()
      ->ToUpper = true;
  // The balance display keeps this text current and animates every change of the balance.
  Text* money = GarageText("Current_Money_Text", bar->transform(), "", false, 28, {0.36f, 0.36f}, {340, 40}, kAccent);
  money->fontStyle = FontStyle::Bold;
  AddBalanceDisplay(money);
  BuildTopPanel(bar->transform());
}

// ---- main menu ----

// "12-30 17:05  City  1 234" for a kept run's file name; the bare name when it says no more.
std::string ReplayLabel(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  // A name that does not parse is shown as it stands, so a renamed file is still listed.
  std::optional<ReplayFolder::RunName> run = ReplayFolder::ParseFileName(name);
  if (!run) return name;
  // Five characters are skipped, the year and its dash, and eleven kept: month, day, hour and
  // minute. substr throws when the string is shorter than five characters, so this depends on
  // ParseFileName's fixed layout.
  return run->when.substr(5, 11) + "   " + TrackLabel(run->track) + "   " + GroupThousands(run->score);
}

// The kept runs of replays/, newest first, in a list that scrolls; each opens in its track
// under the drone camera.
void BuildReplayList(Transform* menu, GameObject* starts) {
  // The folder is read once, while the scene is being built, so the list doesn't follow later
  // changes to it. With no runs neither the box nor its heading is made.
  const std::vector<std::string> runs = ReplayFolder::Newest(ReplayFolder::Path());
  if (runs.empty()) return;
  constexpr float kRow = 38, kShown = 5, kWidth = 300;
  GameObject* box = GarageBox("Replays_Box", menu, {0.86f, 0.42f}, {kWidth + 20, kRow * kShown + 56});
  Heading("Replays_Title", box->transform(), "MainMenu.Replays", {0.5f, 1}, kWidth)
      ->rectTransform()
      ->SetAnchoredPosition({0, -22});
  GameObject* view = UIObject("Replays", menu);
  RectOf(view)->Place({0.86f, 0.42f}, {kWidth, kRow * kShown}, {0, -16});
  view->AddComponent<Image>()->color = Color{0, 0, 0, 0.25f};
  // The mask clips the rows to the view. It takes its shape from the Image added just before it,
  // and showMaskGraphic keeps that image visible as a dim backdrop.
  view->AddComponent<Mask>()->showMaskGraphic = true;
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject* list = UIObject("Content", view->transform());
  // The list hangs from the top of the view and is as tall as all its rows together. Eight runs
  // make 8 * 38 = 304 units in a view of 5 * 38 = 190, which leaves 114 to scroll.
  RectOf(list)->SetAnchors({0, 1}, {1, 1});
  RectOf(list)->SetPivot({0.5f, 1});
  RectOf(list)->SetSizeDelta({0, kRow * static_cast<float>(runs.size())});
  RectOf(list)->SetAnchoredPosition({0, 0});
  scroll->content = Ref<RectTransform>(RectOf(list));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // The path travels as the message's argument to `starts`, which has to be the object carrying
    // GarageReplays.
    Button* b = GarageButton("Replay_" + std::to_string(i), list->transform(), {0.5f, 1}, {kWidth - 8, kRow - 4},
                             ReplayLabel(runs[i]), false, starts, "Replay", runs[i]);
    // Rows step down by 38 with half a row added, so the first three sit at -19, -57 and -95. The
    // buttons are 4 shorter than a row, which leaves a gap between them.
    RectOf(b->gameObject())->SetAnchoredPosition({0, -kRow * static_cast<float>(i) - kRow * 0.5f});
    b->GetComponentInChildren<Text>()->fontSize = 15;
  }
}

// A garage button with a new-item badge for the screen it opens.
Button* MenuEntry(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, const char* key,
                  GameObject* target, const char* message, bool primary = false) {
  Button* b = GarageButton(name, parent, anchor, size, key, true, target, message, {}, primary);
  b->GetComponentInChildren<Text>()->fontSize = primary ? 26 : 19;
  return b;
}

// Fills the main menu's strip: the button column, the car's name, the replay list and the career,
// events and online pages. Every button here sends its message to the menu manager except the
// replays, which go to `starts`.
void BuildMainMenuPanel(Transform* panel, Menu_Manager* mm, GameObject* starts) {
  GameObject* menus = mm->gameObject();
  // The strip the career, events and online pages slide along; the main page is at x 0.
  // The reference frame: its pages keep their places on any screen shape.
  GameObject* strip = UIObject("MainMenuObj", panel);
  PlaceReferenceFrame(strip);
  // The menu manager gets the strip itself, and StripBackButtons, added further down, reads the
  // same rect's x to tell which page is in view.
  mm->MainMenuObj = RectOf(strip);
  // The column of big buttons at the left; the car stands clear of it, right of centre.
  constexpr float w = 330;
  GameObject* column = UIObject("Main_Column", strip->transform());
  RectOf(column)->Place({0.15f, 0.45f}, {w, 560});
  Transform* col = column->transform();
  MenuEntry("Career_Button", col, {0.5f, 0.93f}, {w, 72}, "Garage.Career", menus, "SlideCarrer", true);
  MenuEntry("Practice_Button", col, {0.5f, 0.8f}, {w, 54}, "Garage.Practice", menus, "To_Track_Section");
  Heading("Garage_Heading", col, "Garage.Garage", {0.5f, 0.695f}, w);
  // Two buttons of (330 - 10) / 2 = 160 and a gap of 10 fill one row of the column.
  const float half = (w - 10) / 2;
  MenuEntry("Cars_Button", col, {0, 0.61f}, {half, 54}, "Garage.Cars", menus, "To_Car_Selection_Menu");
  MenuEntry("Wheels_Button", col, {1, 0.61f}, {half, 54}, "Garage.Wheels", menus, "To_Wheel_Selection_Menu");
  MenuEntry("Paint_Button", col, {0, 0.5f}, {half, 54}, "Garage.Paint", menus, "To_Paint_Selection_Menu");
  MenuEntry("Tuning_Button", col, {1, 0.5f}, {half, 54}, "Garage.Tuning", menus, "To_Tuning_Section");
  MenuEntry("Options_Button", col, {0.5f, 0.36f}, {w, 50}, "Garage.Options", menus, "To_Options_Screen");
  // Deals and Quit take the same slot in the column, so one or the other is made according to the
  // platform.
  if (Application::isMobilePlatform())
    MenuEntry("Deals_Button", col, {0.5f, 0.25f}, {w, 50}, "Garage.Deals", menus, "To_Deals_Screen");
  else
    MenuEntry("Quit_Button", col, {0.5f, 0.25f}, {w, 50}, "Garage.Quit", menus, "Quit_Game");
  MenuEntry("Events_Button", col, {0.5f, 0.14f}, {w, 50}, "Events.Button", menus, "SlideEvents");
  MenuEntry("Online_Button", col, {0.5f, 0.04f}, {w, 50}, "Online.Button", menus, "SlideOnlineEvents");
  Transform* page = strip->transform();
  // The name of the car on the turntable, low in the middle under the car.
  Text* name = GarageText("Car_Name", page, "", false, 30, {0.65f, 0.14f}, {560, 44});
  name->fontStyle = FontStyle::Bold;
  name->gameObject()->AddComponent<ShownCarName>();
  BuildReplayList(page, starts);
  BuildCareerPage(page, panel, menus);
  BuildEventsCard(page, panel, menus);
  BuildOnlineCard(page, panel, menus);
  // The back buttons are found by path among the strip's children, so this has to come after the
  // three pages are built. The paths must match the object names those builders use.
  auto* backs = strip->AddComponent<StripBackButtons>();
  const std::pair<const char*, float> stops[] = {{"Career_Page/Career_Back", Menu_Manager::kCarrerX},
                                                 {"Events_Card/Events_Back", Menu_Manager::kEventsX},
                                                 {"Online_Event/Back", Menu_Manager::kOnlineEventsX}};
  for (const auto& [path, x] : stops) {
    Transform* t = page->Find(path);
    // A page whose button cannot be found is logged and left out. The other stops still work, and
    // no null button reaches the component.
    if (!t) {
      Log::Error(Str("garage: the strip has no back button \"", path, "\""));
      continue;
    }
    backs->buttons.push_back({Ref<GameObject>(t->gameObject()), x});
  }
}

// ---- car selection ----

void BuildCarSelectionPanel(Transform* panel, GameObject* menuManager, Menu_Buttons* mb) {
  GameObject* buttons = mb->gameObject();
  constexpr float x = 0.84f, w = 340;
  GameObject* box = GarageBox("Car_Info", panel, {x, 0.5f}, {w, 500});
  // Earlier siblings are drawn first, so the box goes behind whatever else is on the panel.
  box->transform()->SetAsFirstSibling();
  Transform* info = box->transform();
  Text* name = GarageText("Car_Selection_Name", info, "", false, 28, {0.5f, 0.92f}, {w - 20, 40});
  name->fontStyle = FontStyle::Bold;
  name->gameObject()->AddComponent<ShownCarName>();
  GameObject* flag = UIObject("Car_Origin_Image", info);
  RectOf(flag)->Place({0.16f, 0.81f}, {48, 32});
  auto* flagImage = flag->AddComponent<Image>();
  mb->Car_Origin_Image = flagImage;
  mb->Car_Origin_Image_GB = Flag("GB", Britain);
  mb->Car_Origin_Image_GER = Flag("GER", Germany);
  mb->Car_Origin_Image_ITA = Flag("ITA", Italy);
  mb->Car_Origin_Image_JAP = Flag("JAP", Japan);
  mb->Car_Origin_Image_USA = Flag("USA", Usa);
  // Makes one left-aligned line of the info box, empty at first. All but the first are placed by
  // height alone; their texts are reached later through the Menu_Buttons fields they are stored
  // in.
  auto line = [&](const char* n, float y, Color c = kWhite, int size = 19) {
    Text* t = GarageText(n, info, "", false, size, {0.5f, y}, {w - 40, 30}, c);
    t->alignment = TextAnchor::MiddleLeft;
    return t;
  };
  Text* mult = line("Car_Multiplier_Text", 0.81f, kAccent, 20);
  // The multiplier shares its row with the flag, so it is moved to the right to clear it.
  RectOf(mult->gameObject())->SetAnchoredPosition({72, 0});
  mb->Car_Multiplier_Text = mult;
  mb->Car_Era = line("Car_Era", 0.72f);
  mb->Aspiration = line("Aspiration", 0.65f);
  mb->Type = line("Type", 0.58f);
  mb->Car_Cost = line("Car_Cost", 0.48f, kDim, 18);
  Text* price = GarageText("Car_Cost2", info, "", false, 34, {0.5f, 0.37f}, {w - 20, 48}, kAccent);
  price->fontStyle = FontStyle::Bold;
  mb->Car_Cost2 = price;
  // Buy and Select take the same place in the box, so only one of them should show at a time.
  // Menu_Buttons is given both objects for that.
  Button* buy = GarageButton("Buy_Car_B", info, {0.5f, 0.22f}, {w - 60, 60}, "Garage.Buy", true, buttons,
                             "Buy_Car_Button", {}, true);
  mb->Buy_Car_B = buy->gameObject();
  Button* select = GarageButton("Select_Car_B", info, {0.5f, 0.22f}, {w - 60, 60}, "Garage.Select", true, buttons,
                                "Select_Car_Button", {}, true);
  mb->Select_Car_B = select->gameObject();
  // Premium and prize cars are not sold here: a lock over the buttons says how one is had.
  GameObject* lock = GarageBox("Car_Locked", info, {0.5f, 0.22f}, {w - 40, 70});
  lock->GetComponent<Image>()->color = kLocked;
  lock->GetComponent<Image>()->raycastTarget = true;  // the buttons beneath take no press
  // The component sits on the box, not on the lock: an inactive object gets no Update, so a lock
  // that hid itself could never come back.
  auto* mark = box->AddComponent<CarLockMark>();
  mark->Lock = lock;
  mark->Why = GarageText("Text", lock->transform(), "", false, 18, {0.5f, 0.5f}, {w - 50, 64});
  lock->SetActive(false);

  // Browsing at the foot of the screen, on either side of the car.
  GarageButton("Previous_Car", panel, {0.36f, kBackY}, {120, 52}, "<", false, buttons, "Show_Previous_Car")
      ->GetComponentInChildren<Text>()
      ->fontSize = 30;
  GarageButton("Next_Car", panel, {0.64f, kBackY}, {120, 52}, ">", false, buttons, "Show_Next_Car")
      ->GetComponentInChildren<Text>()
      ->fontSize = 30;
  // The prize cars once won: a shortcut to each.
  int shown = 0;
  // Ids 0 to 99 are tried, and HasTemplate is asked first so that gaps in the numbering don't
  // cause a failed load. Only cars whose template starts in state 3, the prize state, get a
  // shortcut. A prize car with an id of 100 or more would not be found.
  for (int id = 0; id < 100; ++id) {
    GameObject* tmpl =
        Resources::HasTemplate(GameManager::CarPath(id)) ? Resources::Load(GameManager::CarPath(id)) : nullptr;
    const CarManager* cm = tmpl ? tmpl->GetComponent<CarManager>() : nullptr;
    if (!cm || cm->Default_Owned_State != 3) continue;
    Button* b = GarageButton("Secret_Car_" + std::to_string(id), panel, {0.5f, 0.17f}, {180, 40}, cm->CarName, false,
                             buttons, "Show_Car", std::to_string(id));
    // Shortcuts are 190 apart and laid out for a pair: the first two sit at -95 and 95, either
    // side of the middle. A third would go to 285, so the row is no longer centred beyond two.
    RectOf(b->gameObject())->SetAnchoredPosition({(shown++ - 0.5f) * 190, 0});
    auto* badge = b->gameObject()->AddComponent<UI_Pnl_NewCar>();
    badge->Id = "Car_ID_" + std::to_string(id);
    // SecretCars and SecretCarIds run in parallel: the same index means the same car in both, so
    // entries must be added together. The id string is also the one the badge carries.
    mb->SecretCars.push_back(b->gameObject());
    mb->SecretCarIds.push_back(badge->Id);
  }
  // Leaving first sends Exit_With_Not_Your_Car to Menu_Buttons and then the way home to the menu
  // manager.
  BackButton(panel, menuManager, "To_Main_Menu_Screen_From_Car_Shop", buttons, "Exit_With_Not_Your_Car");
}

// ---- options ----

// A volume slider: a thin track with a gold fill and an upright knob over a wide press area.
Slider* VolumeSlider(const std::string& name, Transform* parent, Vector2 anchor) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, {210, 44});
  // The image is invisible but still receives presses, which makes the whole 210 by 44 area usable
  // rather than the thin track alone.
  go->AddComponent<Image>()->color = Color::clear();
  auto* slider = go->AddComponent<Slider>();
  GameObject* track = UIObject("Track", go->transform());
  RectOf(track)->SetAnchors({0, 0.5f}, {1, 0.5f});
  // The track is 24 shorter than the slider, 12 at each end. The knob is 14 wide, so at either end
  // of the travel its overhang of 7 stays within the press area.
  RectOf(track)->SetSizeDelta({-24, 8});
  RectOf(track)->SetAnchoredPosition({0, 0});
  track->AddComponent<Image>()->color = Color(1, 1, 1, 0.18f);
  GameObject* fill = UIObject("Fill", track->transform());
  RectOf(fill)->Stretch();
  fill->AddComponent<Image>()->color = kAccent;
  GameObject* knob = UIObject("Handle", track->transform());
  RectOf(knob)->SetAnchors({0, 0.5f}, {0, 0.5f});
  RectOf(knob)->SetSizeDelta({14, 32});
  RectOf(knob)->SetAnchoredPosition({0, 0});
  knob->AddComponent<Image>()->color = kWhite;
  // The slider moves the fill and the knob by itself through these two rects, both children of the
  // track, so their travel is measured along it.
  slider->fillRect = RectOf(fill);
  slider->handleRect = RectOf(knob);
  slider->targetGraphic = knob->GetComponent<Image>();
  return slider;
}

void BuildOptionsPanel(Transform* panel, GameObject* menuManager, Menu_Buttons* mb) {
  GameObject* buttons = mb->gameObject();
  GameObject* box = GarageBox("Options_Box", panel, {0.2f, 0.52f}, {420, 500});
  Transform* col = box->transform();
  Heading("Controls_Title", col, "Garage.Controls", {0.5f, 0.92f}, 380);
  // The component gets its three buttons straight after, and the highlight then follows
  // Menu_Buttons without the buttons doing anything beyond sending their message.
  auto* marks = box->AddComponent<ControlSchemeMarks>();
  marks->Buttons =
      GarageButton("Controls_UI", col, {0.5f, 0.8f}, {340, 48}, "Garage.SchemeButtons", true, buttons, "Controls_UI")
          ->gameObject();
  marks->Tilt = GarageButton("Controls_Accelerometer", col, {0.5f, 0.69f}, {340, 48}, "Garage.SchemeTilt", true,
                             buttons, "Controls_Accelerometer")
                    ->gameObject();
  marks->Wheel = GarageButton("Controls_Wheel", col, {0.5f, 0.58f}, {340, 48}, "Garage.SchemeWheel", true, buttons,
                              "Controls_Wheel")
                     ->gameObject();
  Heading("Sound_Title", col, "Garage.Sound", {0.5f, 0.45f}, 380);
  GarageText("Sound_Label", col, "Sound.Effects", true, 18, {0.06f, 0.36f}, {170, 40})->alignment =
      TextAnchor::MiddleLeft;
  VolumeSlider("Sound", col, {0.94f, 0.36f})->gameObject()->AddComponent<SoundOnOff>();
  GarageText("Music_Label", col, "Sound.Music", true, 18, {0.06f, 0.26f}, {170, 40})->alignment =
      TextAnchor::MiddleLeft;
  VolumeSlider("Music", col, {0.94f, 0.26f})->gameObject()->AddComponent<MusicOnOff>();
  // The maker's pages.
  Heading("Links_Title", col, "Garage.Follow", {0.5f, 0.155f}, 380);
  // The first text of each pair is both the message sent to Menu_Buttons and the stem of the
  // object's name; the second is the label.
  const char* links[5][2] = {{"MoreGames", "Garage.MoreGames"},
                             {"Facebook", "Facebook"},
                             {"Instagram", "Instagram"},
                             {"YouTube", "YouTube"},
                             {"VK", "VK"}};
  for (int i = 0; i < 5; ++i) {
    // Only the first label is a key to be localised. The others are names shown as written.
    const bool localised = i == 0;
    Button* b = GarageButton(std::string(links[i][0]) + "_Button", col, {0.5f, 0.06f}, {i == 0 ? 104.0f : 62.0f, 36},
                             links[i][1], localised, buttons, links[i][0]);
    // The first button is wider, so it has its own offset: it spans -188 to -84. The rest are 62
    // wide and 70 apart at -46, 24, 94 and 164, which leaves gaps of 7 or 8 and keeps the row
    // inside the box's 420.
    RectOf(b->gameObject())->SetAnchoredPosition({i == 0 ? -136.0f : -46.0f + 70.0f * (i - 1), 0});
    b->GetComponentInChildren<Text>()->fontSize = 13;
  }
  BackButton(panel, menuManager, "To_Main_Menu_Screen");
}

// ---- deals ----

void BuildDealsPanel(Transform* panel, GameObject* menuManager) {
  GameObject* box = GarageBox("Deals_Box", panel, {0.2f, 0.55f}, {420, 300});
  Heading("Deals_Title", box->transform(), "Garage.Deals", {0.5f, 0.86f}, 380);
  GarageText("Deals_Text", box->transform(), "Garage.DealsText", true, 18, {0.5f, 0.6f}, {380, 80}, kDim);
  // On phones the publisher's host offers credits for an advert; elsewhere there is none.
  if (Application::isMobilePlatform())
    AddCreditAdvertButton(box->transform(), {0.5f, 0.28f});
  else
    GarageText("No_Deals", box->transform(), "Garage.NoDeals", true, 18, {0.5f, 0.28f}, {380, 44}, kDim);
  BackButton(panel, menuManager, "To_Main_Menu_Screen");
}

// ---- the challenge screen ----

// The career's races are on the main strip (career page and tier panels), where their locks and
// the challenge panel's car checks apply; this screen lists no races of its own, so nothing here
// can start a race past them. It keeps its place among the menus' screens and leads home.
void BuildChallengeScreen(Transform* panel, GameObject* menuManager) {
  BackButton(panel, menuManager, "To_Main_Menu_Screen");
}

// ---- menu sounds ----

// A calm four-bar arpeggio (A minor, F, C, G), looped under the menus.
AudioClip* MenuLoop() {
  // The clip is worked out once and kept between scene builds; if it has been destroyed the Ref
  // gives null and it is made again.
  static Ref<AudioClip> cached;
  if (AudioClip* c = cached.get()) return c;
  const int rate = AudioSynth::kRate;
  const float roots[4] = {220.0f, 174.61f, 261.63f, 196.0f};
  const float steps[4] = {1.0f, 1.2599f, 1.4983f, 2.0f};  // root, third, fifth, octave
  const float note = 0.25f;
  // Sixteen notes of 0.25 s make a loop of 4 s. Time within the buffer stays below 4 s, so n is at
  // most 15 and n / 4 stays within the four roots.
  std::vector<float> v(static_cast<std::size_t>(rate * note * 16));
  for (std::size_t i = 0; i < v.size(); ++i) {
    float t = static_cast<float>(i) / rate;
    int n = static_cast<int>(t / note);
    float local = t - n * note;
    // Each root is held for four notes that climb through the steps. Note 6, for example, uses
    // root 1 and step 2: 174.61 * 1.4983, about 261.6 Hz.
    float hz = roots[n / 4] * steps[n % 4];
    // The second factor raises the note from silence in 5 ms, which avoids a click at its start.
    // The decay brings it down to about a tenth (exp(-2.25)) by the time the next one begins.
    float env = std::exp(-local * 9.0f) * std::min(1.0f, local * 200.0f);
    // A quiet tone an octave below the root. It runs on the loop's time rather than the note's, so
    // it sounds on through the four notes of a root instead of restarting with each.
    float pad = 0.08f * std::sin(6.2831853f * roots[n / 4] * 0.5f * t);
    // The peak cannot pass 0.25 * 1.3 + 0.08 = 0.405, well short of clipping.
    v[i] = 0.25f * env * (std::sin(6.2831853f * hz * t) + 0.3f * std::sin(6.2831853f * hz * 2 * t)) + pad;
  }
  AudioClip* c = AudioClip::Create("Menu Loop", 1, rate, std::move(v));
  cached = c;
  return c;
}

// Keeps one clip for each maker function: every Make gives its own instance of the template and so
// its own static. A template argument has to be a function without parameters, which is why the
// small wrappers below fix the pitch and length of each sound.
template <AudioClip* (*Make)()>
AudioClip* Cached() {
  static Ref<AudioClip> cached;
  if (AudioClip* c = cached.get()) return c;
  AudioClip* c = Make();
  cached = c;
  return c;
}
AudioClip* ClickClip() { return AudioSynth::Click(); }
AudioClip* HighClick() { return AudioSynth::Beep(1320.0f, 0.05f); }
AudioClip* LowClick() { return AudioSynth::Beep(660.0f, 0.06f); }
AudioClip* PaintClip() { return AudioSynth::TyreSqueal(0.4f); }
AudioClip* WheelClip() { return AudioSynth::Crash(0.3f); }

void BuildMenuSounds() {
  GameObject* music = GameObject::Create("Menu_Music");
  auto* player = music->AddComponent<PlaySound>();
  player->Sound.push_back(MenuLoop());
  player->Loop = true;
  player->Volume = 0.6f;
  GameObject* sounds = GameObject::Create("Sound_Manager");
  auto* sm = sounds->AddComponent<Sound_Manager>();
  auto* source = sounds->AddComponent<AudioSource>();
  // The source starts silent; it is there for the manager to play the click and shop sounds
  // through.
  source->playOnAwake = false;
  sm->Menu_Source_1 = source;
  sm->Click_1_Sound = Cached<ClickClip>();
  sm->Click_2_Sound = Cached<HighClick>();
  sm->Click_3_Sound = Cached<LowClick>();
  sm->Paint_Sound = Cached<PaintClip>();
  sm->Install_Wheel_Sound = Cached<WheelClip>();
}

// ---- the scene ----

// A shop panel whose builder left no way back still gets one.
void EnsureBackButton(Transform* panel, GameObject* menuManager) {
  // The search includes inactive children (true), so a back button on a page that is currently
  // hidden still counts and no second one is added. It has to run after the panel's own builder.
  for (Button* b : panel->gameObject()->GetComponentsInChildren<Button>(true))
    if (b->isBackButton) return;
  BackButton(panel, menuManager, "To_Main_Menu_Screen");
}

GameObject* Panel(const char* name, Transform* canvas) {
  GameObject* go = UIObject(name, canvas);
  RectOf(go)->Stretch();
  return go;
}

// The link buttons' addresses (content/garage/links.json); a missing or non-text entry opens
// nothing.
void ReadLinks(Menu_Buttons* mb) {
  const nlohmann::json doc = ReadContentJson("garage/links.json");
  // Each missing key gives a warning and an empty address. A document that is not an object counts
  // as having no entries, so a missing file doesn't stop the scene from being built.
  auto link = [&](const char* key) {
    auto it = doc.is_object() ? doc.find(key) : doc.end();
    if (it != doc.end() && it->is_string()) return it->get<std::string>();
    Log::Warning(Str("garage: links.json has no address for ", key));
    return std::string();
  };
  mb->MoreGamesURL = link("MoreGames");
  mb->FacebookURL = link("Facebook");
  mb->InstagramURL = link("Instagram");
  mb->YouTubeURL = link("YouTube");
  mb->VKURL = link("VK");
}

// A full-screen dark image over everything, for the faders.
GameObject* Fader(const char* name, Transform* canvas, float alpha, bool fades = false) {
  GameObject* go = UIObject(name, canvas);
  RectOf(go)->Stretch();
  auto* img = go->AddComponent<Image>();
  img->color = Color(0.02f, 0.02f, 0.03f, alpha);
  // The image covers the whole screen, so it must let presses through to the panels beneath.
  img->raycastTarget = false;
  // FadeAway restarts whenever its object is enabled, so such a fader, created inactive, fades
  // from the moment something switches it on.
  if (fades) go->AddComponent<FadeAway>();
  go->SetActive(false);
  return go;
}

}  // namespace

// Puts the scene together in dependency order: managers before the builders that write into them,
// panels before the bar and faders that must cover them.
void BuildGarageScene() {
  GameObject::Create("GameManager")->AddComponent<GameManager>();
  BuildShowroom();
  // Where the selected car's own sound plays when it is chosen.
  GameObject::Create("Select_Car_Sound")->AddComponent<AudioSource>()->playOnAwake = false;

  GameObject* menus = GameObject::Create("Menu_Manager");
  auto* mm = menus->AddComponent<Menu_Manager>();
  mm->GUIExit = AudioSynth::Beep(520.0f, 0.07f);
  BuildStations(mm);
  GameObject* buttonsObj = GameObject::Create("Menu_Buttons");
  auto* mb = buttonsObj->AddComponent<Menu_Buttons>();
  mb->LoadingScreen = Resources::Load("LoadingScreen");
  ReadLinks(mb);

  // On a wider or taller screen (a phone) the canvas grows around the pages' frame rather than
  // cutting its top off.
  GameObject* canvas = UIObject("Canvas", nullptr);
  AddGarageCanvas(canvas);
  // The replay handler lives on the canvas, which is why the canvas is what BuildMainMenuPanel
  // receives as `starts`.
  canvas->AddComponent<GarageReplays>();
  Transform* root = canvas->transform();
  GameObject* newMenu = Panel("New_Menu", root);
  GameObject* cars = Panel("Car_Selection_Menu", root);
  GameObject* wheels = Panel("Wheel_Selection_Menu", root);
  GameObject* paint = Panel("Paint_Selection_Menu", root);
  GameObject* tuning = Panel("Tuning_Section_Menu", root);
  GameObject* tracks = Panel("Track_Section_Menu", root);
  GameObject* deals = Panel("Deals_Menu", root);
  GameObject* options = Panel("Options_Menu", root);
  GameObject* challenge = Panel("Challenge_Menu", root);
  // These fields have to be set before mm->Panels() is used below to switch the panels off.
  mm->New_Menu = newMenu;
  mm->Car_Selection_Menu = cars;
  mm->Wheel_Selection_Menu = wheels;
  mm->Paint_Selection_Menu = paint;
  mm->Tuning_Section_Menu = tuning;
  mm->Track_Section_Menu = tracks;
  mm->Deals_Menu = deals;
  mm->Options_Menu = options;
  mm->Challenge_Menu = challenge;

  BuildMainMenuPanel(newMenu->transform(), mm, canvas);
  BuildCarSelectionPanel(cars->transform(), menus, mb);
  BuildWheelPanel(wheels->transform(), menus);
  PaintCategories pages = BuildPaintPanel(paint->transform(), menus);
  mm->Paint_Usual = pages.usual;
  mm->Paint_Chrome = pages.chrome;
  mm->Paint_Matte = pages.matte;
  mm->Paint_Special = pages.special;
  BuildTuningPanel(tuning->transform(), menus);
  BuildTrackPanel(tracks->transform(), menus, buttonsObj);
  // These four panels are filled by builders that don't report whether they made a way back, so
  // each is checked here. The other panels get theirs from the main menu's pages or from
  // BackButton directly.
  for (GameObject* shop : {wheels, paint, tuning, tracks}) EnsureBackButton(shop->transform(), menus);
  BuildOptionsPanel(options->transform(), menus, mb);
  BuildDealsPanel(deals->transform(), menus);
  BuildChallengeScreen(challenge->transform(), menus);
  // The panels are hidden only once they are complete; the main menu stays on as the opening
  // screen.
  for (GameObject* p : mm->Panels())
    if (p != newMenu) p->SetActive(false);

  // Over every panel: the top bar, then the faders.
  BuildTopBar(root);
  // Of the three faders this one alone fades by itself, through FadeAway. The other two are handed
  // to the components below.
  GameObject* fadeOut = Fader("Fader_Out", root, 1, true);
  mb->Fadeout_Image = fadeOut;
  // Fade_In and Fade_Shop sit on the canvas, which stays active, since the fader objects
  // themselves start switched off and would get no updates.
  canvas->AddComponent<Fade_In>()->Fader_In = Fader("Fader_In", root, 1);
  canvas->AddComponent<Fade_Shop>()->Fader_Car_Selection = Fader("Fader_Car_Selection", root, 0.85f);
  BuildMenuSounds();
}

}  // namespace content::garage
