#include "content/replay/recorder_template.h"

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
  // A frame every 0.1 s of game time, the recorder's own default.
  Resources::RegisterTemplate(RaceRecorder::kTemplate, [](GameObject& root) {
    root.AddComponent<RaceRecorder>()->SmokePref = Ref<GameObject>(Resources::Load(kGhostSmoke));
  });
}

}  // namespace content
