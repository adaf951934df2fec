#pragma once
// Stand-ins for the network: a scripted HTTP service (cpp-httplib, in this process, on an
// ephemeral loopback port) and a Daytime server. Each answers what the test scripted and
// records what it was asked.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/url.h"

namespace httplib {
class Server;
}

namespace slipangle_test {

class ServiceDouble {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    // Held until Release(): an answer that comes late.
    bool held = false;
  };
  struct Received {
    std::string method;
    std::string path;
    std::string target;                                // path and query exactly as sent
    platform::Url::Fields query;                       // decoded, in order
    platform::Url::Fields form;                        // POST body, decoded, in order
    std::string Field(const std::string& name) const;  // from the query or the form
  };

  ServiceDouble();
  ~ServiceDouble();

  std::string base() const;  // "http://127.0.0.1:<port>"
  // Answers for `path` ("/login"), used in order; once they are used up the last one repeats.
  void Script(const std::string& path, Reply reply);
  void Script(const std::string& path, const std::string& body) { Script(path, Reply{200, body}); }
  // Lets held answers go.
  void Release();

  std::vector<Received> received() const;
  std::size_t count(const std::string& path) const;
  // The last request to `path`; fails the test when there was none.
  Received last(const std::string& path) const;
  bool holding() const { return holding_.load() > 0; }

 private:
  Reply Next(const std::string& path);
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::atomic<int> holding_{0};
  std::map<std::string, std::deque<Reply>> replies_;
  std::map<std::string, Reply> lastReply_;
  std::vector<Received> received_;
};

// A Daytime server on an ephemeral loopback port: each connection gets the next scripted
// answer (the last one repeats), then the connection closes.
class DaytimeDouble {
 public:
  explicit DaytimeDouble(std::vector<std::string> answers);
  ~DaytimeDouble();
  int port() const { return port_; }
  int connections() const { return connections_.load(); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<std::string> answers_;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A loopback port with nothing listening on it.
int ClosedPort();

}  // namespace slipangle_test
