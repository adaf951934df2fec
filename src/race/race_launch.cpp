#include "race/race_launch.h"

namespace RaceLaunch {
std::optional<ChallengeChoice> Choose(int, int) { return std::nullopt; }
bool StartRace(int, int) { return false; }
bool StartPractice(const std::string&) { return false; }
void ReportFinish(const std::string&) {}
void InstallCommandLineStart() {}
}  // namespace RaceLaunch
