// Physics steps of the free-drive track: one car, 50 cones, the barriers.
//
// Each batch starts from a freshly built scene with the car already rolling, so every run
// measures the same stretch of driving whatever the code under test does to the trajectory.
// The "step" counter is the time of one fixed step: FixedUpdate of the car (and its driver),
// the world's step, the callbacks delivered.
//   FreeDrive       the driving bot lapping the track: the cones stand, the car stays off the walls
//   FreeDriveCrash  throttle and a little steer: the car ploughs through cones into a barrier
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "content/track/freedrive.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;

namespace {

constexpr int kWarmUpFrames = 300;
constexpr int kMeasuredSteps = 600;

struct FreeDrive {
  explicit FreeDrive(bool bot) {
    LaunchOptions::Current().autopilot = bot;
    SceneManager::LoadScene("freedrive");
    engine->Step(1.0 / 60);
    GameObject* go = GameObject::FindWithTag("Player");
    car = go ? go->GetComponent<VehicleController>() : nullptr;
    if (!bot) input = {0.6f, 0, 0.1f, 0};
    for (int i = 0; i < kWarmUpFrames; ++i) {
      Hold();
      engine->Step(1.0 / 60);
    }
  }
  void Hold() {
    if (car && input) car->input = *input;
  }
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  PhysicsModule* physics = engine->AddModule<PhysicsModule>();
  VehicleController* car = nullptr;
  std::optional<VehicleInput> input;  // held by hand when there is no bot
};

void StepFreeDrive(benchmark::State& state, bool bot) {
  content::RegisterFreeDrive();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<FreeDrive>(bot);
    state.ResumeTiming();
    for (int i = 0; i < kMeasuredSteps; ++i) {
      scene->Hold();
      scene->physics->StepOnce();
    }
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["step"] =
      benchmark::Counter(kMeasuredSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PhysicsStepFreeDrive(benchmark::State& state) { StepFreeDrive(state, true); }
void BM_PhysicsStepFreeDriveCrash(benchmark::State& state) { StepFreeDrive(state, false); }

}  // namespace

BENCHMARK(BM_PhysicsStepFreeDrive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsStepFreeDriveCrash)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
