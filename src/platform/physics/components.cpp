// Rigidbody and Collider: registration with the world, and the body's state read through it.
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace platform {

using physics_detail::A;
using physics_detail::B;
using physics_detail::Q;
using physics_detail::V;

namespace {
physics_detail::World* CurrentWorld() {
  PhysicsModule* m = PhysicsModule::Get();
  // Null when no engine runs or it has no physics module; nothing is created here, so teardown
  // code can ask without bringing a module into being.
  return m ? &m->world() : nullptr;
}
physics_detail::Entry* EntryOf(physics_detail::Handle h) {
  if (!h) return nullptr;
  physics_detail::World* w = CurrentWorld();
  return w ? w->Find(h) : nullptr;
}
// The built Bullet body, if there is one yet.
btRigidBody* BulletBodyOf(physics_detail::Handle h) {
  physics_detail::Entry* e = EntryOf(h);
  // An entry can exist before its Bullet object does, and callers then fall back to pending values
  // or the transform. The entry's kind is not checked, so pass only a Rigidbody's handle.
  return e && e->object ? e->rigidBody() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- Collider

Collider::Collider(const Collider& o)
    : Component(o), isTrigger(o.isTrigger), center(o.center), friction(o.friction), bounciness(o.bounciness) {}
Collider::~Collider() {
  // A collider that holds no entry skips the world lookup altogether.
  if (entry_)
    if (physics_detail::World* w = CurrentWorld()) w->Remove(*this);
}
void Collider::OnEnable() {
  // Require() adds the module if the engine lacks one, whereas OnDisable and the destructor use
  // CurrentWorld(), which never adds one.
  if (PhysicsModule* m = PhysicsModule::Require()) m->world().Add(*this);
}
void Collider::OnDisable() {
  if (physics_detail::World* w = CurrentWorld()) w->Remove(*this);
}
void Collider::Refresh() {
  if (physics_detail::World* w = CurrentWorld()) w->MarkDirty(*this);
}
Rigidbody* Collider::attachedRigidbody() const {
  // An unregistered collider reports no body, even if a Rigidbody sits on the same object.
  physics_detail::World* w = entry_ ? CurrentWorld() : nullptr;
  return w ? w->BodyOf(const_cast<Collider&>(*this)) : nullptr;
}

// ---------------------------------------------------------------- Rigidbody

Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      interpolation(o.interpolation),
      centerOfMass(o.centerOfMass),
      maxAngularVelocity(o.maxAngularVelocity),
      sleepThreshold(o.sleepThreshold),
      ccdRadius(o.ccdRadius) {}
Rigidbody::~Rigidbody() {
  if (entry_)
    if (physics_detail::World* w = CurrentWorld()) w->Remove(*this);
}
void Rigidbody::OnEnable() {
  if (PhysicsModule* m = PhysicsModule::Require()) m->world().Add(*this);
}
void Rigidbody::OnDisable() {
  if (physics_detail::World* w = CurrentWorld()) w->Remove(*this);
}
void Rigidbody::Refresh() {
  if (physics_detail::World* w = CurrentWorld()) w->MarkDirty(*this);
}

Vector3 Rigidbody::velocity() const {
  // Once the body is built Bullet's value is the answer; until then reads return what the setter
  // stored, so a set followed by a get agrees.
  if (btRigidBody* b = BulletBodyOf(entry_)) return V(b->getLinearVelocity());
  return pendingVelocity_;
}
void Rigidbody::set_velocity(const Vector3& v) {
  if (btRigidBody* b = BulletBodyOf(entry_)) {
    b->setLinearVelocity(B(v));
    // Bullet does not move a sleeping body, so without the wake the new velocity would have no
    // visible effect.
    b->activate(true);
  } else {
    pendingVelocity_ = v;
  }
}
Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BulletBodyOf(entry_)) return V(b->getAngularVelocity());
  return pendingAngularVelocity_;
}
void Rigidbody::set_angularVelocity(const Vector3& w) {
  if (btRigidBody* b = BulletBodyOf(entry_)) {
    b->setAngularVelocity(B(w));
    b->activate(true);
  } else {
    pendingAngularVelocity_ = w;
  }
}
Vector3 Rigidbody::position() const {
  physics_detail::Entry* e = EntryOf(entry_);
  // Reads the pose of the last step or teleport, not the transform, which for an interpolated body
  // may lie between its last two poses.
  return e && e->object ? V(e->curPose.getOrigin()) : transform()->position();
}
Quaternion Rigidbody::rotation() const {
  physics_detail::Entry* e = EntryOf(entry_);
  return e && e->object ? Q(e->curPose.getRotation()) : transform()->rotation();
}
Vector3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* b = BulletBodyOf(entry_)) return V(b->getCenterOfMassPosition());
  return transform()->TransformPoint(centerOfMass);
}
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
  // Bullet takes an offset from the centre of mass in world axes, not a world point, and adds spin
  // cross offset. With spin (0, 2, 0) and offset (3, 0, 0) the spin adds (0, 0, -6).
  if (btRigidBody* b = BulletBodyOf(entry_)) return V(b->getVelocityInLocalPoint(B(p) - b->getCenterOfMassPosition()));
  return pendingVelocity_;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  btRigidBody* b = BulletBodyOf(entry_);
  // Unlike a velocity, a force given before the body is built is dropped, not kept for later.
  if (!b || isKinematic) return;
  // Bullet stores the inverse mass; the floor keeps the division finite when that is 0.
  const float m = 1.0f / std::max(1e-12f, b->getInvMass());
  const btVector3 v = B(f);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(v); break;
    case ForceMode::Acceleration: b->applyCentralForce(v * m); break;
    case ForceMode::Impulse: b->applyCentralImpulse(v); break;
    // Multiplying by mass cancels Bullet's division by it. For mass 1000, a change of 2 becomes an
    // impulse of 2000, which adds exactly 2 to the velocity.
    case ForceMode::VelocityChange: b->applyCentralImpulse(v * m); break;
  }
  b->activate(true);
}
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }
void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
  btRigidBody* b = BulletBodyOf(entry_);
  if (!b || isKinematic) return;
  const float m = 1.0f / std::max(1e-12f, b->getInvMass());
  // The lever arm runs from the centre of mass, in world axes. An offset that is not parallel to
  // the force also spins the body.
  const btVector3 rel = B(p) - b->getCenterOfMassPosition();
  const btVector3 v = B(f);
  switch (mode) {
    case ForceMode::Force: b->applyForce(v, rel); break;
    case ForceMode::Acceleration: b->applyForce(v * m, rel); break;
    case ForceMode::Impulse: b->applyImpulse(v, rel); break;
    // Only the mass is cancelled here; the spin gained still depends on the body's inertia.
    case ForceMode::VelocityChange: b->applyImpulse(v * m, rel); break;
  }
  b->activate(true);
}
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
  btRigidBody* b = BulletBodyOf(entry_);
  if (!b || isKinematic) return;
  const btVector3 v = B(t);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(v); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Scale by the inertia about the axis, as a mass-free change would.
      const btVector3 w = b->getInvInertiaTensorWorld().inverse() * v;
      if (mode == ForceMode::Acceleration)
        b->applyTorque(w);
      else
        b->applyTorqueImpulse(w);
      break;
    }
  }
  b->activate(true);
}

void Rigidbody::SetPose(const Vector3& p, const Quaternion& r) {
  // The transform is moved first, so the call still takes effect when no Bullet body exists yet.
  transform()->SetPositionAndRotation(p, r);
  physics_detail::Entry* e = EntryOf(entry_);
  if (!e || !e->object) return;
  const btTransform pose(B(r), B(p));
  btRigidBody* b = e->rigidBody();
  // Bullet's transform includes the entry's offset, while curPose and prevPose hold the object's
  // pose without it. Mixing the two would shift the body by that offset.
  b->setWorldTransform(pose * e->offset);
  b->setInterpolationWorldTransform(pose * e->offset);
  // Both poses are set so that interpolation does not sweep the body from its old place to the new
  // one.
  e->prevPose = e->curPose = pose;
  // Read after the transform write above, so it records the version that write produced.
  e->writtenVersion = transform()->version();
  b->activate(true);
}
void Rigidbody::MovePosition(const Vector3& p) {
  // A dynamic body is teleported at once, keeping its velocity and the rotation of its physics
  // pose.
  if (isKinematic)
    transform()->SetPosition(p);  // the body follows during the next step
  else
    SetPose(p, rotation());
}
void Rigidbody::MoveRotation(const Quaternion& r) {
  if (isKinematic)
    transform()->SetRotation(r);
  else
    SetPose(position(), r);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BulletBodyOf(entry_);
  // A body that is not built yet counts as awake.
  return b && b->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::Sleep() {
  if (btRigidBody* b = BulletBodyOf(entry_)) {
    // Velocities are cleared before the state changes, so a later wake does not resume the old
    // motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}
void Rigidbody::WakeUp() {
  if (btRigidBody* b = BulletBodyOf(entry_)) b->activate(true);
}

}  // namespace platform
