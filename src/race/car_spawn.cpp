/*
 * Holds the current start point in Instance from Awake until its destruction.
 */
#include "race/car_spawn.h"

#include "platform/engine.h"
#include "platform/statics.h"

CarSpawn* CarSpawn::Instance = nullptr;

namespace {
SA_STATIC_RESET(CarSpawn, [] { CarSpawn::Instance = nullptr; });
}  // namespace

void CarSpawn::Awake() {
  if (Instance && Instance != this) platform::DestroyImmediate(Instance->gameObject());
  Instance = this;
}

void CarSpawn::OnDestroy() {
  // An older spawn must not clear a newer one's registration.
  if (Instance == this) Instance = nullptr;
}
