#pragma once
// The career's four tiers as content (content/races/career.json): which races each tier holds,
// in order, and the races each one waits for.
#include <string>
#include <vector>

namespace content::garage {

struct CareerRace {
  int race = 0;
  std::vector<int> blockers;  // races whose Easy level opens this one
};

struct CareerTier {
  std::string name;  // "beginner", "amateur", "professional", "special"
  std::vector<CareerRace> races;
};

// The tiers of the content file; a malformed entry is left out with a log line.
std::vector<CareerTier> ReadCareerTiers();
// The race a player should drive next: the first race, tier by tier, that is open and whose
// Easy level is not complete; -1 when there is none.
int NextCareerRace(const std::vector<CareerTier>& tiers);

}  // namespace content::garage
