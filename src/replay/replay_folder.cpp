/*
 * Names, lists and thins out the record files of a folder, using the file name as the only index:
 * no record is opened here. FileName puts the local date first, so Records can sort by plain
 * string order and get oldest first; Newest walks that list backwards and Prune deletes from its
 * front. ParseFileName takes apart what FileName and FreePath put together, so its pattern must
 * change along with them.
 */
#include "replay/replay_folder.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <system_error>
#include <vector>

#include "platform/application.h"
#include "platform/log.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::Str;

namespace ReplayFolder {

std::string Path() { return platform::Application::persistentDataPath() + "/replays"; }

std::string FileName(std::time_t when, const std::string& track, int carId, int score) {
  std::tm local{};
  localtime_r(&when, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d_%H-%M-%S", &local);
  std::string name = track.empty() ? "track" : track;
  for (char& c : name) {
    // Tested byte by byte, so a two-byte UTF-8 letter becomes two underscores and a slash cannot
    // lead into another folder.
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return Str(date, "_", name, "_car", carId, "_", score, kExtension);
}

std::string FreePath(const std::string& folder, const std::string& fileName) {
  const fs::path dir(folder);
  fs::path path = dir / fileName;
  std::error_code ec;
  const std::string stem = fs::path(fileName).stem().string();
  const std::string ext = fs::path(fileName).extension().string();
  for (int n = 2; fs::exists(path, ec); ++n) path = dir / Str(stem, "_", n, ext);
  return path.string();
}

namespace {
// The record files of a folder, oldest first; false when the folder cannot be listed.
bool Records(const std::string& folder, std::vector<fs::path>& records) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() == kExtension && it->is_regular_file(ec)) records.push_back(p);
  }
  // A failed open or a failed step ends the loop with ec set. A list cut short counts as a
  // failure, so Prune does not choose from half a folder.
  if (ec) {
    Log::Warning(Str("replays: cannot list ", folder, ": ", ec.message()));
    return false;
  }
  std::sort(records.begin(), records.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  return true;
}
}  // namespace

std::optional<RunName> ParseFileName(const std::string& fileName) {
  // The track is the longest middle part, so a track name with "_car" in it still parses.
  static const std::regex pattern(
      R"(^(\d{4}-\d{2}-\d{2})_(\d{2})-(\d{2})-(\d{2})_(.+)_car(-?\d{1,9})_(-?\d{1,9})(_\d+)?\.rec$)");
  std::smatch m;
  // The matches point into this string, so it has to outlive m.
  const std::string name = fs::path(fileName).filename().string();
  if (!std::regex_match(name, m, pattern)) return std::nullopt;
  RunName run;
  run.when = Str(m[1].str(), " ", m[2].str(), ":", m[3].str(), ":", m[4].str());
  run.track = m[5].str();
  // The pattern allows nine digits at most, so stoi cannot overflow an int.
  run.carId = std::stoi(m[6].str());
  run.score = std::stoi(m[7].str());
  return run;
}

std::vector<std::string> Newest(const std::string& folder) {
  std::vector<fs::path> records;
  std::vector<std::string> out;
  std::error_code ec;
  // Asking first keeps a folder that does not exist yet from logging a warning.
  if (!fs::is_directory(folder, ec) || !Records(folder, records)) return out;
  for (auto it = records.rbegin(); it != records.rend(); ++it) out.push_back(it->string());
  return out;
}

int Prune(const std::string& folder, int keep) {
  std::vector<fs::path> records;
  if (!Records(folder, records)) return 0;
  if (static_cast<int>(records.size()) <= keep) return 0;
  int removed = 0;
  std::error_code ec;
  // With 53 records and keep 50 the three oldest go; a negative keep counts as 0 and removes them
  // all.
  const std::size_t excess = records.size() - static_cast<std::size_t>(std::max(keep, 0));
  for (std::size_t i = 0; i < excess; ++i) {
    // False also when the file is already gone, which is logged and not counted.
    if (fs::remove(records[i], ec))
      ++removed;
    else
      Log::Warning(Str("replays: cannot remove ", records[i].string(), ": ", ec.message()));
  }
  return removed;
}

}  // namespace ReplayFolder
