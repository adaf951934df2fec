#pragma once
// The replay viewer's automatic camera: a rig that chases the played car like a filming drone,
// wanders around its mount point, banks into sideways motion and circles the car when playback
// ends. Made from the "DroneCamera" template by the recorder's GoReplay (and the online watch
// screen), which set `Target` and hang the vehicle package's camera pivot under `CameraPos`.
//
// The rig: the drone object (flies towards the target and turns with it) > `CamPos` (the mount,
// whose local position the two wander sequences move) > `CameraPos` (the pivot that aims at the
// target and carries the camera).
#include <cstdint>
#include <random>

#include "platform/events.h"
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
  // Raised when an orbit has run its time. The replay viewer subscribes while it is open and
  // pauses the replay from it; with no subscriber the drone just stops circling.
  static platform::CallbackList<> OnOrbitEnd;

  float dAngle = 30;  // turning towards the target's rotation, fraction per second
  float minSpeed = 1, maxSpeed = 30;
  float minDistance = 5, maxDistance = 15;
  float UpDistance = 2.5f, DownDistance = 2.5f;
  float UpDownPauseMin = 1, UpDownPauseMax = 1;
  float LeftRightDistance = 5, ForwardBackDistance = 5;
  float MinMoveTime = 1, MaxMoveTime = 5;
  float RollAngle = 15;          // bank per unit of sideways motion of the mount per frame
  float RollSmoosh = 0.2f;       // fraction per frame the pivot moves towards its new aim
  std::uint32_t randomSeed = 1;  // the wander's dice: a given seed films a replay the same way

  platform::Ref<platform::Transform> Target;     // the played car
  platform::Ref<platform::Transform> CamPos;     // the camera mount (the wander moves it)
  platform::Ref<platform::Transform> CameraPos;  // the aiming pivot that carries the camera
  platform::Ref<PlaySound> Sound;                // the drone's own sound source

  float SoundVol = 1;              // master volume when the drone started
  platform::Vector3 CamLocPos{0};  // world position of the mount in the previous frame
  platform::Vector3 StartCam{0};   // local position of the mount at start
  float CosA = 0.9659258f;         // bank limit of the up vector (cos 15 degrees)

  // Stops the wander and any orbit, puts the mount back at its origin and starts over
  // (the viewer calls it after scrubbing).
  void ResetPosition();
  // Circles the target for `seconds` of game time; the chase stays off until ResetPosition.
  void Orbit(float seconds);
  bool chasing() const { return EnableUpdate; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  enum class Wander { Vertical, Horizontal };
  // Whether the drone may move this frame: game time runs, the race (or replay) is on and
  // there is something to film.
  bool Live() const;
  void Chase(platform::Transform& target, platform::Transform& mount, platform::Transform& pivot);
  platform::Sequence Wandering(Wander axis);
  platform::Sequence Orbiting(float seconds);
  float Random(float lo, float hi);
  bool Heads();

  bool EnableUpdate = false;  // chase active; false while orbiting
  bool started_ = false;      // SoundVol holds the volume to restore
  std::mt19937 dice_;
  platform::SequenceHandle vertical_, horizontal_, orbit_;
};
