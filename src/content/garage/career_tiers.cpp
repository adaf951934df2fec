/*
 * Reads the career's tiers from their JSON file and picks the race to drive next. ReadCareerTiers
 * checks the shape of each entry before using it and keeps the file's order, which NextCareerRace
 * then relies on as the order of play.
 */
#include "content/garage/career_tiers.h"

#include <nlohmann/json.hpp>

#include "career/race_block.h"
#include "content/content_files.h"
#include "core/text_format.h"
#include "platform/log.h"

using namespace platform;

namespace content::garage {

namespace {
constexpr const char* kFile = "races/career.json";

// Appends as it goes, so after a failure out may hold the ids before the bad one. The caller then
// drops the whole race.
bool ReadIds(const nlohmann::json& j, std::vector<int>& out) {
  if (!j.is_array()) return false;
  for (const nlohmann::json& id : j) {
    if (!id.is_number_integer()) return false;
    out.push_back(id.get<int>());
  }
  return true;
}
}  // namespace

std::vector<CareerTier> ReadCareerTiers() {
  const nlohmann::json doc = ReadContentJson(kFile);
  std::vector<CareerTier> tiers;
  if (!doc.is_object() || !doc.contains("tiers") || !doc["tiers"].is_array()) {
    Log::Error(Str("content: ", kFile, " has no list of tiers; the career is empty"));
    return tiers;
  }
  for (const nlohmann::json& t : doc["tiers"]) {
    if (!t.is_object() || !t.contains("name") || !t["name"].is_string() || !t.contains("races") ||
        !t["races"].is_array()) {
      Log::Error(Str("content: ", kFile, ": a tier without a name or races is left out"));
      continue;
    }
    CareerTier tier;
    tier.name = t["name"].get<std::string>();
    for (const nlohmann::json& r : t["races"]) {
      CareerRace race;
      // Blockers may be missing: the default empty array passes ReadIds. The object test must come
      // first, because value() throws on anything else.
      if (!r.is_object() || !r.contains("race") || !r["race"].is_number_integer() ||
          !ReadIds(r.value("blockers", nlohmann::json::array()), race.blockers)) {
        Log::Error(Str("content: ", kFile, ": a race of tier ", tier.name, " is not {race, blockers}; left out"));
        continue;
      }
      race.race = r["race"].get<int>();
      tier.races.push_back(std::move(race));
    }
    tiers.push_back(std::move(tier));
  }
  return tiers;
}

int NextCareerRace(const std::vector<CareerTier>& tiers) {
  for (const CareerTier& tier : tiers)
    for (const CareerRace& r : tier.races) {
      if (ChallengeCompleted(r.race, 0)) continue;
      // A race with no blockers stays open; otherwise each blocker needs its Easy level complete.
      bool open = true;
      for (int b : r.blockers) open = open && ChallengeCompleted(b, 0);
      if (open) return r.race;
    }
  return -1;
}

}  // namespace content::garage
