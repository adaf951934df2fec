#include "content/content.h"

#include "content/ads/ads_content.h"
#include "content/boot/boot_content.h"
#include "content/garage/garage_templates.h"
#include "content/hud/pause_menus.h"
#include "content/hud/race_controls.h"
#include "content/hud/race_hud.h"
#include "content/online/service_template.h"
#include "content/replay/drone_template.h"
#include "content/replay/recorder_template.h"
#include "content/showcase/showcase.h"
#include "content/track/freedrive.h"
#include "content/tracks/tracks.h"
#include "content/garage/events_page.h"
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
  RegisterPauseMenus();
  RegisterRaceControls();
  RegisterRecorder();
  RegisterDroneCamera();
  RegisterGarageTemplates();
  RegisterAdsContent();
  RegisterOnline();
  garage::RegisterEventsTemplates();
}

}  // namespace content
