#pragma once
// The boot scene (build index 0), the garage (1, built in content/garage), "Empty" (2), the
// race and car catalogue templates, and the console and message-panel templates.
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Text;
}

namespace content {

void RegisterBoot();
// Runs GameEnvironment::Init when the first scene has loaded and keeps the run report's scene
// and language current. content::RegisterContent installs it for the running engine; calling
// it again changes nothing.
void InstallStartup();
}  // namespace content
