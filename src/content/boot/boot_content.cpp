/*
 * Turns the race and car JSON catalogues into components, and builds the boot scene, console,
 * message panel and loading screen in code. RegisterBoot hands the builders over under fixed
 * names, and BuildBoot looks templates up by name, so registration has to come before the boot
 * scene is built. InstallStartup hooks scene loading separately. A catalogue without its list is
 * logged as an error and skipped.
 */
#include "content/boot/boot_content.h"

#include <nlohmann/json.hpp>

#include "content/boot/ui_build.h"
#include "content/cars/car_templates.h"
#include "content/content_files.h"
#include "content/garage/garage_scene.h"
#include "content/online/account_panels.h"
#include "core/boot.h"
#include "core/game_environment.h"
#include "core/info_panel.h"
#include "core/local_txt.h"
#include "core/my_debug.h"
#include "garage/car_manager.h"
#include "online/user_service.h"
#include "platform/localization/localization.h"
#include "platform/log.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "race/race_catalogue.h"

using namespace platform;
using namespace content::ui;

namespace content {

namespace {


// ---- catalogues ----

void BuildRaceList(GameObject& root) {
  // Added before the catalogue is read, so a failed read still leaves a RaceList on the object,
  // only with nothing added to it.
  auto* list = root.AddComponent<RaceList>();
  nlohmann::json doc = ReadContentJson("races/catalogue.json");
  if (!doc.is_object() || !doc.contains("races") || !doc["races"].is_array()) {
    Log::Error("content: the race catalogue has no \"races\" list; no races are available");
    return;
  }
  for (const auto& r : doc["races"]) list->Race.push_back(RaceSetupFromJson(r));
}

// Overwrites `out` only when the key exists and converts. A missing key is silent and a wrong kind
// is logged, and both keep the value the component already had. JSON numbers convert among
// themselves, so 2.7 read into an int gives 2 without a warning.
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
  // Starting from the current value means a missing or unreadable member casts back to the same
  // enum value.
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
  // The current state starts as a copy of the defaults, so these lines must stay below the reads
  // above. With Default_Paint_ID 3 in the catalogue, Paint_ID becomes 3; copied earlier, it would
  // miss the catalogue's value.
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
    // The ID forms the template's name, so a car cannot be registered without one. A value written
    // as 7.0 is a floating-point number in JSON and is skipped too.
    if (!car.is_object() || !car.contains("Car_ID") || !car["Car_ID"].is_number_integer()) {
      Log::Warning("content: a car without a whole-number Car_ID is skipped");
      continue;
    }
    int id = car["Car_ID"].get<int>();
    // Car_ID 7 is registered as "QM_Cars/Car_ID_7". The lambda holds its own copy of the car's
    // JSON because `doc` is destroyed when this function returns.
    Resources::RegisterTemplate("QM_Cars/Car_ID_" + std::to_string(id), [car](GameObject& root) {
      FillCar(*root.AddComponent<CarManager>(), car);
      BuildCarBody(root, car);
    });
    // The contains test must come first: operator[] on a const JSON object is undefined for a
    // missing key.
    if (car.contains("CarPic") && car["CarPic"].is_string() && !car["CarPic"].get<std::string>().empty())
      RegisterCarPicture(car["CarPic"].get<std::string>(), car);
  }
  // Runs after the car loop, and not at all when the catalogue has no list, because of the early
  // return above.
  RegisterGarageLists();
}

// ---- console and message panel ----

Button* MakeButton(const std::string& name, Transform* parent, const std::string& key, Vector2 anchor,
                   GameObject* target, const char* message) {
  // The label is a child centred on the button and the same size, 160 by 48. Its text is set to
  // the key before LocalTxt is added.
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place(anchor, {160, 48});
  go->AddComponent<Image>()->color = Color{0.2f, 0.2f, 0.25f, 1};
  auto* b = go->AddComponent<Button>();
  // The click is bound by message name, so the compiler cannot catch a misspelt or renamed one.
  b->onClick.AddPersistent(target, message);
  GameObject* label = MakeText("Text", go->transform(), key, 20, {0.5f, 0.5f}, {160, 48})->gameObject();
  label->AddComponent<LocalTxt>();
  return b;
}

void BuildMyDebug(GameObject& root) {
  auto* console = root.AddComponent<MyDebug>();
  // Sorting order 1000 ranks the console above the loading screen at 950 and the message panel at
  // 900.
  GameObject* canvas = MakeCanvas("Canvas", root.transform(), 1000);
  GameObject* panel = UIObject("Panel", canvas->transform());
  RectOf(panel)->Stretch();
  panel->AddComponent<Image>()->color = Color{0, 0, 0, 0.85f};
  auto* title = MakeText("Title", panel->transform(), "Console.Title", 26, {0.5f, 0.95f}, {600, 40});
  title->gameObject()->AddComponent<LocalTxt>();
  Text* log = MakeText("LogTxt", panel->transform(), "", 16, {0.5f, 0.5f}, {1200, 560});
  // Replaces the centring set by MakeText, so log lines start at the top left of the 1200 by 560
  // box.
  log->alignment = TextAnchor::UpperLeft;
  // The buttons target the root because that is where the MyDebug component sits.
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
  // Starts empty; InfoPanel gets this text through its Txt field, while the hint below has fixed
  // content.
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
  // Set while building, so the screen starts in its shown state.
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
  // A template that cannot be loaded is skipped, and the rest of the boot scene is still built.
  if (GameObject* tmpl = Resources::Load(MyDebug::kTemplate)) Instantiate(tmpl)->set_name("MyDebug");
  // The online service object; as shipped it removes itself at the end of its first frame.
  if (GameObject* tmpl = Resources::Load(UserService::kTemplate)) Instantiate(tmpl)->set_name("UserService");
  GameObject* canvas = MakeCanvas("Splash", nullptr);
  GameObject* bg = UIObject("Background", canvas->transform());
  RectOf(bg)->Stretch();
  bg->AddComponent<Image>()->color = Color{0.05f, 0.05f, 0.08f, 1};
  // The title is literal text without LocalTxt, unlike the loading line below, which holds a key.
  MakeText("Title", bg->transform(), "SLIPANGLE", 72, {0.5f, 0.6f}, {900, 120});
  MakeText("Loading", bg->transform(), "Boot.Loading", 28, {0.5f, 0.3f}, {600, 50})
      ->gameObject()
      ->AddComponent<LocalTxt>();
}

}  // namespace

void InstallStartup() {
  // Only the address matters: it is the same on every call, so RemoveAll finds the hook added
  // earlier before a new one goes in.
  static const int owner = 0;  // one hook however often this runs
  SceneManager::sceneLoaded().RemoveAll(&owner);
  SceneManager::sceneLoaded().Add(&owner, [](Scene, LoadSceneMode) {
    GameEnvironment::Init();  // the first scene load of the run does the work
    // Both values are read again on every scene load, so a language change between loads reaches
    // the report at the next one.
    RunReport::Set("scene", SceneManager::GetActiveScene().name());
    RunReport::Set("language", Localization::CurrentLanguage());
  });
}

void RegisterBoot() {
  SceneManager::Register("Boot", 0, BuildBoot);
  SceneManager::Register("main_menu", 1, garage::BuildGarageScene);
  // The empty builder adds no objects to this scene.
  SceneManager::Register("Empty", 2, [] {});
  Resources::RegisterTemplate("RaceList", BuildRaceList);
  Resources::RegisterTemplate(MyDebug::kTemplate, BuildMyDebug);
  Resources::RegisterTemplate(InfoPanel::kTemplate, BuildPanelInfo);
  Resources::RegisterTemplate("LoadingScreen", BuildLoadingScreen);
  RegisterCars();
  RegisterAccountTemplates();
}

}  // namespace content
