// MyPlayerPrefs costs: a read or write of a known key with 500 keys registered (callers do it
// every frame), and the first use of a new key, which rewrites the "KeysList" text. Then the
// store's file: loading a typical save and the largest one it accepts, and one save.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

// The whole file: loading it (what start-up costs) and writing it (every autosave).
class FileFixture : public benchmark::Fixture {
 public:
  void Fill(int keys, std::size_t valueBytes) {
    dir_ = std::filesystem::temp_directory_path() / ("slipangle-bench-prefs-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    PlayerPrefs::Open(dir_.string());
    MyPlayerPrefs::Forget();
    const std::string value(valueBytes, 'v');
    for (int i = 0; i < keys; ++i) {
      const std::string key = "Car_ID_" + std::to_string(i) + "_Owned_State";
      if (valueBytes)
        MyPlayerPrefs::SetString(key, value);
      else
        MyPlayerPrefs::SetInt(key, i);
    }
    PlayerPrefs::Save();
    bytes_ = std::filesystem::file_size(dir_ / "prefs.json");
  }
  void TearDown(const benchmark::State&) override {
    PlayerPrefs::Close();
    MyPlayerPrefs::Forget();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Load(benchmark::State& state) {
    for (auto _ : state) {
      PlayerPrefs::Close();
      PlayerPrefs::Open(dir_.string());
    }
    state.counters["file_MB"] = static_cast<double>(bytes_) / (1 << 20);
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    state.counters["peak_RSS_MB"] = static_cast<double>(use.ru_maxrss) / 1024;
  }

 protected:
  std::filesystem::path dir_;
  std::uintmax_t bytes_ = 0;
};

BENCHMARK_F(FileFixture, OpenTypicalSave)(benchmark::State& state) {
  Fill(500, 0);
  Load(state);
}

// Just under the 8 MiB the store accepts: the worst a start-up can meet.
BENCHMARK_DEFINE_F(FileFixture, OpenLargestAcceptedSave)(benchmark::State& state) {
  Fill(7000, 1024);
  Load(state);
}
BENCHMARK_REGISTER_F(FileFixture, OpenLargestAcceptedSave)->Unit(benchmark::kMillisecond);

// One change and a save of 500 keys: temporary file, fsync, backup link, rename, folder fsync.
BENCHMARK_F(FileFixture, SaveTypicalSave)(benchmark::State& state) {
  Fill(500, 0);
  int v = 0;
  for (auto _ : state) {
    PlayerPrefs::SetInt("Player_Money", ++v);
    PlayerPrefs::Save();
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::Log::SetPrintLevel(platform::LogType::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
