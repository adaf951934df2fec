// Engine core costs: frame dispatch, sequence resumption, preference store access.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

using namespace platform;

namespace {
struct Trivial : Component {
  SA_COMPONENT(Trivial)
  int ticks = 0;
  // The counter gives each call a visible effect while keeping its own cost tiny next to that of
  // the dispatch.
  void Update() override { ++ticks; }
};

// Neither sequence ever finishes, so the number of suspended ones stays the same through the whole
// measurement.
struct Waiter : Component {
  SA_COMPONENT(Waiter)
  Sequence WaitForever() {
    for (;;) co_await Seconds(1e9);  // checked every frame, never resumed
  }
  Sequence Tick() {
    for (;;) co_await NextFrame();  // resumed every frame
  }
};

// One frame with 10,000 enabled components that each do trivial work in Update.
void BM_FrameDispatch10k(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 10000; ++i) GameObject::Create("c")->AddComponent<Trivial>();
  // One untimed step goes first, so work done only on a component's first frame stays out of the
  // result.
  engine.Step(1.0 / 60.0);
  for (auto _ : state) engine.Step(1.0 / 60.0);
}
BENCHMARK(BM_FrameDispatch10k)->Unit(benchmark::kMicrosecond);

// A frame with 1,000 suspended sequences: range(0) = 0 waiting on time, 1 resumed each frame.
void BM_Sequences1k(benchmark::State& state) {
  Engine engine;
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  // All 1,000 sequences belong to one component, so the cost of dispatching components hardly
  // counts.
  for (int i = 0; i < 1000; ++i) w->StartSequence(state.range(0) ? w->Tick() : w->WaitForever());
  engine.Step(1.0 / 60.0);
  for (auto _ : state) engine.Step(1.0 / 60.0);
}
BENCHMARK(BM_Sequences1k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Fills the store with 500 keys, so that lookups run against a well-filled one. TearDown closes
// the store before its folder is removed.
class PrefsFixture : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    dir = std::filesystem::temp_directory_path() / "slipangle-bench-prefs";
    PlayerPrefs::Open(dir.string());
    for (int i = 0; i < 500; ++i) PlayerPrefs::SetInt("Car_" + std::to_string(i) + "_Paint", i);
  }
  void TearDown(const benchmark::State&) override {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

BENCHMARK_F(PrefsFixture, GetInt)(benchmark::State& state) {
  // The key is built outside the timed loop, so only the lookup is measured.
  const std::string key = "Car_250_Paint";
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt(key, 0));
}
BENCHMARK_F(PrefsFixture, SetInt)(benchmark::State& state) {
  const std::string key = "Car_250_Paint";
  int v = 0;
  // Counting up makes each write differ from the stored value, so the cost is that of a real
  // change.
  for (auto _ : state) PlayerPrefs::SetInt(key, ++v);
}
}  // namespace

int main(int argc, char** argv) {
  // Set before the benchmarks run, so that log output does not mix with the results or add to the
  // timings.
  Log::SetPrintLevel(LogType::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
