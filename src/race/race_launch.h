#pragma once
// Starting a race or a practice run the way the challenge panel does it: fill the current
// race state and load the track behind the loading screen (GameEnvironment::LoadLevel), and
// watching a recorded run in the replay viewer. The main menu's buttons call these; the
// command line (--race N --level K, --practice SCENE, --replay FILE) goes through the main
// menu and ends up here too.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/math.h"
#include "race/race_catalogue.h"

namespace RaceLaunch {

// The chosen race and level as the challenge panel hands them over; none when the race is
// not in the catalogue or has no such level.
std::optional<ChallengeChoice> Choose(int raceId, int level);

// Starts race `raceId` at difficulty `level` (0 Easy, 1 Normal, 2 Hard). False (and a log
// line) when there is no such race or level, or when the race is an online event and no
// opponent's ghost is loaded to race against; nothing changes then.
bool StartRace(int raceId, int level);
// Starts the race and level the challenge panel chose, behind `loadingScreen` (the default
// loading screen when null). The panel has checked the car; the rest is as StartRace, except
// that with `alone` an online race starts without an opponent: the player's own first run of
// the week, which nobody's ghost is there to race, is uploaded and neither won nor paid.
bool StartChoice(const ChallengeChoice& choice, const platform::GameObject* loadingScreen = nullptr,
                 bool alone = false);
// Reads the record file `ghostFile` into the recorder, keeps it across the scene change, then
// starts the race against that run (an online race needs one to start at all). What could not
// be done is logged, and `done` hears whether the race started.
void StartRaceAgainst(int raceId, int level, const std::string& ghostFile,
                      std::function<void(bool started)> done = nullptr);

// The track a record file is watched on: `track` when given; else the track its name carries
// when it is a kept run of replays/ ("<date>_<time>_<track>_car<id>_<score>.rec") and that
// track exists; else the track of the first race of the catalogue (with a log line).
std::string ReplayTrack(const std::string& file, const std::string& track = "");
// Reads the record file `file` into a fresh recorder kept across the scene change, loads its
// track (ReplayTrack) and opens the run in the replay viewer under the drone camera, paused.
// What could not be done is logged, and `done` hears whether the viewer opened. `addScene` is
// loaded beside the track, as a race's difficulty loads its own scene ("" none).
void StartReplay(const std::string& file, const std::string& track = "",
                 std::function<void(bool opened)> done = nullptr, const std::string& addScene = "");

// An opponent's recorded run is loaded: an online race is raced against it, and without one it
// can be neither started nor won.
bool OpponentGhostLoaded();
// Free practice on a track scene: no targets, isRace false. False when the scene is unknown.
bool StartPractice(const std::string& sceneName);

// Called by the HUD when a race finishes: writes the outcome to the run report (with the path
// of the record file kept of the run, null when none) and, for a run started from the command
// line headless, asks the player to exit.
void ReportFinish(const std::string& finishedBy, const std::string& replay = "");

// Readies the player's car the race HUD has just seen: it counts its barrier hits for the run
// report, and with --autopilot the driving bot takes it along the track's racing line.
void PrepareCar(platform::GameObject* car);

// Hooks the command-line start (--race/--practice/--replay) into the first main-menu load; a
// refused start ends the run with the refusal as its error (RunReport::Fail). Idempotent.
void InstallCommandLineStart();

}  // namespace RaceLaunch

// The line the driving bot follows with --autopilot: a track puts one on its root object,
// closed and in driving order, with the room it has either side before the barriers.
class RacingLine : public platform::Component {
 public:
  SA_COMPONENT(RacingLine)
  std::vector<platform::Vector3> path;
  float halfWidth = 7.0f;  // m from the line to a barrier
};
