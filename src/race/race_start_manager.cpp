#include "race/race_start_manager.h"

#include "platform/log.h"
#include "platform/ui/widgets.h"

Race_Start_Manager::Race_Start_Manager() { RegisterMessage("Go", &Race_Start_Manager::Go); }

void Race_Start_Manager::Go() {}
