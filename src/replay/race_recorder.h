#pragma once
// The race recorder comes later (recording, record files, ghosts and replays). Until then this
// is the face the race HUD talks to: no recorder exists (Instance stays null), so the HUD
// spawns the car on the start point, prepares no ghost and records nothing.
#include "platform/gameobject.h"

class RaceRecorder : public platform::Component {
 public:
  SA_COMPONENT(RaceRecorder)
  static RaceRecorder* Instance;  // none until the recorder exists
  static int Side;                // side of the start grid: +1, 0 or -1

  int Scores = 0;       // race score of the loaded run (the ghost's)
  bool hasRec = false;  // a run is loaded and can be played
  bool Enabled = true;

  void GetReady() {}
  void PlayRec() {}
  void StartRec() {}
  void StopRec() {}
  // Removes the recorder's object when one exists.
  static void Destroy();

  void OnDestroy() override;
};
