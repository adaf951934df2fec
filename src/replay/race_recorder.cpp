#include "replay/race_recorder.h"

#include "platform/engine.h"
#include "platform/statics.h"

RaceRecorder* RaceRecorder::Instance = nullptr;
int RaceRecorder::Side = 1;

namespace {
SA_STATIC_RESET(RaceRecorder, [] {
  RaceRecorder::Instance = nullptr;
  RaceRecorder::Side = 1;
});
}  // namespace

void RaceRecorder::Destroy() {
  if (Instance) platform::Destroy(Instance->gameObject());
}

void RaceRecorder::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
