// slipangle: the player.
#include <cstdio>

#include "options.h"
#include "platform/application.h"
#include "platform/paths.h"
#include "platform/version.h"
#include "player.h"
#include "prefs_command.h"

using namespace platform;

// A parse error wins even over --help and exits with 2, as an unknown platform name does. Help and
// version return 0 before any setting is applied.
int main(int argc, char** argv) {
  slipangle_app::Options opt = slipangle_app::Parse(argc, argv);
  if (!opt.error.empty()) {
    std::fprintf(stderr, "slipangle: %s\n\n%s", opt.error.c_str(), slipangle_app::Usage());
    return 2;
  }
  if (opt.help) {
    std::fputs(slipangle_app::Usage(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("slipangle %s\n", SLIPANGLE_VERSION);
    return 0;
  }
  if (!opt.platform.empty() && !Application::SetPlatformByName(opt.platform)) {
    std::fprintf(stderr, "slipangle: unknown platform %s\n", opt.platform.c_str());
    return 2;
  }
  // Both folders are set before the branch below, because the prefs command and the game each open
  // the save at Application::persistentDataPath().
  if (!opt.dataDir.empty()) Application::set_persistentDataPath(opt.dataDir);
  if (!opt.contentDir.empty()) Paths::SetContentDir(opt.contentDir);
  if (!opt.command.empty() && opt.command[0] == "prefs") return slipangle_app::RunPrefsCommand(opt);
  return slipangle_app::RunGame(opt);
}
