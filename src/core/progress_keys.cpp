/*
 * Builds save-key names by joining fixed pieces with numbers and ids, without checking that the
 * car, track or race exists. Values are stored under exactly these strings, so changing one
 * character here leaves what earlier saves hold under the old name unread.
 */
#include "core/progress_keys.h"

namespace ProgressKeys {

namespace {
std::string N(int n) { return std::to_string(n); }
}  // namespace

std::string ControlSetPos(int controlType, const std::string& controlName) {
  return "Control " + N(controlType) + "-" + controlName + SetPosSuffix;
}
std::string ControlDefPos(const std::string& controlName) { return controlName + "_defPOS"; }
std::string Tutorial(const std::string& id) { return "Tutorial " + id; }

std::string CarOwnedState(int car) { return "Car_ID_" + N(car) + "_Owned_State"; }
std::string CarPaint(int car) { return "Car_ID_" + N(car) + "_Paint"; }
std::string CarWheel(int car) { return "Car_ID_" + N(car) + "_Wheel"; }
// This key and the next two have no underscore after "ID" and a space before the last word, unlike
// the car keys above; the difference is part of the stored name.
std::string CarLivery(int car) { return "Car_ID" + N(car) + " Livery"; }
std::string CarBodykit(int car) { return "Car_ID" + N(car) + " Bodykit"; }
std::string CarDirt(int car) { return "Car_ID" + N(car) + " Dirt"; }
std::string WheelHide(const std::string& wheelId) { return "Wheel_" + wheelId + "Hide"; }
std::string TrackLock(int track) { return "Track_" + N(track) + "_Lock"; }
std::string ShowState(const std::string& markerId) { return markerId + "_Show_State"; }
std::string CarShowState(int car) { return ShowState("Car_ID_" + N(car)); }
std::string WheelShowState(int wheel) { return ShowState("Wheel_ID_" + N(wheel)); }

std::string ChallengeComplete(int raceId, int level) {
  switch (level) {
    // Level 0 adds no word: race 12 gives "Challenge_12_Complete_state", while level 2 gives
    // "Challenge_12_Hard_Complete_state".
    case 0: return "Challenge_" + N(raceId) + "_Complete_state";
    case 1: return "Challenge_" + N(raceId) + "_Normal_Complete_state";
    case 2: return "Challenge_" + N(raceId) + "_Hard_Complete_state";
    default: return {};
  }
}
std::string Sale(int raceId) { return "Sale_" + N(raceId); }

}  // namespace ProgressKeys
