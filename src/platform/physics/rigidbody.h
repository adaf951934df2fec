#pragma once
// A rigid body on a scene object. Dynamic bodies are moved by the physics world and write
// their pose into the transform (interpolated between fixed steps when asked); kinematic
// bodies follow their transform and push dynamic ones. Setting the transform of a dynamic
// body from code teleports it (its velocity is kept).
#include <cstdint>

#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/physics/handle.h"

namespace platform {

namespace physics_detail {
struct Access;
}  // namespace physics_detail

enum class ForceMode {
  Force,          // N, applied over the step
  Acceleration,   // m/s², mass ignored
  Impulse,        // N s, at once
  VelocityChange  // m/s, at once, mass ignored
};

enum class RigidbodyInterpolation { None, Interpolate };

class Rigidbody : public Component {
 public:
  SA_COMPONENT(Rigidbody)
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;          // linear damping, 1/s
  float angularDrag = 0.05f;  // angular damping, 1/s
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  Vector3 centerOfMass{0, 0, 0};  // local to the object
  float maxAngularVelocity = 50.0f;  // rad/s
  float sleepThreshold = 0.005f;     // kinetic energy per unit mass below which it may sleep
  // Continuous collision detection for small fast bodies: radius of the swept sphere (0: off).
  float ccdRadius = 0.0f;

  // Velocities in world space; angular in rad/s.
  Vector3 velocity() const;
  void set_velocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void set_angularVelocity(const Vector3& w);
  // The body's pose as the physics world holds it (the transform may show an interpolated one).
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 worldCenterOfMass() const;
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  // Teleports the body (and its transform) at once.
  void SetPose(const Vector3& position, const Quaternion& rotation);
  // Kinematic bodies: where to be at the end of the next step (dynamic ones teleport).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // Applies changed mass, drag, kinematic, gravity or centre-of-mass fields.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct physics_detail::Access;
  physics_detail::Handle entry_;  // its entry in the world while enabled
  std::uint32_t id_ = 0;          // given at its first registration: orders pairs and events
  // Set before the world has built the body; applied when it does.
  Vector3 pendingVelocity_{0, 0, 0};
  Vector3 pendingAngularVelocity_{0, 0, 0};
};

}  // namespace platform
