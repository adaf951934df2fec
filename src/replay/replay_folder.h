#pragma once
// Finished runs kept on disk: one record file per race in the data folder's replays/, the
// newest kKept of them.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace ReplayFolder {

inline constexpr int kKept = 50;
inline constexpr const char* kExtension = ".rec";

// <persistent data folder>/replays
std::string Path();
// "2026-12-30_17-05-09_Track_City_car3_1234.rec" (local time): the date and time come first,
// so file names sort oldest first. Characters other than letters, digits, '-' and '_' in the
// track name become '_'.
std::string FileName(std::time_t when, const std::string& track, int carId, int score);
// `folder`/`fileName`, or with "_2", "_3" ... before the extension when that file exists.
std::string FreePath(const std::string& folder, const std::string& fileName);
// What the name of a kept run says: "2026-12-30 17:05:09", "Track_City", 3, 1234. None for a
// name FileName did not make (the track name as written, after its characters were replaced).
struct RunName {
  std::string when;
  std::string track;
  int carId = 0;
  int score = 0;
};
std::optional<RunName> ParseFileName(const std::string& fileName);
// The record files in `folder`, newest first (by name); empty when there are none or the
// folder cannot be read (logged).
std::vector<std::string> Newest(const std::string& folder);
// Removes the oldest record files (by name) until at most `keep` are left. Other files stay.
// Returns how many were removed; failures are logged and skipped.
int Prune(const std::string& folder, int keep);

}  // namespace ReplayFolder
