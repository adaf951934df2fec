#pragma once
// The rate prompt, shown on phones after milestones: it waits until the garage is on screen,
// then asks the player to rate the game in the store.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/render/texture.h"
#include "platform/sequence.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"

class RateUs : public platform::Component {
 public:
  SA_COMPONENT(RateUs)
  static constexpr const char* kTemplate = "RateUs";
  static constexpr int kGarageScene = 1;

  platform::Ref<platform::Image> Img;
  platform::Ref<platform::GameObject> CloseBtn;
  float ShowCloseBtnTime = 2;  // the close button appears this long after the prompt
  platform::Ref<platform::GameObject> Panel;
  std::vector<platform::Ref<platform::Sprite>> Sprites;  // one picture per prompt kind
  platform::Ref<platform::Animator> Anim;
  std::string iOsRate, AndroidRate;  // store links

  // Mobile platforms only: the prompt of kind `i`, kept across scene loads. Null elsewhere or
  // without the template.
  static RateUs* Show(int i);

  RateUs();
  void Start() override;
  void OnDestroy() override;
  void Rate();
  void Close();

 private:
  platform::Sequence ShowInGarage();
};

// A button that opens a store or web page for the platform it runs on.
class OpenUrl : public platform::Component {
 public:
  SA_COMPONENT(OpenUrl)
  std::string AndroidUrl, IPhoneUrl;
  std::string DesktopUrl;  // the desktop opens this one in the system browser (AndroidUrl when empty)
  void Start() override;
  void Open();
};
