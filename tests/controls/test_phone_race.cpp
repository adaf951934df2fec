// A real race on a phone: race 8 started from the main menu as a player starts it (the city
// track, its HUD and the selected car), driven only by fingers on the on-screen controls.
#include <gtest/gtest.h>

#include "content/content.h"
#include "controls/drive_controls.h"
#include "garage/car_manager.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Starts a real race on a pretended Android phone and steers it with injected touches alone, then
// checks how the car itself moved. SetUp loads the main menu, launches the race, waits until it is
// running and keeps the car's controller. The tests turn a control's name into a screen point
// through Centre, press there with a numbered finger, step the engine and read speed, position and
// input from the car. A fatal failure in SetUp keeps the test body from running without a car.
class PhoneRaceTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Set before any scene is loaded, so that the menu, the race and its controls are all built
    // for a phone.
    Application::set_platform(RuntimePlatform::Android);
    content::RegisterContent();
    SceneManager::LoadScene("main_menu");
    Step(2);
    ASSERT_TRUE(RaceLaunch::StartRace(8, 0));
    ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 60 * 20)) << "the race never started";
    ASSERT_NE(DriveControls::Instance, nullptr);
    car = CarManager::Instance->GetComponent<VehicleController>();
    ASSERT_NE(car, nullptr);
  }
  Vector2 Centre(const std::string& control) const {
    Transform* t = DriveControls::Instance->CarControlUI->transform()->Find(control);
    // Neither the lookup nor the cast is checked, so the name must be that of a UI element under
    // CarControlUI.
    return static_cast<RectTransform*>(t)->screenRect().center();
  }
  VehicleController* car = nullptr;
};

TEST_F(PhoneRaceTest, AFingerOnTheGasPedalDrivesTheCarOff) {
  ASSERT_LT(car->speed(), 1.0f);
  const Vector3 start = car->transform()->position();
  Input::InjectTouch(7, Centre("Gas"), true);
  StepSeconds(3);
  EXPECT_GT(car->speed(), 30.0f) << "km/h after three seconds on the gas";
  EXPECT_GT(Vec3::Distance(car->transform()->position(), start), 10.0f);
  Input::InjectTouch(7, Centre("Gas"), false);
  StepSeconds(1);
  EXPECT_EQ(car->input.throttle, 0.0f) << "the pedal lets go with the finger";
}

TEST_F(PhoneRaceTest, TwoFingersAtOnceGasAndSteerTheCarRight) {
  Input::InjectTouch(1, Centre("Gas"), true);
  StepSeconds(1.5);
  // Position and axes are taken before the steering starts. Measured against the turned car's own
  // axes, the sideways movement would not show: a move of 8 ahead and 2 to the right gives dot
  // products of 8 and 2 with these.
  const Vector3 from = car->transform()->position();
  const Vector3 right = car->transform()->right();
  const Vector3 ahead = car->transform()->forward();
  Input::InjectTouch(2, Centre("Right"), true);  // the other thumb, the gas still held
  StepSeconds(1.5);
  EXPECT_GT(car->input.steer, 0.9f);
  EXPECT_GT(car->input.throttle, 0.9f);
  const Vector3 moved = car->transform()->position() - from;
  EXPECT_GT(Vec3::Dot(moved, ahead), 5.0f) << "still driving on";
  EXPECT_GT(Vec3::Dot(moved, right), 1.0f) << "and off to the right";
  Input::InjectTouch(2, Centre("Right"), false);
  Input::InjectTouch(1, Centre("Gas"), false);
  Step();
}

}  // namespace
