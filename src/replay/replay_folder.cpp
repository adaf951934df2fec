#include "replay/replay_folder.h"

#include <algorithm>
#include <filesystem>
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

int Prune(const std::string& folder, int keep) {
  std::error_code ec;
  std::vector<fs::path> records;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() == kExtension && it->is_regular_file(ec)) records.push_back(p);
  }
  if (ec) {
    Log::Warning(Str("replays: cannot list ", folder, ": ", ec.message()));
    return 0;
  }
  if (static_cast<int>(records.size()) <= keep) return 0;
  std::sort(records.begin(), records.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  int removed = 0;
  const std::size_t excess = records.size() - static_cast<std::size_t>(std::max(keep, 0));
  for (std::size_t i = 0; i < excess; ++i) {
    if (fs::remove(records[i], ec))
      ++removed;
    else
      Log::Warning(Str("replays: cannot remove ", records[i].string(), ": ", ec.message()));
  }
  return removed;
}

}  // namespace ReplayFolder
