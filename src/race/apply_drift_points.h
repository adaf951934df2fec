#pragma once
// The bank timer of the running drift: an image whose fill shows the time left until the
// drift is banked. Re-armed (Set) by every scoring sample; when an armed timer runs out it
// raises OnEnd once.
#include "platform/events.h"
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Image;
}

class ApplyDriftPoints : public platform::Component {
 public:
  SA_COMPONENT(ApplyDriftPoints)
  static ApplyDriftPoints* Instance;  // set when it starts, cleared when destroyed
  // Raised when an armed timer runs out (the scorer banks its drift then).
  static platform::CallbackList<> OnEnd;

  float MaxTime = 3;   // s from the last scoring sample to the bank
  float timer = 0;     // s left
  bool call = true;    // a bank is armed
  platform::Ref<platform::Image> image;  // the bar; the Image on this object when unset

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Set();      // arm: the timer restarts from MaxTime
  void SetZero();  // disarm without banking
};
