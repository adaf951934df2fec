// One physics step of the free-drive track: one car on the throttle, 50 cones, the barriers.
#include <benchmark/benchmark.h>

#include "content/track/freedrive.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;

static void BM_PhysicsStepFreeDrive(benchmark::State& state) {
  Engine engine;
  auto* physics = engine.AddModule<PhysicsModule>();
  content::RegisterFreeDrive();
  SceneManager::LoadScene("freedrive");
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);
  GameObject* car = GameObject::FindWithTag("Player");
  VehicleController* vc = car ? car->GetComponent<VehicleController>() : nullptr;
  for (int i = 0; i < 300; ++i) {
    if (vc) vc->input = {0.6f, 0, 0.1f, 0};
    engine.Step(1.0 / 60);
  }
  for (auto _ : state) {
    if (vc) vc->input = {0.6f, 0, 0.1f, 0};
    physics->StepOnce();
  }
}
BENCHMARK(BM_PhysicsStepFreeDrive)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
