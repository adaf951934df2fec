#pragma once
// The free-drive track: a closed loop to drive freely (or let the bot drive with
// --autopilot), and the small components that keep its run report.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/vehicle/car_params.h"

namespace content {

// Counts laps on the gate it sits on, as the race's lap counter does: the car starts before
// the gate, so its first forward crossing begins lap 1; forward adds a lap, backwards takes
// one off (never below 0).
class FinishGate : public platform::Component {
 public:
  SA_COMPONENT(FinishGate)
  int lap = 0;  // the lap under way (0 before the first crossing)
  // Laps driven to the end: the one under way does not count.
  int lapsDone() const { return lap > 0 ? lap - 1 : 0; }
  void OnTriggerExit(platform::Collider* other) override;
};

// Keeps the run's figures and writes them to the run report every frame.
class FreeDriveSession : public platform::Component {
 public:
  SA_COMPONENT(FreeDriveSession)
  platform::Ref<platform::GameObject> car;
  platform::Ref<FinishGate> gate;
  std::vector<platform::Vector3> centerLine;  // the track's, closed, in driving order
  float driftThreshold = 0.35f;
  double seconds = 0, secondsDrifting = 0;
  float maxAbsDriftAngle = 0, topSpeedKmh = 0;
  void Update() override;
  void Publish() const;
};

// The car from a JSON file of CarParams fields; missing or broken files and fields give the
// defaults (and a log line).
platform::CarParams LoadCarParams(const std::string& path);
// The same from a JSON object already read (`where` names it in log lines).
platform::CarParams CarParamsFromJson(const nlohmann::json& j, const std::string& where);
void BuildFreeDriveScene();
void RegisterFreeDrive();

}  // namespace content
