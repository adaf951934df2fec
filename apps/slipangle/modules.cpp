#include "platform/application.h"
#include "platform/engine.h"
#include "platform/host/browser.h"
#include "platform/host/simulated_host.h"
#include "platform/physics/physics.h"
#include "player.h"

namespace slipangle_app {

namespace {

// Phone mode plays the publisher's host; the desktop has none. A windowed player opens web
// pages in the system browser; a headless one only logs them.
void InstallHost(const Options& options) {
  if (platform::Application::platform() == platform::RuntimePlatform::Android)
    platform::HostActivity::Install(std::make_unique<platform::SimulatedHost>());
  if (!options.headless)
    platform::Application::urlOpened().Add([](const std::string& url) { platform::OpenInSystemBrowser(url); });
}

}  // namespace

void InstallModules(platform::Engine& engine, const Options& options) {
  // One line per engine module (physics, input, rendering, audio).
  engine.AddModule<platform::PhysicsModule>();
  InstallPresentation(engine, options);  // window, renderer, audio, UI
  InstallHost(options);
}

}  // namespace slipangle_app
