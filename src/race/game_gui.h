#pragma once
// The race HUD and the race flow around it: brings the race up after the scene change (spawns
// the selected car, prepares the ghost, fills the read-outs), counts down with the hand brake
// on, keeps speed and drift read-outs current, pauses, restarts or leaves on the player's
// buttons, and at the finish works out the outcome into RaceEnvironment and opens the results.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"
#include "platform/render/color.h"

namespace platform {
class DashboardInputs;
class Text;
}
class PlaySound;

class GameGUI : public platform::Component {
 public:
  SA_COMPONENT(GameGUI)
  static GameGUI* Instance;  // set when created, cleared when that HUD is destroyed
  static bool Pause;         // a pause menu or a tutorial card holds the race

  // ---- read-outs ----
  platform::Ref<platform::Text> OveralScore;  // banked score of the race
  platform::Ref<platform::Text> Score;        // value of the running drift
  platform::Ref<platform::Text> Credits;      // credits earned by drifting so far
  platform::Ref<platform::Text> Speed;        // whole number
  platform::Ref<platform::Text> SpeedUnit;    // "KMH" or "MPH"
  platform::Ref<platform::Text> Multiplier;   // "x1.5 "
  platform::Ref<platform::Text> DriftText;    // label of the running drift; flashes in colour
  platform::Ref<platform::GameObject> Needle; // rev-counter needle, turned about Z
  platform::Ref<platform::Text> ScoreToBeat;
  platform::Ref<platform::Text> TimeLeft;     // written by the race clock
  platform::Ref<platform::Text> Laps;         // written by the lap counter
  platform::Ref<platform::GameObject> Drift;  // running-drift panel
  platform::Ref<platform::Text> HitPenalty;   // "-100" for a moment after a hit
  platform::Ref<platform::GameObject> Top;    // top bar: pause and camera buttons
  platform::Ref<platform::GameObject> ShootCamBtn;
  platform::Ref<platform::GameObject> Counter;  // count-down lights
  platform::Ref<PlaySound> CounterSound;
  // Templates (asset objects from Resources::Load; none is allowed).
  platform::Ref<platform::GameObject> PausePref;   // pause menu; none: pausing only freezes the race
  platform::Ref<platform::GameObject> FinishPref;  // default results screen
  platform::Ref<platform::GameObject> FadeInPref;  // loading screen for restart and exit
  platform::Ref<PlaySound> EndBlip;                // last-seconds beep of the race clock
  std::vector<platform::Ref<platform::GameObject>> OffMedObj;  // shown only at high quality
  std::vector<platform::Ref<platform::Component>> OffMedCom;   // effects enabled only at high quality
  // The on-screen driving controls, hidden at the finish and on pause (none: nothing to hide).
  platform::Ref<platform::GameObject> ControlsCanvas;

  float ElapsetTime = 0;  // game seconds since the start signal
  platform::Color DriftColor = platform::Color::white();
  platform::Color OveralScoreColor = platform::Color::white();
  int _overalScore = 0;

  // How the race ended, for the run report: "laps", "time" or "target". The race clock sets
  // it before it finishes the race; a finish without a reason was the lap counter's.
  std::string FinishedBy;

  GameGUI();
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Win();
  void Finish();
  void ShowDrift(int val);
  void ShowDrift(int val, platform::Color col, int val1);
  void ShowOveralScore();
  void SetQuality();
  // Freezes the race and opens the pause menu (Escape does too; with the menu open, Escape
  // is the menu's back key).
  void ButtonPause();
  // Undoes ButtonPause and closes the menu (the pause menu's resume; without a pause menu the
  // pause button).
  void ButtonResume();
  void ButtonRestart();
  void ButtonToMainMenu();
  void ButtonChangeCamera();

  // The results screen opened by the last finish (none before).
  platform::GameObject* FinishScreen() const { return finishScreen_.get(); }
  // The open pause menu (none while the race runs: it exists only while paused).
  platform::GameObject* PauseMenu() const { return pauseMenu_.get(); }
  // The current race is an online one (raced against another player's ghost).
  static bool OnlineRace();
  // True once the count-down and the hand brake run (the car was spawned and seen).
  bool Prepared() const { return prepared_; }

 private:
  // The pause without its menu: the race frozen and muted, the driving controls and the top
  // bar hidden.
  void Hold();
  platform::Sequence StartRace();
  platform::Sequence CountDown();
  platform::Sequence HandBrake();
  platform::Sequence DriftFlash(platform::Color col, int penalty);
  platform::Sequence ScoreFlash();
  platform::Ref<platform::GameObject> finishScreen_;
  platform::Ref<platform::GameObject> pauseMenu_;
  platform::Ref<platform::DashboardInputs> dashboard_;
  long long shownSpeed_ = -1;
  bool prepared_ = false;
};
