#pragma once
// The race recorder: samples the player's car during a race into frames, keeps the run in
// memory and writes it as a record file (returning its ghost text); reads a record file back
// and plays its frames on a car object: the ghost beside the player, or a car in the replay
// viewer (the race just driven, or a run read from a file) filmed by the drone camera.
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/render/material.h"
#include "replay/record_file.h"

class GhostRacer;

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

  static int Side;                             // side of the start grid: +1, 0 or -1
  static platform::CallbackList<> OnPlayStop;  // raised once when playback stops

  bool Enabled = true;                      // master switch: every operation does nothing while false
  float RecDeltaTime = 0.1f;                // the least game time between two recorded frames (s)
  int CarId = 0, PaintId = 0, WheelId = 0;  // the car of the loaded run
  std::string Name;                         // player name of the loaded run
  int Scores = 0;                           // race score of the loaded run (the ghost's)
  bool hasRec = false;                      // a run is loaded and can be played
  std::vector<RecPos> RecList;              // frames of the run being (or last) recorded
  std::vector<RecPos> PlayList;             // frames to play
  bool isRec = false;
  bool isPlay = false;
  platform::Ref<platform::GameObject> SmokePref;  // tyre smoke put behind a played car
  platform::Ref<platform::GameObject> RePlayPref;  // the replay viewer panel (UIReplay)
  platform::Ref<platform::GameObject> PlayObj;    // the car that is played
  platform::Ref<GhostRacer> PlayRacer;            // its ghost component
  int PlayIdx = 0;                                // the frame playback starts from / has reached

  bool HasRec() const { return hasRec && Enabled; }

  void StartRec();
  void StopRec();
  // Writes the record file of `list` (header from the race and the player's car) and returns
  // its ghost text; "" and no file when disabled, without a player car or when writing fails.
  std::string SaveRecord(const std::vector<RecPos>& list, const std::string& fileName);
  // Keeps the run just recorded in the data folder's replays/ (see replay_folder.h) and returns
  // the path of the file, or "" when nothing was kept.
  std::string KeepRun();

  // Reads a record file into PlayList and the run's header fields, pausing for a frame after
  // each 0.1 s of real time; the caller waits for it to end. A missing, empty or unreadable
  // file leaves hasRec false; a damaged one keeps its sound frames and is ready.
  platform::Sequence LoadRecord(std::string fileName);
  // When a run is ready: makes the ghost car of the loaded run and prepares it for playing.
  void GetReady();
  // Turns `car` into the played object: look from the run, no physics, a GhostRacer.
  void GetReady(platform::GameObject* car);
  void PlayRec();
  void StopPlay();
  // Puts the played car on frame `idx` (clamped to the list); playing goes on from there.
  void VideoPos(int idx);
  float VideoProgress() const;
  // Makes the run just recorded playable: PlayList is RecList, the header fields come from
  // the race and the player's car. DisableReplay forgets the playable run.
  void EnableReplay();
  void DisableReplay();
  // Switches the race scene into the replay of the race just finished: starts GoReplay.
  void RePlay();
  // Only while a race HUD exists: hides it and the driving controls, opens the viewer, makes
  // the player's own car the played car and has the drone camera film it.
  platform::Sequence GoReplay();
  // The same for a run loaded from a file, once the race HUD of its track has made the ghost
  // of it: the player's car goes, the ghost is the played car, and every sound but the
  // drone's is muted. False (and a log line) when there is no HUD or no played car.
  bool WatchRun();
  // Removes the recorder's object when one exists. From then on Instance makes a new one,
  // though the old object only goes at the end of the frame.
  static void Destroy();

  // How long LoadRecord reads (seconds of real time) before it lets a frame go by.
  float LoadPause = 0.1f;

  void Awake() override;
  void OnDestroy() override;

 private:
  static RaceRecorder* GetOrCreate();
  platform::Sequence Recording();
  platform::Sequence PlayBack();
  void PlaceOn(const RecPos& frame);
  // The template in `field`; when the scene change that this recorder survived unloaded it,
  // the same field of a fresh "RaceRecorder" template.
  platform::GameObject* Pref(platform::Ref<platform::GameObject> RaceRecorder::*field);
  // The ghost beside the player is seen through; the car of a watched run is solid again.
  void LookLikeAGhost(platform::GameObject* car);
  void LookSolid();
  void HideRace();
  void OpenViewer();
  void FilmPlayedCar();
  platform::SequenceHandle playing_;
  struct Faded {
    platform::Ref<platform::Material> material;
    platform::Material::Blend blend;
    float alpha;
    int renderQueue;
  };
  std::vector<Faded> faded_;  // the ghost's materials as they were
};
