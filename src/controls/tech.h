#pragma once
// The vehicle tuning panel: the current car's steering (the most the front wheels turn, how
// far they turn at high speed and from which speed on) and its ABS, TCS and ESP switches.
// While it is shown the race holds still: pause flag on, on-screen controls hidden, time
// stopped and the sound off; hiding it lets the race go on.
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class InputField;
class Toggle;
class VehicleController;
}  // namespace platform

class Tech : public platform::Component {
 public:
  SA_COMPONENT(Tech)
  static constexpr const char* kTemplate = "UI/TechPanel";

  platform::Ref<platform::InputField> MaxSteerAngle;        // degrees at a standstill
  platform::Ref<platform::InputField> MaxSteerAngleXSpeed;  // degrees at high speed
  platform::Ref<platform::InputField> XSpeed;               // km/h from which that applies
  platform::Ref<platform::Toggle> ABS;
  platform::Ref<platform::Toggle> TCS;
  platform::Ref<platform::Toggle> ESP;

  Tech();
  // Shows the panel over a running race (one at a time); null when the race is paused or
  // there is no template.
  static Tech* Open();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void MaxSteer();
  void MaxSteerX();
  void Spd();
  void OnABS();
  void OnTCS();
  void OnESP();
  void Close();

 private:
  platform::VehicleController* Controller() const;
  void Show();
  platform::Ref<platform::VehicleController> controller_;
};
