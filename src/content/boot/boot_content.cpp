#include "content/boot/boot_content.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/ads/ads_content.h"
#include "content/boot/ui_build.h"
#include "content/garage/garage_templates.h"
#include "content/cars/car_templates.h"
#include "content/content_files.h"
#include "content/showcase/visuals.h"
#include "content/tracks/tracks.h"
#include "core/boot.h"
#include "core/game_environment.h"
#include "core/info_panel.h"
#include "core/local_txt.h"
#include "core/my_debug.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "core/text_format.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "media/play_sound.h"
#include "media/volume_controls.h"
#include "online/user_service.h"
#include "platform/audio/audio_source.h"
#include "platform/localization/localization.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "replay/replay_folder.h"

using namespace platform;
using namespace content::ui;

namespace content {

namespace {


// ---- catalogues ----

void BuildRaceList(GameObject& root) {
  auto* list = root.AddComponent<RaceList>();
  nlohmann::json doc = ReadContentJson("races/catalogue.json");
  if (!doc.is_object() || !doc.contains("races") || !doc["races"].is_array()) {
    Log::Error("content: the race catalogue has no \"races\" list; no races are available");
    return;
  }
  for (const auto& r : doc["races"]) list->Race.push_back(RaceSetupFromJson(r));
}

template <typename T>
void Member(const nlohmann::json& j, const char* name, T& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  try {
    out = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    Log::Warning(Str("content: car member ", name, " has the wrong kind; using the default"));
  }
}
template <typename E>
void EnumMember(const nlohmann::json& j, const char* name, E& out) {
  int v = static_cast<int>(out);
  Member(j, name, v);
  out = static_cast<E>(v);
}

void FillCar(CarManager& c, const nlohmann::json& j) {
  Member(j, "Car_ID", c.Car_ID);
  Member(j, "CarName", c.CarName);
  Member(j, "Default_Owned_State", c.Default_Owned_State);
  Member(j, "Default_Paint_ID", c.Default_Paint_ID);
  Member(j, "Default_Wheel_ID", c.Default_Wheel_ID);
  Member(j, "Score_Multiplier", c.Score_Multiplier);
  Member(j, "Car_Price", c.Car_Price);
  Member(j, "Car_Price_Google", c.Car_Price_Google);
  Member(j, "Car_Price_Apple", c.Car_Price_Apple);
  EnumMember(j, "Car_Origin", c.Car_Origin);
  EnumMember(j, "aspiration", c.aspiration);
  EnumMember(j, "car_type", c.car_type);
  EnumMember(j, "Engine_Type", c.Engine_Type);
  EnumMember(j, "Turbo_Type", c.Turbo_Type);
  Member(j, "car_era", c.car_era);
  Member(j, "Car_Info", c.Car_Info);
  Member(j, "CarPic", c.CarPic);
  c.Owned_State = c.Default_Owned_State;
  c.Paint_ID = c.Default_Paint_ID;
  c.Wheel_ID = c.Default_Wheel_ID;
}

void RegisterCars() {
  nlohmann::json doc = ReadContentJson("cars/catalogue.json");
  if (!doc.is_object() || !doc.contains("cars") || !doc["cars"].is_array()) {
    Log::Error("content: the car catalogue has no \"cars\" list; no cars are available");
    return;
  }
  for (const auto& car : doc["cars"]) {
    if (!car.is_object() || !car.contains("Car_ID") || !car["Car_ID"].is_number_integer()) {
      Log::Warning("content: a car without a whole-number Car_ID is skipped");
      continue;
    }
    int id = car["Car_ID"].get<int>();
    Resources::RegisterTemplate("QM_Cars/Car_ID_" + std::to_string(id), [car](GameObject& root) {
      FillCar(*root.AddComponent<CarManager>(), car);
      BuildCarBody(root, car);
    });
    if (car.contains("CarPic") && car["CarPic"].is_string() && !car["CarPic"].get<std::string>().empty())
      RegisterCarPicture(car["CarPic"].get<std::string>(), car);
  }
  RegisterGarageLists();
}

// ---- console and message panel ----

Button* MakeButton(const std::string& name, Transform* parent, const std::string& key, Vector2 anchor,
                   GameObject* target, const char* message) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, {160, 48});
  go->AddComponent<Image>()->color = Color{0.2f, 0.2f, 0.25f, 1};
  auto* b = go->AddComponent<Button>();
  b->onClick.AddPersistent(target, message);
  GameObject* label = MakeText("Text", go->transform(), key, 20, {0.5f, 0.5f}, {160, 48})->gameObject();
  label->AddComponent<LocalTxt>();
  return b;
}

void BuildMyDebug(GameObject& root) {
  auto* console = root.AddComponent<MyDebug>();
  GameObject* canvas = MakeCanvas("Canvas", root.transform(), 1000);
  GameObject* panel = UIObject("Panel", canvas->transform());
  RectOf(panel)->Stretch();
  panel->AddComponent<Image>()->color = Color{0, 0, 0, 0.85f};
  auto* title = MakeText("Title", panel->transform(), "Console.Title", 26, {0.5f, 0.95f}, {600, 40});
  title->gameObject()->AddComponent<LocalTxt>();
  Text* log = MakeText("LogTxt", panel->transform(), "", 16, {0.5f, 0.5f}, {1200, 560});
  log->alignment = TextAnchor::UpperLeft;
  MakeButton("CloseBtn", panel->transform(), "Console.Close", {0.9f, 0.05f}, &root, "CloseBtn");
  MakeButton("ClearBtn", panel->transform(), "Console.Clear", {0.7f, 0.05f}, &root, "ClearBtn");
  MakeButton("UpdateBtn", panel->transform(), "Console.Update", {0.5f, 0.05f}, &root, "UpdateBtn");
  console->LogTxt = log;
  console->Panel = panel;
}

void BuildPanelInfo(GameObject& root) {
  GameObject* canvas = MakeCanvas("Canvas", root.transform(), 900);
  GameObject* bg = UIObject("Background", canvas->transform());
  RectOf(bg)->Stretch();
  bg->AddComponent<Image>()->color = Color{0, 0, 0, 0.6f};
  Text* txt = MakeText("Txt", bg->transform(), "", 28, {0.5f, 0.55f}, {900, 300});
  MakeText("Hint", bg->transform(), "Info.TapToClose", 18, {0.5f, 0.3f}, {600, 40})
      ->gameObject()
      ->AddComponent<LocalTxt>();
  // The click lands on the background or the texts; the panel on the root takes it.
  root.AddComponent<InfoPanel>()->Txt = txt;
}

// The screen shown over a scene change: a full-screen canvas that fades out when its
// animator's "show" goes false.
void BuildLoadingScreen(GameObject& root) {
  GameObject* canvas = MakeCanvas("Canvas", root.transform(), 950);
  canvas->AddComponent<CanvasGroup>();
  canvas->AddComponent<Animator>()->SetBool("show", true);
  GameObject* bg = UIObject("Background", canvas->transform());
  RectOf(bg)->Stretch();
  bg->AddComponent<Image>()->color = Color{0.05f, 0.05f, 0.08f, 1};
  MakeText("Loading", bg->transform(), "Boot.Loading", 32, {0.5f, 0.5f}, {600, 60})
      ->gameObject()
      ->AddComponent<LocalTxt>();
}

// ---- scenes ----

void BuildBoot() {
  GameObject* loader = GameObject::Create("Loading_The_Game");
  loader->AddComponent<Loading_The_Game>();
  if (GameObject* tmpl = Resources::Load(MyDebug::kTemplate)) Instantiate(tmpl)->set_name("MyDebug");
  // The online service object; as shipped it removes itself at the end of its first frame.
  if (GameObject* tmpl = Resources::Load(UserService::kTemplate)) Instantiate(tmpl)->set_name("UserService");
  GameObject* canvas = MakeCanvas("Splash", nullptr);
  GameObject* bg = UIObject("Background", canvas->transform());
  RectOf(bg)->Stretch();
  bg->AddComponent<Image>()->color = Color{0.05f, 0.05f, 0.08f, 1};
  MakeText("Title", bg->transform(), "SLIPANGLE", 72, {0.5f, 0.6f}, {900, 120});
  MakeText("Loading", bg->transform(), "Boot.Loading", 28, {0.5f, 0.3f}, {600, 50})
      ->gameObject()
      ->AddComponent<LocalTxt>();
}

// ---- menu sounds ----

// A calm four-bar arpeggio (A minor, F, C, G), looped under the menus.
AudioClip* MenuLoop() {
  static Ref<AudioClip> cached;
  if (AudioClip* c = cached.get()) return c;
  const int rate = AudioSynth::kRate;
  const float roots[4] = {220.0f, 174.61f, 261.63f, 196.0f};
  const float steps[4] = {1.0f, 1.2599f, 1.4983f, 2.0f};  // root, third, fifth, octave
  const float note = 0.25f;
  std::vector<float> v(static_cast<std::size_t>(rate * note * 16));
  for (std::size_t i = 0; i < v.size(); ++i) {
    float t = static_cast<float>(i) / rate;
    int n = static_cast<int>(t / note);
    float local = t - n * note;
    float hz = roots[n / 4] * steps[n % 4];
    float env = std::exp(-local * 9.0f) * std::min(1.0f, local * 200.0f);
    float pad = 0.08f * std::sin(6.2831853f * roots[n / 4] * 0.5f * t);
    v[i] = 0.25f * env * (std::sin(6.2831853f * hz * t) + 0.3f * std::sin(6.2831853f * hz * 2 * t)) + pad;
  }
  AudioClip* c = AudioClip::Create("Menu Loop", 1, rate, std::move(v));
  cached = c;
  return c;
}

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
  source->playOnAwake = false;
  sm->Menu_Source_1 = source;
  sm->Click_1_Sound = Cached<ClickClip>();
  sm->Click_2_Sound = Cached<HighClick>();
  sm->Click_3_Sound = Cached<LowClick>();
  sm->Paint_Sound = Cached<PaintClip>();
  sm->Install_Wheel_Sound = Cached<WheelClip>();
}

// A small button; its label is a localisation key, or plain text when `key` is empty.
Button* MenuButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, const std::string& key,
                   const std::string& plain, GameObject* target, const char* message, const std::string& argument) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, size);
  go->AddComponent<Image>()->color = Color{0.16f, 0.18f, 0.24f, 0.92f};
  auto* b = go->AddComponent<Button>();
  b->onClick.AddPersistent(target, message, argument);
  Text* label = MakeText("Text", go->transform(), key.empty() ? plain : key, 15, {0.5f, 0.5f}, size);
  label->color = Color::white();
  if (!key.empty()) label->gameObject()->AddComponent<LocalTxt>();
  return b;
}

// The showroom: a floor, a light and a camera on the car standing at "Car_Spawn_Position".
void BuildShowroom() {
  PhysicsModule::Require();
  GameObject* spawn = GameObject::Create("Car_Spawn_Position");
  spawn->transform()->SetRotation(Quaternion::Euler(0, 25, 0));  // three-quarter front view
  GameObject* floor = GameObject::Create("Showroom_Floor");
  floor->AddComponent<MeshFilter>()->mesh = Meshes::Cylinder(6.0f, 0.1f, 40);
  floor->transform()->SetPosition({0, -0.05f, 0});
  Material* floorMat = Material::Create("Showroom_Floor", Color(0.2f, 0.21f, 0.24f, 1));
  floorMat->glossiness = 0.6f;
  floor->AddComponent<MeshRenderer>()->set_sharedMaterial(floorMat);
  // The car stands on it (its body has physics).
  GameObject* ground = GameObject::Create("Showroom_Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
  GameObject* cam = GameObject::Create("Main Camera");
  cam->set_tag("MainCamera");
  cam->transform()->SetPosition({5.6f, 2.3f, 6.6f});
  cam->transform()->LookAt({0, 0.6f, 0});
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 45;
  c->clearFlags = Camera::ClearFlags::SolidColor;
  c->backgroundColor = Color(0.07f, 0.08f, 0.1f, 1);
  AddSun();
}

std::string TrackLabel(const std::string& scene) {
  const std::string prefix = "Track_";
  std::string n = scene.rfind(prefix, 0) == 0 ? scene.substr(prefix.size()) : scene;
  for (char& ch : n)
    if (ch == '_') ch = ' ';
  return n;
}

// "12-30 17:05  City  1 234" for a kept run's file name; the bare name when it says no more.
std::string ReplayLabel(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  std::optional<ReplayFolder::RunName> run = ReplayFolder::ParseFileName(name);
  if (!run) return name;
  return run->when.substr(5, 11) + "   " + TrackLabel(run->track) + "   " + GroupThousands(run->score);
}

// The kept runs of replays/, newest first, in a list that scrolls; each opens in its track
// under the drone camera.
void BuildReplayList(GameObject* canvas) {
  const std::vector<std::string> runs = ReplayFolder::Newest(ReplayFolder::Path());
  if (runs.empty()) return;
  // Under the practice column, four rows in view.
  Text* title = MakeText("Replays_Title", canvas->transform(), "MainMenu.Replays", 22, {0.12f, 0.26f}, {260, 36});
  title->color = Color::white();
  title->gameObject()->AddComponent<LocalTxt>();
  constexpr float kRow = 34, kShown = 4;
  GameObject* view = UIObject("Replays", canvas->transform());
  RectOf(view)->Place({0.12f, 0.235f}, {240, kRow * kShown}, {0, 0}, Vector2(0.12f, 1));
  view->AddComponent<Image>()->color = Color{0, 0, 0, 0.3f};
  view->AddComponent<Mask>()->showMaskGraphic = true;
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject* list = UIObject("Content", view->transform());
  RectOf(list)->SetAnchors({0, 1}, {1, 1});
  RectOf(list)->SetPivot({0.5f, 1});
  RectOf(list)->SetSizeDelta({0, kRow * static_cast<float>(runs.size())});
  RectOf(list)->SetAnchoredPosition({0, 0});
  scroll->content = Ref<RectTransform>(RectOf(list));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    Button* b = MenuButton("Replay_" + std::to_string(i), list->transform(), {0.5f, 1}, {232, kRow - 4}, "",
                           ReplayLabel(runs[i]), canvas, "Replay", runs[i]);
    RectOf(b->gameObject())->SetAnchoredPosition({0, -kRow * static_cast<float>(i) - 2});
  }
}

// The garage until the garage screens exist: the garage manager, the selected car in the
// showroom, the money, and a practice button per track and a race button per race and level.
void BuildMainMenu() {
  GameObject* gmObject = GameObject::Create("GameManager");
  gmObject->AddComponent<GameManager>();
  BuildShowroom();
  // Where the selected car's own sound plays when it is chosen.
  GameObject::Create("Select_Car_Sound")->AddComponent<AudioSource>()->playOnAwake = false;
  GameObject* canvas = MakeCanvas("Canvas", nullptr);
  MakeText("Title", canvas->transform(), "MainMenu.Title", 48, {0.5f, 0.92f}, {800, 70})
      ->gameObject()
      ->AddComponent<LocalTxt>()
      ->ToUpper = true;
  MakeText("Current_Money_Label", canvas->transform(), "MainMenu.Credits", 18, {0.5f, 0.835f}, {800, 28})
      ->gameObject()
      ->AddComponent<LocalTxt>()
      ->ToUpper = true;
  // The balance display keeps this text current and animates every change of the balance.
  Text* moneyText = MakeText("Current_Money_Text", canvas->transform(), "", 30, {0.5f, 0.795f}, {800, 44});
  Text* carName = MakeText("Car_Name", canvas->transform(), "", 24, {0.5f, 0.12f}, {800, 40});
  for (Text* t : canvas->GetComponentsInChildren<Text>(true)) t->color = Color::white();
  auto* standIn = canvas->AddComponent<MainMenuStandIn>();
  AddBalanceDisplay(moneyText);
  // On phones the publisher's host offers credits for an advert.
  if (Application::isMobilePlatform()) AddCreditAdvertButton(canvas->transform(), {0.5f, 0.72f});
  standIn->CarName = carName;

  // Practice: one button per track.
  Text* practiceTitle = MakeText("Practice_Title", canvas->transform(), "MainMenu.Tracks", 22, {0.12f, 0.74f}, {260, 36});
  practiceTitle->color = Color::white();
  practiceTitle->gameObject()->AddComponent<LocalTxt>();
  const std::vector<std::string>& tracks = RaceTrackScenes();
  // The rows close up as the lists grow, so the last one stays on screen.
  const float trackStep = std::min(0.07f, 0.58f / static_cast<float>(std::max<std::size_t>(1, tracks.size())));
  for (std::size_t i = 0; i < tracks.size(); ++i)
    MenuButton("Practice_" + tracks[i], canvas->transform(), {0.12f, 0.67f - trackStep * static_cast<float>(i)},
               {240, 40 * trackStep / 0.07f}, "", TrackLabel(tracks[i]), canvas, "Practice", tracks[i]);

  // Races: one row per race on an existing track, one button per level.
  Text* racesTitle = MakeText("Races_Title", canvas->transform(), "MainMenu.Races", 22, {0.78f, 0.74f}, {420, 36});
  racesTitle->color = Color::white();
  racesTitle->gameObject()->AddComponent<LocalTxt>();
  RaceList* list = Resources::Load<RaceList>("RaceList");
  const char* levelKeys[3] = {"MainMenu.Easy", "MainMenu.Normal", "MainMenu.Hard"};
  const std::vector<RaceSetup> races = list ? list->Race : std::vector<RaceSetup>{};
  const auto rows =
      std::count_if(races.begin(), races.end(), [](const RaceSetup& r) { return SceneManager::Exists(r.SceneName); });
  const float raceStep = std::min(0.05f, 0.6f / static_cast<float>(std::max<std::ptrdiff_t>(1, rows)));
  int row = 0;
  for (const RaceSetup& race : races) {
    if (!SceneManager::Exists(race.SceneName)) continue;
    const float y = 0.68f - raceStep * static_cast<float>(row++);
    Text* title = MakeText("Race_" + std::to_string(race.Challenge_ID), canvas->transform(), race.Title, 16, {0.68f, y},
                           {220, 32});
    title->alignment = TextAnchor::MiddleRight;
    title->color = Color(0.85f, 0.87f, 0.9f, 1);
    for (std::size_t level = 0; level < race.Complicacy.size() && level < 3; ++level) {
      Button* b =
          MenuButton("Race_" + std::to_string(race.Challenge_ID) + "_" + std::to_string(level), canvas->transform(),
                     {0.79f + 0.07f * static_cast<float>(level), y}, {84, 30 * raceStep / 0.05f}, levelKeys[level], "",
                     canvas, "Race", std::to_string(race.Challenge_ID) + " " + std::to_string(level));
      // An online event needs an opponent's ghost; without one the start would be refused.
      if (b && race.OnLine && !RaceLaunch::OpponentGhostLoaded()) {
        b->interactable = false;
        if (Text* label = b->GetComponentInChildren<Text>()) label->color = Color(0.5f, 0.52f, 0.56f, 1);
      }
    }
  }
  BuildReplayList(canvas);
  BuildMenuSounds();
}

}  // namespace

MainMenuStandIn::MainMenuStandIn() {
  RegisterMessage("Practice", &MainMenuStandIn::Practice);
  RegisterMessage("Race", &MainMenuStandIn::Race);
  RegisterMessage("Replay", &MainMenuStandIn::Replay);
}

void MainMenuStandIn::Start() {
  if (GameManager* gm = GameManager::Instance) gm->Main_Menu_1st_Car_Spawn();
}

void MainMenuStandIn::Update() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  GameObject* car = gm->Current_Selected_Car.get();
  const CarManager* cm = car ? car->GetComponent<CarManager>() : nullptr;
  const int id = cm ? cm->Car_ID : -1;
  if (Text* t = CarName.get(); t && id != shownCar_) {
    shownCar_ = id;
    t->text = cm ? cm->CarName : "";
  }
}

void MainMenuStandIn::Practice(const std::string& sceneName) { RaceLaunch::StartPractice(sceneName); }

void MainMenuStandIn::Race(const std::string& raceAndLevel) {
  std::istringstream in(raceAndLevel);
  int race = -1, level = -1;
  if (!(in >> race >> level)) {
    Log::Error(Str("main menu: \"", raceAndLevel, "\" is not a race and a level"));
    return;
  }
  RaceLaunch::StartRace(race, level);
}

void MainMenuStandIn::Replay(const std::string& file) { RaceLaunch::StartReplay(file); }

void InstallStartup() {
  static const int owner = 0;  // one hook however often this runs
  SceneManager::sceneLoaded().RemoveAll(&owner);
  SceneManager::sceneLoaded().Add(&owner, [](Scene, LoadSceneMode) {
    GameEnvironment::Init();  // the first scene load of the run does the work
    RunReport::Set("scene", SceneManager::GetActiveScene().name());
    RunReport::Set("language", Localization::CurrentLanguage());
  });
}

void RegisterBoot() {
  SceneManager::Register("Boot", 0, BuildBoot);
  SceneManager::Register("main_menu", 1, BuildMainMenu);
  SceneManager::Register("Empty", 2, [] {});
  Resources::RegisterTemplate("RaceList", BuildRaceList);
  Resources::RegisterTemplate(MyDebug::kTemplate, BuildMyDebug);
  Resources::RegisterTemplate(InfoPanel::kTemplate, BuildPanelInfo);
  Resources::RegisterTemplate("LoadingScreen", BuildLoadingScreen);
  RegisterCars();
}

}  // namespace content
