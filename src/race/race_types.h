#pragma once
// The enumerations that describe cars and races, with the labels the challenge and car screens
// show (fixed Chinese texts whatever the selected language; a value outside the table: "").
#include <string>

enum class RaceChallengetype : int { Easy = 0, Normal = 1, Hard = 2 };
enum class CarOrigin : int { Any = 0, Britain = 1, Germany = 2, Italy = 3, Japan = 4, USA = 5 };
enum class Aspiration : int { Any = 0, NA = 1, Turbo = 2, Twin_Turbo = 3, Supercharged = 4 };
enum class CarType : int { Any = 0, FR = 1, _4WD = 2, MR = 3, RR = 4, FF = 5 };
enum class EngineType : int { Any = 0, V6 = 1, V8 = 2, V12 = 3 };
enum class TurboType : int { Any = 0, NA = 1, Turbo = 2, Twin_Turbo = 3 };
enum class RaceCameraType : int { Ordinal = 0, Drone = 1 };
enum class PCQSettings : int { Ultra = 0, Hi = 1, Medium = 2, Low = 3 };

const char* DisplayText(CarOrigin v);
const char* DisplayText(Aspiration v);
const char* DisplayText(CarType v);
// "任意" for a negative era (no restriction), else the number.
std::string EraDisplayText(int era);
