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

// UI script lines from the garage's main page into race 1 (Easy), by the buttons a player
// presses: the career page, the beginners' tier, the race's challenge panel, Start.
inline constexpr const char* kScriptToFirstRace =
    "click Career_Button\n"
    "wait 1\n"
    "click Tier_Beginner\n"
    "click Race_1\n"
    "frames 3\n"
    "click Start\n";

}  // namespace slipangle_test
