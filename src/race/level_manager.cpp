/*
 * Sets the headlights once per track, from a sequence that waits first for a race's scenes to load
 * and then for a car with a VehicleController. Outside a race the first wait is skipped.
 */
#include "race/level_manager.h"

#include "garage/car_manager.h"
#include "platform/engine.h"
#include "platform/statics.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/race_catalogue.h"

using namespace platform;

Level_Manager* Level_Manager::Instance = nullptr;

namespace {
SA_STATIC_RESET(Level_Manager, [] { Level_Manager::Instance = nullptr; });
}  // namespace

void Level_Manager::Awake() {
  if (Instance && Instance != this) DestroyImmediate(Instance->gameObject());
  Instance = this;
}

void Level_Manager::Start() { StartSequence(SetLights()); }

void Level_Manager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

Sequence Level_Manager::SetLights() {
  if (RaceEnvironment::isRace) co_await Until([] { return RaceEnvironment::isLoaded; });
  // The load wait can outlast this manager: if a newer one has taken Instance meanwhile, that one
  // decides the lights.
  if (Instance != this) co_return;
  co_await Until([] { return CarManager::Instance && CarManager::Instance->GetComponent<VehicleController>(); });
  VehicleController* vc = CarManager::Instance->GetComponent<VehicleController>();
  if (Lights_State == 1)
    vc->lowBeamHeadLightsOn = true;
  else if (Lights_State == 0)
    vc->lowBeamHeadLightsOn = false;
}
