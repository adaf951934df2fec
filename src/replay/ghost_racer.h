#pragma once
// A car moved by a frame list instead of by physics (the ghost beside the player, or the
// player's own car in a replay). The recorder sets the pose each frame; this makes the car look
// driven: wheels spin by the distance travelled, the front wheels steer by the change of
// heading, and the tyre smoke and brake light follow the frames.
#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {
class ParticleSystem;
}

class GhostRacer : public platform::Component {
 public:
  SA_COMPONENT(GhostRacer)

  float AngleSpeed = 50;   // wheel spin, degrees per unit of forward travel
  float YAngleSpeed = 25;  // degrees of wheel angle per degree of heading change in a frame
  platform::Ref<platform::Transform> FLWheel, FRWheel, RLWheel, RRWheel;  // the wheel meshes
  platform::Ref<platform::Transform> FL, FR;                              // front steering pivots
  platform::Ref<platform::ParticleSystem> PSSmoke;
  platform::Ref<platform::GameObject> BreakLight;

  // Emission on or off; puffs already out live on.
  void Smoke(bool smoke);
  // Removes every puff at once (playback jumped).
  void ClearSmoke();
  void SetBrakeLight(bool on);

  void Start() override;
  void Update() override;

 private:
  platform::Vector3 last{0, 0, 0};
  platform::Quaternion lastRot;
};
