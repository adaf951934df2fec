#pragma once
// Runs the built player as a separate process and captures what it prints on stdout.
#include <string>

namespace slipangle_test {

struct PlayerOutcome {
  int code = -1;    // exit code, -1 when it did not exit normally
  std::string out;  // standard output (stderr is dropped)
};

// `env` is prefixed to the command line (for example "LC_ALL=de_DE.UTF-8").
PlayerOutcome RunPlayer(const std::string& args, const std::string& env = "");

}  // namespace slipangle_test
