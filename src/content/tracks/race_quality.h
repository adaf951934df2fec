#pragma once
// What the desktop quality levels switch in a race scene, and the switch itself
// (BuildSwichCamera, object "Quality"):
//
// | level  | anti-aliasing | smoke | scenery shadows | draw distance | car shadow |
// |--------|---------------|-------|-----------------|---------------|------------|
// | Ultra  | 8x            | 100 % | on              | 600 m         | on         |
// | Hi     | 4x            | 75 %  | off             | 600 m         | on         |
// | Medium | 2x            | 50 %  | off             | 280 m         | on         |
// | Low    | none          | 25 %  | off             | 280 m         | off        |
//
// Anti-aliasing and smoke come with the level itself (GameEnvironment::SetPCSetting); the
// rest are the switch's sets, nested so that each level undoes the one before. Phones lose the
// scenery shadows and the far view for good.
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Camera;
class Transform;
}  // namespace platform

namespace content {

// Keeps a planar shadow on the player's car, whichever car the race spawned.
class ShadowOfPlayerCar : public platform::Component {
 public:
  SA_COMPONENT(ShadowOfPlayerCar)
  void LateUpdate() override;
};

// The shadows, the draw distance of `view` and the quality switch, for a track whose root
// holds "Scenery", "Barrier Visuals" and "Camera Masts". Returns the switch's object.
platform::GameObject* AddRaceQuality(platform::Transform* trackRoot, platform::Camera* view);

}  // namespace content
