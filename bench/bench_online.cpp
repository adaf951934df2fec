// The web request module's per-frame poll: what every frame pays with nothing outstanding, and
// with eight requests waiting on a server that has taken them and not answered yet (a loopback
// listener that never accepts: the kernel completes the connections, nobody replies).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/net/rest_requeser.h"

using namespace platform;

namespace {

class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 64) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~SilentListener() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

void PollNothingOutstanding(benchmark::State& state) {
  Engine engine;
  WebRequestModule* net = WebRequestModule::Current();
  for (auto _ : state) net->Poll();
}
BENCHMARK(PollNothingOutstanding);

void PollEightOutstanding(benchmark::State& state) {
  Log::SetPrintLevel(LogType::Warning);
  SilentListener server;
  if (!server.port()) {
    state.SkipWithError("no loopback listener");
    return;
  }
  Engine engine;
  WebRequestModule* net = WebRequestModule::Current();
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 8; ++i)
    requests.push_back(RestRequeser::Get("http://127.0.0.1:" + std::to_string(server.port()) + "/toplist?token=t" +
                                         std::to_string(i)));
  // Let the connections open and the requests go out before timing the waiting.
  for (int i = 0; i < 50; ++i) {
    net->WaitForActivity(0.01);
    net->Poll();
  }
  for (auto _ : state) net->Poll();
  state.counters["outstanding"] = static_cast<double>(net->outstanding());
  if (net->outstanding() != 8) state.SkipWithError("the requests did not stay outstanding");
}
BENCHMARK(PollEightOutstanding)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
