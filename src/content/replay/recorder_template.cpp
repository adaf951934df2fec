#include "content/replay/recorder_template.h"

#include "platform/gameobject.h"
#include "platform/scene.h"
#include "replay/race_recorder.h"

using namespace platform;

namespace content {

void RegisterRecorder() {
  // A frame every 0.1 s of game time, the recorder's own default.
  Resources::RegisterTemplate(RaceRecorder::kTemplate, [](GameObject& root) { root.AddComponent<RaceRecorder>(); });
}

}  // namespace content
