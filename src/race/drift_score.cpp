/*
 * Turns the car's slip angle into points and later into credits. Two repeating invokes take the
 * samples and snapshots; a scoring sample also re-arms the bank timer, whose OnEnd event leads to
 * Drift_Over. Banked points collect in Overall_Score, and the credits reach the player's money
 * only through End_Session. The car, HUD and garage manager are looked up at each use, since they
 * may be absent.
 */
#include "race/drift_score.h"

#include <cmath>

#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/apply_drift_points.h"
#include "race/game_gui.h"

using namespace platform;

Drift_Score* Drift_Score::Instance = nullptr;
SA_STATIC_RESET(Drift_Score, [] { Drift_Score::Instance = nullptr; });

namespace {
void ShowRunning(int value) {
  if (GameGUI* hud = GameGUI::Instance) hud->ShowDrift(value);
}
// The banked total, and the drift just banked flashing green.
void ShowBanked(int value) {
  GameGUI* hud = GameGUI::Instance;
  if (!hud) return;
  hud->ShowOveralScore();
  // A bank of zero, such as the one on the first frame, refreshes the total without a flash.
  if (value > 0) hud->ShowDrift(value, Color::green(), 0);
}
void AddCreditsToGarage(int credits) {
  GameManager* gm = GameManager::Instance;
  if (!gm) {
    Log::Warning("drift score: no garage manager to pay the session's credits to");
    return;
  }
  gm->set_Player_Money(gm->Player_Money() + credits);
  gm->Save_Game();
}
}  // namespace

Drift_Score::Drift_Score() {
  // InvokeRepeating in Start uses the first two names, so the strings must stay the same in both
  // places.
  RegisterMessage("Current_Drift", &Drift_Score::Current_Drift);
  RegisterMessage("Drift_Latest", &Drift_Score::Drift_Latest);
  RegisterMessage("startDrift", &Drift_Score::startDrift);
  RegisterMessage("Drift_Over", &Drift_Score::Drift_Over);
  RegisterMessage("End_Session", &Drift_Score::End_Session);
}

void Drift_Score::Awake() { Instance = this; }

void Drift_Score::Start() {
  // Passing this as the owner lets OnDestroy remove the handler; otherwise the static list would
  // keep a callback into a destroyed scorer.
  onEndId_ = ApplyDriftPoints::OnEnd.Add(this, [this] { Drift_Over(); });
  // Invokes run on game time, so a paused game (time scale 0) stops both.
  InvokeRepeating("Current_Drift", kSamplePeriod, kSamplePeriod);
  InvokeRepeating("Drift_Latest", kLatestPeriod, kLatestPeriod);
}

void Drift_Score::OnDestroy() {
  ApplyDriftPoints::OnEnd.RemoveAll(this);
  if (Instance == this) Instance = nullptr;
}

float Drift_Score::Score_Multiplier() const {
  return CarManager::Instance ? CarManager::Instance->Score_Multiplier : 1.0f;
}

void Drift_Score::Current_Drift() {
  CarManager* car = CarManager::Instance;
  if (!car || !car->isActiveAndEnabled()) return;
  auto* vc = car->GetComponent<VehicleController>();
  if (!vc) return;
  const DashboardInputs* dash = DashboardInputs::Current();
  const int direction = dash ? dash->direction : vc->direction();
  if (direction == -1) return;  // sliding backwards is not drifting

  // The absolute value makes left and right slides score alike.
  const float a = std::fabs(testDriftAngle ? *testDriftAngle : vc->driftAngle());
  const float m = Score_Multiplier();
  // Independent tests: one sample adds 0, m, 3m or 6m.
  if (a > kSlip1) {
    // With multiplier 1.5, an angle of 0.4 passes two thresholds and adds 1.5 + 3 = 4.5 points.
    Current_Drift_Score += m;
    startDrift();
  }
  if (a > kSlip2) {
    Current_Drift_Score += 2 * m;
    startDrift();
  }
  if (a > kSlip3) {
    Current_Drift_Score += 3 * m;
    startDrift();
  }
  if (Current_Drift_Score > 0) ShowRunning(static_cast<int>(Current_Drift_Score));
}

void Drift_Score::Drift_Latest() { Last_Drift_Score = Current_Drift_Score; }

void Drift_Score::startDrift() {
  // At zero there is nothing to bank, so the timer is left alone.
  if (Current_Drift_Score != 0 && ApplyDriftPoints::Instance) ApplyDriftPoints::Instance->Set();
}

// nearbyint follows the current floating-point rounding mode; halves go to even in the default
// one.
int Drift_Score::RoundDrift(float value) { return static_cast<int>(std::nearbyint(static_cast<double>(value))); }

void Drift_Score::Drift_Over() {
  // The running drift changed within the last second (a hit took points off): keep the
  // points waiting for the end of the next drift or the race end.
  if (Current_Drift_Score != Last_Drift_Score) return;
  Overall_Score += RoundDrift(Current_Drift_Score);
  // Halving the total keeps odd points from being lost at each bank: two drifts of 25 give 25
  // credits, not 12 + 12.
  Credits_Earned = Overall_Score / 2;
  ShowBanked(Current_Drift_Score > 0 ? static_cast<int>(Current_Drift_Score) : 0);
  Current_Drift_Score = 0;
}

// Credits_Earned is not cleared here, so call this once per session.
void Drift_Score::End_Session() { AddCreditsToGarage(Credits_Earned); }
