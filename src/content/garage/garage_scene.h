#pragma once
// The garage ("main_menu", build index 1): the showroom with its turntable, lights and the six
// camera stations, the top bar with the money, and the nine panels under one canvas, switched by
// `Menu_Manager` on the object "Menu_Manager" and served by `Menu_Buttons` on "Menu_Buttons".
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Text;
}

namespace content::garage {

// The showroom's turntable: while the main menu is up the disc and the car on it turn slowly;
// on every other screen they turn back home, so each station sees the car as it was framed.
class Turntable : public platform::Component {
 public:
  SA_COMPONENT(Turntable)
  static constexpr float kDegreesPerSecond = 9;
  static constexpr float kHomeRate = 2.5f;  // per second: how quickly it turns back home
  platform::Ref<platform::Transform> Disc;
  float angle = 0;  // degrees from home
  void Update() override;

 private:
  platform::Ref<platform::GameObject> car_;
  float carAngle_ = 0;  // the turn already given to `car_`
};

// The strip's pages each have a back button; a screen wider than the pages' frame would show a
// neighbouring stop's button beside the page. Each is shown only while the strip is at its stop.
class StripBackButtons : public platform::Component {
 public:
  SA_COMPONENT(StripBackButtons)
  struct AtStop {
    platform::Ref<platform::GameObject> button;
    float stripX = 0;  // the strip's x at the button's stop
  };
  std::vector<AtStop> buttons;
  void Update() override;
};

// Keeps a text on the name of the car standing in the showroom.
class ShownCarName : public platform::Component {
 public:
  SA_COMPONENT(ShownCarName)
  void Update() override;

 private:
  int shownCar_ = -1;
};

// The kept replays, started from the garage's list of them.
class GarageReplays : public platform::Component {
 public:
  SA_COMPONENT(GarageReplays)
  GarageReplays();
  // A kept run of replays/, watched in its track.
  void Replay(const std::string& file);
};

// Marks the chosen control scheme among the option buttons.
class ControlSchemeMarks : public platform::Component {
 public:
  SA_COMPONENT(ControlSchemeMarks)
  platform::Ref<platform::GameObject> Buttons, Tilt, Wheel;
  void Update() override;
};

// Over the buy and select buttons: a lock saying how a premium or prize car is had, shown
// while such a car stands in the showroom.
class CarLockMark : public platform::Component {
 public:
  SA_COMPONENT(CarLockMark)
  platform::Ref<platform::GameObject> Lock;
  platform::Ref<platform::Text> Why;
  void Update() override;
};

// On a fader image: it clears from opaque to transparent over its time once shown (what hides
// it is the fader's own sequence).
class FadeAway : public platform::Component {
 public:
  SA_COMPONENT(FadeAway)
  static constexpr float kSeconds = 0.9f;
  void OnEnable() override;
  void Update() override;

 private:
  float shown_ = 0;
};

// Builds the garage scene.
void BuildGarageScene();

}  // namespace content::garage
