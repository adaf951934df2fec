// The record file and its ghost text: writing and reading a ten-minute run (6,000 frames at the
// recorder's 0.1 s), and Base64 of a 100 kB record both ways.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "replay/ghost_text.h"
#include "replay/record_file.h"

namespace {

// The generator has a fixed seed, so each call returns the same random walk and the write and read
// benchmarks work on equal frames. One frame moves at most 3 units in x and z and 0.03 in y.
std::vector<RecPos> TenMinuteRun() {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> angle(0.0f, 360.0f), tilt(-10.0f, 10.0f), step(-3.0f, 3.0f);
  std::vector<RecPos> frames(6000);
  platform::Vector3 at{0, 0, 0};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    at += platform::Vector3(step(rng), 0.01f * step(rng), step(rng));
    frames[i].Smoke = i % 4 == 0;
    // The first frame has no frame before it, so its time is zero: 6,000 frames span 5,999 x 0.1 =
    // 599.9 s.
    frames[i].dt = RecPos::DtFromSeconds(i == 0 ? 0.0f : 0.1f);
    frames[i].Pos = at;
    frames[i].Rot = platform::Quaternion::Euler(tilt(rng), angle(rng), tilt(rng));
  }
  return frames;
}

const RecordHeader kHeader{.Scores = 12345, .Name = "Driver", .Side = -1, .CarId = 3, .WheelId = 2, .PaintId = 7};

void WriteTenMinutes(benchmark::State& state) {
  std::vector<RecPos> frames = TenMinuteRun();
  for (auto _ : state) benchmark::DoNotOptimize(WriteRecord(kHeader, frames));
}
BENCHMARK(WriteTenMinutes)->Unit(benchmark::kMicrosecond);

void ReadTenMinutes(benchmark::State& state) {
  // Encoded once before the loop, so only ReadRecord is timed.
  std::vector<std::uint8_t> bytes = WriteRecord(kHeader, TenMinuteRun());
  for (auto _ : state) benchmark::DoNotOptimize(ReadRecord(bytes));
}
BENCHMARK(ReadTenMinutes)->Unit(benchmark::kMicrosecond);

// Target: write and read together within 1 ms.
void WriteAndReadTenMinutes(benchmark::State& state) {
  std::vector<RecPos> frames = TenMinuteRun();
  // The temporary buffer lives until the whole expression ends, so ReadRecord can work on it; its
  // allocation and release are timed too.
  for (auto _ : state) benchmark::DoNotOptimize(ReadRecord(WriteRecord(kHeader, frames)));
}
BENCHMARK(WriteAndReadTenMinutes)->Unit(benchmark::kMicrosecond);

std::vector<std::uint8_t> HundredKilobytes() {
  std::mt19937 rng(2);
  std::vector<std::uint8_t> bytes(100 * 1000);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

// Target: at least 1 GB/s each way (of record bytes).
void EncodeGhostText100kB(benchmark::State& state) {
  std::vector<std::uint8_t> bytes = HundredKilobytes();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeGhostText(bytes));
  // Counts the 100,000 record bytes of each pass, not the Base64 text, which is about a third
  // longer: 100 microseconds a pass is 1 GB/s.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(EncodeGhostText100kB)->Unit(benchmark::kMicrosecond);

void DecodeGhostText100kB(benchmark::State& state) {
  std::vector<std::uint8_t> bytes = HundredKilobytes();
  std::string text = EncodeGhostText(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeGhostText(text));
  // Record bytes again, not text length, so the decoding rate compares directly with the encoding
  // rate.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DecodeGhostText100kB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
