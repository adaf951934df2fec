/*
 * Builds the free-drive scene and measures the drive. The track comes first, because the car's
 * spawn point and the finish gate are looked up under it and its centre line goes to the autopilot
 * and the session. Car data is read from JSON over a set of defaults, so a missing file or a bad
 * value still leaves a complete car. While driving, FinishGate counts laps, and FreeDriveSession
 * gathers times, angles and speeds and writes them to RunReport every frame together with the laps
 * and wall hits.
 */
#include "content/track/freedrive.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/track/track_builder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/drift_bot.h"
#include "platform/vehicle/player_input.h"
#include "platform/vehicle/skidmarks.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wall_hits.h"

using namespace platform;

namespace content {

void FinishGate::OnTriggerExit(Collider* other) {
  if (!other || other->gameObject()->layer() != kLayerCar) return;
  Rigidbody* rb = other->attachedRigidbody();
  // Falls back to the body on the topmost object when the collider reports none of its own.
  if (!rb) rb = other->transform()->root()->gameObject()->GetComponent<Rigidbody>();
  const Vector3 v = rb ? rb->velocity() : Vector3(0);
  // Speed along the gate's own forward axis decides the lap: leaving forwards, or at a standstill,
  // adds one, and leaving backwards takes one off. The count stops at 0, so backing out at the
  // start does not leave a lap to make up.
  const float along = transform()->InverseTransformDirection(v).z;
  lap = std::max(0, lap + (along >= 0 ? 1 : -1));
}

void FreeDriveSession::Update() {
  const float dt = Time::deltaTime();
  seconds += dt;
  if (GameObject* go = car.get()) {
    if (auto* vc = go->GetComponent<VehicleController>()) {
      const float a = std::fabs(vc->driftAngle());
      // Drift counts only while the car goes forwards; in reverse the angle between heading and
      // motion would look like a huge drift.
      if (vc->direction() > 0) {
        maxAbsDriftAngle = std::max(maxAbsDriftAngle, a);
        if (a > driftThreshold) secondsDrifting += dt;
      }
      topSpeedKmh = std::max(topSpeedKmh, vc->speed());
    }
  }
  // Published every frame, so the report is up to date whenever the run ends.
  Publish();
}

void FreeDriveSession::Publish() const {
  RunReport::Set("seconds", seconds);
  // A missing gate, car or wall counter is reported as 0, so every key is written each time.
  RunReport::Set("laps", gate.get() ? gate.get()->lapsDone() : 0);
  RunReport::Set("max_abs_drift_angle", static_cast<double>(maxAbsDriftAngle));
  RunReport::Set("seconds_drifting", secondsDrifting);
  RunReport::Set("top_speed_kmh", static_cast<double>(topSpeedKmh));
  const WallHitCounter* walls = car.get() ? car.get()->GetComponent<WallHitCounter>() : nullptr;
  RunReport::Set("wall_hits", walls ? walls->hits : 0);
}

CarParams LoadCarParams(const std::string& path) {
  CarParams p;
  std::ifstream in(path);
  if (!in) {
    Log::Warning(Str("car data ", path, " not found: using the default car"));
    return p;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The last argument turns exceptions off: bad text gives a discarded value, which is tested
  // next.
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error(Str("car data ", path, " does not parse: using the default car"));
    return p;
  }
  return CarParamsFromJson(j, path);
}

// Starts from the defaults and overwrites only the values that pass their checks, so each bad
// entry costs just itself. `path` is used only in the messages.
CarParams CarParamsFromJson(const nlohmann::json& j, const std::string& path) {
  CarParams p;
  if (!j.is_object()) {
    Log::Error(Str("car data ", path, " is not an object: using the default car"));
    return p;
  }
  // Leaves `out` as it was if the key is absent, is not a number or is out of range; an absent key
  // is normal and gives no warning.
  auto numIn = [&](const nlohmann::json& obj, const char* key, float& out, float lo, float hi) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_number()) {
      Log::Warning(Str("car data ", path, ": ", key, " is not a number"));
      return;
    }
    const float v = it->get<float>();
    // Written as a negated range so that NaN, which fails every comparison, is rejected as well. A
    // mass of 200 is below the limit of 300, so the default stays.
    if (!(v >= lo && v <= hi)) {
      Log::Warning(Str("car data ", path, ": ", key, " out of range, kept ", out));
      return;
    }
    out = v;
  };
  auto num = [&](const char* key, float& out, float lo, float hi) { numIn(j, key, out, lo, hi); };
  if (auto it = j.find("name"); it != j.end() && it->is_string()) p.name = it->get<std::string>();
  num("mass", p.mass, 300, 5000);
  num("power_kw", p.powerKW, 20, 1500);
  num("max_torque_nm", p.maxTorqueNm, 50, 3000);
  num("max_rpm", p.maxRPM, 2000, 20000);
  num("grip_front", p.gripFront, 0.2f, 3);
  num("grip_rear", p.gripRear, 0.2f, 3);
  num("wheelbase", p.wheelbase, 1.5f, 5);
  num("track_width", p.trackWidth, 1, 3);
  num("steering_lock", p.steeringLock, 10, 70);
  num("wheel_radius", p.wheelRadius, 0.15f, 0.8f);
  if (auto it = j.find("center_of_mass"); it != j.end()) {
    // All three numbers or none: the size is checked before the elements are read, and a partly
    // valid list changes nothing.
    if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number())
      p.centerOfMass = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    else
      Log::Warning(Str("car data ", path, ": center_of_mass must be three numbers"));
  }
  num("spring", p.spring, 5000, 200000);
  num("damper", p.damper, 500, 30000);
  num("anti_roll", p.antiRoll, 0, 100000);
  num("brake_torque", p.brakeTorque, 200, 10000);
  num("handbrake_torque", p.handbrakeTorque, 200, 10000);
  num("final_drive", p.finalDrive, 1.5f, 8);
  if (auto it = j.find("body_size"); it != j.end()) {
    // Besides the type, each side must exceed its minimum (0.5, 0.3 and 1.5), since the drawn body
    // is built from these sizes too.
    if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number() &&
        (*it)[0].get<float>() > 0.5f && (*it)[1].get<float>() > 0.3f && (*it)[2].get<float>() > 1.5f)
      p.bodySize = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    else
      Log::Warning(Str("car data ", path, ": body_size must be three positive sizes"));
  }
  if (auto it = j.find("drive"); it != j.end() && it->is_string()) p.drive = CarParams::ParseDrive(it->get<std::string>());
  if (auto it = j.find("assist"); it != j.end()) {
    if (it->is_object()) {
      // The table supplies the key, the member pointer and the range of each field, so a new entry
      // there is read here without a change.
      for (const SteeringAssistField& f : SteeringAssistFields()) numIn(*it, f.key, p.assist.*f.value, f.lo, f.hi);
    } else {
      Log::Warning(Str("car data ", path, ": assist must be an object"));
    }
  }
  return p;
}

namespace {
// The points of the circuit, held in a static so the returned reference stays valid. The first
// point is not repeated at the end.
const std::vector<Vector3>& FreeDriveLoop() {
  static const std::vector<Vector3> pts{{0, 0, -30},  {35, 0, -35}, {62, 0, -15}, {62, 0, 20},  {38, 0, 36},
                                        {12, 0, 22},  {-14, 0, 36}, {-42, 0, 26}, {-48, 0, -4}, {-28, 0, -28}};
  return pts;
}
}  // namespace

void BuildFreeDriveScene() {
  PhysicsModule::Require();
  // Marks are held outside the scene's objects, so those of an earlier run are removed before a
  // new track is built.
  Skidmarks::ClearAll();
  TrackSpec spec;
  // The lookups of the spawn point and the finish below, and the showcase scene's own, use this
  // name; change them together.
  spec.name = "FreeDrive Track";
  spec.controlPoints = FreeDriveLoop();
  BuiltTrack track = BuildTrack(spec);

  CarParams params = LoadCarParams(Paths::Content("cars/default_car.json"));
  GameObject* car = BuildVehicle(params, "Player Car");
  car->set_tag("Player");
  // FreeDriveSession::Publish reads its hits from this counter; without it the report would show
  // 0.
  car->AddComponent<WallHitCounter>();
  // The tyres roll through cones (the body still knocks them away) instead of climbing them.
  for (WheelCollider* w : car->GetComponentsInChildren<WheelCollider>(true)) w->rayLayerMask &= ~(1u << kLayerProps);
  if (GameObject* spawn = GameObject::Find("FreeDrive Track/Car_Spawn_Position"))
    car->transform()->SetPositionAndRotation(spawn->transform()->position(), spawn->transform()->rotation());
  // The bot steers along the track's centre line, and is added only when the launch options ask
  // for it.
  if (LaunchOptions::Current().autopilot) {
    auto* bot = car->AddComponent<DriftBot>();
    bot->path = track.centerLine;
  }

  GameObject* rig = GameObject::Create("Main Camera Rig");
  auto* cam = rig->AddComponent<ChaseCamera>();
  cam->target = Ref<Transform>(car->transform());

  GameObject* hud = GameObject::Create("Driving Controls");
  hud->AddComponent<DashboardInputs>()->vehicle = Ref<VehicleController>(car->GetComponent<VehicleController>());
  hud->AddComponent<MobileButtons>();

  GameObject* session = GameObject::Create("FreeDrive");
  auto* s = session->AddComponent<FreeDriveSession>();
  s->car = Ref<GameObject>(car);
  s->centerLine = track.centerLine;
  // The gate component goes on the track's finish object and is handed to the session; if there is
  // none, laps stay at 0.
  if (GameObject* gate = GameObject::Find("FreeDrive Track/Finish")) s->gate = Ref<FinishGate>(gate->AddComponent<FinishGate>());
}

void RegisterFreeDrive() { SceneManager::Register("freedrive", 3, BuildFreeDriveScene); }

}  // namespace content
