#pragma once
#include "options.h"

namespace platform {
class Engine;
}

namespace slipangle_app {

// Adds the engine modules (physics, input, rendering, audio) the run needs.
void InstallModules(platform::Engine& engine, const Options& options);
// The window, renderer, audio device and UI (null backends with --headless); false when the
// window or its OpenGL context cannot be made.
bool InstallPresentation(platform::Engine& engine, const Options& options);
// Runs the game; returns the process exit code.
int RunGame(const Options& options);

}  // namespace slipangle_app
