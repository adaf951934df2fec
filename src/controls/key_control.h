#pragma once
// The development editor's keys on the on-screen controls: A, D, W, S and Space hold the left
// and right arrows, the gas, the brake and the hand brake, so the phone layout can be tried
// at the desk; F2 opens the vehicle tuning panel. Anywhere else it removes itself.
#include "platform/gameobject.h"
#include "platform/object.h"

class TouchControl;

class KeyControl : public platform::Component {
 public:
  SA_COMPONENT(KeyControl)
  platform::Ref<TouchControl> Left;
  platform::Ref<TouchControl> Right;
  platform::Ref<TouchControl> Gaz;
  platform::Ref<TouchControl> Brake;
  platform::Ref<TouchControl> HandBrake;

  // The editor the game is developed in (on Windows, and on Linux where this build runs).
  static bool InDevelopmentEditor();

  void Start() override;
  void Update() override;
};
