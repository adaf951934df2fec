#pragma once
// What a run tells the outside world: the player prints it with --json when the run ends.
// Any part of the game can add members; a part that ends the run (a finished headless race)
// asks for the exit here.
#include <string>

namespace platform {

class RunReport {
 public:
  static void Set(const std::string& key, long long value);
  static void Set(const std::string& key, int value) { Set(key, static_cast<long long>(value)); }
  static void Set(const std::string& key, double value);
  static void Set(const std::string& key, float value) { Set(key, static_cast<double>(value)); }
  static void Set(const std::string& key, bool value);
  static void Set(const std::string& key, const std::string& value);
  static void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
  static void SetJson(const std::string& key, const std::string& jsonText);  // a nested value
  static bool Has(const std::string& key);
  // Members in the order they were first set, as one compact JSON object.
  static std::string ToJson();

  static void RequestExit(const std::string& reason);
  // The run cannot do what it was started for (a race the command line names does not
  // exist): the reason becomes the report's "error" and the run ends with a failure.
  static void Fail(const std::string& reason);
  static bool failed();
  static bool exitRequested();
  static std::string exitReason();
  static void Reset();
};

// How the player was started; the game reads it where a start option changes behaviour.
struct LaunchOptions {
  bool headless = false;
  bool autopilot = false;
  std::string scene;     // start in this scene instead of the boot scene
  int race = -1;         // --race N
  int level = -1;        // --level K
  std::string practice;  // --practice SCENE
  std::string ghost;     // --ghost FILE: with --race, a record file to race against
  std::string service;   // --service URL: the online service's base address ("" none)
  std::string replay;    // --replay FILE: watch the run in this record file
  std::string track;     // --track SCENE: with --replay, the track to watch it on
  int targetFrameRate = 0;  // --target-fps: wins over the saved setting; 0 when not given
  static LaunchOptions& Current();
};

}  // namespace platform
