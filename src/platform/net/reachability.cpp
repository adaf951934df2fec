/*
 * Answers whether the platform reports a network and whether a host name resolves; one static slot
 * may hold a replacement for the lookup until an empty function or Reset clears it.
 */
#include "platform/net/reachability.h"

#include <netdb.h>
#include <sys/socket.h>

#include "platform/application.h"
#include "platform/log.h"
#include "platform/statics.h"

namespace platform {

namespace {
std::function<bool(const std::string&)>& Resolver() {
  static std::function<bool(const std::string&)> r;
  return r;
}
SA_STATIC_RESET(Network, [] { Network::Reset(); });
}  // namespace

bool Network::Reachable() { return Application::internetReachability() != NetworkReachability::NotReachable; }

bool Network::ResolveHost(const std::string& host) {
  // The replacement is asked first, so it also receives an empty host, which the real lookup turns
  // down.
  if (Resolver()) return Resolver()(host);
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &result);
  if (result) ::freeaddrinfo(result);
  if (rc != 0) Log::Info(Str("name lookup of ", host, " failed: ", ::gai_strerror(rc)));
  return rc == 0;
}

void Network::set_resolver(std::function<bool(const std::string&)> resolver) { Resolver() = std::move(resolver); }
void Network::Reset() { Resolver() = nullptr; }

}  // namespace platform
