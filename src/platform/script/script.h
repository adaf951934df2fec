#pragma once
// A UI script: one command a line, read whole before anything runs, so that a typo on the last
// line is reported before the first frame. `ScriptRunner` plays the commands.
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace platform {

struct ScriptCommand {
  enum class Kind {
    Wait,             // wait S: seconds of the engine clock
    Frames,           // frames N
    Click,            // click TEXT: a pressable widget by its label or object name
    Key,              // key NAME [S]
    HoldKey,          // hold NAME S: held for S while the next lines play
    Type,             // type TEXT: into the focused input field
    Finger,           // finger X Y [S]: a touch, pixels from the top left
    ExpectText,       // expect-text TEXT
    ExpectComponent,  // expect-component NAME
    ExpectScene,      // expect-scene NAME
    Screenshot,       // screenshot FILE
    Dump,             // dump FILE
    Quit,
  };
  Kind kind = Kind::Quit;
  int line = 0;          // 1-based line of the script
  std::string source;    // the line as written, without its comment
  std::string text;      // TEXT, NAME or FILE
  double seconds = 0;    // wait; how long key and finger hold (0: one frame)
  long long frames = 0;  // frames
  KeyCode key = KeyCode::None;
  Vector2 point{0, 0};   // finger
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct Script {
  std::vector<ScriptCommand> commands;
  std::vector<ScriptError> errors;  // every line that does not parse; empty when it all does
  bool ok() const { return errors.empty(); }

  // Parses a whole script. `#` at the start of a line or after a blank starts a comment
  // (write `\#` for a literal one); blank lines are skipped; trailing blanks are dropped.
  static Script Parse(const std::string& text);
  // Reads and parses a file; a file that cannot be read is one error on line 0.
  static Script Load(const std::string& path);
};

}  // namespace platform
