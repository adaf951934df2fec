#include "core/ui_timer.h"
