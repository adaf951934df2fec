#pragma once
// Tyre smoke by speed: on each rear wheel's smoke emitter, sets the emission rate from the
// car's speed (scaled by the particle setting). Front-wheel emitters switch themselves off.
// The rear emitters keep "CPos", a marker between the rear wheels, under the car.
#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {
class ParticleSystem;
}

class SlipRater : public platform::Component {
 public:
  SA_COMPONENT(SlipRater)
  static platform::Ref<platform::GameObject> CPos;  // midpoint of the rear emitters

  float minRate = 15;
  float maxRate = 30;
  float minSpeed = 15;
  float maxSpeed = 150;
  platform::Vector3 YPosition{0, 0, 0};  // lift of the emitter above the wheel
  float rate = 0;                        // the last rate set
  platform::Ref<platform::ParticleSystem> emitter;  // the ParticleSystem on this object when unset

  void Start() override;
  void Update() override;
};
