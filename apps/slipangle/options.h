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
  std::string script;             // play this UI script, then exit
  std::string dataDir;
  std::string contentDir;         // --content DIR: the content folder instead of the installed one
  std::string platform;           // android, iphone, macos, linux, windows, editor
  std::string scene;
  int race = -1;          // --race N: start race N from the main menu
  int level = -1;         // --level K: its difficulty (0 Easy, 1 Normal, 2 Hard; default 0)
  std::string practice;   // --practice SCENE: free practice on a track
  std::string ghost;      // --ghost FILE: with --race, race against the run in this record file
  std::string service;    // --service URL: use the online service at this base address
  std::string replay;     // --replay FILE: watch the run in this record file in the replay viewer
  std::string track;      // --track SCENE: with --replay, the track to watch it on
  std::vector<std::string> command;  // the prefs subcommand and its words ("prefs", "list")
  std::string error;
};

Options Parse(int argc, char** argv);
const char* Usage();

}  // namespace slipangle_app
