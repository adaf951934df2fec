#include "content/tracks/tracks.h"

namespace content {

const std::vector<std::string>& RaceTrackScenes() {
  static const std::vector<std::string> names{};
  return names;
}
const std::vector<std::string>& RaceLevelScenes() {
  static const std::vector<std::string> names{};
  return names;
}
void RegisterTracks() {}

}  // namespace content
