#pragma once
// The race tracks: scenes built with the track builder, each with the start position, the
// finish gate with its (disabled) lap counter, barriers, cones, an activator with its groups,
// damageable props, the level manager and the race clock; and the levels' additive scenes.
#include <string>
#include <vector>

namespace content {

// Scene names of the race tracks, in build order.
const std::vector<std::string>& RaceTrackScenes();
// Additive level scenes (cones and triggers of one race level).
const std::vector<std::string>& RaceLevelScenes();
void RegisterTracks();

}  // namespace content
