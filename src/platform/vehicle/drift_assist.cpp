#include "platform/vehicle/drift_assist.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace platform {

namespace {
constexpr float kMinSpeed = 3.0f;  // m/s: below it nothing slides, the car is parking
constexpr float kRateFade = 5.0f;  // deg
}  // namespace

const std::vector<SteeringAssistField>& SteeringAssistFields() {
  using S = SteeringAssist;
  static const std::vector<SteeringAssistField> fields{
      {"steer_rise", &S::steerRise, 0.5f, 50},
      {"steer_return", &S::steerReturn, 0.5f, 50},
      {"high_speed_steer_rate", &S::highSpeedSteerRate, 0.05f, 1},
      {"steer_rate_speed", &S::steerRateSpeed, 10, 400},
      {"slide_onset", &S::slideOnset, 0, 30},
      {"slide_blend", &S::slideBlend, 0.5f, 45},
      {"slide_memory", &S::slideMemory, 0, 5},
      {"counter_steer", &S::counterSteer, 0, 1.5f},
      {"catch_rate", &S::catchRate, 0, 200},
      {"hold_gain", &S::holdGain, 0, 300},
      {"into_rate", &S::intoRate, 0, 180},
      {"against_rate", &S::againstRate, 0, 180},
      {"max_drift_angle", &S::maxDriftAngle, 10, 120},
      {"hold_angle", &S::holdAngle, 0, 120},
      {"player_share", &S::playerShare, 0, 1},
      {"spin_angle", &S::spinAngle, 20, 170},
      {"yaw_damping", &S::yawDamping, 0, 50},
      {"spin_torque_cut", &S::spinTorqueCut, 0, 1},
  };
  return fields;
}

float DriftAssist::KeySteerRate(const SteeringAssist& a, float speedKmh, bool towardsCentre) {
  const float t = a.steerRateSpeed > 0 ? Mathf::Clamp01(speedKmh / a.steerRateSpeed) : 1.0f;
  const float scale = Mathf::Lerp(1.0f, std::max(0.05f, a.highSpeedSteerRate), t);
  return (towardsCentre ? a.steerReturn : a.steerRise) * scale;
}

float DriftAssist::NearSpin(const SteeringAssist& a, float beta) {
  // Nothing up to the deepest drift the player may ask for: the slide itself stays free.
  const float span = a.spinAngle - a.maxDriftAngle;
  if (span <= 0) return 0.0f;
  return Mathf::Clamp01((std::fabs(beta) * Mathf::Rad2Deg - a.maxDriftAngle) / span);
}

float DriftAssist::YawDamping(const SteeringAssist& a, float beta, float betaRate) {
  if (!(beta * betaRate > 0)) return 0.0f;
  return a.yawDamping * NearSpin(a, beta) * betaRate;
}

float DriftAssist::ThrottleScale(const SteeringAssist& a, float beta) {
  return 1.0f - Mathf::Clamp01(a.spinTorqueCut) * NearSpin(a, beta);
}

float DriftAssist::Steer(const SteeringAssist& a, const SlideReading& slide, float steer, float playerLockDeg,
                         float maxLockDeg, float dt) {
  const float bySpeed = Mathf::Clamp01((slide.speedMs - kMinSpeed) / kMinSpeed);
  const float bySlip = Mathf::Clamp01((std::fabs(slide.rearSlipDeg) - a.slideOnset) / std::max(0.1f, a.slideBlend));
  const float beta = slide.driftAngle;
  const int side = beta > 0 ? 1 : beta < 0 ? -1 : 0;
  const float angle = std::fabs(beta);
  // A new slide, or one flicked over to the other side, holds the angle it has.
  if (weight_ == 0 || side != side_) held_ = angle;
  side_ = side;
  weight_ = std::max(0.0f, std::max(bySpeed * bySlip, weight_ - dt / std::max(dt, a.slideMemory)));
  float player = steer * playerLockDeg;
  if (weight_ == 0 || side == 0) return Mathf::Clamp(player, -maxLockDeg, maxLockDeg);
  const float sideF = static_cast<float>(side);

  // Steering into the slide moves the held angle deeper at a steady rate, against it
  // shallower, never from behind where the car already is; the assist steers the car after
  // it. Let go, it holds the angle the car had then (at most `holdAngle`), so a key let go a
  // moment late leaves the car where it got to.
  const float into = Mathf::Clamp(-steer * sideF, -1.0f, 1.0f);  // + into the slide, - against it
  const bool pressing = std::fabs(into) > 0.05f;
  if (!pressing && pressing_) held_ = angle;
  pressing_ = pressing;
  const float ceilingDeg = Mathf::Lerp(a.holdAngle, a.maxDriftAngle, std::max(0.0f, into));
  // The wanted rate fades out at the deepest angle and at straight.
  const float room = into > 0 ? ceilingDeg * Mathf::Deg2Rad - angle : angle;
  const float wantRate = (into >= 0 ? a.intoRate : a.againstRate) * into * Mathf::Deg2Rad *
                         Mathf::Clamp01(room / (kRateFade * Mathf::Deg2Rad));
  if (into > 0.05f)
    held_ = std::max(held_, angle) + wantRate * dt;
  else if (into < -0.05f)
    held_ = std::min(held_, angle) + wantRate * dt;
  held_ = std::clamp(held_, 0.0f, ceilingDeg * Mathf::Deg2Rad);

  const float counter = a.counterSteer * Mathf::Clamp(slide.frontTravelDeg, -maxLockDeg, maxLockDeg) +
                        sideF * (a.holdGain * (angle - held_) + a.catchRate * (sideF * slide.driftRate - wantRate));
  // A share of the player's steering into the slide reaches the wheels while the car is short
  // of the held angle, so it answers at once; against the slide none does: the steady rate
  // straightens the car without flicking it over.
  player *= Mathf::Lerp(1.0f, into < 0 || angle > held_ ? 0.0f : a.playerShare, weight_);
  return Mathf::Clamp(weight_ * counter + player, -maxLockDeg, maxLockDeg);
}

}  // namespace platform
