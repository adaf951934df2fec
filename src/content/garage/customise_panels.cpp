#include "content/garage/garage_panels.h"

namespace content::garage {

// Empty until the shops exist: the panels open with nothing on them.
void BuildWheelPanel(platform::Transform*, platform::GameObject*) {}
PaintCategories BuildPaintPanel(platform::Transform*, platform::GameObject*) { return {}; }
void BuildTuningPanel(platform::Transform*, platform::GameObject*) {}

}  // namespace content::garage
