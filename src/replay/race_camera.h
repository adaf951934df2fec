#pragma once
// A trackside camera of a race scene. Its zone is a sphere of radius `Distance` around its
// object, within which the camera manager may give it the view. An Ordinal camera carries the
// main camera on `Cam`, which turns to look at the filmed car each frame; a Drone camera
// launches a drone camera from the catalogue (`CamId`) each time it takes over, so the drone
// sets off from behind the car, and puts it away when it hands over.
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "race/race_types.h"

class DroneCamera;

// The zoom of a trackside camera: it narrows the field of view so that about `frameWidth`
// metres around the car fill the picture, within the two limits.
class CameraLens : public platform::Component {
 public:
  SA_COMPONENT(CameraLens)
  float frameWidth = 14.0f;
  float minFieldOfView = 14.0f;
  float maxFieldOfView = 60.0f;
  float FieldOfViewAt(float distance) const;  // degrees, vertical
};

class RaceCamera : public platform::Component {
 public:
  SA_COMPONENT(RaceCamera)
  static constexpr float kAimHeight = 0.5f;  // m above the car's origin: the middle of its body

  RaceCameraType Type = RaceCameraType::Ordinal;
  float Distance = 50;                     // radius of the zone, m
  platform::Ref<platform::Transform> Cam;  // turns to look at the manager's target
  std::string CamId = "Drone";             // a Drone camera's entry in the camera catalogue

  void Start() override;  // registers with the manager, then hides its object
  void LateUpdate() override;

  // Whether it can take the view: an Ordinal camera always, a Drone one when the catalogue
  // has its drone.
  bool CanFilm() const;
  // Shown and, for a Drone camera, its drone launched after `target`.
  void TakeOver(platform::Transform* target);
  // Its drone put away and the object hidden again.
  void HandOver();
  // Where the main camera's pivot hangs while this camera has the view: `Cam` (or the object
  // itself) for an Ordinal camera, its drone's CameraPos for a Drone one (null without a drone).
  platform::Transform* PivotMount() const;
  DroneCamera* drone() const;

 private:
  platform::Ref<platform::GameObject> drone_;
};
