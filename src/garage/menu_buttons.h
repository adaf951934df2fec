#pragma once
// The garage's main buttons: the car-information panel (flag, multiplier, era, aspiration,
// drive type, price or ownership) with buy and select, browsing the cars, the control schemes,
// the rewarded-credit advert, the link buttons and the track loads. Every operation is also a
// message of the same name.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace platform {
class Image;
class Sprite;
class Text;
}  // namespace platform

class Menu_Buttons : public platform::Component {
 public:
  SA_COMPONENT(Menu_Buttons)
  static Menu_Buttons* Instance;
  static constexpr float kShowCarDelay = 0.3f;  // s before a browsed car appears
  static constexpr float kFadeSeconds = 1.0f;

  int Control_Type = 1;
  platform::Ref<platform::GameObject> Buy_Car_B, Select_Car_B;
  platform::Ref<platform::Image> Car_Origin_Image;
  platform::Ref<platform::Sprite> Car_Origin_Image_GB, Car_Origin_Image_GER, Car_Origin_Image_ITA,
      Car_Origin_Image_JAP, Car_Origin_Image_USA;
  platform::Ref<platform::Text> Car_Cost, Car_Cost2, Car_Era, Aspiration, Car_Multiplier_Text, Type;
  std::string Aspiration_Type, Type_text;  // the labels of the car shown
  // One object per secret car, shown once that car is owned; `SecretCarIds` holds each one's
  // badge identity ("Car_ID_12"), in the same order.
  std::vector<platform::Ref<platform::GameObject>> SecretCars;
  std::vector<std::string> SecretCarIds;
  platform::Ref<platform::GameObject> Fadeout_Image;
  platform::Ref<platform::GameObject> LoadingScreen;
  // The addresses of the link buttons (settings of the scene); only http(s) addresses open.
  std::string MoreGamesURL, FacebookURL, InstagramURL, YouTubeURL, VKURL;

  Menu_Buttons();
  void Start() override;
  void OnDestroy() override;

  void UpdateCarInfo();
  void Show_Car(int id);
  void Show_Next_Car() { Show_Car(NeighbourCar(+1)); }
  void Show_Previous_Car() { Show_Car(NeighbourCar(-1)); }
  void Buy_Car_Button();
  void Select_Car_Button();
  void Exit_With_Not_Your_Car();
  void Controller_Type_UI();
  void Controller_Type_Accel();
  void Controls_UI();
  void Controls_Accelerometer();
  void Controls_Wheel();
  void Watch_Rewarded_AD();
  void Load_Track(const std::string& id);
  void MoreGames() { OpenLink(MoreGamesURL); }
  void Facebook() { OpenLink(FacebookURL); }
  void Instagram() { OpenLink(InstagramURL); }
  void YouTube() { OpenLink(YouTubeURL); }
  void VK() { OpenLink(VKURL); }

  // The labels of the car-information panel; empty outside the enumerations.
  static std::string AspirationLabel(int aspiration);
  static std::string TypeLabel(int carType);
  // Opens `url` in the browser when it is an http or https address; false (and a log line) else.
  static bool OpenLink(const std::string& url);
  // The car `step` places from the shown one among the cars of the catalogue, wrapping round.
  int NeighbourCar(int step) const;

 private:
  platform::Sequence ShowCarSequence(int id);
  platform::Sequence FadeOut();
  void Show_CarMessage(const std::string& id);
  void ApplyControlType(int type);
  platform::SequenceHandle showCar_;
};
