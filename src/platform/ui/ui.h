#pragma once
// Everything the game uses of the UI in one include.
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/navigation.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
