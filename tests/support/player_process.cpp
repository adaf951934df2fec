/*
 * Runs a program through the shell under a time limit and collects its exit code and both output
 * streams. RunPlayer fills in the built player's path and hands over to RunProgram. Standard
 * output comes through a pipe while standard error goes to a temporary file, so reading one stream
 * cannot stall the program on the other.
 */
#include "support/player_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace slipangle_test {

PlayerOutcome RunPlayer(const std::string& args, const std::string& env, int timeoutSeconds) {
  return RunProgram(SLIPANGLE_PLAYER_EXE, args, env, timeoutSeconds);
}

PlayerOutcome RunProgram(const std::string& exe, const std::string& args, const std::string& env, int timeoutSeconds) {
  char errPath[] = "/tmp/slipangle-player-stderr-XXXXXX";
  int fd = ::mkstemp(errPath);
  if (fd < 0) return {};
  ::close(fd);
  // timeout(1) ends the player with SIGTERM, then SIGKILL if it does not stop.
  std::string cmd = env + (env.empty() ? "" : " ") + "timeout -k 5 " + std::to_string(timeoutSeconds) + " '" + exe +
                    "' " + args + " 2>'" + errPath + "'";
  PlayerOutcome result;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) result.out.append(buf, n);
    int status = ::pclose(p);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // timeout(1) exits with 124 after its SIGTERM and with 137 (128 + 9) when it had to send
    // SIGKILL.
    result.timedOut = code == 124 || code == 137;
    result.code = result.timedOut ? -1 : code;
  }
  std::ifstream errFile(errPath);
  std::stringstream err;
  err << errFile.rdbuf();
  result.err = err.str();
  std::remove(errPath);
  return result;
}

}  // namespace slipangle_test
