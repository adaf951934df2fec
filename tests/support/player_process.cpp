#include "support/player_process.h"

#include <sys/wait.h>

#include <cstdio>

namespace slipangle_test {

PlayerOutcome RunPlayer(const std::string& args, const std::string& env) {
  std::string cmd = env + (env.empty() ? "" : " ") + "'" + std::string(SLIPANGLE_PLAYER_EXE) + "' " + args + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return {};
  PlayerOutcome result;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) result.out.append(buf, n);
  int status = ::pclose(p);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace slipangle_test
