#include "content/content.h"

#include "content/boot/boot_content.h"
#include "content/hud/race_controls.h"
#include "content/hud/race_hud.h"
#include "content/replay/recorder_template.h"
#include "content/showcase/showcase.h"
#include "content/track/freedrive.h"
#include "content/tracks/tracks.h"
#include "race/race_launch.h"

namespace content {

void RegisterContent() {
  InstallStartup();  // per engine: an engine clears its scene callbacks when it ends
  RaceLaunch::InstallCommandLineStart();  // per engine too
  static bool done = false;
  if (done) return;
  done = true;
  // One line per content area: scenes and templates register themselves here.
  RegisterBoot();
  RegisterFreeDrive();
  RegisterShowcase();
  RegisterTracks();
  RegisterHud();
  RegisterRaceControls();
  RegisterRecorder();
}

}  // namespace content
