#include "content/garage/garage_panels.h"

namespace content::garage {

// Empty until the track screen exists.
void BuildTrackPanel(platform::Transform*, platform::GameObject*, platform::GameObject*) {}

}  // namespace content::garage
