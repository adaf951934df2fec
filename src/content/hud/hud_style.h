#pragma once
// The look of the race screens (the HUD, the results, the replay viewer): dark glass panels
// with a gold edge, white and dimmed text, red for what went wrong.
#include "platform/render/color.h"

namespace content {

inline const platform::Color kPanel(0.03f, 0.04f, 0.06f, 0.72f);
inline const platform::Color kPanelEdge(1.0f, 0.78f, 0.1f, 0.9f);
inline const platform::Color kAccent(1.0f, 0.78f, 0.1f, 1);
inline const platform::Color kWhite(0.96f, 0.97f, 1.0f, 1);
inline const platform::Color kDim(0.7f, 0.74f, 0.8f, 1);
inline const platform::Color kRed(1.0f, 0.25f, 0.2f, 1);

}  // namespace content
