#include "content/hud/race_hud.h"

#include "platform/engine.h"
#include "platform/scene.h"

namespace content {

platform::GameObject* AddRaceHud() {
  platform::GameObject* tmpl = platform::Resources::Load(kRaceHudTemplate);
  if (!tmpl) return nullptr;
  platform::GameObject* hud = platform::Instantiate(tmpl);
  hud->set_name("RaceHUD");
  return hud;
}

void RegisterHud() {}

}  // namespace content
