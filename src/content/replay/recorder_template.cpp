#include "content/replay/recorder_template.h"

#include "content/replay/replay_viewer.h"
#include "platform/gameobject.h"
#include "platform/render/renderers.h"
#include "platform/scene.h"
#include "replay/race_recorder.h"

using namespace platform;

namespace content {

namespace {
constexpr const char* kGhostSmoke = "RaceRecorder_GhostSmoke";
}

void RegisterRecorder() {
  // Tyre smoke behind a played car: off until a frame says the car was sliding.
  Resources::RegisterTemplate(kGhostSmoke, [](GameObject& root) {
    auto* ps = root.AddComponent<ParticleSystem>();
    ps->emission.enabled = false;
    ps->emission.rateOverTime = 30;
  });
  RegisterReplayViewer();
  // A frame every 0.1 s of game time, the recorder's own default.
  Resources::RegisterTemplate(RaceRecorder::kTemplate, [](GameObject& root) {
    auto* rec = root.AddComponent<RaceRecorder>();
    rec->SmokePref = Ref<GameObject>(Resources::Load(kGhostSmoke));
    rec->RePlayPref = Ref<GameObject>(Resources::Load(kReplayViewerTemplate));
  });
}

}  // namespace content
