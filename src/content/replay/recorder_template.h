#pragma once
// The "RaceRecorder" template: the object the race recorder is made from when a race first
// asks for it (RaceRecorder::Instance).

namespace content {

void RegisterRecorder();

}  // namespace content
