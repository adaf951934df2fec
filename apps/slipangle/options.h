#pragma once
#include <optional>
#include <string>
#include <vector>

namespace slipangle_app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool json = false;
  bool autopilot = false;
  std::optional<double> seconds;  // stop after this much game time (headless: simulated)
  std::optional<int> frames;
  std::optional<int> targetFps;   // 60, 30 or -1 (unlimited); the game's setting otherwise
  std::string screenshot;         // write a PNG after `frames` frames and exit
  std::string dataDir;
  std::string platform;           // android, iphone, macos, linux, windows, editor
  std::string scene;
  std::vector<std::string> command;  // a subcommand such as "prefs list"
  std::string error;
};

Options Parse(int argc, char** argv);
const char* Usage();

}  // namespace slipangle_app
