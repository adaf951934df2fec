/*
 * Switches the garage's screens and moves the camera and the main menu strip. The To_ methods go
 * through Show, which leaves one panel active and sets Menu_ID; Update reads that number each
 * frame and draws the camera toward the matching station, so a switch never moves the camera
 * itself. Slides run separately: they end in Slide, which starts SlideSequence, and sld lets one
 * run at a time. Some entry points first send a message to the "ADSS" object.
 */
#include "garage/menu_manager.h"

#include "core/game_environment.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "garage/menu_buttons.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

Menu_Manager* Menu_Manager::Instance = nullptr;

namespace {
SA_STATIC_RESET(Menu_Manager, [] { Menu_Manager::Instance = nullptr; });

// Interstitial adverts go through the persistent bridge object; without it they are skipped.
void RequestAdvert(const char* method) {
  if (GameObject* bridge = GameObject::Find("ADSS")) bridge->SendMessage(method);
}
}  // namespace

Menu_Manager::Menu_Manager() {
  RegisterMessage("To_Main_Menu_Screen", &Menu_Manager::To_Main_Menu_Screen);
  RegisterMessage("To_Main_Menu_Screen_From_Tuning_Shop", &Menu_Manager::To_Main_Menu_Screen_From_Tuning_Shop);
  RegisterMessage("To_Main_Menu_Screen_From_Car_Shop", &Menu_Manager::To_Main_Menu_Screen_From_Car_Shop);
  RegisterMessage("To_Car_Selection_Menu", &Menu_Manager::To_Car_Selection_Menu);
  RegisterMessage("To_Wheel_Selection_Menu", &Menu_Manager::To_Wheel_Selection_Menu);
  RegisterMessage("To_Paint_Selection_Menu", &Menu_Manager::To_Paint_Selection_Menu);
  RegisterMessage("To_Tuning_Section", &Menu_Manager::To_Tuning_Section);
  RegisterMessage("To_Track_Section", &Menu_Manager::To_Track_Section);
  RegisterMessage("To_Deals_Screen", &Menu_Manager::To_Deals_Screen);
  RegisterMessage("To_Options_Screen", &Menu_Manager::To_Options_Screen);
  RegisterMessage("To_Challenge_Screen", &Menu_Manager::To_Challenge_Screen);
  RegisterMessage("SlideCarrer", &Menu_Manager::SlideCarrer);
  RegisterMessage("SlideEvents", &Menu_Manager::SlideEvents);
  RegisterMessage("SlideOnlineEvents", &Menu_Manager::SlideOnlineEvents);
  // The three messages with an argument are bound to text wrappers, which parse the distance or
  // find the named object and then call the typed method.
  RegisterMessage("SlideCarrer_2", &Menu_Manager::SlideCarrer_2Message);
  RegisterMessage("SlideLeft", &Menu_Manager::SlideLeftMessage);
  RegisterMessage("SlideRight", &Menu_Manager::SlideRightMessage);
  RegisterMessage("Quit_Game", &Menu_Manager::Quit_Game);
  RegisterMessage("ToFashionGear", &Menu_Manager::ToFashionGear);
}

void Menu_Manager::Awake() { Instance = this; }

void Menu_Manager::Start() {
  // The listener gets half of the stored setting: a SoundVolume of 0.8 plays at 0.4.
  AudioListener::volume = GameEnvironment::SoundVolume * 0.5f;
  Instance = this;
  if (GameManager* gm = GameManager::Instance) gm->Main_Menu_1st_Car_Spawn();
}

// SlideSequence clears sld only at its own end. Were it left true after a slide was cut short,
// each later slide would return at once.
void Menu_Manager::OnDisable() {
  sld = false;  // a running slide died with the object; the next one may start
}

void Menu_Manager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// A null result, from an unknown number or a station that is not set, makes Update leave the
// camera where it is.
Transform* Menu_Manager::Target(int menuId) const {
  switch (menuId) {
    case 0: return Target_Main_Menu.get();
    case 1: return Target_Car_Selection.get();
    case 2: return Target_Wheel_Selection.get();
    case 3: return Target_Paint_Selection.get();
    case 4: return Target_Tuning_Section.get();
    case 5: return Target_Track_Section.get();
    default: return nullptr;
  }
}

// Show hides just what is listed here, so a new panel has to be added or it stays on screen beside
// the others. Entries may be null.
std::vector<GameObject*> Menu_Manager::Panels() const {
  return {New_Menu.get(),           Car_Selection_Menu.get(), Wheel_Selection_Menu.get(),
          Paint_Selection_Menu.get(), Tuning_Section_Menu.get(), Track_Section_Menu.get(),
          Deals_Menu.get(),         Options_Menu.get(),       Challenge_Menu.get()};
}

// The camera closes on its station by a share of the remaining way each frame: quick at first,
// settling gently.
void Menu_Manager::Update() {
  Transform* cam = Menu_Camera_Transform.get();
  Transform* target = Target(Menu_ID);
  if (!cam || !target) return;
  targetPosition = target->position();
  targetRotation = target->rotation();
  // At 0.02 s per frame and a factor of 3, t is 0.06, so the camera covers 6% of the remaining
  // way. The clamp matters on slow frames: beyond a third of a second the product passes 1, and
  // the camera lands on the station and does not overshoot it.
  const float t = Mathf::Clamp01(Time::deltaTime() * Smooth_Factor);
  cam->SetPosition(Vec3::Lerp(cam->position(), targetPosition, t));
  cam->SetRotation(Quaternion::Slerp(cam->rotation(), targetRotation, t));
}

// The wanted panel is passed over while hiding, so one already shown is not switched off and on
// again. With a null panel all the others are hidden and Menu_ID still changes.
void Menu_Manager::Show(GameObject* panel, int menuId) {
  for (GameObject* p : Panels())
    if (p && p != panel) p->SetActive(false);
  if (panel) panel->SetActive(true);
  Menu_ID = menuId;
}

void Menu_Manager::To_Main_Menu_Screen() {
  Show(New_Menu.get(), 0);
  if (GameManager* gm = GameManager::Instance) gm->PlaySound(GUIExit.get());
}

void Menu_Manager::To_Car_Selection_Menu() {
  RequestAdvert("ShowCarSelectionAD");
  Show(Car_Selection_Menu.get(), 1);
  // Refreshed on entry, because the car may have changed while another screen was up.
  if (Menu_Buttons* mb = Menu_Buttons::Instance) mb->UpdateCarInfo();
}

void Menu_Manager::To_Wheel_Selection_Menu() { Show(Wheel_Selection_Menu.get(), 2); }
void Menu_Manager::To_Paint_Selection_Menu() { Show(Paint_Selection_Menu.get(), 3); }

void Menu_Manager::To_Tuning_Section() {
  RequestAdvert("ShowCustomAD");
  Show(Tuning_Section_Menu.get(), 4);
  if (CarManager* car = CarManager::Instance) car->Update_Wheels();  // the bought wheels back on
}

void Menu_Manager::To_Track_Section() {
  RequestAdvert("ShowPracticeModeAD");
  Show(Track_Section_Menu.get(), 5);
}

void Menu_Manager::To_Deals_Screen() {
  RequestAdvert("ShowSpecialPromotionAD");
  // Deals and options have no station of their own and use the main menu's, 0; the challenge
  // screen shares the track station, 5.
  Show(Deals_Menu.get(), 0);
}

void Menu_Manager::To_Options_Screen() { Show(Options_Menu.get(), 0); }
void Menu_Manager::To_Challenge_Screen() { Show(Challenge_Menu.get(), 5); }

// ---- slides ----

void Menu_Manager::SlideCarrer() {
  RequestAdvert("ShowCarrerAD");
  Slide(MainMenuObj.get(), kCarrerX);
}
void Menu_Manager::SlideEvents() { Slide(MainMenuObj.get(), kEventsX); }
void Menu_Manager::SlideOnlineEvents() { Slide(MainMenuObj.get(), kOnlineEventsX); }

void Menu_Manager::SlideCarrer_2(float dist) {
  // A positive distance moves the strip left: at x = -1900 a distance of 1300 ends at -3200. The
  // end is fixed from the position at the time of the call.
  if (RectTransform* strip = MainMenuObj.get()) Slide(strip, strip->anchoredPosition().x - dist);
}
void Menu_Manager::SlideLeft(RectTransform* obj) {
  if (obj) Slide(obj, obj->anchoredPosition().x - kPageStep);
}
void Menu_Manager::SlideRight(RectTransform* obj) {
  if (obj) Slide(obj, obj->anchoredPosition().x + kPageStep);
}

void Menu_Manager::SlideCarrer_2Message(const std::string& dist) {
  try {
    std::size_t used = 0;
    const float d = std::stof(dist, &used);
    // stof stops at the first character it cannot use, so the whole text must have been read:
    // "250" passes, while "250px" uses 3 of 5 characters and falls to the warning, as does text
    // that makes stof throw.
    if (used == dist.size()) {
      SlideCarrer_2(d);
      return;
    }
  } catch (const std::exception&) {
  }
  Log::Warning(Str("Menu_Manager: SlideCarrer_2 needs a distance, not \"", dist, "\""));
}

namespace {
RectTransform* RectNamed(const std::string& name) {
  GameObject* go = GameObject::Find(name);
  // The cast gives null for an object whose transform is not a RectTransform. The null is passed
  // on after the warning, and SlideLeft and SlideRight ignore it.
  auto* rt = go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
  if (!rt) Log::Warning(Str("Menu_Manager: there is no shown panel \"", name, "\" to slide"));
  return rt;
}
}  // namespace

void Menu_Manager::SlideLeftMessage(const std::string& objectName) { SlideLeft(RectNamed(objectName)); }
void Menu_Manager::SlideRightMessage(const std::string& objectName) { SlideRight(RectNamed(objectName)); }

void Menu_Manager::Slide(RectTransform* obj, float endX) {
  if (!obj) return;
  // Only x is animated; the end point keeps the current y. The object travels as a Ref because it
  // can be destroyed between two frames of the slide.
  StartSequence(SlideSequence(Ref<RectTransform>(obj), {endX, obj->anchoredPosition().y}, kSlideSeconds));
}

// Each frame the strip covers t/dt of what is left, so it eases out; unscaled time keeps it
// moving while the game is paused.
Sequence Menu_Manager::SlideSequence(Ref<RectTransform> obj, Vector2 endPos, float dt) {
  // A worked slide from 0 to -1900 over 0.3 s with frames of 0.15 s: the first has k = 0.5 and
  // reaches -950, the second has k = 1 and covers the rest.
  if (sld) co_return;
  sld = true;
  float t = 0;
  while (t < dt) {
    t += Time::unscaledDeltaTime();
    RectTransform* rt = obj.get();
    // Leaves the loop and not the sequence, so that sld is still cleared below when the strip has
    // gone.
    if (!rt) break;
    const Vector2 from = rt->anchoredPosition();
    const float k = Mathf::Clamp01(t / dt);
    rt->SetAnchoredPosition(from + (endPos - from) * k);
    co_await NextFrame();
  }
  // Sets the exact end point, free of rounding from the steps.
  if (RectTransform* rt = obj.get()) rt->SetAnchoredPosition(endPos);
  sld = false;
}

// With a host the publisher decides how the game is left; a desktop player just quits.
void Menu_Manager::Quit_Game() {
  // RequestAdvert serves here as a plain way to send the bridge a message, and it goes out before
  // the desktop quit.
  RequestAdvert("GameExit");
  if (!Application::isMobilePlatform()) Application::Quit();
}
