#pragma once
// The tyre: force from slip. Slip ratio (longitudinal) and slip angle (lateral) are each
// normalised by the slip at which the tyre peaks; their combination runs through one
// saturating curve, so braking or wheelspin eats into cornering grip and the other way round
// (a friction ellipse). Past the peak the force drops to a sliding level, which is what lets
// a car hold a drift instead of snapping back or spinning like on ice.
#include "platform/math.h"

namespace platform {

struct TyreParams {
  float peakSlipRatio = 0.12f;
  float peakSlipAngle = 0.16f;  // rad (~9 degrees)
  float slideFraction = 0.82f;  // force well past the peak, relative to the peak
  float loadSensitivity = 0.12f;  // grip lost per unit of load above the nominal load
  float sideGripFloor = 0.35f;    // share of pure cornering force kept under full wheelspin or lock
};

struct TyreForce {
  float longitudinal = 0;  // N, along the wheel's heading
  float lateral = 0;       // N, along the wheel's right
  float combinedSlip = 0;  // 1 at the peak
};

class TyreModel {
 public:
  // Friction coefficient under load `fz` for a tyre whose nominal load is `fz0`.
  static float LoadedGrip(float grip, float fz, float fz0, const TyreParams& p);
  // Normalised force (0..1 of the peak) for a combined normalised slip s >= 0.
  static float Curve(float s, const TyreParams& p);
  // Forces for slip ratio kappa and slip angle tangent tanAlpha (positive: the contact
  // patch moves to the wheel's right), with peak force mu * fz.
  static TyreForce Force(float kappa, float tanAlpha, float mu, float fz, const TyreParams& p);
};

}  // namespace platform
