#pragma once
// The drone camera's tuning panel: fifteen input fields that edit the running drone's
// parameters live. While it is shown the game is held (time scale 0, silent, the driving
// controls hidden); hiding it lets the game go on. Opened from the "Tech1" template.
#include <array>
#include <optional>
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/ui/widgets.h"
#include "replay/drone_camera.h"

class Tech1 : public platform::Component {
 public:
  SA_COMPONENT(Tech1)
  static constexpr const char* kTemplate = "Tech1";

  platform::Ref<platform::InputField> MoveAngleSmoosh, minSpeed, maxSpeed, minDistance, maxDistance;
  platform::Ref<platform::InputField> UpDistance, DownDistance, MinUpDownPause, MaxUpDownPause;
  platform::Ref<platform::InputField> LeftRightDistance, ForwardBackDistance, MinMoveTime, MaxMoveTime;
  platform::Ref<platform::InputField> RollAngle, RollSmoosh;

  // Each field with the drone parameter it edits, in the panel's order.
  struct Binding {
    const char* name;  // the field's name (and its object's in the template)
    platform::Ref<platform::InputField> Tech1::*field;
    float DroneCamera::*parameter;
  };
  static const std::array<Binding, 15>& Bindings();

  // A decimal number ("12", "-0.5", "1e3", surrounding spaces allowed); none for anything
  // else, including an empty text and values that are not finite.
  static std::optional<float> ParseNumber(const std::string& text);

  Tech1();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // The panel's close button: hides the panel (the game goes on).
  void Hide();

 private:
  float timeScale_ = 1;  // the time scale when the panel was shown
};
