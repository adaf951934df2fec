#pragma once
// The replay viewer panel "UI/ReplayViewer" (the recorder's RePlayPref): a "REPLAY" badge and
// the exit button at the top, and along the bottom Play/Pause and the position slider. These
// controls sit in "Panel", whose canvas group fades them out. The record button beside the
// exit button is outside it, so it stays while a recording hides the controls.

namespace content {

constexpr const char* kReplayViewerTemplate = "UI/ReplayViewer";

void RegisterReplayViewer();

}  // namespace content
