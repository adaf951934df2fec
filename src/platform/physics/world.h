#pragma once
// The Bullet world behind PhysicsModule (internal to src/platform/physics).
//
// Every enabled Rigidbody and Collider has one entry in a pool, found by its handle (slot +
// generation) in O(1); an entry's handle reads as none once it is removed. Entries refer to
// each other only by handle. The pointer an entry keeps to its own component is valid for
// exactly as long as the entry: the component removes the entry when it is disabled or
// destroyed. State kept across steps and frames (pairs, queued callbacks) holds Refs.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/dispatch.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/handle.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace platform::physics_detail {

inline btVector3 B(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 V(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion B(const Quaternion& q) { return btQuaternion(q.x(), q.y(), q.z(), q.w()); }
inline Quaternion Q(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }

// Slots with generations and a free list; slot 0 is never used, so a zero handle is none.
// A deque, so entries stay where they are while others are added.
template <typename T>
class Pool {
 public:
  Pool() { items_.emplace_back(); }

  Handle Add() {
    std::uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<std::uint32_t>(items_.size());
      items_.emplace_back();
    }
    items_[slot].live = true;
    return {slot, items_[slot].generation};
  }
  T* Get(Handle h) {
    if (h.slot == 0 || h.slot >= items_.size()) return nullptr;
    Item& it = items_[h.slot];
    return it.live && it.generation == h.generation ? &it.value : nullptr;
  }
  // Frees what the entry owns and makes every handle to it stale.
  void Remove(Handle h) {
    if (!Get(h)) return;
    Item& it = items_[h.slot];
    it.value = T{};
    it.live = false;
    ++it.generation;
    free_.push_back(h.slot);
  }
  template <typename Fn>
  void ForEach(Fn fn) {
    for (std::size_t i = 1; i < items_.size(); ++i)
      if (items_[i].live) fn(Handle{static_cast<std::uint32_t>(i), items_[i].generation}, items_[i].value);
  }

 private:
  struct Item {
    T value;
    std::uint32_t generation = 1;
    bool live = false;
  };
  std::deque<Item> items_;
  std::vector<std::uint32_t> free_;
};

enum class Kind {
  Pending,  // a collider waiting for the next Sync to find its place
  Body,     // a Rigidbody: one Bullet rigid body with its solid colliders as the shape
  Part,     // a solid collider inside a body's shape (no world object of its own)
  Static,   // a solid collider with no body above it: level geometry
  Trigger,  // a trigger: a ghost object, riding on a body or free
};

struct Entry {
  // Read every step first.
  Kind kind = Kind::Pending;
  std::uint32_t id = 0;  // the component's id: orders rebuilds, pairs and events
  Transform* transform = nullptr;  // the component's transform
  std::unique_ptr<btCollisionObject> object;  // the world object (Body, Static, Trigger)
  int layer = 0;
  int listIndex = -1;  // in the world's list of its kind of object
  std::uint64_t writtenVersion = ~0ull;
  std::uint64_t changedStep = 0;  // the last step its pose, shape or filtering changed

  bool dirty = false;
  Rigidbody* body = nullptr;     // Body: the registered component
  Collider* collider = nullptr;  // every other kind: the registered component
  Handle owner;                  // Part: the body it is part of; Trigger: the body it rides on
  int childIndex = -1;           // Part: its index in the owner's shape
  std::vector<Handle> children;  // Body: its parts, in id order (the shape's child order)
  std::vector<Handle> riders;    // Body: triggers riding on it

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btTriangleMesh> mesh;
  btTransform offset = btTransform::getIdentity();  // component pose -> world-object pose
  btTransform prevPose = btTransform::getIdentity(), curPose = btTransform::getIdentity();  // Body: object poses
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // Body: velocities before the solver

  btRigidBody* rigidBody() const { return static_cast<btRigidBody*>(object.get()); }
  GameObject* gameObject() const { return transform->gameObject(); }
};

struct Access {
  static Handle& entry(Collider& c) { return c.entry_; }
  static std::uint32_t& id(Collider& c) { return c.id_; }
  static Handle& entry(Rigidbody& r) { return r.entry_; }
  static std::uint32_t& id(Rigidbody& r) { return r.id_; }
  static Vector3& pendingVelocity(Rigidbody& r) { return r.pendingVelocity_; }
  static Vector3& pendingAngular(Rigidbody& r) { return r.pendingAngularVelocity_; }
};
using A = Access;

struct World;

// Pairs whose layers ignore each other, static pairs, and a body's own triggers never meet.
struct LayerFilter : btOverlapFilterCallback {
  World* world = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Triggers need no narrow phase in the step: their exact test runs afterwards, per candidate.
struct Dispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

// Sleeping bodies do not move: their damping and predicted pose are skipped.
struct DynamicsWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
};

struct QueuedContact {
  Vector3 point, normal;  // normal out of b into a
  float separation;
  Ref<Collider> ca, cb;
};

struct QueuedEvent {
  enum Type { TriggerEnter, TriggerExit, CollisionEnter, CollisionStay, CollisionExit } type;
  Ref<Collider> a, b;  // trigger: a the trigger, b the other; collision: the two colliders
  Ref<Rigidbody> ra, rb;
  std::uint32_t firstContact = 0, contactCount = 0;  // in the queue's contacts
  Vector3 impulseOnA{0, 0, 0};
  Vector3 velocityBRelA{0, 0, 0};
};

// Callbacks waiting for delivery; cleared, not freed, so steady frames allocate nothing.
struct EventQueue {
  std::vector<QueuedEvent> events;
  std::vector<QueuedContact> contacts;
  void clear() {
    events.clear();
    contacts.clear();
  }
};

// Two world objects in contact (keyed by their ids, lower first), as of the last step.
struct ContactPair {
  std::uint64_t key;
  Ref<Collider> a, b;
  Ref<Rigidbody> ra, rb;
};

// A trigger overlapping another collider (keyed by the two colliders' ids).
struct TriggerPair {
  std::uint64_t key;
  Ref<Collider> trigger, other;
  Handle otherObject;  // the entry whose world object holds `other`
};

struct World {
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  btGhostPairCallback ghostCallback;
  LayerFilter filter;

  Pool<Entry> entries;
  // The entries with a world object, by kind, for the per-step passes.
  std::vector<Entry*> bodies, statics, triggers;
  struct Dirty {
    std::uint32_t id;
    Handle handle;
  };
  std::vector<Dirty> dirtyColliders, dirtyBodies;
  std::uint32_t nextId = 1;
  std::uint64_t removals = 0;  // bodies and colliders that left the world, ever
  std::uint64_t stepIndex = 0;  // the step running or about to run
  Vector3 gravity{0, 0, 0};
  double dampingStep = 0;

  std::vector<ContactPair> contactPairs, nextContactPairs;
  std::vector<TriggerPair> triggerPairs;
  EventQueue queued, delivering;

  // ---- entries (world.cpp) ----
  Entry* Find(Handle h) { return entries.Get(h); }
  // A world object carries its entry's handle and id.
  static Handle HandleOf(const btCollisionObject* o) {
    return {static_cast<std::uint32_t>(o->getUserIndex()), static_cast<std::uint32_t>(o->getUserIndex2())};
  }
  static std::uint32_t IdOf(const btCollisionObject* o) { return static_cast<std::uint32_t>(o->getUserIndex3()); }
  Entry* EntryOf(const btCollisionObject* o) { return entries.Get(HandleOf(o)); }
  // The body an entry's world object belongs to or rides on (a Body is its own).
  Handle BodyHandleOf(Handle h, const Entry& e) const { return e.kind == Kind::Body ? h : e.owner; }
  Collider* ColliderAt(Entry& e, int index);
  Rigidbody* BodyOf(Collider& c);  // the body a collider is part of or rides on
  Handle FindBody(Collider& c);    // the nearest enabled body at or above the collider

  // ---- registration ----
  template <typename T>
  Entry* NewEntry(T& component, Kind kind);
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& r);
  void Remove(Rigidbody& r);
  void MarkDirty(Collider& c);
  void MarkDirty(Rigidbody& r);
  void MarkDirty(Handle h, Entry& e);

  // ---- building ----
  void Sync();  // builds what changed since the last call
  void Place(Handle h, Entry& e);
  void Detach(Handle h, Entry& e);
  void BuildFree(Handle h, Entry& e, Handle ridesOn);
  void BuildBody(Handle h, Entry& e);
  void AddObject(Handle h, Entry& e, int group, int mask);
  void RemoveObject(Entry& e);
  std::vector<Entry*>& ListOf(Kind kind);
  btCollisionShape* MakeShape(Entry& e, Collider& c, bool movable);
  void ApplyGravity();

  // ---- the step ----
  void PreStep(double dt);
  void FollowLayer(Entry& e);
  void Simulate(double dt);
  void PostStep();
  void WriteInterpolated(double alpha);

  // ---- pairs and callbacks (pairs.cpp) ----
  void GatherContacts();
  void GatherTriggers();
  void Dispatch();  // delivers what the steps queued
  bool dispatching = false;

  // ---- queries (queries.cpp) ----
  bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, std::uint32_t mask,
               const Rigidbody* ignore, RaycastHit* out);

 private:
  void QueueCollision(QueuedEvent::Type type, std::size_t first, std::size_t end);
  void QueueCollisionExit(const ContactPair& p);
  void CarryTriggerPairs(std::uint32_t triggerId, Handle otherObject);
  bool ExactOverlap(btCollisionObject* ghost, btCollisionObject* other, int& childIndex);
  template <typename Fn>
  void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, Fn fn);
  void FillCollision(Collision& out, const QueuedEvent& ev, bool sideA);
  Vector3 PreVelocityAt(const Entry& e, const btVector3& point) const;

  // Scratch, kept to reuse its memory.
  struct TouchingManifold {
    std::uint64_t key;
    int manifold;
  };
  std::vector<TouchingManifold> touching_;
  std::vector<TriggerPair> overlaps_;
  LiveList<> targets_;  // the callees of one delivery
  Collision collision_;
  btCollisionObject part_;  // a compound's child, for the exact trigger test
};

}  // namespace platform::physics_detail
