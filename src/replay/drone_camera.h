#pragma once
// The replay viewer's automatic camera: a rig that chases the played car like a filming drone,
// wanders around its mount point, banks into sideways motion and circles the car when playback
// ends. Made from the "DroneCamera" template by the recorder's GoReplay (and the online watch
// screen), which set `Target` and hang the vehicle package's camera pivot under `CameraPos`.
#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/sequence.h"

class PlaySound;

class DroneCamera : public platform::Component {
 public:
  SA_COMPONENT(DroneCamera)
  static constexpr const char* kTemplate = "DroneCamera";
  static DroneCamera* Instance;  // the running drone camera, or null

  float dAngle = 30;  // turning towards the target's rotation, fraction per second
  float minSpeed = 1, maxSpeed = 30;
  float minDistance = 5, maxDistance = 15;
  float UpDistance = 2.5f, DownDistance = 2.5f;
  float UpDownPauseMin = 1, UpDownPauseMax = 1;
  float LeftRightDistance = 5, ForwardBackDistance = 5;
  float MinMoveTime = 1, MaxMoveTime = 5;
  float RollAngle = 15;     // bank per unit of sideways motion of the mount per frame
  float RollSmoosh = 0.2f;  // fraction per frame the pivot moves towards its new aim

  platform::Ref<platform::Transform> Target;     // the played car
  platform::Ref<platform::Transform> CamPos;     // the camera mount (the wander moves it)
  platform::Ref<platform::Transform> CameraPos;  // the aiming pivot that carries the camera
  platform::Ref<PlaySound> Sound;                // the drone's own sound source

  // Stops the wander and any orbit, puts the mount back at its origin and starts over
  // (the viewer calls it after scrubbing).
  void ResetPosition();
  // Circles the target for `seconds` of game time; the chase stays off until ResetPosition.
  void Orbit(float seconds);
  bool chasing() const { return EnableUpdate; }

 private:
  bool EnableUpdate = false;  // chase active; false while orbiting
};
