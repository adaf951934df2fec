/*
 * Fits a scene to the device once on Awake, by destroying objects on phones or by enabling and
 * disabling component sets on the desktop. SetQuality can be called again after the setting
 * changes, since it starts by re-enabling LowMode.
 */
#include "replay/build_swich_camera.h"

#include "core/game_environment.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/statics.h"

using namespace platform;

BuildSwichCamera* BuildSwichCamera::Instance = nullptr;
SA_STATIC_RESET(BuildSwichCamera, [] { BuildSwichCamera::Instance = nullptr; });

namespace {
void Switch(const std::vector<Ref<Component>>& set, bool on) {
  for (const Ref<Component>& c : set)
    if (Component* comp = c.get()) comp->set_enabled(on);
}
}  // namespace

void BuildSwichCamera::Awake() {
  Instance = this;
  if (Application::platform() == RuntimePlatform::WindowsEditor) return;
  if (Application::isMobilePlatform()) {
    for (const Ref<GameObject>& go : OnMobileOff)
      if (GameObject* g = go.get()) Destroy(g);
    return;
  }
  SetQuality();
}

void BuildSwichCamera::OnDestroy() {
  // Clears the pointer only if it is still this object's, so a switch destroyed late does not wipe
  // out its successor's.
  if (Instance == this) Instance = nullptr;
}

void BuildSwichCamera::SetQuality() {
  Switch(LowMode, true);
  switch (GameEnvironment::PC_Setting) {
    case PCQSettings::Hi:
      Switch(HiMode, false);
      break;
    case PCQSettings::Medium:
      Switch(MedMode, false);
      break;
    case PCQSettings::Low:
      Switch(LowMode, false);
      break;
    default:
      break;
  }
}
