#pragma once
// One raycast wheel: a spring/damper suspension along the car's down axis and the tyre
// contact. The vehicle controller drives it in the fixed step; the wheel places its mesh
// (`wheelModel`) every frame and reports smoke while it slides.
#include <cstdint>

#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/tyre.h"

namespace platform {

class WheelCollider : public Component {
 public:
  SA_COMPONENT(WheelCollider)

  float radius = 0.33f;
  float suspensionDistance = 0.25f;  // travel below the mount at full extension
  float spring = 38000.0f;
  float damper = 4200.0f;
  float inertia = 1.2f;   // kg m² of wheel, tyre and the driveline behind it
  float grip = 1.0f;
  TyreParams tyre;
  bool steers = false;
  bool driven = false;
  bool rear = false;      // handbrake axle
  bool left = false;
  // Sliding speed at the contact above which the tyre smokes and marks the road (m/s).
  float smokeSlipThreshold = 4.0f;
  float skidSlipThreshold = 3.0f;
  std::uint32_t rayLayerMask = ~(1u << kLayerCar);
  Ref<Transform> wheelModel;  // the mesh (or its mount) this wheel moves

  // ---- state, read by the game and the dashboard ----
  bool isGrounded() const { return grounded_; }
  float compression() const { return compression_; }  // m
  float load() const { return load_; }                // N
  float forwardSlip() const { return slipRatio_; }    // slip ratio
  float sidewaysSlip() const { return slipAngle_; }   // rad
  float slipSpeed() const { return slipSpeed_; }      // m/s sliding at the contact
  float combinedSlip() const { return combined_; }    // 1 at the tyre's peak
  float angularVelocity() const { return omega_; }    // rad/s, positive rolling forward
  float rpm() const { return omega_ * 60.0f / (2.0f * Mathf::PI); }
  float steerAngle() const { return steer_; }         // degrees
  float motorTorque() const { return motorTorque_; }
  float brakeTorque() const { return brakeTorque_; }
  Vector3 contactPoint() const { return contact_; }
  Vector3 contactNormal() const { return normal_; }
  bool isSmoking() const { return grounded_ && slipSpeed_ > smokeSlipThreshold; }
  // Where the wheel's centre is, in the car's frame.
  Vector3 localCenter() const;

  void LateUpdate() override;
  // A wheel switched off or destroyed mid-slide ends its skid mark there.
  void OnDisable() override;

 private:
  friend class VehicleController;
  Vector3 mount_{0, 0, 0};  // in the car's frame, measured once
  bool mountKnown_ = false;
  bool grounded_ = false;
  float compression_ = 0, load_ = 0, slipRatio_ = 0, slipAngle_ = 0, slipSpeed_ = 0, combined_ = 0;
  float torqueCapFactor_ = 1.0f;  // ABS / TCS: share of the tyre's peak torque let through
  float omega_ = 0, spin_ = 0, steer_ = 0, motorTorque_ = 0, brakeTorque_ = 0;
  Vector3 contact_{0, 0, 0}, normal_{0, 1, 0};
};

}  // namespace platform
