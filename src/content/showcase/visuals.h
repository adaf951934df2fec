#pragma once
// Visuals for the physics-only track and car builders: meshes and materials on the objects
// they make (ground, barriers, cones, the car's body, glass, lamps and wheels), a chase
// camera with a real camera, the sun, tyre smoke, skidmarks and the engine note. Race scenes
// can call these on their own tracks and cars.
#include <string>

#include "platform/gameobject.h"
#include "platform/render/renderers.h"
#include "platform/vehicle/car_params.h"

namespace content {

// Smoke puffs from a wheel while it slides, thicker the faster it slides.
class WheelSmoke : public platform::Component {
 public:
  SA_COMPONENT(WheelSmoke)
  platform::Ref<platform::Component> wheel;  // the WheelCollider
  platform::Ref<platform::ParticleSystem> smoke;
  float ratePerSlip = 4.0f;  // puffs per second per m/s of sliding
  void LateUpdate() override;
};

// The engine note: pitch follows the rpm, loudness the throttle.
class EngineSound : public platform::Component {
 public:
  SA_COMPONENT(EngineSound)
  platform::Ref<platform::Component> vehicle;  // the VehicleController
  platform::Ref<platform::Component> source;   // the AudioSource
  void Update() override;
};

// Ground, road, barriers and cones of a track built by BuildTrack (found by their names); a
// raised road with its deck, the hills and the street lamps where the track has them.
void AddTrackVisuals(platform::GameObject* trackRoot);
// Body, glass, lamps and wheels on a car built by BuildVehicle; its paint material is named
// "Car_Body_Paint" so paint code finds it.
void AddCarVisuals(platform::GameObject* car, const platform::CarParams& params);
// A camera (tagged MainCamera, with the audio listener) on the rig's chase-camera pivot.
platform::GameObject* AddChaseCameraView(platform::GameObject* rig);
platform::GameObject* AddSun();

}  // namespace content
