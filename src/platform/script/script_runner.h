#pragma once
// Plays a UI script through the engine's own input path: it is an engine module whose input
// hook injects the pointer, keys, text and touches a player would produce (a click is a
// pointer pressed at a widget's centre and released a frame later, routed by the UI module
// like any other), and checks what is on screen between frames. The first expectation that
// does not hold stops the script with what was found instead.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/script/script.h"

namespace platform {

class ScriptRunner : public EngineModule {
 public:
  explicit ScriptRunner(Script script);
  const char* name() const override { return "script"; }
  void Input() override;

  // Every command ran, a quit was reached, or a command failed.
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }
  int failedLine() const { return failedLine_; }
  // What went wrong, with what was found instead.
  const std::string& failure() const { return failure_; }
  // The run ended before the script did: a failure at the command being played.
  void Abandon(const std::string& why);

 private:
  bool Play(const ScriptCommand& c);  // true when the command is done for this frame
  bool Click(const ScriptCommand& c);
  bool Hold(const ScriptCommand& c);  // key and finger
  bool Screenshot(const ScriptCommand& c);
  void Check(const ScriptCommand& c);
  void Fail(const ScriptCommand& c, const std::string& message);

  Script script_;
  std::size_t next_ = 0;
  int stage_ = 0;  // progress of a command that spans frames
  double startTime_ = 0;
  long long startFrame_ = 0;
  Vector2 point_{0, 0};
  struct HeldKey {
    KeyCode key;
    double until;
  };
  std::vector<HeldKey> held_;  // `hold` keys, down while later lines play
  bool finished_ = false;
  bool failed_ = false;
  int failedLine_ = 0;
  std::string failure_;
};

// The live object tree of every loaded scene (and the objects kept across loads) as JSON:
// names, active flags, tags, components with their texts and states, UI rectangles in
// pixels from the top left of the screen.
std::string ObjectTreeJson(Engine& engine);

}  // namespace platform
