#pragma once
// The later tracks (a hill, a night circuit under street lamps, a kart course, a long fast
// coast road and a figure of eight over a bridge) and what their scenes need beyond the
// first six: pines, towers with lit windows and tyre walls, scenery standing on hills, and
// the night sky.
#include <vector>

#include "content/track/track_builder.h"
#include "content/tracks/tracks.h"
#include "platform/render/mesh.h"

namespace content {

// Appends the later designs (build indices 11 to 15) to the track list.
void AddMoreTrackDesigns(std::vector<TrackDesign>& designs);

// One piece of roadside scenery of the later kinds, standing on y 0 and `size` big, into
// `piece`; lit windows (at night) into `glow`. False for the kinds that are plain boxes.
bool AddSceneryPiece(TrackDesign::Scenery kind, const platform::Vector3& size, const platform::Color& color, bool night,
                     platform::Mesh& piece, platform::Mesh& glow);

// Where a piece of scenery `reach` m round `at` stands: on the lowest ground under it, a
// little sunk into a slope; 0 where the ground is flat.
float FootHeight(const BuiltTrack& track, const platform::Vector3& at, float reach);

// Where the sea begins south of a coast track (z), and the sea itself: a wide plane of water
// from there to the horizon.
float SeaShore(const BuiltTrack& track, float halfWidth);
void AddSea(platform::Transform* root, const BuiltTrack& track, float halfWidth);

// Turns a track scene's sun into moonlight and dims the sky (NightSky) for as long as the
// scene is loaded.
void MakeNight(platform::GameObject* sun);

}  // namespace content
