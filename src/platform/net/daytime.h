#pragma once
// A Daytime client (RFC 867): connect over TCP, read everything the server sends until it
// closes the connection. Blocks the caller, each step bounded by a time-out.
#include <optional>
#include <string>

namespace platform {

class Daytime {
 public:
  static constexpr int kPort = 13;
  // The whole answer of `host`, or none when the name does not resolve, no address accepts
  // the connection, reading fails or times out, or the answer is empty. At most 4 KiB is read.
  static std::optional<std::string> Ask(const std::string& host, int port = kPort, double timeoutSeconds = 3.0);
};

}  // namespace platform
