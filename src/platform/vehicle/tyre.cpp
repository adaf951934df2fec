#include "platform/vehicle/tyre.h"

#include <algorithm>
#include <cmath>

namespace platform {

float TyreModel::LoadedGrip(float grip, float fz, float fz0, const TyreParams& p) {
  if (fz0 <= 0) return grip;
  const float f = 1.0f - p.loadSensitivity * (fz / fz0 - 1.0f);
  return grip * std::clamp(f, 0.6f, 1.25f);
}

float TyreModel::Curve(float s, const TyreParams& p) {
  // sin(C atan(B s)): peaks at s = 1 and tends to sin(C pi/2) = slideFraction.
  const float frac = std::clamp(p.slideFraction, 0.3f, 0.99f);
  const float C = 2.0f - std::asin(frac) * 2.0f / Mathf::PI;
  const float B = std::tan(Mathf::PI / (2.0f * C));
  return std::sin(C * std::atan(B * std::max(0.0f, s)));
}

TyreForce TyreModel::Force(float kappa, float tanAlpha, float mu, float fz, const TyreParams& p) {
  TyreForce out;
  if (fz <= 0) return out;
  const float sx = kappa / p.peakSlipRatio;
  const float sy = tanAlpha / std::tan(p.peakSlipAngle);
  const float s = std::sqrt(sx * sx + sy * sy);
  out.combinedSlip = s;
  const float peak = mu * fz;
  if (s < 1e-6f) {
    // Linear region: the curve's slope at 0.
    const float frac = std::clamp(p.slideFraction, 0.3f, 0.99f);
    const float C = 2.0f - std::asin(frac) * 2.0f / Mathf::PI;
    const float B = std::tan(Mathf::PI / (2.0f * C));
    out.longitudinal = peak * B * C * sx;
    out.lateral = -peak * B * C * sy;
    return out;
  }
  const float f = Curve(s, p) * peak / s;
  out.longitudinal = f * sx;
  out.lateral = -f * sy;
  // A spinning or locked tyre keeps a little side grip: the car stays catchable with keys.
  const float sideOnly = std::fabs(sy);
  if (sideOnly > 1e-6f) {
    const float floor = p.sideGripFloor * Curve(sideOnly, p) * peak;
    if (std::fabs(out.lateral) < floor) out.lateral = sy > 0 ? -floor : floor;
  }
  return out;
}

}  // namespace platform
