#pragma once
// The online service over HTTP: the nine endpoints on cpp-httplib's thread pool, started in the
// calling process (the slipangle-server program, the tests and the benchmarks all start it so).
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "service.h"

namespace httplib {
class Server;
}

namespace slipserver {

struct ServerOptions {
  std::string dbPath;              // the SQLite file; made with its schema when new
  std::string bind = "127.0.0.1";  // the address to listen on
  int port = 0;                    // 0: an ephemeral port (see OnlineServer::port)
  int threads = 16;                // worker threads
  std::size_t maxBody = 1u << 20;  // a larger request body is refused with HTTP 413
  ServiceOptions service;
};

class OnlineServer {
 public:
  // Opens the database, binds the port and starts serving on a thread of its own. None with
  // `error` when the database cannot be used or the port cannot be bound.
  static std::unique_ptr<OnlineServer> Start(ServerOptions options, std::string& error);
  ~OnlineServer();  // stops

  int port() const { return port_; }
  // Stops taking requests, lets the running ones finish and closes the database.
  void Stop();

 private:
  OnlineServer() = default;
  void Route();
  class Http;

  ServerOptions options_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Service> service_;
  std::unique_ptr<Http> http_;
  std::thread listener_;
  std::atomic<bool> listenerDone_{false};
  int port_ = 0;
};

}  // namespace slipserver
