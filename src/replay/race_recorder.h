#pragma once
// The race recorder: samples the player's car during a race into frames, keeps the run in
// memory and writes it as a record file (returning its ghost text). Playing a run back (ghost
// cars, the replay viewer) comes later: GetReady and PlayRec do nothing yet, and nothing sets
// hasRec, so races run without a ghost.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "replay/record_file.h"

class RaceRecorder : public platform::Component {
 public:
  SA_COMPONENT(RaceRecorder)

  // Reading `Instance` gives the recorder, creating it from the "RaceRecorder" template when
  // none exists (null when the template is missing). Assigning it registers a recorder.
  // Current() only looks and never creates.
  class InstanceSlot {
   public:
    operator RaceRecorder*() const { return GetOrCreate(); }
    RaceRecorder* operator->() const { return GetOrCreate(); }
    InstanceSlot& operator=(RaceRecorder* recorder);
  };
  static InstanceSlot Instance;
  static RaceRecorder* Current();
  static constexpr const char* kTemplate = "RaceRecorder";

  static int Side;  // side of the start grid: +1, 0 or -1

  bool Enabled = true;                      // master switch: every operation does nothing while false
  float RecDeltaTime = 0.1f;                // the least game time between two recorded frames (s)
  int CarId = 0, PaintId = 0, WheelId = 0;  // the car of the loaded run
  std::string Name;                         // player name of the loaded run
  int Scores = 0;                           // race score of the loaded run (the ghost's)
  bool hasRec = false;                      // a run is loaded and can be played
  std::vector<RecPos> RecList;              // frames of the run being (or last) recorded
  bool isRec = false;

  bool HasRec() const { return hasRec && Enabled; }

  void StartRec();
  void StopRec();
  // Writes the record file of `list` (header from the race and the player's car) and returns
  // its ghost text; "" and no file when disabled, without a player car or when writing fails.
  std::string SaveRecord(const std::vector<RecPos>& list, const std::string& fileName);
  // Keeps the run just recorded in the data folder's replays/ (see replay_folder.h) and returns
  // the path of the file, or "" when nothing was kept.
  std::string KeepRun();

  void GetReady() {}
  void PlayRec() {}
  // Removes the recorder's object when one exists.
  static void Destroy();

  void Awake() override;
  void OnDestroy() override;

 private:
  static RaceRecorder* GetOrCreate();
  platform::Sequence Recording();
};
