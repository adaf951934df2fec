// MyPlayerPrefs costs: a read or write of a known key with 500 keys registered (callers do it
// every frame), and the first use of a new key, which rewrites the "KeysList" text.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/my_player_prefs.h"
#include "platform/log.h"
#include "platform/prefs.h"

using platform::PlayerPrefs;

namespace {

class RegistryFixture : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    dir_ = std::filesystem::temp_directory_path() / ("slipangle-bench-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    PlayerPrefs::Open(dir_.string());
    PlayerPrefs::set_autoSaveDelay(1e9);  // measure the map, not the disk
    MyPlayerPrefs::Forget();
    for (int i = 0; i < 500; ++i) MyPlayerPrefs::SetInt("Car_ID_" + std::to_string(i) + "_Owned_State", i);
  }
  void TearDown(const benchmark::State&) override {
    MyPlayerPrefs::DeleteAll();
    PlayerPrefs::Close();
    MyPlayerPrefs::Forget();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

BENCHMARK_F(RegistryFixture, GetIntKnownKey)(benchmark::State& state) {
  const std::string key = "Car_ID_250_Owned_State";
  for (auto _ : state) benchmark::DoNotOptimize(MyPlayerPrefs::GetInt(key, 0));
}

BENCHMARK_F(RegistryFixture, SetIntKnownKey)(benchmark::State& state) {
  const std::string key = "Car_ID_250_Owned_State";
  int v = 0;
  for (auto _ : state) MyPlayerPrefs::SetInt(key, ++v);
}

// The engine's store alone with the same key, for comparison.
BENCHMARK_F(RegistryFixture, StoreOnlyGetInt)(benchmark::State& state) {
  const std::string key = "Car_ID_250_Owned_State";
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt(key, 0));
}

BENCHMARK_F(RegistryFixture, GetFloatKnownKey)(benchmark::State& state) {
  MyPlayerPrefs::SetFloat("Car_ID5 Dirt", 0.5f);
  const std::string key = "Car_ID5 Dirt";
  for (auto _ : state) benchmark::DoNotOptimize(MyPlayerPrefs::GetFloat(key, 0));
}

// First use of a new key with 500 registered: append to the registry and store the whole
// "KeysList" text. The registry is put back to its 500 entries between iterations (untimed).
BENCHMARK_DEFINE_F(RegistryFixture, FirstUseOfNewKey)(benchmark::State& state) {
  const std::string base = PlayerPrefs::GetString("KeysList");
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PlayerPrefs::SetString("KeysList", base);
    MyPlayerPrefs::Forget();
    MyPlayerPrefs::Init();
    const std::string key = "Fresh_Key_" + std::to_string(n++);
    state.ResumeTiming();
    MyPlayerPrefs::SetInt(key, 1);
  }
}
BENCHMARK_REGISTER_F(RegistryFixture, FirstUseOfNewKey)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The same text built from scratch out of every entry (what a naive rewrite would cost).
BENCHMARK_F(RegistryFixture, RebuildWholeText)(benchmark::State& state) {
  auto list = MyPlayerPrefs::GetKeyList();
  for (auto _ : state) benchmark::DoNotOptimize(MyPlayerPrefs::ToText(list));
}

}  // namespace

int main(int argc, char** argv) {
  platform::Log::SetPrintLevel(platform::LogType::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
