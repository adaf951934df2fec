#include "controls/ui_position_setting.h"

// Nothing to place until the race's control canvas exists.
void UIPositionSetting::SettingPos() {}
