// slipangle-balance: drives every race and level of the catalogue with the bot, one headless
// player process per run, several at once, and prints what the bot scored against each
// target. The catalogue's targets are set from these figures (content/races/README.md).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/content_files.h"
#include "race/race_catalogue.h"

// Handed to posix_spawn, so the players inherit this tool's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// kUsage is for a command line that cannot be parsed. kFailed covers a player, catalogue or match
// that is not there, and any run that failed; a race the bot loses is not a failure.
enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

constexpr const char* kUsageText = R"(usage: slipangle-balance [--race N]... [--level K]... [--car C] [--jobs J]
                         [--json | --markdown] [--plan] [--player PATH]
  --race N     only race N (repeat for more); every race by default
  --level K    only level K (0 Easy, 1 Normal, 2 Hard; repeat for more)
  --car C      drive car C in every race (races it may not enter are skipped);
               by default each race takes the first car of the catalogue it admits
  --jobs J     runs at once (default: every core)
  --json       one JSON document instead of the table
  --markdown   the table as Markdown
  --plan       list the runs (race, level, car, target) without making them
  --player P   the player to run (default: the one built beside this tool)
)";

// An empty set of races or levels means no filter, jobs 0 means one per core, and main replaces an
// empty player path with the built-in one.
struct Options {
  std::set<int> races, levels;
  std::optional<int> car;
  int jobs = 0;
  enum class Format { Text, Json, Markdown } format = Format::Text;
  bool planOnly = false;
  std::string player;
};

// One race at one level. PlanRuns fills the first fields and `skipped`, Drive the rest. A run with
// `ran` false and both texts empty is merely planned.
struct Run {
  int race = 0, level = 0, car = -1;
  std::string title, scene;
  int target = 0, laps = 0, timeLimit = 0;
  // Filled by the run.
  bool ran = false;
  std::string skipped;  // why the run was not made ("" when it was)
  std::string error;    // why the run failed
  int score = 0, lapsDone = 0, wallHits = 0;
  double elapsed = 0;
  bool win = false;
  std::string finishedBy;
};

// Takes the whole text or nothing: "12x" is refused because strtol stops at the x. A number too
// large for long comes back clamped and fails the range test, which also makes the cast to int
// lossless.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

// On a bad command line returns none with the reason in `problem`. --help ends the process from in
// here.
std::optional<Options> Parse(int argc, char** argv, std::string& problem) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Reads the argument after the option and moves the loop's own `i` past it, so the number is
    // not taken for an option on the next turn.
    auto value = [&](int& out) {
      if (i + 1 >= argc || !ParseInt(argv[i + 1], out)) {
        problem = a + " needs a whole number";
        return false;
      }
      ++i;
      return true;
    };
    int v = 0;
    if (a == "--race") {
      if (!value(v)) return std::nullopt;
      o.races.insert(v);
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      if (v < 0 || v > 2) {
        problem = "--level is 0, 1 or 2";
        return std::nullopt;
      }
      o.levels.insert(v);
    } else if (a == "--car") {
      if (!value(v)) return std::nullopt;
      o.car = v;
    } else if (a == "--jobs") {
      if (!value(v)) return std::nullopt;
      if (v < 1) {
        problem = "--jobs needs at least 1";
        return std::nullopt;
      }
      o.jobs = v;
    } else if (a == "--json") {
      o.format = Options::Format::Json;
    } else if (a == "--plan") {
      o.planOnly = true;
    } else if (a == "--markdown") {
      o.format = Options::Format::Markdown;
    } else if (a == "--player") {
      if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
        problem = "--player needs a path";
        return std::nullopt;
      }
      o.player = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsageText;
      std::exit(kOk);
    } else {
      problem = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

// Keeps the catalogue's order, which matters because PlanRuns takes the first car that fits. A
// document without a "cars" list gives no cars, and an entry without a Car_ID is dropped.
std::vector<CarTraits> ReadCars() {
  std::vector<CarTraits> cars;
  const json doc = content::ReadContentJson("cars/catalogue.json");
  if (!doc.is_object() || !doc.contains("cars") || !doc["cars"].is_array()) return cars;
  for (const json& c : doc["cars"]) {
    if (!c.is_object()) continue;
    CarTraits t;
    t.Car_ID = c.value("Car_ID", -1);
    t.Car_Origin = static_cast<CarOrigin>(c.value("Car_Origin", 0));
    t.aspiration = static_cast<Aspiration>(c.value("aspiration", 0));
    t.car_type = static_cast<CarType>(c.value("car_type", 0));
    t.car_era = c.value("car_era", 0);
    if (t.Car_ID >= 0) cars.push_back(t);
  }
  return cars;
}

// Makes one Run per race and level, in catalogue order. What --race or --level filters out leaves
// no entry, while a race that cannot be driven keeps one with a reason in `skipped`, so it still
// shows in the output.
std::vector<Run> PlanRuns(const Options& o, const std::vector<RaceSetup>& races, const std::vector<CarTraits>& cars) {
  std::vector<Run> runs;
  for (const RaceSetup& r : races) {
    if (!o.races.empty() && !o.races.count(r.Challenge_ID)) continue;
    const CarRestriction rule = CarRestriction::Of(r);
    // Stays -1 when no car qualifies, which marks the race's levels as skipped further down.
    int car = -1;
    if (o.car) {
      for (const CarTraits& c : cars)
        if (c.Car_ID == *o.car && CarMeetsRestriction(rule, c)) car = c.Car_ID;
    } else {
      for (const CarTraits& c : cars)
        if (CarMeetsRestriction(rule, c)) {
          car = c.Car_ID;
          break;
        }
    }
    // A level is the position in Complicacy, so a race with fewer entries there simply gets fewer
    // runs.
    for (std::size_t k = 0; k < r.Complicacy.size(); ++k) {
      const int level = static_cast<int>(k);
      if (!o.levels.empty() && !o.levels.count(level)) continue;
      const RaceChallenge& c = r.Complicacy[k];
      Run run;
      run.race = r.Challenge_ID;
      run.level = level;
      run.car = car;
      run.title = r.Title;
      run.scene = r.SceneName;
      run.target = c.Score;
      run.laps = c.Laps;
      run.timeLimit = c.TimeSeconds;
      // Tested before the car, so an online race gives this reason even when no car may enter it.
      if (r.OnLine)
        run.skipped = "online: raced against another player's ghost";
      else if (car < 0)
        run.skipped = o.car ? "the car may not enter" : "no car of the catalogue may enter";
      runs.push_back(run);
    }
  }
  return runs;
}

// Runs `args` and returns its standard output; its exit code goes to `code` (-1: killed).
std::string Capture(const std::vector<std::string>& args, int& code) {
  // The answer for every early way out: no pipe, no process, or an end by signal. Only a normal
  // exit replaces it.
  code = -1;
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The order counts: the child's standard output must be made from the pipe's write end before
  // both original descriptors are closed in the child. Standard error is discarded, so messages
  // there cannot mix with the captured text.
  posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, out[1]);
  std::vector<char*> argv;
  // The pointers borrow the strings in `args`, which outlive the spawn call. The list must end in
  // a null pointer, and args[0] is used as a path, without a search through PATH.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  std::string text;
  if (rc == 0) {
    char buf[4096];
    // Reads to the end before waiting: a child blocked on a full pipe would never exit. The end
    // can only come because the parent closed its own copy of the write end above.
    ssize_t n = 0;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) code = WEXITSTATUS(status);
  }
  ::close(out[0]);
  return text;
}

// One race in a data folder of its own, so runs at once never share a save.
void Drive(Run& run, const std::string& player) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array.
  char dirTemplate[] = "/tmp/slipangle-balance-XXXXXX";
  if (!::mkdtemp(dirTemplate)) {
    run.error = "no temporary folder";
    return;
  }
  const std::string dir = dirTemplate;
  int code = 0;
  // The race command below names no car. The choice is stored first, in the preferences of the
  // same data folder, by a separate call of the player.
  Capture({player, "prefs", "set", "Selected_Car_ID", "I", std::to_string(run.car), "--data-dir", dir}, code);
  if (code != 0) {
    run.error = "the player could not select the car";
  } else {
    const std::string out = Capture({player, "--headless", "--race", std::to_string(run.race), "--level",
                                     std::to_string(run.level), "--autopilot", "--json", "--data-dir", dir},
                                    code);
    // The summary is the last line the player prints.
    std::string last;
    // Keeps the last line that starts with '{', so other text around the summary does not matter.
    // Without such a line `last` stays empty and the parse below yields no object.
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.front() == '{') last = line;
    // With exceptions off, unreadable text gives a discarded value instead of a throw, and that
    // fails the object test.
    const json report = json::parse(last, nullptr, false);
    if (!report.is_object()) {
      run.error = "no run report (exit " + std::to_string(code) + ")";
    } else if (report.contains("error")) {
      // An "error" that is not a string still marks the run as failed, with a general word in its
      // place.
      run.error = report["error"].is_string() ? report["error"].get<std::string>() : "refused";
    } else {
      // The report decides that the run counts. The exit code is used only in the message for a
      // missing report.
      run.ran = true;
      run.score = report.value("score", 0);
      run.win = report.value("win", false);
      run.lapsDone = report.value("laps", 0);
      run.elapsed = report.value("elapsed", 0.0);
      run.wallHits = report.value("wall_hits", 0);
      run.finishedBy = report.value("finished_by", "");
    }
  }
  // Reached after failures too, so the folder goes away either way. The error code keeps a failed
  // removal from throwing inside a worker thread, which would end the whole tool.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// ToJson uses these names as keys of its "wins" object, so the two must stay the same.
const char* LevelName(int level) {
  switch (level) {
    case 0:
      return "Easy";
    case 1:
      return "Normal";
    case 2:
      return "Hard";
  }
  return "?";
}

// Fixed(12.34, 1) gives "12.3"; the decimals are kept even when they are zero.
std::string Fixed(double v, int decimals) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(decimals) << v;
  return s.str();
}

// Returns the cells in the order of kHeader. Both branches must add up to its nine columns, since
// PrintTable uses the cell's position as an index into the column widths.
std::vector<std::string> Cells(const Run& r) {
  std::vector<std::string> c{std::to_string(r.race) + " " + r.title, LevelName(r.level),
                             r.car >= 0 ? std::to_string(r.car) : "-", std::to_string(r.target)};
  if (!r.ran) {
    // The status takes the place of the win column. A run with neither a skip reason nor an error
    // has not been made yet, as under --plan.
    const char* status = !r.skipped.empty() ? "skipped" : r.error.empty() ? "planned" : "failed";
    c.insert(c.end(), {"-", "-", "-", status, "-"});
    return c;
  }
  // Done over needed, such as "2/3"; a race without a lap count shows a dash.
  const std::string laps = r.laps > 0 ? std::to_string(r.lapsDone) + "/" + std::to_string(r.laps) : "-";
  c.insert(c.end(),
           {std::to_string(r.score), Fixed(r.elapsed, 1), laps, r.win ? "yes" : "no", std::to_string(r.wallHits)});
  return c;
}

const std::vector<std::string> kHeader{"race", "level", "car", "target", "score", "time", "laps", "win", "walls"};

// Builds all rows first, because a column's width is known only when its longest cell is. The plan
// and the finished runs go through the same code.
void PrintTable(const std::vector<Run>& runs, bool markdown) {
  std::vector<std::vector<std::string>> rows{kHeader};
  for (const Run& r : runs) rows.push_back(Cells(r));
  std::vector<std::size_t> width(kHeader.size(), 0);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
  auto line = [&](const std::vector<std::string>& row) {
    std::string s = markdown ? "| " : "";
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Race and level are text and line up on the left; the other columns line up on the right.
      const bool left = i < 2;
      const std::string pad(width[i] - row[i].size(), ' ');
      s += left ? row[i] + pad : pad + row[i];
      s += markdown ? " | " : (i + 1 < row.size() ? "  " : "");
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::cout << s << "\n";
  };
  line(rows[0]);
  if (markdown) {
    std::string s = "|";
    // The colon tells Markdown which side a column aligns to. Each part is two characters wider
    // than the column, for the blanks around a cell: width 5 on the left gives a colon, six dashes
    // and the bar.
    for (std::size_t i = 0; i < width.size(); ++i)
      s += (i < 2 ? ":" : "-") + std::string(width[i], '-') + (i < 2 ? "-|" : ":|");
    std::cout << s << "\n";
  }
  for (std::size_t i = 1; i < rows.size(); ++i) line(rows[i]);
  // The table itself says only "skipped" or "failed", so the reasons follow it. In Markdown the
  // blank line makes each one a paragraph of its own.
  for (const Run& r : runs)
    if (!r.skipped.empty() || !r.error.empty())
      std::cout << (markdown ? "\n" : "") << r.race << " " << LevelName(r.level) << ": "
                << (r.skipped.empty() ? r.error : r.skipped) << "\n";
}

// Also serves --plan, where no run has `ran` set: the wins then stay at 0 and the caller passes 0
// seconds.
json ToJson(const std::vector<Run>& runs, double seconds) {
  json out = {{"runs", json::array()}, {"seconds", seconds}};
  json wins = {{"Easy", 0}, {"Normal", 0}, {"Hard", 0}};
  for (const Run& r : runs) {
    json j = {{"race", r.race},   {"title", r.title},   {"level", r.level},      {"car", r.car},
              {"scene", r.scene}, {"target", r.target}, {"laps_needed", r.laps}, {"time_limit", r.timeLimit}};
    if (r.ran) {
      j.update({{"score", r.score},
                {"elapsed", r.elapsed},
                {"laps", r.lapsDone},
                {"win", r.win},
                {"wall_hits", r.wallHits},
                {"finished_by", r.finishedBy}});
      if (r.win) wins[LevelName(r.level)] = wins[LevelName(r.level)].get<int>() + 1;
    } else {
      // An empty text becomes null, so a planned run has null in both places and a reader can tell
      // it from a skipped or failed one.
      j["skipped"] = r.skipped.empty() ? nullptr : json(r.skipped);
      j["error"] = r.error.empty() ? nullptr : json(r.error);
    }
    out["runs"].push_back(j);
  }
  out["wins"] = wins;
  return out;
}

}  // namespace

// Goes from options to catalogues to a plan, and then either prints the plan or drives it. The
// workers write into the planned list itself, so the output keeps the catalogue's order whichever
// run ends first.
int main(int argc, char** argv) {
  std::string problem;
  const std::optional<Options> parsed = Parse(argc, argv, problem);
  if (!parsed) {
    std::cerr << "slipangle-balance: " << problem << "\n" << kUsageText;
    return kUsage;
  }
  Options o = *parsed;
  if (o.player.empty()) o.player = SLIPANGLE_BALANCE_PLAYER;
  // Checked once here, so a wrong path gives one message instead of a failure for each run. It
  // applies to --plan as well.
  if (::access(o.player.c_str(), X_OK) != 0) {
    std::cerr << "slipangle-balance: no player at " << o.player << "\n";
    return kFailed;
  }
  const json doc = content::ReadContentJson("races/catalogue.json");
  if (!doc.is_object() || !doc.contains("races") || !doc["races"].is_array()) {
    std::cerr << "slipangle-balance: the race catalogue has no \"races\" list\n";
    return kFailed;
  }
  std::vector<RaceSetup> races;
  for (const json& r : doc["races"]) races.push_back(RaceSetupFromJson(r));
  const std::vector<CarTraits> cars = ReadCars();
  // Without this test an unknown car would look like one that may not enter: each race would be
  // listed as skipped.
  if (o.car && std::none_of(cars.begin(), cars.end(), [&](const CarTraits& c) { return c.Car_ID == *o.car; })) {
    std::cerr << "slipangle-balance: there is no car " << *o.car << " in the car catalogue\n";
    return kFailed;
  }
  std::vector<Run> runs = PlanRuns(o, races, cars);
  if (runs.empty()) {
    std::cerr << "slipangle-balance: no race or level of the catalogue matches\n";
    return kFailed;
  }

  if (o.planOnly) {
    if (o.format == Options::Format::Json)
      std::cout << ToJson(runs, 0).dump(1) << "\n";
    else
      PrintTable(runs, o.format == Options::Format::Markdown);
    return kOk;
  }
  const auto start = std::chrono::steady_clock::now();
  // hardware_concurrency may return 0 when the number is unknown; at least one worker is needed to
  // drive anything.
  const int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Each worker draws its next index from here, and no index is given out twice, so two threads
  // never write the same Run and no lock is needed. With two workers and three runs, 0, 1 and 2
  // are driven while 3 and 4 end the loops. `runs` must not grow meanwhile.
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < jobs; ++w)
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < runs.size(); i = next++)
        if (runs[i].skipped.empty()) Drive(runs[i], o.player);
    });
  // The results may be read only after all workers have been joined.
  for (std::thread& t : workers) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  int failed = 0;
  int wins[3] = {0, 0, 0}, driven[3] = {0, 0, 0};
  for (const Run& r : runs) {
    // Skipped runs count neither as failed nor as driven, so they do not change the exit code or
    // the win rates.
    if (!r.skipped.empty()) continue;
    if (!r.ran) ++failed;
    // The level test guards the two arrays of three, because the levels come from the length of
    // the race's list.
    if (r.ran && r.level >= 0 && r.level < 3) {
      ++driven[r.level];
      wins[r.level] += r.win ? 1 : 0;
    }
  }
  if (o.format == Options::Format::Json) {
    std::cout << ToJson(runs, seconds).dump(1) << "\n";
  } else {
    PrintTable(runs, o.format == Options::Format::Markdown);
    std::cout << "\nwins: Easy " << wins[0] << "/" << driven[0] << ", Normal " << wins[1] << "/" << driven[1]
              << ", Hard " << wins[2] << "/" << driven[2] << "; " << Fixed(seconds, 1) << " s with " << jobs
              << " jobs\n";
  }
  return failed ? kFailed : kOk;
}
