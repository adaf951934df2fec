/*
 * Turns the text of a UI script into commands, or into an error for each line that does not parse.
 * Load reads the file and hands its bytes to Parse, which cleans a line, cuts off its first word,
 * finds that word in a constant table and lets ParseArguments fill the command from the rest. A
 * bad line adds an error and the loop goes on, so one pass finds them all. Key names are resolved
 * here, while widget, scene and file names stay plain text until the command is played.
 */
#include "platform/script/script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

using Kind = ScriptCommand::Kind;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The line without its comment, `\#` turned into `#`.
std::string StripComment(const std::string& line) {
  // The blank test looks at the raw line: `click Play # start` becomes `click Play`, while `click
  // Level#2` keeps its `#`. A backslash before any other character is copied as it stands.
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '#') {
      out += '#';
      ++i;
    } else if (c == '#' && (i == 0 || IsBlank(line[i - 1]))) {
      break;
    } else {
      out += c;
    }
  }
  return Trim(out);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// The whole string must be consumed, so `1.5s` fails at the `s`, though `out` already holds 1.5 by
// then. from_chars also accepts `inf` and `nan`, which the finite test turns away.
bool Number(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return !s.empty() && r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// `3.0` fails because parsing stops at the point, and a value too large for long long fails
// through `ec`.
bool Whole(const std::string& s, long long& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return !s.empty() && r.ec == std::errc() && r.ptr == e;
}

struct Spec {
  const char* word;
  Kind kind;
  const char* usage;
};
constexpr Spec kSpecs[] = {
    {"wait", Kind::Wait, "wait SECONDS"},
    {"frames", Kind::Frames, "frames N"},
    {"click", Kind::Click, "click TEXT"},
    {"key", Kind::Key, "key NAME [SECONDS]"},
    {"hold", Kind::HoldKey, "hold NAME SECONDS"},
    {"type", Kind::Type, "type TEXT"},
    {"finger", Kind::Finger, "finger X Y [SECONDS]"},
    {"expect-text", Kind::ExpectText, "expect-text TEXT"},
    {"expect-component", Kind::ExpectComponent, "expect-component NAME"},
    {"expect-scene", Kind::ExpectScene, "expect-scene NAME"},
    {"screenshot", Kind::Screenshot, "screenshot FILE"},
    {"dump", Kind::Dump, "dump FILE"},
    {"quit", Kind::Quit, "quit"},
};

// Fills `cmd` from the words after the command; the error text, or empty.
std::string ParseArguments(const Spec& spec, const std::string& rest, ScriptCommand& cmd) {
  // Splitting knows no quotes, so a quoted argument with a blank inside counts as two.
  const std::vector<std::string> args = Words(rest);
  const std::string usage = std::string("usage: ") + spec.usage;
  auto seconds = [&](const std::string& s, const char* what) -> std::string {
    if (!Number(s, cmd.seconds) || cmd.seconds < 0) return std::string(what) + " must be a number of seconds, 0 or more, not \"" + s + "\"";
    return {};
  };
  switch (spec.kind) {
    case Kind::Wait:
      if (args.size() != 1) return usage;
      return seconds(args[0], "the time");
    case Kind::Frames:
      if (args.size() != 1) return usage;
      if (!Whole(args[0], cmd.frames) || cmd.frames < 0) return "the frame count must be a whole number, 0 or more, not \"" + args[0] + "\"";
      return {};
    case Kind::Key:
      if (args.empty() || args.size() > 2) return usage;
      cmd.key = Input::KeyFromName(args[0]);
      if (cmd.key == KeyCode::None) return "there is no key named \"" + args[0] + "\"";
      // Without a second word `seconds` keeps its default of 0, a press of one frame.
      return args.size() == 2 ? seconds(args[1], "the hold time") : std::string();
    case Kind::HoldKey:
      if (args.size() != 2) return usage;
      cmd.key = Input::KeyFromName(args[0]);
      if (cmd.key == KeyCode::None) return "there is no key named \"" + args[0] + "\"";
      return seconds(args[1], "the hold time");
    case Kind::Finger: {
      if (args.size() < 2 || args.size() > 3) return usage;
      double x = 0, y = 0;
      // Only the lower bound can be tested here; the screen size is compared when the command is
      // played.
      if (!Number(args[0], x) || !Number(args[1], y) || x < 0 || y < 0)
        return "the touch point must be two pixel positions, 0 or more, not \"" + args[0] + " " + args[1] + "\"";
      cmd.point = {static_cast<float>(x), static_cast<float>(y)};
      return args.size() == 3 ? seconds(args[2], "the hold time") : std::string();
    }
    case Kind::Quit:
      return args.empty() ? std::string() : usage;
    // Takes in click, type, the three expectations, screenshot and dump. A new Kind without its
    // own case lands here too and gets its argument as text.
    default:
      // The rest of the line, blanks inside kept.
      if (rest.empty()) return usage;
      cmd.text = rest;
      return {};
  }
}

}  // namespace

Script Script::Parse(const std::string& text) {
  Script script;
  std::istringstream in(text);
  std::string raw;
  for (int line = 1; std::getline(in, raw); ++line) {
    // getline cuts at the line feed only. IsBlank does not count a carriage return, so without
    // this `quit` from a file with CRLF line ends would be an unknown command.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (line == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);  // a UTF-8 byte-order mark
    const std::string body = StripComment(raw);
    if (body.empty()) continue;
    // `body` is trimmed and not empty, so the word has at least one character.
    std::size_t cut = 0;
    while (cut < body.size() && !IsBlank(body[cut])) ++cut;
    const std::string word = body.substr(0, cut);
    const std::string rest = Trim(body.substr(cut));
    const Spec* spec = nullptr;
    for (const Spec& s : kSpecs)
      if (word == s.word) spec = &s;
    if (!spec) {
      script.errors.push_back({line, "unknown command \"" + word + "\""});
      continue;
    }
    ScriptCommand cmd;
    cmd.kind = spec->kind;
    cmd.line = line;
    cmd.source = body;
    if (std::string error = ParseArguments(*spec, rest, cmd); !error.empty()) {
      script.errors.push_back({line, word + ": " + error});
      continue;
    }
    script.commands.push_back(std::move(cmd));
  }
  return script;
}

Script Script::Load(const std::string& path) {
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  // The error_code overload keeps a bad path from throwing, and the test also turns away a folder.
  if (!std::filesystem::is_regular_file(path, ec) || !in) {
    Script s;
    s.errors.push_back({0, "cannot read the script " + path});
    return s;
  }
  std::ostringstream all;
  all << in.rdbuf();
  return Parse(all.str());
}

}  // namespace platform
