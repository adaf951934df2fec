#include "race/level_manager.h"

#include "platform/engine.h"
#include "platform/statics.h"

Level_Manager* Level_Manager::Instance = nullptr;

namespace {
SA_STATIC_RESET(Level_Manager, [] { Level_Manager::Instance = nullptr; });
}  // namespace

void Level_Manager::Awake() {
  if (Instance && Instance != this) platform::DestroyImmediate(Instance->gameObject());
  Instance = this;
}

void Level_Manager::Start() { StartSequence(SetLights()); }

void Level_Manager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

platform::Sequence Level_Manager::SetLights() { co_return; }
