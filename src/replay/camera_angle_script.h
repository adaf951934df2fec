#pragma once
// The camera's roll with the slide: while the player's car drifts the main camera leans by 20
// times the drift angle (radians, so about 11 degrees at a 0.55 rad slide); the frame the angle
// is exactly 0 (the car has all but stopped) it leans by 0.99 times the last angle, about a
// twentieth of the last lean, and holds that until the next slide.
#include "platform/gameobject.h"
#include "platform/object.h"

class Camera_Angle_Script : public platform::Component {
 public:
  SA_COMPONENT(Camera_Angle_Script)
  static constexpr float kRollPerDrift = 20.0f;  // degrees of roll per radian of drift
  static constexpr float kRollAfterSlide = 0.99f;

  platform::Ref<platform::GameObject> Player_Car;   // found by its tag "Player"
  platform::Ref<platform::GameObject> Main_Camera;  // none: the main camera's object at start
  float Drift_Angle = 0;
  float Last_Drift_Angle = 0;

  void Start() override;
  void Update() override;
};
