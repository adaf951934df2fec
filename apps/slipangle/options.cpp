#include "options.h"

#include <cstdlib>
#include <string>

namespace slipangle_app {

const char* Usage() {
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
         "  --json              print a JSON summary when the run ends\n"
         "  --data-dir DIR      keep saves and record files in DIR\n"
         "  --platform NAME     run as android, iphone, macos, linux, windows or editor\n"
         "  --scene NAME        start in the named scene\n"
         "  --race N            start race N of the catalogue from the main menu\n"
         "  --level K           with --race: difficulty 0 (Easy, the default), 1 (Normal) or 2 (Hard)\n"
         "  --practice SCENE    free practice on the track scene SCENE\n"
         "  --autopilot         let the driving bot drive\n"
         "  --target-fps N      frame rate cap in a window: 60, 30 or -1 for none\n";
}

Options Parse(int argc, char** argv) {
  Options o;
  auto need = [&](int& i, const std::string& flag) -> const char* {
    if (i + 1 >= argc) {
      o.error = flag + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  for (int i = 1; i < argc && o.error.empty(); ++i) {
    std::string a = argv[i];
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
        char* end = nullptr;
        double s = std::strtod(v, &end);
        if (!end || *end || s < 0) o.error = "--seconds takes a number of seconds";
        o.seconds = s;
      }
    } else if (a == "--frames") {
      if (const char* v = need(i, a)) {
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        if (!end || *end || n < 0) o.error = "--frames takes a whole number";
        o.frames = static_cast<int>(n);
      }
    } else if (a == "--target-fps") {
      if (const char* v = need(i, a)) {
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        if (!end || *end || n == 0 || n < -1) o.error = "--target-fps takes a frame rate or -1";
        o.targetFps = static_cast<int>(n);
      }
    } else if (a == "--race" || a == "--level") {
      if (const char* v = need(i, a)) {
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        if (!end || *end || end == v || n < 0 || n > 1000000) o.error = a + " takes a whole number";
        (a == "--race" ? o.race : o.level) = static_cast<int>(n);
      }
    } else if (a == "--practice") {
      if (const char* v = need(i, a)) o.practice = v;
    } else if (a == "--screenshot") {
      if (const char* v = need(i, a)) o.screenshot = v;
    } else if (a == "--data-dir") {
      if (const char* v = need(i, a)) o.dataDir = v;
    } else if (a == "--platform") {
      if (const char* v = need(i, a)) o.platform = v;
    } else if (a == "--scene") {
      if (const char* v = need(i, a)) o.scene = v;
    } else if (!a.empty() && a[0] == '-') {
      o.error = "unknown option " + a;
    } else {
      o.command.push_back(a);
    }
  }
  if (o.error.empty()) {
    if (o.level >= 0 && o.race < 0) o.error = "--level goes with --race";
    else if (o.race >= 0 && !o.practice.empty()) o.error = "--race and --practice cannot be combined";
  }
  return o;
}

}  // namespace slipangle_app
