/*
 * Turns the command line into an Options value and holds the usage text. Arguments are read from
 * left to right, with small helpers fetching and checking the value that follows an option, until
 * the first mistake puts its message in the error field. Rules about which options go together are
 * checked only after that pass ends without one. Nothing here prints or exits, so the caller has
 * to test the error field before it relies on the rest.
 */
#include "options.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/net/url.h"

namespace slipangle_app {

const char* Usage() {
  // The prefs line appears again in the usage text of prefs_command.cpp, so a change to that
  // command's syntax has to be made in both.
  return "usage: slipangle [options]\n"
         "       slipangle prefs list|get KEY|set KEY I|F|S VALUE|delete KEY [--data-dir DIR]\n"
         "\n"
         "options:\n"
         "  --help              show this help and exit\n"
         "  --version           print the version and exit\n"
         "  --headless          run without a window (null renderer, dummy audio)\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --frames N          stop after N frames (with --screenshot: frames before the shot, default 60)\n"
         "  --screenshot FILE   render, write a PNG to FILE and exit\n"
         "  --script FILE       play the UI script FILE (see README.md), then exit: 0 when it held, 1 when not\n"
         "  --json              print a JSON summary when the run ends\n"
         "  --data-dir DIR      keep saves and record files in DIR\n"
         "  --content DIR       read the game's content from DIR (default: beside the installed game)\n"
         "  --platform NAME     run as android, iphone, macos, linux, windows or editor\n"
         "  --scene NAME        start in the named scene\n"
         "  --race N            start race N of the catalogue from the main menu\n"
         "  --level K           with --race: difficulty 0 (Easy, the default), 1 (Normal) or 2 (Hard)\n"
         "  --ghost FILE        with --race: race against the run in the record file FILE\n"
         "  --practice SCENE    free practice on the track scene SCENE\n"
         "  --replay FILE       watch the run in the record file FILE in the replay viewer, on the track\n"
         "                      its name carries (a kept run of replays/), else on the first race's track\n"
         "  --track SCENE       with --replay: watch it on the track scene SCENE instead\n"
         "  --autopilot         let the driving bot drive\n"
         "  --service URL       use the online service at URL (https:// unless given; http:// for a loopback host)\n"
         "  --target-fps N      frame rate cap in a window: 60, 30 or -1 for none\n";
}

namespace {

// The whole text is the number (no blanks, no sign other than a leading minus).
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  // from_chars stops at the first character that does not fit: "12x" yields 12 with r.ptr on the
  // x, so the end test refuses it. A number too large for T is reported through r.ec.
  auto r = std::from_chars(text.data(), end, out);
  return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// The error field doubles as the loop condition, so the message of the first mistake is never
// overwritten by a later argument.
Options Parse(int argc, char** argv) {
  Options o;
  std::string gameOption;  // the first option that only a game run uses
  // Takes i by reference and moves it onto the value, so the loop's own ++i then lands on the next
  // option. A null result means error is already set. Only a leading "--" counts as an option
  // here, which lets "--target-fps -1" through.
  auto need = [&](int& i, const std::string& flag) -> const char* {
    // A missing value is not taken from the next option: "--data-dir --headless" is a mistake.
    if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) {
      o.error = flag + " needs a value";
      return nullptr;
    }
    // In Options an empty string means the option was not given, so an empty value would otherwise
    // be silently ignored.
    if (!*argv[i + 1]) {
      o.error = flag + " needs a value, not an empty text";
      return nullptr;
    }
    return argv[++i];
  };
  // Numbers are parsed as long long and compared with the limits before the caller narrows them to
  // int. "--frames 3000000000" therefore parses, exceeds the limit of 2147483647 and is refused
  // instead of wrapping.
  auto whole = [&](int& i, const std::string& flag, long long lo, long long hi, const std::string& what) -> std::optional<long long> {
    const char* v = need(i, flag);
    if (!v) return std::nullopt;
    long long n = 0;
    if (!ParseNumber(v, n) || n < lo || n > hi) {
      o.error = flag + " takes " + what + ", not \"" + v + "\"";
      return std::nullopt;
    }
    return n;
  };
  auto text = [&](int& i, const std::string& flag, std::string& into) {
    if (const char* v = need(i, flag)) into = v;
  };
  for (int i = 1; i < argc && o.error.empty(); ++i) {
    std::string a = argv[i];
    // Kept for the message when game options are mixed with prefs: "prefs --headless --json" names
    // --headless. Option values never reach this test, since the helpers have already stepped past
    // them.
    if (a.rfind("--", 0) == 0 && a != "--help" && a != "--version" && a != "--data-dir" && gameOption.empty()) gameOption = a;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--seconds") {
      if (const char* v = need(i, a)) {
        double s = 0;
        // from_chars accepts "inf" and "nan" for a double, hence the finite test; a NaN would also
        // slip past s < 0.
        if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0)
          o.error = "--seconds takes a number of seconds, 0 or more, not \"" + std::string(v) + "\"";
        o.seconds = s;
      }
    } else if (a == "--frames") {
      if (auto n = whole(i, a, 0, std::numeric_limits<int>::max(), "a whole number from 0 to 2147483647"))
        o.frames = static_cast<int>(*n);
    } else if (a == "--target-fps") {
      // The range has to include -1, which lets 0 in as well, so 0 is refused on its own. When
      // whole() has failed, n is empty and neither branch runs, leaving its message in place.
      if (auto n = whole(i, a, -1, 1000, "a frame rate from 1 to 1000, or -1 for none"); n && *n == 0)
        o.error = "--target-fps takes a frame rate from 1 to 1000, or -1 for none, not \"0\"";
      else if (n)
        o.targetFps = static_cast<int>(*n);
    } else if (a == "--race" || a == "--level") {
      // Negative values are refused, so a race or level of -1 can only mean that the option was
      // not given. The checks after the loop depend on this.
      if (auto n = whole(i, a, 0, 1000000, "a whole number")) (a == "--race" ? o.race : o.level) = static_cast<int>(*n);
    } else if (a == "--practice") {
      text(i, a, o.practice);
    } else if (a == "--ghost") {
      text(i, a, o.ghost);
    } else if (a == "--service") {
      if (const char* v = need(i, a)) {
        o.service = v;
        // An empty refusal means the address is accepted; otherwise its text becomes the reason in
        // brackets.
        if (std::string why = platform::Url::Refusal(platform::Url::ServiceBase(v), /*allowPlainHttp=*/true); !why.empty())
          o.error = "--service takes the address of a web service, not \"" + o.service + "\" (" + why + ")";
      }
    } else if (a == "--replay") {
      text(i, a, o.replay);
    } else if (a == "--track") {
      text(i, a, o.track);
    } else if (a == "--screenshot") {
      text(i, a, o.screenshot);
    } else if (a == "--script") {
      text(i, a, o.script);
    } else if (a == "--data-dir") {
      text(i, a, o.dataDir);
    } else if (a == "--content") {
      text(i, a, o.contentDir);
    } else if (a == "--platform") {
      text(i, a, o.platform);
    } else if (a == "--scene") {
      text(i, a, o.scene);
    } else if (!a.empty() && a[0] == '-') {
      o.error = "unknown option " + a;
    } else if (o.command.empty() && a != "prefs") {
      // Only "prefs" is a command; any other word is a mistake, not something to ignore.
      o.error = "unknown command \"" + a + "\" (the only command is prefs)";
    } else {
      // Words after prefs are kept in order, empty ones included, for RunPrefsCommand to count:
      // prefs set KEY S "" gives five entries.
      o.command.push_back(a);
    }
  }
  // Only the first rule broken is reported. "--level 0" without --race is caught because level is
  // then 0 while race is still -1. Zero frames cannot go with a screenshot, because RunGame asks
  // for the capture one frame before the last.
  if (o.error.empty()) {
    if (!o.command.empty() && !gameOption.empty()) o.error = "prefs takes no " + gameOption + " (only --data-dir)";
    else if (o.level >= 0 && o.race < 0) o.error = "--level goes with --race";
    else if (!o.ghost.empty() && o.race < 0) o.error = "--ghost goes with --race";
    else if (o.race >= 0 && !o.practice.empty()) o.error = "--race and --practice cannot be combined";
    else if (!o.replay.empty() && (o.race >= 0 || !o.practice.empty()))
      o.error = "--replay cannot be combined with --race or --practice (a replay is watched, not driven)";
    else if (!o.track.empty() && o.replay.empty())
      o.error = "--track goes with --replay";
    else if (!o.screenshot.empty() && !o.script.empty()) o.error = "--screenshot and --script cannot be combined (a script takes its own screenshots)";
    else if (!o.screenshot.empty() && o.frames && *o.frames == 0) o.error = "--screenshot needs at least one frame";
  }
  return o;
}

}  // namespace slipangle_app
