#pragma once
// Collision shapes on scene objects, and what a collision tells the components involved.
//
// A collider under a Rigidbody (on the body's object or below it, with no nearer body) is part
// of that body: several colliders make one compound body. A collider with no body above it is
// static level geometry that follows its transform when moved. A trigger (`isTrigger`) never
// blocks anything: it reports exact overlaps as OnTriggerEnter / OnTriggerExit.
//
// Shape fields are read when the collider is enabled; after changing them at run time call
// Refresh().
#include <cstdint>
#include <vector>

#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/physics/handle.h"

namespace platform {

class Rigidbody;
namespace physics_detail {
struct Access;
}  // namespace physics_detail

class Collider : public Component {
 public:
  SA_COMPONENT(Collider)
  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger = false;
  Vector3 center{0, 0, 0};  // in the object's local frame
  float friction = 0.6f;
  float bounciness = 0.0f;

  // The body this collider belongs to, or the trigger rides on (null for static geometry, free
  // triggers, disabled colliders, and once that body is gone).
  Rigidbody* attachedRigidbody() const;
  // Rebuilds the shape after its fields changed.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

  enum class Kind { None, Box, Sphere, Capsule, Mesh };
  virtual Kind kind() const { return Kind::None; }

 private:
  friend struct physics_detail::Access;
  physics_detail::Handle entry_;  // its entry in the world while enabled
  std::uint32_t id_ = 0;          // given at its first registration: orders pairs and events
};

class BoxCollider : public Collider {
 public:
  SA_COMPONENT(BoxCollider)
  Vector3 size{1, 1, 1};
  Kind kind() const override { return Kind::Box; }
};

class SphereCollider : public Collider {
 public:
  SA_COMPONENT(SphereCollider)
  float radius = 0.5f;
  Kind kind() const override { return Kind::Sphere; }
};

class CapsuleCollider : public Collider {
 public:
  SA_COMPONENT(CapsuleCollider)
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // axis: 0 X, 1 Y, 2 Z
  Kind kind() const override { return Kind::Capsule; }
};

// A triangle mesh. Static geometry uses the triangles as they are; under a rigid body the
// convex hull of the vertices is used instead (moving concave meshes are not supported).
class MeshCollider : public Collider {
 public:
  SA_COMPONENT(MeshCollider)
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three indices per triangle
  Kind kind() const override { return Kind::Mesh; }
};

struct ContactPoint {
  Vector3 point{0, 0, 0};
  // Points out of the other collider, into the one receiving the event: the direction in
  // which the receiver was pushed.
  Vector3 normal{0, 1, 0};
  float separation = 0.0f;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter / Stay / Exit receive; every "other" is the object that was hit.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;  // the other body's object, or the collider's when static
  Transform* transform = nullptr;
  std::vector<ContactPoint> contacts;  // empty on exit
  Vector3 impulse{0, 0, 0};            // total impulse the solver applied to the receiver this step (N s)
  // Velocity of the other object relative to the receiver at the first contact, before the
  // solver resolved the contact.
  Vector3 relativeVelocity{0, 0, 0};
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

}  // namespace platform
