// slipangle-server: the game's online service on one machine: accounts, saved games, the
// week's online race, runs and their ghosts, the top list.
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>

#include "form.h"
#include "server.h"

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

constexpr const char* kUsageText =
    "usage: slipangle-server --db FILE --port N --week-setup FILE [options]\n"
    "  --db FILE          the SQLite database (made with its schema when it does not exist)\n"
    "  --port N           the TCP port, 1-65535 (0: any free port, printed at start)\n"
    "  --week-setup FILE  the week's online race (JSON; docs/online-protocol.md)\n"
    "  --bind ADDR        the address to listen on (default 127.0.0.1)\n"
    "  --threads N        worker threads (default 16)\n"
    "  --mail-dir DIR     write each password-reset mail in full to a file in DIR\n"
    "                     (the log shows the mail without its temporary password)\n";

// Returns the exit code for a bad command line; kFailed is kept for a setup file that cannot be
// used or a server that does not start.
int Usage(const std::string& problem) {
  std::cerr << "slipangle-server: " << problem << "\n" << kUsageText;
  return kUsage;
}

}  // namespace

// Reads the options, then the week's setup, blocks the stop signals, starts the server and sleeps
// until one of them arrives. Nothing is started before the options and the setup file have been
// accepted.
int main(int argc, char** argv) {
  slipserver::ServerOptions options;
  std::string weekPath;
  // Port 0 is a valid choice, so the number itself cannot tell whether --port was given.
  bool havePort = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsageText;
      return kOk;
    }
    // Apart from help, each option takes a value. This is tested before the name, so an unknown
    // option at the very end is reported as needing a value.
    if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return Usage(std::string(arg) + " needs a value");
    std::string value = argv[++i];
    if (arg == "--db") {
      options.dbPath = value;
    } else if (arg == "--port") {
      auto port = slipserver::ParseInteger(value, 0, 65535);
      if (!port) return Usage("--port must be a number from 0 to 65535");
      options.port = static_cast<int>(*port);
      havePort = true;
    } else if (arg == "--week-setup") {
      weekPath = value;
    } else if (arg == "--bind") {
      options.bind = value;
    } else if (arg == "--threads") {
      auto threads = slipserver::ParseInteger(value, 1, 256);
      if (!threads) return Usage("--threads must be a number from 1 to 256");
      options.threads = static_cast<int>(*threads);
    } else if (arg == "--mail-dir") {
      options.service.mailDir = value;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  if (options.dbPath.empty()) return Usage("--db is missing");
  if (!havePort) return Usage("--port is missing");
  if (weekPath.empty()) return Usage("--week-setup is missing");

  std::string error;
  // Fills the week inside the service options, so it has to run before Start is given them.
  if (!slipserver::ReadWeekSetupFile(weekPath, options.service.week, error)) {
    std::cerr << "slipangle-server: " << error << "\n";
    return kFailed;
  }
  // The worker threads inherit this mask, so the signals reach only the sigwait below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the other side has closed raises SIGPIPE, which would end the process
  // by default. Ignored, it leaves the write to fail with an error.
  std::signal(SIGPIPE, SIG_IGN);

  // A null result means the server did not start, and `error` then holds the reason.
  auto server = slipserver::OnlineServer::Start(options, error);
  if (!server) {
    std::cerr << "slipangle-server: " << error << "\n";
    return kFailed;
  }
  int signal = 0;
  // The main thread sleeps here. A SIGINT or SIGTERM that came during the start stays pending
  // because it is blocked, and is picked up at once, so the server still goes through Stop.
  sigwait(&stopSignals, &signal);
  server->Stop();
  return kOk;
}
