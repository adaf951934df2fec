#pragma once
// Runs the built player as a separate process and captures what it prints.
#include <string>

namespace slipangle_test {

struct PlayerOutcome {
  int code = -1;    // exit code, -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
  bool timedOut = false;
};

// `env` is prefixed to the command line (for example "LC_ALL=de_DE.UTF-8"). A player still
// running after `timeoutSeconds` is stopped (timedOut, code -1), so no test can hang on it.
PlayerOutcome RunPlayer(const std::string& args, const std::string& env = "", int timeoutSeconds = 180);
// The same for another built program (a tool), by its path.
PlayerOutcome RunProgram(const std::string& exe, const std::string& args, const std::string& env = "",
                         int timeoutSeconds = 180);

}  // namespace slipangle_test
