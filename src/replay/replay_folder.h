#pragma once
// Finished runs kept on disk: one record file per race in the data folder's replays/, the
// newest kKept of them.
#include <ctime>
#include <string>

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
// Removes the oldest record files (by name) until at most `keep` are left. Other files stay.
// Returns how many were removed; failures are logged and skipped.
int Prune(const std::string& folder, int keep);

}  // namespace ReplayFolder
