#pragma once
// A small animator: named bool parameters, of which "show" plays a show or hide tween on the
// object (opacity through a CanvasGroup and a slight scale). It runs on real time, so menus
// animate while the game is paused.
#include <map>
#include <string>

#include "platform/gameobject.h"

namespace platform {

class Animator : public Component {
 public:
  SA_COMPONENT(Animator)
  float showDuration = 0.25f;
  float hiddenScale = 0.9f;
  bool deactivateOnHide = false;  // hide the object once the hide tween is over
  float speed = 1.0f;
  std::string showParameter = "show";

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name) { SetBool(name, true); }
  void ResetTrigger(const std::string& name) { SetBool(name, false); }
  // 0 hidden .. 1 shown.
  float showAmount() const { return amount_; }
  bool IsInTransition() const;
  // Jumps to the end of the running tween.
  void Finish();

  void Awake() override;
  void Update() override;

 private:
  void Apply();
  std::map<std::string, bool> bools_;
  float amount_ = 1.0f;
  float target_ = 1.0f;
  Vector3 baseScale_{1, 1, 1};
  bool haveBase_ = false;
};

}  // namespace platform
