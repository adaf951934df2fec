#include "career/challenge_level.h"

#include "platform/statics.h"

Challenge_Level* Challenge_Level::Instance = nullptr;

namespace {
SA_STATIC_RESET(Challenge_Level, [] { Challenge_Level::Instance = nullptr; });
}  // namespace

std::string Challenge_Level::FormatTime(const RaceTimeSpan&) { return {}; }
void Challenge_Level::Start() {}
void Challenge_Level::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
platform::Sequence Challenge_Level::Clock() { co_return; }
platform::Sequence Challenge_Level::Warning() { co_return; }
void Challenge_Level::ShowTime() {}
