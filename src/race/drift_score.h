#pragma once
// Drift scoring: the scorer samples the player's car eight times a second and grows the
// running drift while the car slides past the three slip thresholds (scaled by the car's
// score multiplier); the bank timer (ApplyDriftPoints) moves it into the race score three
// seconds after the last scoring sample. Half the banked score is the credits earned.
#include <cstdint>
#include <optional>

#include "platform/gameobject.h"

class Drift_Score : public platform::Component {
 public:
  SA_COMPONENT(Drift_Score)
  static Drift_Score* Instance;  // the scorer of the race scene; cleared when it goes

  int Credits_Earned = 0;           // Overall_Score / 2 after every bank
  int Overall_Score = 0;            // banked score of this race
  float Current_Drift_Score = 0;    // the running drift, not yet banked
  float Last_Drift_Score = 0;       // Current_Drift_Score at the last whole second

  // Slip thresholds (absolute drift angle, radians); each one passed adds 1, 2, 3 x multiplier.
  static constexpr float kSlip1 = 0.25f, kSlip2 = 0.35f, kSlip3 = 0.5f;
  static constexpr float kSamplePeriod = 0.125f;  // s of game time between scoring samples
  static constexpr float kLatestPeriod = 1.0f;    // s of game time between snapshots

  // The active car's score multiplier (CarManager::Instance), 1 without a car.
  float Score_Multiplier() const;

  // Test hook: when set, the scoring sample reads this drift angle instead of the car's (the
  // rest of the sample - car present, direction, multiplier - still comes from the game).
  std::optional<float> testDriftAngle;

  Drift_Score();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Current_Drift();  // the scoring sample
  void Drift_Latest();   // the once-a-second snapshot
  void startDrift();     // re-arms the bank timer while a drift runs
  void Drift_Over();     // the bank (raised by ApplyDriftPoints::OnEnd)
  // Practice: adds the credits earned to the player's money and saves the garage.
  void End_Session();

  // The one rounding used when a drift is banked: to the nearest integer, halves to even
  // (12.5 -> 12, 13.5 -> 14). The race end uses it too.
  static int RoundDrift(float value);

 private:
  std::uint64_t onEndId_ = 0;
};
