#include "replay/build_swich_camera.h"

BuildSwichCamera* BuildSwichCamera::Instance = nullptr;

// No quality sets exist yet: the scene keeps every feature on.
void BuildSwichCamera::SetQuality() {}
