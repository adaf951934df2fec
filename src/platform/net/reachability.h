#pragma once
// Connectivity checks: what the platform reports about the network, and a blocking name
// lookup. Tests replace the lookup so they never touch the real name service.
#include <functional>
#include <string>

namespace platform {

class Network {
 public:
  // False only when the platform reports no network at all.
  static bool Reachable();
  // Resolves `host` through the system's name service (getaddrinfo); blocks the caller.
  // Any failure is false.
  static bool ResolveHost(const std::string& host);
  // Replaces the name lookup (tests); an empty function restores the real one.
  static void set_resolver(std::function<bool(const std::string&)> resolver);
  static void Reset();
};

}  // namespace platform
