#pragma once
// The garage's faders: full-screen images shown over a change of screen. `Fade_In` covers the
// screen and stays (before a scene change); `Fade_Out` uncovers it at start; `Fade_Shop`
// covers the car selection for a moment while the car is swapped.
#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/sequence.h"

class Fade_In : public platform::Component {
 public:
  SA_COMPONENT(Fade_In)
  static Fade_In* Instance;
  platform::Ref<platform::GameObject> Fader_In;
  Fade_In() { RegisterMessage("Fade_In_Now", &Fade_In::Fade_In_Now); }
  void Start() override;
  void OnDestroy() override;
  void Fade_In_Now();
};

class Fade_Out : public platform::Component {
 public:
  SA_COMPONENT(Fade_Out)
  static constexpr float kSeconds = 1.0f;
  platform::Ref<platform::GameObject> Fader_Out;
  Fade_Out() { RegisterMessage("Fade_Out_Now", &Fade_Out::Fade_Out_Now); }
  void Start() override;
  void Fade_Out_Now();
};

class Fade_Shop : public platform::Component {
 public:
  SA_COMPONENT(Fade_Shop)
  static constexpr float kSeconds = 1.0f;
  platform::Ref<platform::GameObject> Fader_Car_Selection;
  Fade_Shop() { RegisterMessage("Fade_Shop_now", &Fade_Shop::Fade_Shop_now); }
  void Fade_Shop_now();
};
