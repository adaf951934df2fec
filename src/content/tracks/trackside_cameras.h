#pragma once
// The trackside cameras of the race tracks, read from content/tracks/cameras.json (one list
// per track scene), and the camera catalogue with its trackside camera templates.
#include <optional>
#include <string>
#include <vector>

#include "content/track/track_builder.h"
#include "platform/math.h"
#include "race/race_types.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace content {

struct TrackDesign;

struct TracksideCameraSpec {
  float at = 0;                 // m along the centre line from the gate
  std::optional<float> offset;  // m right of the centre line; none: behind the outer barrier
  float height = 7;
  float zone = 50;
  RaceCameraType type = RaceCameraType::Ordinal;
  std::string camera;  // catalogue id; empty: the type's usual one
};

constexpr const char* kTracksideCamerasFile = "tracks/cameras.json";

// The cameras listed for a track scene; none (with a log line) when it has no entry. The file
// is read once a run; a bad entry is left out with a log line.
const std::vector<TracksideCameraSpec>& TracksideCamerasOf(const std::string& trackScene);
// Where a listed camera stands on a track built from `design`: `height` above the road at `at`.
platform::Vector3 TracksideCameraPosition(const BuiltTrack& track, const TrackDesign& design,
                                          const TracksideCameraSpec& camera);
// The camera manager ("Race Cameras") with one RaceCamera per listed camera, and a mast under
// each Ordinal one ("Camera Masts", one mesh). Returns the masts (null without Ordinal cameras).
platform::GameObject* AddTracksideCameras(platform::Transform* trackRoot, const BuiltTrack& track,
                                          const TrackDesign& design);
// The "CameraSettingList" asset read from content/cameras/catalogue.json, and the trackside
// camera templates it names.
void RegisterCameraTemplates();

}  // namespace content
