#include "service_double.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace slipangle_test {

namespace {

// A socket on 127.0.0.1 with a port the system picked; `listen` or not.
int LoopbackSocket(int& port, bool listen) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (listen && ::listen(fd, 16) != 0)) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  // Port 0 lets the system choose at bind(), so the number is known only by asking the socket
  // afterwards.
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

// Searches the query before the form and returns the first match. The marker keeps a missing field
// apart from one sent empty.
std::string ServiceDouble::Received::Field(const std::string& name) const {
  for (const auto& list : {query, form})
    for (const auto& [k, v] : list)
      if (k == name) return v;
  return "<absent>";
}

ServiceDouble::ServiceDouble() : server_(std::make_unique<httplib::Server>()) {
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    Received r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    std::size_t q = req.target.find('?');
    if (q != std::string::npos) r.query = platform::Url::ParseForm(req.target.substr(q + 1));
    if (req.method == "POST") r.form = platform::Url::ParseForm(req.body);
    {
      // The lock must end with this block, because Next() takes the same non-recursive mutex.
      // Recording first means a held request is already counted while it waits.
      std::lock_guard<std::mutex> lock(mutex_);
      received_.push_back(std::move(r));
    }
    Reply reply = Next(req.path);
    if (reply.held) {
      ++holding_;
      std::unique_lock<std::mutex> lock(mutex_);
      // Gives up after 20 seconds and answers anyway. release_ stays true once set, so a reply
      // held after Release() goes straight out.
      released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
      --holding_;
    }
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
  };
  server_->Get(".*", handle);
  server_->Post(".*", handle);
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServiceDouble::~ServiceDouble() {
  // Frees handlers still waiting on a held reply, which could otherwise delay the shutdown by up
  // to 20 seconds.
  Release();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string ServiceDouble::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void ServiceDouble::Script(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_[path].push_back(std::move(reply));
}

void ServiceDouble::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    release_ = true;
  }
  released_.notify_all();
}

// A scripted reply leaves the queue and becomes the path's last one: with A and B scripted, three
// requests get A, B, B.
ServiceDouble::Reply ServiceDouble::Next(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::deque<Reply>& queue = replies_[path];
  if (!queue.empty()) {
    lastReply_[path] = queue.front();
    queue.pop_front();
  }
  auto last = lastReply_.find(path);
  if (last == lastReply_.end()) return Reply{404, R"({"errorCode":404,"errorText":"not scripted"})"};
  return last->second;
}

std::vector<ServiceDouble::Received> ServiceDouble::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::size_t ServiceDouble::count(const std::string& path) const {
  std::size_t n = 0;
  for (const Received& r : received())
    if (r.path == path) ++n;
  return n;
}

ServiceDouble::Received ServiceDouble::last(const std::string& path) const {
  std::vector<Received> all = received();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->path == path) return *it;
  ADD_FAILURE() << "the service double was never asked for " << path;
  return {};
}

DaytimeDouble::DaytimeDouble(std::vector<std::string> answers) : answers_(std::move(answers)) {
  listener_ = LoopbackSocket(port_, true);
  thread_ = std::thread([this] {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 20 ms limit lets the loop notice stop_ when no connection comes.
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(listener_, nullptr, nullptr);
      if (c < 0) continue;
      std::size_t n = static_cast<std::size_t>(connections_++);
      // With answers A and B, connections 0, 1 and 2 get A, B, B. An empty answer closes the
      // connection without a byte.
      const std::string& a = answers_.empty() ? std::string() : answers_[std::min(n, answers_.size() - 1)];
      if (!a.empty()) (void)!::write(c, a.data(), a.size());
      ::close(c);
    }
  });
}

DaytimeDouble::~DaytimeDouble() {
  stop_ = true;
  // The thread polls and accepts on listener_, so it must end before the socket is closed.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

int ClosedPort() {
  int port = 0;
  int fd = LoopbackSocket(port, false);
  // Bound but never listening: a connection there is refused. Closing frees the port for
  // reuse, which a test that runs for a second will not meet.
  if (fd >= 0) ::close(fd);
  return port;
}

}  // namespace slipangle_test
