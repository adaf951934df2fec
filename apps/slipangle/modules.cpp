#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "player.h"

namespace slipangle_app {

void InstallModules(platform::Engine& engine, const Options& options) {
  (void)engine;
  (void)options;
  // One line per engine module (physics, input, rendering, audio).
  engine.AddModule<platform::PhysicsModule>();
  InstallPresentation(engine, options);  // window, renderer, audio, UI
}

}  // namespace slipangle_app
