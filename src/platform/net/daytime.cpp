/*
 * Fetches a short text from a time server over TCP. Ask resolves the name, tries the addresses in
 * turn until one connects, then reads until the server closes. The sockets are non-blocking, and
 * the waiting is done in WaitFor against one deadline shared by connecting and reading. Failures
 * are logged as information and returned as an empty optional.
 */
#include "platform/net/daytime.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/log.h"

namespace platform {

namespace {

constexpr std::size_t kMaxAnswer = 4096;

using SteadyClock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time-out as waiting without limit.
int MillisecondsLeft(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd` until the deadline; false on time-out or error.
bool WaitFor(int fd, short events, SteadyClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int rc = ::poll(&p, 1, MillisecondsLeft(deadline));
    // poll also wakes for errors and hang-ups, so true only means there is something to look at;
    // the caller learns the outcome from getsockopt or read.
    if (rc > 0) return true;
    if (rc == 0) return false;
    // A signal interrupts poll without using up the wait; the next round computes the remaining
    // time anew.
    if (errno != EINTR) return false;
  }
}

// A non-blocking connection to one address, or -1.
int Connect(const addrinfo& a, SteadyClock::time_point deadline) {
  int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, a.ai_addr, a.ai_addrlen) == 0) return fd;
  int err = 0;
  socklen_t len = sizeof err;
  // A socket turns writable when connecting fails as well, so SO_ERROR decides whether the
  // connection stands.
  if (errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline) &&
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
    return fd;
  ::close(fd);
  return -1;
}

}  // namespace

std::optional<std::string> Daytime::Ask(const std::string& host, int port, double timeoutSeconds) {
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    Log::Info(Str("time server ", host, ": name lookup failed: ", ::gai_strerror(rc)));
    return std::nullopt;
  }
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) fd = Connect(*a, deadline);
  ::freeaddrinfo(found);
  if (fd < 0) {
    Log::Info(Str("time server ", host, ": no connection"));
    return std::nullopt;
  }
  std::string answer;
  char buf[512];
  bool ok = true;
  while (answer.size() < kMaxAnswer) {
    if (!WaitFor(fd, POLLIN, deadline)) {
      ok = false;
      break;
    }
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;  // the server closed: the answer is complete
    if (n < 0) {
      // Nothing to read after all: go back to waiting, still under the same deadline.
      if (errno == EINTR || errno == EAGAIN) continue;
      ok = false;
      break;
    }
    answer.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Reaching the size limit leaves `ok` set, so what has been read by then is returned as the
  // answer.
  if (!ok || answer.empty()) {
    Log::Info(Str("time server ", host, ": ", ok ? "empty answer" : "reading failed"));
    return std::nullopt;
  }
  return answer;
}

}  // namespace platform
