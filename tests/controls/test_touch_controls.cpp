// Fingers on the race's on-screen controls: pedals and arrows held, several at once, a thumb
// rocking from one arrow onto the other, the steering wheel turned and springing back, tilt,
// the camera switch, and the controls going away on pause.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/touch_controls.h"
#include "controls_fixture.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;

namespace {

// Puts numbered fingers on the controls of a running race and follows each touch from the widget
// to the shared MobileButtons state and, in places, on to the car's steering. The steering scheme
// is chosen before the race is opened, since it decides which controls are shown. Touches are
// injected between engine steps, and a finger stays down until it is released under the same
// number. TurnWheel adds the one gesture that needs a path, a turn along a circle, and can leave
// the finger on the wheel for the test to look at.
class TouchControlsTest : public slipangle_test::ControlsTest {
 protected:
  MobileButtons& Buttons() const { return *MobileButtons::Current(); }
  SteeringWheelUI* Wheel() const { return Control("SteeringWheel")->GetComponent<SteeringWheelUI>(); }
  // A finger turning the wheel by `degrees` clockwise along a circle from its top.
  void TurnWheel(float degrees, int finger = 1, bool lift = true) {
    const Vector2 c = Centre("SteeringWheel");
    auto at = [&](float clockwise) {
      // Turns a clockwise angle from the top into the usual one, counted anticlockwise from the
      // right. 0 becomes 90 degrees, the point (0, 100) above the centre; 90 becomes 0 degrees,
      // the point (100, 0) to its right.
      const float a = (90.0f - clockwise) * Mathf::Deg2Rad;
      return c + Vector2(std::cos(a), std::sin(a)) * 100.0f;
    };
    Input::InjectTouch(finger, at(0), true);
    Step();
    // Twelve small moves show the direction of the turn. A jump of -300 degrees would end at the
    // same point as one of 60, while steps of -25 are unmistakable.
    for (int i = 1; i <= 12; ++i) {
      Input::InjectTouch(finger, at(degrees * i / 12.0f), true);
      Step();
    }
    // Without the lift the wheel stays turned, which the tests need, as it springs back once it is
    // let go.
    if (lift) {
      Input::InjectTouch(finger, at(degrees), false);
      Step();
    }
  }
};

TEST_F(TouchControlsTest, FingersHoldThePedalsAndAThumbRocksFromOneArrowOntoTheOther) {
  ASSERT_NO_FATAL_FAILURE(StartPhoneRace());
  Input::InjectTouch(1, Centre("Gas"), true);
  Input::InjectTouch(2, Centre("Brake"), true);
  Input::InjectTouch(3, Centre("Left"), true);
  // The pressed flags are one thing, but the pedal's value rises gradually and needs these steps
  // to get close to 1.
  Step(20);
  EXPECT_TRUE(Buttons().gas.pressed);
  EXPECT_TRUE(Buttons().brake.pressed);
  EXPECT_TRUE(Buttons().left.pressed);
  EXPECT_NEAR(Buttons().gas.value, 1.0f, 1e-4f) << "a held pedal eases all the way in";
  EXPECT_EQ(Control("Gas")->GetComponent<Image>()->color, Color(1.0f, 0.78f, 0.1f, 0.60f)) << "and lights up";
  Input::InjectTouch(2, Centre("Brake"), false);
  Step();
  EXPECT_FALSE(Buttons().brake.pressed);
  EXPECT_TRUE(Buttons().gas.pressed) << "another finger's lift lets go of nothing else";
  // The left thumb slides across onto the right arrow without lifting.
  const Vector2 from = Centre("Left"), to = Centre("Right");
  // The slide is cut into tenths with a step after each, so the finger is seen leaving one arrow
  // and arriving on the other.
  for (int i = 1; i <= 10; ++i) {
    Input::InjectTouch(3, from + (to - from) * (i / 10.0f), true);
    Step();
  }
  EXPECT_FALSE(Buttons().left.pressed);
  EXPECT_TRUE(Buttons().right.pressed);
  Input::InjectTouch(3, to, false);
  Input::InjectTouch(1, Centre("Gas"), false);
  Step();
  EXPECT_FALSE(Buttons().right.pressed);
  EXPECT_FALSE(Buttons().gas.pressed);
}

TEST_F(TouchControlsTest, TheWheelTurnsWithTheFingerAndSpringsBackWhenLetGo) {
  UseScheme(3);
  ASSERT_NO_FATAL_FAILURE(StartPhoneRace());
  ASSERT_TRUE(Control("SteeringWheel")->gameObject()->activeSelf());
  EXPECT_FALSE(Control("Left")->gameObject()->activeSelf());
  ASSERT_NO_FATAL_FAILURE(TurnWheel(90, 1, false));
  EXPECT_NEAR(Wheel()->angle, 90.0f, 0.5f);
  EXPECT_NEAR(Buttons().steeringWheelInput, 0.75f, 0.01f) << "90 of the 120 degrees to full lock";
  // Angles grow anticlockwise and are reported from 0 to 360, so 90 degrees clockwise reads as 360
  // - 90 = 270.
  EXPECT_NEAR(Wheel()->rim->localEulerAngles().z, 270.0f, 0.5f) << "drawn turned clockwise";
  Step(10);
  EXPECT_GT(vc->input.steer, 0.7f) << "the car steers right with it";
  Input::InjectTouch(1, Centre("SteeringWheel"), false);
  Step();
  StepSeconds(0.3);
  EXPECT_EQ(Wheel()->angle, 0.0f) << "back to straight within a fraction of a second";
  EXPECT_EQ(Buttons().steeringWheelInput, 0.0f);
}

TEST_F(TouchControlsTest, TheWheelSensitivityShortensOrLengthensTheTurnToFullLock) {
  struct Case {
    float sens, turn, input;
  } cases[] = {{1.0f, -60, -0.5f}, {1.5f, 60, 0.75f}, {1.5f, 100, 1.0f}, {0.5f, 120, 0.5f}, {0.5f, -300, -1.0f}};
  UseScheme(3);
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  for (const Case& c : cases) {
    GameEnvironment::WheelSens = c.sens;
    ASSERT_NO_FATAL_FAILURE(TurnWheel(c.turn, 1, false));
    EXPECT_NEAR(Buttons().steeringWheelInput, c.input, 0.01f) << c.sens << " x " << c.turn;
    Input::InjectTouch(1, Centre("SteeringWheel"), false);
    // Gives the wheel time to return to straight, so that the next case starts its turn from 0.
    StepSeconds(0.6);
  }
}

TEST_F(TouchControlsTest, WithTiltTheArrowsGoAndLeaningThePhoneSteers) {
  UseScheme(2);
  ASSERT_NO_FATAL_FAILURE(StartPhoneRace());
  EXPECT_FALSE(Control("Left")->gameObject()->activeSelf());
  EXPECT_FALSE(Control("SteeringWheel")->gameObject()->activeSelf());
  // Leaning by 0.4 along x is expected as a steering input of the same 0.4, with no scaling in
  // between.
  Input::InjectAcceleration({0.4f, 0, -0.9f});
  Input::InjectTouch(1, Centre("Brake"), true);  // the brake, under the left thumb now
  Step(10);
  EXPECT_TRUE(Buttons().brake.pressed);
  EXPECT_NEAR(vc->input.steer, 0.4f, 0.01f);
  Input::InjectTouch(1, Centre("Brake"), false);
  Step();
}

TEST_F(TouchControlsTest, TheCameraSwitchChangesTheViewAndRemembersIt) {
  ASSERT_NO_FATAL_FAILURE(OpenPhoneRace());
  ChaseCamera* cam = ChaseCamera::Current();
  ASSERT_NE(cam, nullptr);
  const int before = cam->cameraMode;
  EXPECT_FALSE(gui->Top->transform()->Find("CameraBtn")->gameObject()->activeSelf())
      << "the thumb's camera switch stands in for the top bar's";
  Tap(Centre("Camera"));
  EXPECT_NE(cam->cameraMode, before);
  // The default of -1 stands for "nothing saved", so a missing preference is not mistaken for the
  // first view.
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::HUDCamera, -1), cam->cameraMode);
}

TEST_F(TouchControlsTest, PausingHidesTheControlsAndLetsGoOfThemAndResumingShowsThem) {
  ASSERT_NO_FATAL_FAILURE(StartPhoneRace());
  Input::InjectTouch(1, Centre("Gas"), true);
  Step(5);
  ASSERT_TRUE(Buttons().gas.pressed);
  gui->ButtonPause();
  Step();
  EXPECT_FALSE(dc->CarControlUI->activeInHierarchy());
  EXPECT_FALSE(Buttons().gas.pressed) << "a hidden pedal holds nothing down";
  // The finger is lifted while the controls are still hidden, so no touch is left over when they
  // come back.
  Input::InjectTouch(1, Centre("Gas"), false);
  Step();
  gui->ButtonResume();
  Step();
  EXPECT_TRUE(dc->CarControlUI->activeInHierarchy());
}

}  // namespace
