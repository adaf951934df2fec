#include "platform/vehicle/drift_assist.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace platform {

namespace {
constexpr float kMinSpeed = 3.0f;  // m/s: below it nothing slides, the car is parking
}

float DriftAssist::KeySteerRate(const SteeringAssist& a, float speedKmh, bool towardsCentre) {
  const float t = a.steerRateSpeed > 0 ? Mathf::Clamp01(speedKmh / a.steerRateSpeed) : 1.0f;
  const float scale = Mathf::Lerp(1.0f, std::max(0.05f, a.highSpeedSteerRate), t);
  return (towardsCentre ? a.steerReturn : a.steerRise) * scale;
}

float DriftAssist::NearSpin(const SteeringAssist& a, float beta) {
  if (a.spinAngle <= 0) return 0.0f;
  // Nothing below half the spin angle: the slide itself stays free.
  const float near = Mathf::Clamp01((std::fabs(beta) * Mathf::Rad2Deg / a.spinAngle - 0.5f) * 2.0f);
  return near * near;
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

  // Steering into the slide asks it to deepen at a steady rate, against it to lessen; the
  // assist follows the car meanwhile. Let go, it holds the angle the car had then (at most
  // `holdAngle`), so a key let go a moment late leaves the car where it got to.
  const float into = Mathf::Clamp(-steer * sideF, -1.0f, 1.0f);  // + into the slide, - against it
  const float wantRate = (into >= 0 ? a.intoRate : a.againstRate) * into * Mathf::Deg2Rad;
  if (std::fabs(into) > 0.05f) held_ = angle;
  const float ceilingDeg = Mathf::Lerp(a.holdAngle, a.maxDriftAngle, std::max(0.0f, into));
  held_ = std::clamp(held_, 0.0f, ceilingDeg * Mathf::Deg2Rad);

  const float counter = sideF * (a.counterSteer * std::min(std::fabs(slide.frontTravelDeg), maxLockDeg) +
                                 a.holdGain * (angle - held_) + a.catchRate * (sideF * slide.driftRate - wantRate));
  // A share of the player's steering into the slide reaches the wheels, so the car answers at
  // once; against it none does: the steady rate straightens the car without flicking it over.
  player *= Mathf::Lerp(1.0f, into < 0 ? 0.0f : a.playerShare, weight_);
  return Mathf::Clamp(weight_ * counter + player, -maxLockDeg, maxLockDeg);
}

}  // namespace platform
