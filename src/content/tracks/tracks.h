#pragma once
// The race tracks: scenes built with the track builder, each with the start position (with
// its CarSpawn), the finish gate with its dormant lap counter, barriers that sound when hit,
// knock-able cones, an activator with its two groups, crates that break, the level manager,
// the race clock with its practice limit, the chase camera and the race HUD; and the levels'
// additive scenes with their own cones.
#include <string>
#include <vector>

#include "content/track/track_builder.h"
#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/render/color.h"

namespace content {

struct TrackDesign {
  std::string name;  // the scene name the race catalogue uses
  int buildIndex = -1;
  float width = 14;
  std::vector<platform::Vector3> controlPoints;  // closed loop, driving order
  int practiceMinutes = 3;                       // the race clock's limit outside a race
  int lights = 0;                                // Level_Manager::Lights_State (1: headlights on)
  int cones = 40;
  // The surroundings: what stands beyond the barriers (warehouses, rocks, ...) and the ground.
  enum class Scenery { Hangars, Containers, Blocks, Rocks, Stands, Mesas, Pines, Towers, Tyres };
  Scenery scenery = Scenery::Hangars;
  platform::Color ground{0.30f, 0.46f, 0.20f, 1};
  // Roads off the ground (control points' y), the hills round them, lamps and the night.
  float maxBankDegrees = 0;  // a raised road leans into its bends by up to this
  bool terrain = false;      // hills round the road carry it
  float lampSpacing = 0;     // m between street lamps; 0: none
  bool night = false;        // a dark sky: the lamps and the headlights light the road
  bool sea = false;          // the sea beyond the loop's south side (-z)
};

const std::vector<TrackDesign>& TrackDesigns();
const TrackDesign* FindTrackDesign(const std::string& name);
// The physical track of a design (what its scene builds first).
BuiltTrack BuildTrackOf(const TrackDesign& design);

// Scene names of the race tracks, in build order.
const std::vector<std::string>& RaceTrackScenes();
// The name a player reads for a track scene: "Track_Night_City" -> "Night City".
std::string TrackLabel(const std::string& scene);
// Additive level scenes (cones and triggers of one race level).
const std::vector<std::string>& RaceLevelScenes();
void RegisterTracks();

// The night: a dark sky, fog and ambient light while a night track is loaded; the day comes
// back when it goes.
class NightSky : public platform::Component {
 public:
  SA_COMPONENT(NightSky)
  static NightSky* Instance;
  void Awake() override;
  void OnDestroy() override;
};

// Points the chase camera at the car tagged "Player" once the race has spawned it.
class FollowPlayerCar : public platform::Component {
 public:
  SA_COMPONENT(FollowPlayerCar)
  void LateUpdate() override;
};

}  // namespace content
