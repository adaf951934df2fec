// The online service over loopback HTTP with 10,000 players on the week's track: a top-list
// request of the leader, a player in the middle, the last one and one without a run; the
// lightest request (the week's race) for the cost of HTTP alone; a ghost download. Each request
// is timed on the wall clock, a new connection each (the service closes it after answering),
// and the median and 95th percentile are reported.
#include <benchmark/benchmark.h>

#include <chrono>

#include "server_bench.h"

namespace {

constexpr int kPlayers = 10000;

bench_server::Service& TheService() {
  static bench_server::Service service(kPlayers);
  return service;
}

struct Callers {
  std::string leader, middle, last, newcomer;
};

const Callers& TheCallers() {
  static Callers callers = [] {
    bench_server::Service& s = TheService();
    Callers c{s.Register("leader@bench"), s.Register("middle@bench"), s.Register("last@bench"),
              s.Register("new@bench")};
    s.SendRun(c.leader, kPlayers * 10 + 5);
    s.SendRun(c.middle, kPlayers * 10 / 2 + 5);
    s.SendRun(c.last, 1);
    return c;
  }();
  return callers;
}

void TimeRequests(benchmark::State& state, const std::string& pathAndQuery) {
  httplib::Client client = TheService().Client();
  std::vector<double> seconds;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto res = client.Get(pathAndQuery.c_str());
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!res || res->status != 200 || res->body.rfind("{\"errorCode\":0,", 0) != 0) {
      state.SkipWithError("a request failed");
      return;
    }
    seconds.push_back(took);
    state.SetIterationTime(took);
  }
  state.counters["median_ms"] = bench_server::Quantile(seconds, 0.5) * 1e3;
  state.counters["p95_ms"] = bench_server::Quantile(seconds, 0.95) * 1e3;
}

void TopList(benchmark::State& state) {
  const Callers& c = TheCallers();
  const std::string* callers[] = {&c.leader, &c.middle, &c.last, &c.newcomer};
  TimeRequests(state, "/toplist?token=" + *callers[state.range(0)]);
}
// 0 the leader, 1 the middle of the list, 2 the last place, 3 a player without a run.
BENCHMARK(TopList)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2000);

void Settings(benchmark::State& state) { TimeRequests(state, "/settings?token=" + TheCallers().middle + "&track=460"); }
BENCHMARK(Settings)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2000);

void GetGhost(benchmark::State& state) {
  TimeRequests(state, "/gettrack?token=" + TheCallers().middle + "&track=460&user_id=5000");
}
BENCHMARK(GetGhost)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
