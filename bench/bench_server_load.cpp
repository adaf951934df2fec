// A bounded load test of the online service on 127.0.0.1 only: 50 clients send 500 requests
// a second of mixed traffic for 30 seconds (the options change these) against a database of
// 10,000 players, then the latency of each kind of request and every error are reported.
// Exit 0 when no request failed and the rate was held; not part of the test run.
//   bench_server_load [--seconds 30] [--rate 500] [--clients 50] [--players 10000] [--threads 16]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>

#include "server_bench.h"

namespace {

using Clock = std::chrono::steady_clock;

// The order is shared by kKindNames, kWeights and the latency arrays, which are all indexed by
// Kind, so a new kind needs an entry in each at the same position. kKinds is the count and has to
// stay last.
enum Kind { kTopList, kSettings, kGetGhost, kSendTrack, kGet, kChange, kLogin, kRegister, kKinds };
constexpr const char* kKindNames[kKinds] = {"toplist", "settings", "gettrack", "sendtrack",
                                            "get",     "change",   "login",    "register"};
// Out of 100 requests: mostly reading the list and ghosts, a run or a save now and then, and a
// few logins and registrations (each one a 64 MiB password hash).
constexpr double kWeights[kKinds] = {30, 10, 20, 14, 10, 13, 2, 1};

struct Options {
  double seconds = 30;
  int rate = 500, clients = 50, players = 10000, threads = 16;
};

// What the client threads report into. Each thread merges its latencies once, at its end, while
// errors are counted as they happen.
struct Totals {
  std::mutex mutex;
  std::vector<double> latency[kKinds];
  std::atomic<long> errors{0};
  std::vector<std::string> firstErrors;
  void Error(const std::string& what) {
    // The post-increment gives the count before this error, so the first five callers (0 to 4)
    // take the lock and keep their text. Later errors only raise the counter, which keeps a
    // failing run from piling up strings.
    if (errors++ < 5) {
      std::lock_guard lock(mutex);
      firstErrors.push_back(what);
    }
  }
};

// A saved game of some 20 kB, about what a played-through game holds.
std::string SaveText() {
  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  for (int i = 0; i < 400; ++i)
    data.push_back({{"Key", "Challenge_" + std::to_string(i) + "_Complete_state"}, {"Type", "I"}, {"Val", "1"}});
  return nlohmann::ordered_json{{"Data", data}}.dump();
}

struct Client {
  int index = 0;
  std::string token, email;
};

// The body of one client thread. It sends on a fixed timetable rather than after a pause, so a
// slow answer does not lower the load asked for: once it arrives, the overdue requests follow
// without sleeping until the client has caught up.
void Drive(const bench_server::Service& service, const Client& me, const Options& o, Clock::time_point start,
           const std::vector<std::pair<int, std::string>>& runs, const std::string& save, Totals& totals) {
  httplib::Client http = service.Client();
  // A fixed seed per client gives different clients different request sequences, and the same
  // client the same draws in the next run.
  std::mt19937 rng(static_cast<unsigned>(me.index) + 1);
  std::discrete_distribution<int> kind(std::begin(kWeights), std::end(kWeights));
  std::uniform_int_distribution<int> player(1, o.players), run(0, static_cast<int>(runs.size()) - 1);
  // The time between two requests of one client. With 50 clients and 500 requests a second it is
  // 50 / 500 = 0.1 s.
  const auto interval = std::chrono::duration<double>(static_cast<double>(o.clients) / o.rate);
  const auto end = start + std::chrono::duration<double>(o.seconds);
  // Spreads the clients evenly over one interval so that they do not all send at once: with the
  // defaults client 25 begins 25 / 50 * 0.1 = 0.05 s after the start, and neighbours are 2 ms
  // apart.
  auto next = start + interval * (static_cast<double>(me.index) / o.clients);
  std::vector<double> latency[kKinds];
  std::string token = me.token;  // a login gives a new one; the service keeps the newest few
  for (int n = 0;; ++n) {
    // The timetable is kept in fractional seconds so that rounding does not add up; only the
    // moment to sleep until is converted to the clock's own ticks.
    auto due = Clock::time_point(std::chrono::duration_cast<Clock::duration>(next.time_since_epoch()));
    if (due >= end) break;
    std::this_thread::sleep_until(due);
    next += interval;
    Kind k = static_cast<Kind>(kind(rng));
    // Latency counts from the actual sending, not from the due time. A client running late shows
    // up in the achieved rate at the end instead.
    auto begun = Clock::now();
    auto res = [&]() -> httplib::Result {
      switch (k) {
        case kTopList:
          return http.Get(("/toplist?token=" + token).c_str());
        case kSettings:
          return http.Get(("/settings?token=" + token + "&track=460").c_str());
        case kGetGhost:
          return http.Get(("/gettrack?token=" + token + "&track=460&user_id=" + std::to_string(player(rng))).c_str());
        case kGet:
          return http.Get(("/get?token=" + token).c_str());
        case kSendTrack: {
          // Score and ghost are drawn as a pair because the ghost was encoded with that score in
          // its header.
          const auto& [score, ghost] = runs[static_cast<std::size_t>(run(rng))];
          return http.Post("/sendtrack", httplib::Params{{"token", token},
                                                         {"track_id", "460"},
                                                         {"score", std::to_string(score)},
                                                         {"data", ghost},
                                                         {"tag", R"({"Platform":11})"},
                                                         {"multiplier", "1.1"}});
        }
        case kChange:
          return http.Post("/change", httplib::Params{{"token", token}, {"name", "Load"}, {"data", save}});
        case kLogin:
          return http.Post("/login", httplib::Params{{"email", me.email}, {"password", "pw"}});
        case kRegister:
        // The distribution has kKinds weights and so yields 0 to kKinds - 1; kKinds itself is
        // never drawn and is listed only to complete the switch.
        case kKinds:
          // The client index and the loop counter make each address new within a run: client 3 at
          // n = 12 registers new-3-12@load. A repeated address would not measure a fresh
          // registration.
          return http.Post("/register", httplib::Params{{"name", "New"},
                                                        {"email", "new-" + std::to_string(me.index) + "-" +
                                                                      std::to_string(n) + "@load"},
                                                        {"password", "pw"}});
      }
      return http.Get("/");
    }();
    double took = std::chrono::duration<double>(Clock::now() - begun).count();
    // A request succeeds only with an answer, status 200 and a body that begins with error code 0;
    // rfind from position 0 checks just that prefix, without parsing a long reply. Failed requests
    // are left out of the latencies.
    if (!res)
      totals.Error(std::string(kKindNames[k]) + ": " + httplib::to_string(res.error()));
    else if (res->status != 200 || res->body.rfind("{\"errorCode\":0", 0) != 0)
      totals.Error(std::string(kKindNames[k]) + ": HTTP " + std::to_string(res->status) + " " +
                   res->body.substr(0, 120));
    else
      latency[k].push_back(took);
    if (res && k == kLogin && res->status == 200)
      token = nlohmann::json::parse(res->body, nullptr, false)["data"].value("token", "") + "$a1.25";
  }
  // The samples were gathered in a local array, so clients do not contend for this lock while
  // requests are being timed.
  std::lock_guard lock(totals.mutex);
  for (int k = 0; k < kKinds; ++k)
    totals.latency[k].insert(totals.latency[k].end(), latency[k].begin(), latency[k].end());
}

// Reads name and value pairs. atof gives 0 for text that is not a number, so such a value is
// refused together with zero and negative ones.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view name = argv[i];
    double value = std::atof(argv[i + 1]);
    if (value <= 0) return false;
    if (name == "--seconds")
      o.seconds = value;
    else if (name == "--rate")
      o.rate = static_cast<int>(value);
    else if (name == "--clients")
      o.clients = static_cast<int>(value);
    else if (name == "--players")
      o.players = static_cast<int>(value);
    else if (name == "--threads")
      o.threads = static_cast<int>(value);
    else
      return false;
  }
  // An even argc means a name without its value, which the loop skips. The counts are tested again
  // after the cast, since 0.5 passes the first test but becomes 0, and the rate is a divisor in
  // Drive.
  return argc % 2 == 1 && o.rate > 0 && o.clients > 0 && o.players > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::cerr << "usage: bench_server_load [--seconds S] [--rate N] [--clients N] [--players N] [--threads N]\n";
    return 2;
  }
  std::printf("seeding %d players...\n", o.players);
  bench_server::Service service(o.players, o.threads);
  std::vector<Client> clients(static_cast<std::size_t>(o.clients));
  for (int i = 0; i < o.clients; ++i) {
    Client& c = clients[static_cast<std::size_t>(i)];
    c.index = i;
    c.email = "client" + std::to_string(i) + "@load";
    // Registration goes through the service before the clock starts, so these password hashes do
    // not count towards the measured load.
    c.token = service.Register(c.email);
  }
  // The runs are encoded once up front and shared read-only, which keeps the cost of building
  // ghosts out of the clients' timetable.
  std::vector<std::pair<int, std::string>> runs;
  for (int score : {1500, 9000, 20000, 35000, 52000, 70000, 88000, 99990})
    runs.emplace_back(score, bench_server::ThreeMinuteGhost(score));
  const std::string save = SaveText();

  std::printf("%d clients, %d requests/s for %.0f s on 127.0.0.1:%d (%d worker threads)\n", o.clients, o.rate,
              o.seconds, service.server->port(), o.threads);
  Totals totals;
  // A start slightly in the future lets the threads be created before their first requests are
  // due.
  auto start = Clock::now() + std::chrono::milliseconds(100);
  std::vector<std::thread> threads;
  // The threads hold references to these locals, so they must all be joined before any of them
  // goes out of scope.
  for (const Client& c : clients)
    threads.emplace_back(Drive, std::cref(service), std::cref(c), std::cref(o), start, std::cref(runs), std::cref(save),
                         std::ref(totals));
  for (std::thread& t : threads) t.join();
  // Runs until the last client has finished, so requests still being caught up after the planned
  // end lengthen it and lower the rate.
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  long done = 0;
  std::vector<double> all;
  std::printf("%-10s %7s %9s %9s %9s %9s\n", "request", "count", "median", "p95", "p99", "max (ms)");
  for (int k = 0; k < kKinds; ++k) {
    const auto& l = totals.latency[k];
    done += static_cast<long>(l.size());
    all.insert(all.end(), l.begin(), l.end());
    // Quantile sorts its own copy and clamps the index, so 1.0 gives the largest sample. Samples
    // are in seconds, hence the factor 1e3.
    std::printf("%-10s %7zu %9.3f %9.3f %9.3f %9.3f\n", kKindNames[k], l.size(), bench_server::Quantile(l, 0.5) * 1e3,
                bench_server::Quantile(l, 0.95) * 1e3, bench_server::Quantile(l, 0.99) * 1e3,
                bench_server::Quantile(l, 1.0) * 1e3);
  }
  std::printf("%-10s %7zu %9.3f %9.3f %9.3f %9.3f\n", "all", all.size(), bench_server::Quantile(all, 0.5) * 1e3,
              bench_server::Quantile(all, 0.95) * 1e3, bench_server::Quantile(all, 0.99) * 1e3,
              bench_server::Quantile(all, 1.0) * 1e3);
  // Failed requests count as sent, because they were part of the load; only the exit code and the
  // error lines tell them apart.
  double rate = static_cast<double>(done + totals.errors) / elapsed;
  std::printf("%ld requests in %.1f s: %.1f/s, %ld errors\n", done + totals.errors.load(), elapsed, rate,
              totals.errors.load());
  for (const std::string& e : totals.firstErrors) std::printf("  error: %s\n", e.c_str());
  // The rate may fall 5 percent short: at 500 requests a second, 475 still passes.
  return totals.errors == 0 && rate >= 0.95 * o.rate ? 0 : 1;
}
