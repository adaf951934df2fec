#pragma once
// The garage's screen manager: shows one of the nine panels at a time, glides the menu camera
// to the station of the screen shown, and slides the main menu strip sideways to its career,
// events and online pages. Every operation is also a message of the same name, so buttons
// reach it by name.
#include <string>

#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace platform {
class AudioClip;
class Camera;
class RectTransform;
}  // namespace platform

class Menu_Manager : public platform::Component {
 public:
  SA_COMPONENT(Menu_Manager)
  static Menu_Manager* Instance;
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr float kCarrerX = -1900, kEventsX = -2900, kOnlineEventsX = -3300, kPageStep = 1300;

  // The nine panels; each screen switch shows exactly one.
  platform::Ref<platform::GameObject> New_Menu, Car_Selection_Menu, Wheel_Selection_Menu, Paint_Selection_Menu,
      Tuning_Section_Menu, Track_Section_Menu, Deals_Menu, Options_Menu, Challenge_Menu;
  // The paint shop's category pages.
  platform::Ref<platform::GameObject> Paint_Usual, Paint_Chrome, Paint_Matte, Paint_Special;
  platform::Ref<platform::Camera> Menu_Camera;
  platform::Ref<platform::Transform> Menu_Camera_Transform;
  // The camera stations, by Menu_ID 0 .. 5.
  platform::Ref<platform::Transform> Target_Main_Menu, Target_Car_Selection, Target_Wheel_Selection,
      Target_Paint_Selection, Target_Tuning_Section, Target_Track_Section;
  platform::Vector3 targetPosition{0, 0, 0};
  platform::Quaternion targetRotation{1, 0, 0, 0};
  float Smooth_Factor = 3;  // per second: how quickly the camera closes on its station
  int Menu_ID = 0;          // 0 main menu, 1 cars, 2 wheels, 3 paint, 4 tuning, 5 tracks
  platform::Ref<platform::RectTransform> MainMenuObj;  // the sliding strip of the main menu
  platform::Ref<platform::AudioClip> GUIExit;          // played on the way back to the main menu

  Menu_Manager();
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- screens ----
  void To_Main_Menu_Screen();
  void To_Main_Menu_Screen_From_Tuning_Shop() { To_Main_Menu_Screen(); }
  void To_Main_Menu_Screen_From_Car_Shop() { To_Main_Menu_Screen(); }
  void To_Car_Selection_Menu();
  void To_Wheel_Selection_Menu();
  void To_Paint_Selection_Menu();
  void To_Tuning_Section();
  void To_Track_Section();
  void To_Deals_Screen();
  void To_Options_Screen();
  void To_Challenge_Screen();

  // ---- slides of the main strip (a slide asked for while one runs is ignored) ----
  void SlideCarrer();
  void SlideEvents();
  void SlideOnlineEvents();
  void SlideCarrer_2(float dist);
  void SlideLeft(platform::RectTransform* obj);
  void SlideRight(platform::RectTransform* obj);
  bool Sliding() const { return sld; }

  void Quit_Game();
  void ToFashionGear() {}

  // The station target of `menuId`, or null outside 0 .. 5.
  platform::Transform* Target(int menuId) const;
  // The nine panels in the order of the fields.
  std::vector<platform::GameObject*> Panels() const;

 private:
  void Show(platform::GameObject* panel, int menuId);
  void Slide(platform::RectTransform* obj, float endX);
  platform::Sequence SlideSequence(platform::Ref<platform::RectTransform> obj, platform::Vector2 endPos, float dt);
  // Messages carry text: a distance, or the name of the object to slide.
  void SlideCarrer_2Message(const std::string& dist);
  void SlideLeftMessage(const std::string& objectName);
  void SlideRightMessage(const std::string& objectName);
  bool sld = false;  // a slide runs
};
