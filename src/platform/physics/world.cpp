// The Bullet world behind PhysicsModule: building bodies from colliders, the fixed step,
// contact and trigger bookkeeping, queries.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/statics.h"
#include "platform/time.h"

namespace platform {

// ---------------------------------------------------------------- settings

namespace {
struct Settings {
  Vector3 gravity{0, -9.81f, 0};
  std::array<std::uint32_t, 32> ignore{};  // bit b of row a: layers a and b ignore each other
  bool queriesHitTriggers = false;
};
Settings& S() {
  static Settings s;
  return s;
}
int ClampLayer(int l) { return std::clamp(l, 0, 31); }
}  // namespace

SA_STATIC_RESET(PhysicsSettings, [] { Physics::ResetSettings(); });

Vector3 Physics::gravity() { return S().gravity; }
void Physics::set_gravity(const Vector3& g) { S().gravity = g; }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  a = ClampLayer(a);
  b = ClampLayer(b);
  if (ignore) {
    S().ignore[a] |= 1u << b;
    S().ignore[b] |= 1u << a;
  } else {
    S().ignore[a] &= ~(1u << b);
    S().ignore[b] &= ~(1u << a);
  }
}
bool Physics::GetIgnoreLayerCollision(int a, int b) { return (S().ignore[ClampLayer(a)] >> ClampLayer(b)) & 1u; }
bool Physics::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::set_queriesHitTriggers(bool on) { S().queriesHitTriggers = on; }
void Physics::ResetSettings() { S() = Settings{}; }

namespace physics_detail {

enum class Kind { Body, Static, Trigger };

inline btVector3 B(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 V(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion B(const Quaternion& q) { return btQuaternion(q.x(), q.y(), q.z(), q.w()); }
inline Quaternion Q(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }

struct Entry {
  Kind kind = Kind::Static;
  std::uint32_t id = 0;
  Rigidbody* rb = nullptr;            // Body: the body; Trigger: the body it rides on, if any
  Collider* collider = nullptr;       // Static / Trigger
  std::vector<Collider*> children;    // Body: compound children in order
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionObject> object;
  Transform* transform = nullptr;  // the object whose pose the entry follows or writes
  int layer = 0;
  std::uint64_t writtenVersion = ~0ull;
  btTransform offset = btTransform::getIdentity();  // object pose -> world-object pose
  btTransform prevPose = btTransform::getIdentity(), curPose = btTransform::getIdentity();  // object poses
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
  float scaleKey = 0;

  btRigidBody* body() const { return static_cast<btRigidBody*>(object.get()); }
  Rigidbody* owningBody() const { return rb; }
  Collider* ColliderAt(int index) const {
    if (kind != Kind::Body) return collider;
    if (children.empty()) return nullptr;
    if (index >= 0 && index < static_cast<int>(children.size())) return children[static_cast<std::size_t>(index)];
    return children.front();
  }
  GameObject* gameObject() const { return transform ? transform->gameObject() : nullptr; }
};

struct Access {
  static Entry*& entry(Collider& c) { return c.entry_; }
  static Rigidbody*& owner(Collider& c) { return c.owner_; }
  static std::uint32_t& id(Collider& c) { return c.id_; }
  static bool& registered(Collider& c) { return c.registered_; }
  static bool& dirty(Collider& c) { return c.dirty_; }
  static int& childIndex(Collider& c) { return c.childIndex_; }
  static Entry*& entry(Rigidbody& r) { return r.entry_; }
  static std::uint32_t& id(Rigidbody& r) { return r.id_; }
  static bool& registered(Rigidbody& r) { return r.registered_; }
  static bool& dirty(Rigidbody& r) { return r.dirty_; }
  static Vector3& pendingVelocity(Rigidbody& r) { return r.pendingVelocity_; }
  static Vector3& pendingAngular(Rigidbody& r) { return r.pendingAngularVelocity_; }
};
using A = Access;

// Pairs whose layers ignore each other, static pairs, and a body's own triggers never meet.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* e0 = static_cast<Entry*>(o0->getUserPointer());
    auto* e1 = static_cast<Entry*>(o1->getUserPointer());
    if (!e0 || !e1) return false;
    const bool t0 = e0->kind == Kind::Trigger, t1 = e1->kind == Kind::Trigger;
    if (t0 && t1) return false;
    if ((t0 && e1->kind == Kind::Static) || (t1 && e0->kind == Kind::Static)) return false;
    if (!t0 && !t1) {
      const bool d0 = e0->kind == Kind::Body && !o0->isStaticOrKinematicObject();
      const bool d1 = e1->kind == Kind::Body && !o1->isStaticOrKinematicObject();
      if (!d0 && !d1) return false;
    }
    if (e0->rb && e0->rb == e1->rb) return false;
    return !Physics::GetIgnoreLayerCollision(e0->layer, e1->layer);
  }
};

// Triggers need no narrow phase in the step: their exact test runs afterwards, per candidate.
struct Dispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
        b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
      return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

struct PairState {
  std::uint64_t key;
  Entry* a;
  Entry* b;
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
  std::vector<QueuedContact> contacts;
  Vector3 impulseOnA{0, 0, 0};
  Vector3 velocityBRelA{0, 0, 0};
};

struct World {
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  btGhostPairCallback ghostCallback;
  LayerFilter filter;

  std::vector<Collider*> colliders;   // registered, in registration order
  std::vector<Rigidbody*> bodies;     // registered, in registration order
  std::vector<Entry*> entries;        // live world objects, in creation order
  std::uint32_t nextId = 1;
  bool dirty = false;
  Vector3 gravity{0, 0, 0};
  double dampingStep = 0;

  std::vector<PairState> contactPairs, triggerPairs;
  std::vector<QueuedEvent> events;

  World() {
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dynamics.getPairCache()->setInternalGhostPairCallback(&ghostCallback);
    // Same inputs, same results: no randomised solver order, a fixed iteration count.
    dynamics.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    dynamics.getSolverInfo().m_numIterations = 10;
    // Only moving objects refresh their bounds; static ones are refreshed when moved.
    dynamics.setForceUpdateAllAabbs(false);
    ApplyGravity();
  }
  ~World() {
    for (Entry* e : entries) {
      dynamics.removeCollisionObject(e->object.get());
      delete e;
    }
    entries.clear();
  }

  void ApplyGravity() {
    if (gravity == S().gravity) return;
    gravity = S().gravity;
    dynamics.setGravity(B(gravity));
    for (Entry* e : entries) {
      if (e->kind != Kind::Body) continue;
      btRigidBody* b = e->body();
      if (e->rb && e->rb->useGravity) b->setGravity(B(gravity));
    }
  }

  // ---- registration ----

  void MarkDirty(Collider* c) {
    A::dirty(*c) = true;
    dirty = true;
  }
  void MarkDirty(Rigidbody* r) {
    A::dirty(*r) = true;
    dirty = true;
  }

  void Add(Collider* c) {
    if (A::registered(*c)) return;
    A::registered(*c) = true;
    A::id(*c) = nextId++;
    colliders.push_back(c);
    MarkDirty(c);
  }
  void Remove(Collider* c) {
    if (!A::registered(*c)) return;
    A::registered(*c) = false;
    std::erase(colliders, c);
    Detach(c);
    A::dirty(*c) = false;
  }
  void Add(Rigidbody* r) {
    if (A::registered(*r)) return;
    A::registered(*r) = true;
    A::id(*r) = nextId++;
    bodies.push_back(r);
    MarkDirty(r);
    // Colliders below it now belong to it.
    for (Collider* c : r->GetComponentsInChildren<Collider>(true))
      if (A::registered(*c)) MarkDirty(c);
  }
  void Remove(Rigidbody* r) {
    if (!A::registered(*r)) return;
    A::registered(*r) = false;
    std::erase(bodies, r);
    if (Entry* e = A::entry(*r)) {
      // Keep the motion for a later re-enable.
      A::pendingVelocity(*r) = V(e->body()->getLinearVelocity());
      A::pendingAngular(*r) = V(e->body()->getAngularVelocity());
      for (Collider* c : e->children) {
        A::entry(*c) = nullptr;
        A::owner(*c) = nullptr;
        MarkDirty(c);
      }
      DestroyEntry(e);
      A::entry(*r) = nullptr;
    }
    A::dirty(*r) = false;
    for (Collider* c : colliders)
      if (A::owner(*c) == r) MarkDirty(c);
  }

  // Takes a collider out of whatever world object it is part of.
  void Detach(Collider* c) {
    Entry* e = A::entry(*c);
    Rigidbody* owner = A::owner(*c);
    A::entry(*c) = nullptr;
    A::owner(*c) = nullptr;
    A::childIndex(*c) = -1;
    if (!e) return;
    if (e->kind == Kind::Body) {
      std::erase(e->children, c);
      if (owner) MarkDirty(owner);
    } else {
      DestroyEntry(e);
    }
  }

  void DestroyEntry(Entry* e) {
    std::erase_if(contactPairs, [e](const PairState& p) { return p.a == e || p.b == e; });
    std::erase_if(triggerPairs, [e](const PairState& p) { return p.a == e || p.b == e; });
    dynamics.removeCollisionObject(e->object.get());
    std::erase(entries, e);
    delete e;
  }

  static Rigidbody* FindBody(Collider* c) {
    for (Transform* t = c->transform(); t; t = t->parent()) {
      for (Rigidbody* r : t->gameObject()->GetComponents<Rigidbody>())
        if (A::registered(*r)) return r;
    }
    return nullptr;
  }

  // ---- shapes ----

  static Vector3 AbsScale(Transform* t) {
    Vector3 s = t->lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  }

  btCollisionShape* MakeShape(Entry& e, Collider* c, bool movable) {
    const Vector3 s = AbsScale(c->transform());
    const float smax = std::max({s.x, s.y, s.z});
    std::unique_ptr<btCollisionShape> shape;
    switch (c->kind()) {
      case Collider::Kind::Box: {
        auto* box = static_cast<BoxCollider*>(c);
        Vector3 h = box->size * s * 0.5f;
        h = glm::max(h, Vector3(0.005f));
        shape = std::make_unique<btBoxShape>(B(h));
        break;
      }
      case Collider::Kind::Sphere: {
        auto* sp = static_cast<SphereCollider*>(c);
        shape = std::make_unique<btSphereShape>(std::max(0.005f, sp->radius * smax));
        break;
      }
      case Collider::Kind::Capsule: {
        auto* cap = static_cast<CapsuleCollider*>(c);
        const float r = std::max(0.005f, cap->radius * smax);
        const float h = std::max(0.0f, cap->height * smax - 2 * r);
        if (cap->direction == 0)
          shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (cap->direction == 2)
          shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else
          shape = std::make_unique<btCapsuleShape>(r, h);
        break;
      }
      case Collider::Kind::Mesh: {
        auto* m = static_cast<MeshCollider*>(c);
        const int nv = static_cast<int>(m->vertices.size());
        if (movable || c->isTrigger) {
          auto hull = std::make_unique<btConvexHullShape>();
          for (const Vector3& v : m->vertices) hull->addPoint(B(v * s), false);
          hull->recalcLocalAabb();
          if (nv > 0) shape = std::move(hull);
        } else {
          auto mesh = std::make_unique<btTriangleMesh>();
          int tris = 0;
          for (std::size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
            int a = m->triangles[i], b = m->triangles[i + 1], d = m->triangles[i + 2];
            if (a < 0 || b < 0 || d < 0 || a >= nv || b >= nv || d >= nv) continue;
            mesh->addTriangle(B(m->vertices[a] * s), B(m->vertices[b] * s), B(m->vertices[d] * s));
            ++tris;
          }
          if (tris > 0) {
            shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            e.mesh = std::move(mesh);
          }
        }
        if (!shape) Log::Warning(Str("MeshCollider on ", c->gameObject()->name(), " has no usable triangles"));
        break;
      }
      case Collider::Kind::None:
        break;
    }
    if (!shape) shape = std::make_unique<btEmptyShape>();
    btCollisionShape* raw = shape.get();
    e.shapes.push_back(std::move(shape));
    return raw;
  }

  static btTransform PoseOf(Transform* t) {
    return btTransform(B(t->rotation()), B(t->position()));
  }
  static btTransform CenterOffset(Collider* c) {
    return btTransform(btQuaternion::getIdentity(), B(c->center * AbsScale(c->transform())));
  }

  // ---- building ----

  void BuildFree(Collider* c, Rigidbody* ridesOn) {
    auto* e = new Entry;
    e->kind = c->isTrigger ? Kind::Trigger : Kind::Static;
    e->id = A::id(*c);
    e->collider = c;
    e->rb = ridesOn;
    e->transform = c->transform();
    e->layer = c->gameObject()->layer();
    e->offset = CenterOffset(c);
    btCollisionShape* shape = MakeShape(*e, c, c->isTrigger);
    if (c->isTrigger) {
      auto ghost = std::make_unique<btGhostObject>();
      ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      e->object = std::move(ghost);
    } else {
      e->object = std::make_unique<btCollisionObject>();
      // Static geometry never wakes anything: pairs with sleeping bodies are skipped.
      e->object->setActivationState(ISLAND_SLEEPING);
    }
    e->object->setCollisionShape(shape);
    e->object->setUserPointer(e);
    e->object->setFriction(c->friction);
    e->object->setRestitution(c->bounciness);
    e->object->setWorldTransform(PoseOf(e->transform) * e->offset);
    e->writtenVersion = e->transform->version();
    if (c->isTrigger) {
      dynamics.addCollisionObject(e->object.get(), btBroadphaseProxy::SensorTrigger,
                                  btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger);
    } else {
      dynamics.addCollisionObject(e->object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::StaticFilter);
    }
    entries.push_back(e);
    A::entry(*c) = e;
    A::owner(*c) = nullptr;
  }

  static float DampingFor(float drag, double dt) {
    // Per step the velocity is scaled by 1 / (1 + drag dt); Bullet scales by (1 - d)^dt.
    if (drag <= 0) return 0;
    const double f = 1.0 / (1.0 + drag * dt);
    return static_cast<float>(std::clamp(1.0 - std::pow(f, 1.0 / dt), 0.0, 1.0));
  }

  void BuildBody(Rigidbody* r) {
    Vector3 lin = A::pendingVelocity(*r), ang = A::pendingAngular(*r);
    Entry* old = A::entry(*r);
    btTransform pose = PoseOf(r->transform());
    if (old) {
      lin = V(old->body()->getLinearVelocity());
      ang = V(old->body()->getAngularVelocity());
      if (old->writtenVersion == r->transform()->version()) pose = old->curPose;
      for (Collider* c : old->children) A::entry(*c) = nullptr;
      DestroyEntry(old);
      A::entry(*r) = nullptr;
    }
    auto* e = new Entry;
    e->kind = Kind::Body;
    e->id = A::id(*r);
    e->rb = r;
    e->transform = r->transform();
    e->layer = r->gameObject()->layer();
    for (Collider* c : colliders)
      if (A::owner(*c) == r && !c->isTrigger) e->children.push_back(c);

    const btTransform com(btQuaternion::getIdentity(), B(r->centerOfMass));
    e->offset = com;
    const btTransform inv = pose.inverse();
    btCollisionShape* shape = nullptr;
    if (e->children.size() == 1 &&
        IsOffsetIdentity(com.inverse() * inv * PoseOf(e->children[0]->transform()) * CenterOffset(e->children[0]))) {
      shape = MakeShape(*e, e->children[0], true);
      A::childIndex(*e->children[0]) = 0;
    } else if (!e->children.empty()) {
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e->children.size()));
      int i = 0;
      for (Collider* c : e->children) {
        btCollisionShape* child = MakeShape(*e, c, true);
        // child pose relative to the centre-of-mass frame
        btTransform local = com.inverse() * inv * PoseOf(c->transform()) * CenterOffset(c);
        compound->addChildShape(local, child);
        A::childIndex(*c) = i++;
      }
      shape = compound.get();
      e->shapes.push_back(std::move(compound));
    } else {
      auto empty = std::make_unique<btEmptyShape>();
      shape = empty.get();
      e->shapes.push_back(std::move(empty));
    }
    for (Collider* c : e->children) A::entry(*c) = e;

    const bool kinematic = r->isKinematic;
    const float mass = kinematic ? 0.0f : std::max(1e-4f, r->mass);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
      if (e->children.empty())
        btSphereShape(0.5f).calculateLocalInertia(mass, inertia);
      else
        shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose * com;
    if (!e->children.empty()) {
      info.m_friction = e->children[0]->friction;
      info.m_restitution = e->children[0]->bounciness;
    }
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(e);
    if (e->children.empty()) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    const float sleepV = std::sqrt(2.0f * std::max(0.0f, r->sleepThreshold));
    body->setSleepingThresholds(sleepV, sleepV);
    if (r->ccdRadius > 0) {
      body->setCcdMotionThreshold(r->ccdRadius);
      body->setCcdSweptSphereRadius(r->ccdRadius * 0.8f);
    }
    e->object = std::move(body);
    btRigidBody* b = e->body();
    const double dt = Time::fixedDeltaTime();
    b->setDamping(DampingFor(r->drag, dt), DampingFor(r->angularDrag, dt));
    if (!r->useGravity) b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    dynamics.addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b->setGravity(r->useGravity ? B(gravity) : btVector3(0, 0, 0));
    if (!kinematic) {
      b->setLinearVelocity(B(lin));
      b->setAngularVelocity(B(ang));
    }
    e->prevPose = e->curPose = pose;
    e->writtenVersion = r->transform()->version();
    entries.push_back(e);
    A::entry(*r) = e;
    A::pendingVelocity(*r) = Vector3(0);
    A::pendingAngular(*r) = Vector3(0);
  }

  static bool IsOffsetIdentity(const btTransform& t) {
    const btVector3 o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return o.length2() < 1e-10f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f;
  }

  void Sync() {
    if (!dirty) return;
    dirty = false;
    std::vector<Rigidbody*> rebuild;
    for (Rigidbody* r : bodies)
      if (A::dirty(*r)) rebuild.push_back(r);
    for (Collider* c : colliders) {
      if (!A::dirty(*c)) continue;
      A::dirty(*c) = false;
      Detach(c);
      Rigidbody* body = FindBody(c);
      if (c->isTrigger || !body) {
        BuildFree(c, body);
      } else {
        A::owner(*c) = body;
        A::dirty(*body) = true;
      }
    }
    for (Rigidbody* r : bodies) {
      if (A::dirty(*r) && std::find(rebuild.begin(), rebuild.end(), r) == rebuild.end()) rebuild.push_back(r);
    }
    // Rebuild in registration order, whatever order they were marked in.
    std::sort(rebuild.begin(), rebuild.end(), [](Rigidbody* x, Rigidbody* y) { return A::id(*x) < A::id(*y); });
    for (Rigidbody* r : rebuild) {
      A::dirty(*r) = false;
      BuildBody(r);
    }
    // Entries in creation order keep the world's object order independent of rebuilds.
    std::sort(entries.begin(), entries.end(), [](Entry* x, Entry* y) { return x->id < y->id; });
    // Triggers riding on a body learn which body that is.
    for (Entry* e : entries)
      if (e->kind == Kind::Trigger) e->rb = FindBody(e->collider);
  }

  // ---- the step ----

  void Refilter(Entry* e) {
    btCollisionObject* o = e->object.get();
    dynamics.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
    if (auto* ghost = btGhostObject::upcast(o)) {
      while (ghost->getNumOverlappingObjects() > 0)
        ghost->removeOverlappingObjectInternal(ghost->getOverlappingObject(0)->getBroadphaseHandle(), &dispatcher,
                                               o->getBroadphaseHandle());
    }
  }

  void PreStep(double dt) {
    ApplyGravity();
    if (dampingStep != dt) {
      dampingStep = dt;
      for (Entry* e : entries)
        if (e->kind == Kind::Body && e->rb)
          e->body()->setDamping(DampingFor(e->rb->drag, dt), DampingFor(e->rb->angularDrag, dt));
    }
    for (Entry* e : entries) {
      const int layer = e->gameObject() ? e->gameObject()->layer() : 0;
      if (layer != e->layer) {
        e->layer = layer;
        Refilter(e);
      }
      const std::uint64_t version = e->transform->version();
      switch (e->kind) {
        case Kind::Static:
        case Kind::Trigger:
          if (version != e->writtenVersion) {
            e->object->setWorldTransform(PoseOf(e->transform) * e->offset);
            dynamics.updateSingleAabb(e->object.get());
            e->writtenVersion = version;
          }
          break;
        case Kind::Body: {
          btRigidBody* b = e->body();
          if (b->isStaticOrKinematicObject()) {
            const btTransform target = PoseOf(e->transform);
            e->prevPose = e->curPose;
            e->curPose = target;
            b->setWorldTransform(target * e->offset);
            b->setInterpolationWorldTransform(e->prevPose * e->offset);
            // Bullet derives a kinematic body's velocity from the change of pose.
            btVector3 lin, ang;
            btTransformUtil::calculateVelocity(e->prevPose * e->offset, target * e->offset, static_cast<btScalar>(dt), lin, ang);
            b->setLinearVelocity(lin);
            b->setAngularVelocity(ang);
            e->writtenVersion = e->transform->version();
          } else if (version != e->writtenVersion) {
            // Moved from code: teleport.
            btTransform pose = PoseOf(e->transform);
            b->setWorldTransform(pose * e->offset);
            b->setInterpolationWorldTransform(pose * e->offset);
            b->activate(true);
            e->prevPose = e->curPose = pose;
            e->writtenVersion = version;
          } else if (e->rb->interpolation == RigidbodyInterpolation::Interpolate) {
            // Fixed updates see the simulated pose, not the interpolated one.
            e->transform->SetPositionAndRotation(V(e->curPose.getOrigin()), Q(e->curPose.getRotation()));
            e->writtenVersion = e->transform->version();
          }
          const float maxW = e->rb->maxAngularVelocity;
          btVector3 w = b->getAngularVelocity();
          if (maxW > 0 && w.length2() > maxW * maxW) b->setAngularVelocity(w * (maxW / w.length()));
          break;
        }
      }
    }
  }

  void Simulate(double dt) {
    for (Entry* e : entries) {
      if (e->kind != Kind::Body) continue;
      e->preLinear = e->body()->getLinearVelocity();
      e->preAngular = e->body()->getAngularVelocity();
    }
    dynamics.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
  }

  void PostStep() {
    for (Entry* e : entries) {
      if (e->kind != Kind::Body || e->body()->isStaticOrKinematicObject()) continue;
      btRigidBody* b = e->body();
      e->prevPose = e->curPose;
      e->curPose = b->getWorldTransform() * e->offset.inverse();
      e->transform->SetPositionAndRotation(V(e->curPose.getOrigin()), Q(e->curPose.getRotation()));
      e->writtenVersion = e->transform->version();
    }
    GatherContacts();
    GatherTriggers();
  }

  void WriteInterpolated(double alpha) {
    for (Entry* e : entries) {
      if (e->kind != Kind::Body || !e->rb || e->rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
      if (e->body()->isStaticOrKinematicObject()) continue;
      if (e->writtenVersion != e->transform->version()) continue;  // moved from code since
      const btScalar t = static_cast<btScalar>(alpha);
      btVector3 p = e->prevPose.getOrigin().lerp(e->curPose.getOrigin(), t);
      btQuaternion q = e->prevPose.getRotation().slerp(e->curPose.getRotation(), t);
      e->transform->SetPositionAndRotation(V(p), Q(q));
      e->writtenVersion = e->transform->version();
    }
  }

  static std::uint64_t Key(std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; }

  Vector3 PreVelocityAt(const Entry* e, const btVector3& point) const {
    if (e->kind != Kind::Body) return Vector3(0);
    const btVector3 rel = point - e->body()->getCenterOfMassPosition();
    return V(e->preLinear + e->preAngular.cross(rel));
  }

  struct Touch {
    std::uint64_t key;
    Entry* a;
    Entry* b;
    std::vector<QueuedContact> contacts;
    btVector3 impulseOnA{0, 0, 0};
    bool active;
  };

  void GatherContacts() {
    std::vector<Touch> now;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      auto* e0 = static_cast<Entry*>(m->getBody0()->getUserPointer());
      auto* e1 = static_cast<Entry*>(m->getBody1()->getUserPointer());
      if (!e0 || !e1 || e0->kind == Kind::Trigger || e1->kind == Kind::Trigger) continue;
      bool touching = false;
      for (int p = 0; p < m->getNumContacts(); ++p) touching |= m->getContactPoint(p).getDistance() <= 0.01f;
      if (!touching) continue;
      // Order the pair by id so the same pair always reads the same way.
      const bool swap = e0->id > e1->id;
      Entry* a = swap ? e1 : e0;
      Entry* b = swap ? e0 : e1;
      const std::uint64_t key = Key(a->id, b->id);
      auto it = std::find_if(now.begin(), now.end(), [key](const Touch& t) { return t.key == key; });
      if (it == now.end()) {
        auto awake = [](const btCollisionObject* o) { return !o->isStaticObject() && o->isActive(); };
        now.push_back({key, a, b, {}, btVector3(0, 0, 0), awake(m->getBody0()) || awake(m->getBody1())});
        it = now.end() - 1;
      }
      for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& cp = m->getContactPoint(p);
        if (cp.getDistance() > 0.01f) continue;
        // Bullet's normal points from body 1 into body 0.
        btVector3 nA = swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
        const btVector3 point = swap ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB();
        const int ia = swap ? cp.m_index1 : cp.m_index0;
        const int ib = swap ? cp.m_index0 : cp.m_index1;
        it->impulseOnA += nA * cp.getAppliedImpulse();
        it->contacts.push_back({V(point), V(nA), cp.getDistance(), Ref<Collider>(a->ColliderAt(ia)),
                                Ref<Collider>(b->ColliderAt(ib))});
      }
    }
    std::sort(now.begin(), now.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    std::vector<PairState> next;
    next.reserve(now.size());
    std::size_t j = 0;
    for (const Touch& t : now) {
      while (j < contactPairs.size() && contactPairs[j].key < t.key) QueueCollisionExit(contactPairs[j++]);
      const bool existed = j < contactPairs.size() && contactPairs[j].key == t.key;
      if (existed) ++j;
      if (!existed || t.active) QueueCollision(existed ? QueuedEvent::CollisionStay : QueuedEvent::CollisionEnter, t);
      next.push_back({t.key, t.a, t.b});
    }
    while (j < contactPairs.size()) QueueCollisionExit(contactPairs[j++]);
    contactPairs.swap(next);
  }

  void QueueCollision(QueuedEvent::Type type, const Touch& t) {
    QueuedEvent ev;
    ev.type = type;
    ev.a = Ref<Collider>(t.contacts.empty() ? t.a->ColliderAt(0) : t.contacts.front().ca.get());
    ev.b = Ref<Collider>(t.contacts.empty() ? t.b->ColliderAt(0) : t.contacts.front().cb.get());
    ev.ra = Ref<Rigidbody>(t.a->kind == Kind::Body ? t.a->rb : nullptr);
    ev.rb = Ref<Rigidbody>(t.b->kind == Kind::Body ? t.b->rb : nullptr);
    ev.contacts = t.contacts;
    ev.impulseOnA = V(t.impulseOnA);
    if (!t.contacts.empty()) {
      const btVector3 p = B(t.contacts.front().point);
      ev.velocityBRelA = PreVelocityAt(t.b, p) - PreVelocityAt(t.a, p);
    }
    events.push_back(std::move(ev));
  }
  void QueueCollisionExit(const PairState& s) {
    QueuedEvent ev;
    ev.type = QueuedEvent::CollisionExit;
    ev.a = Ref<Collider>(s.a->ColliderAt(0));
    ev.b = Ref<Collider>(s.b->ColliderAt(0));
    ev.ra = Ref<Rigidbody>(s.a->kind == Kind::Body ? s.a->rb : nullptr);
    ev.rb = Ref<Rigidbody>(s.b->kind == Kind::Body ? s.b->rb : nullptr);
    events.push_back(std::move(ev));
  }

  struct ExactOverlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* ghost;
    bool hit = false;
    int otherIndex = -1;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
      if (cp.getDistance() <= 0 && !hit) {
        hit = true;
        otherIndex = w0->getCollisionObject() == ghost ? index1 : index0;
      }
      return 0;
    }
  };

  void GatherTriggers() {
    struct Overlap {
      std::uint64_t key;
      Entry* trigger;
      Entry* other;
      Collider* otherCollider;
    };
    std::vector<Overlap> now;
    for (Entry* e : entries) {
      if (e->kind != Kind::Trigger) continue;
      auto* ghost = static_cast<btGhostObject*>(e->object.get());
      for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
        btCollisionObject* o = ghost->getOverlappingObject(i);
        auto* other = static_cast<Entry*>(o->getUserPointer());
        if (!other || other->kind == Kind::Trigger) continue;
        ExactOverlap cb;
        cb.ghost = ghost;
        if (o->getCollisionShape()->isCompound()) {
          auto* compound = static_cast<btCompoundShape*>(o->getCollisionShape());
          // Compounds are tested child by child (the pair test does not descend into them).
          btCollisionObject part;
          for (int k = 0; k < compound->getNumChildShapes() && !cb.hit; ++k) {
            part.setCollisionShape(compound->getChildShape(k));
            part.setWorldTransform(o->getWorldTransform() * compound->getChildTransform(k));
            dynamics.contactPairTest(ghost, &part, cb);
            if (cb.hit) cb.otherIndex = k;
          }
        } else {
          dynamics.contactPairTest(ghost, o, cb);
        }
        if (!cb.hit) continue;
        Collider* oc = other->ColliderAt(cb.otherIndex);
        if (!oc) continue;
        now.push_back({Key(e->id, A::id(*oc)), e, other, oc});
      }
    }
    std::sort(now.begin(), now.end(), [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
    now.erase(std::unique(now.begin(), now.end(), [](const Overlap& x, const Overlap& y) { return x.key == y.key; }),
              now.end());
    std::vector<PairState> next;
    std::size_t j = 0;
    auto queue = [this](QueuedEvent::Type type, Collider* trigger, Collider* other) {
      QueuedEvent ev;
      ev.type = type;
      ev.a = Ref<Collider>(trigger);
      ev.b = Ref<Collider>(other);
      events.push_back(std::move(ev));
    };
    // The other collider of a stored pair is kept by id; look it up among live colliders.
    auto colliderById = [this](std::uint32_t id) -> Collider* {
      for (Collider* c : colliders)
        if (A::id(*c) == id) return c;
      return nullptr;
    };
    for (const Overlap& o : now) {
      while (j < triggerPairs.size() && triggerPairs[j].key < o.key) {
        queue(QueuedEvent::TriggerExit, triggerPairs[j].a->collider,
              colliderById(static_cast<std::uint32_t>(triggerPairs[j].key)));
        ++j;
      }
      if (j < triggerPairs.size() && triggerPairs[j].key == o.key)
        ++j;
      else
        queue(QueuedEvent::TriggerEnter, o.trigger->collider, o.otherCollider);
      next.push_back({o.key, o.trigger, o.other});
    }
    for (; j < triggerPairs.size(); ++j)
      queue(QueuedEvent::TriggerExit, triggerPairs[j].a->collider,
            colliderById(static_cast<std::uint32_t>(triggerPairs[j].key)));
    triggerPairs.swap(next);
  }

  // ---- delivery ----

  template <typename Fn>
  static void Deliver(Collider* self, Fn fn) {
    if (!self) return;
    GameObject* own = self->gameObject();
    Rigidbody* body = FindBody(self);
    GameObject* bodyObject = body ? body->gameObject() : nullptr;
    std::vector<Ref<Component>> targets;
    for (const auto& c : own->components()) targets.emplace_back(c.get());
    if (bodyObject && bodyObject != own)
      for (const auto& c : bodyObject->components()) targets.emplace_back(c.get());
    for (const Ref<Component>& r : targets) {
      Component* c = r.get();
      if (!c) continue;
      if (c->isActiveAndEnabled() ||
          (c->ReceivesPhysicsWhenDisabled() && c->awoken() && c->gameObject()->activeInHierarchy()))
        fn(c);
    }
  }

  static Collision MakeCollision(Collider* other, Rigidbody* otherBody, const QueuedEvent& ev, bool sideA) {
    Collision col;
    col.collider = other;
    col.rigidbody = otherBody;
    col.gameObject = otherBody ? otherBody->gameObject() : other ? other->gameObject() : nullptr;
    col.transform = col.gameObject ? col.gameObject->transform() : nullptr;
    col.impulse = sideA ? ev.impulseOnA : -ev.impulseOnA;
    col.relativeVelocity = sideA ? ev.velocityBRelA : -ev.velocityBRelA;
    for (const QueuedContact& q : ev.contacts) {
      ContactPoint p;
      p.point = q.point;
      p.normal = sideA ? q.normal : -q.normal;
      p.separation = q.separation;
      p.thisCollider = sideA ? q.ca.get() : q.cb.get();
      p.otherCollider = sideA ? q.cb.get() : q.ca.get();
      col.contacts.push_back(p);
    }
    return col;
  }

  void Dispatch() {
    std::vector<QueuedEvent> queue;
    queue.swap(events);
    for (const QueuedEvent& ev : queue) {
      Collider* a = ev.a.get();
      Collider* b = ev.b.get();
      switch (ev.type) {
        case QueuedEvent::TriggerEnter:
          if (a && b) {
            Deliver(a, [&](Component* c) { c->OnTriggerEnter(ev.b.get()); });
            Deliver(ev.b.get(), [&](Component* c) { c->OnTriggerEnter(ev.a.get()); });
          }
          break;
        case QueuedEvent::TriggerExit:
          if (a && b) {
            Deliver(a, [&](Component* c) { c->OnTriggerExit(ev.b.get()); });
            Deliver(ev.b.get(), [&](Component* c) { c->OnTriggerExit(ev.a.get()); });
          }
          break;
        default: {
          if (!a || !b) break;
          const Collision forA = MakeCollision(b, ev.rb.get(), ev, true);
          const Collision forB = MakeCollision(a, ev.ra.get(), ev, false);
          Deliver(a, [&](Component* c) {
            if (ev.type == QueuedEvent::CollisionEnter) c->OnCollisionEnter(forA);
            else if (ev.type == QueuedEvent::CollisionStay) c->OnCollisionStay(forA);
            else c->OnCollisionExit(forA);
          });
          Deliver(ev.b.get(), [&](Component* c) {
            if (ev.type == QueuedEvent::CollisionEnter) c->OnCollisionEnter(forB);
            else if (ev.type == QueuedEvent::CollisionStay) c->OnCollisionStay(forB);
            else c->OnCollisionExit(forB);
          });
          break;
        }
      }
    }
  }

  // ---- queries ----

  struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    std::uint32_t mask;
    const Rigidbody* ignore;
    bool hitTriggers;
    int childIndex = -1;
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t m, const Rigidbody* ig, bool trig)
        : ClosestRayResultCallback(from, to), mask(m), ignore(ig), hitTriggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      auto* e = static_cast<Entry*>(o->getUserPointer());
      if (!e) return false;
      if (e->kind == Kind::Trigger && !hitTriggers) return false;
      if (e->kind == Kind::Body && e->children.empty()) return false;
      if (ignore && e->rb == ignore) return false;
      if (e->layer == kLayerIgnoreRaycast && mask != (1u << kLayerIgnoreRaycast)) return false;
      return (mask >> e->layer) & 1u;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };

  bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, std::uint32_t mask,
               const Rigidbody* ignore, RaycastHit* out) {
    Sync();
    const Vector3 d = Vec3::Normalized(dir);
    if (d == Vector3(0) || !(maxDistance > 0)) return false;
    const float len = std::min(maxDistance, 1e6f);
    const btVector3 from = B(origin), to = B(origin + d * len);
    RayCallback cb(from, to, mask, ignore, S().queriesHitTriggers);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    dynamics.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (out) {
      auto* e = static_cast<Entry*>(cb.m_collisionObject->getUserPointer());
      out->point = V(cb.m_hitPointWorld);
      out->normal = Vec3::Normalized(V(cb.m_hitNormalWorld));
      out->distance = cb.m_closestHitFraction * len;
      const bool compound = e->kind == Kind::Body && e->children.size() > 1;
      out->collider = e->ColliderAt(compound ? cb.childIndex : 0);
      out->rigidbody = e->kind == Kind::Body ? e->rb : nullptr;
      out->transform = out->collider ? out->collider->transform() : e->transform;
    }
    return true;
  }
};

}  // namespace physics_detail

// ---------------------------------------------------------------- module

using physics_detail::Access;

PhysicsModule::PhysicsModule() : world_(std::make_unique<physics_detail::World>()) {}
PhysicsModule::~PhysicsModule() = default;

PhysicsModule* PhysicsModule::Get() {
  Engine* e = Engine::Instance();
  return e ? e->GetModule<PhysicsModule>() : nullptr;
}

PhysicsModule* PhysicsModule::Require() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  if (auto* m = e->GetModule<PhysicsModule>()) return m;
  return e->AddModule<PhysicsModule>();
}

void PhysicsModule::Sync() { world_->Sync(); }

void PhysicsModule::StepOnce() {
  Advance();
  world_->Dispatch();
}

void PhysicsModule::Advance() {
  const double dt = Time::fixedDeltaTime();
  world_->Sync();
  world_->PreStep(dt);
  if (Engine* e = Engine::Instance()) e->RunFixedUpdates();
  world_->Sync();
  world_->Simulate(dt);
  world_->PostStep();
  ++stepCount_;
}

void PhysicsModule::Physics(double scaledFrameSeconds) {
  const double dt = Time::fixedDeltaTime();
  accumulator_ += std::max(0.0, scaledFrameSeconds);
  int steps = 0;
  // A frame as long as the step counts as one step despite rounding.
  while (accumulator_ + 1e-9 >= dt) {
    if (steps >= maxStepsPerFrame) {
      accumulator_ = 0;  // too far behind: drop the time rather than spiral
      break;
    }
    Advance();
    accumulator_ = std::max(0.0, accumulator_ - dt);
    ++steps;
  }
  if (accumulator_ < 1e-9) accumulator_ = 0;
  alpha_ = std::clamp(accumulator_ / dt, 0.0, 1.0);
  world_->Sync();
  world_->WriteInterpolated(alpha_);
  world_->Dispatch();
}

void PhysicsModule::Shutdown() { world_->events.clear(); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, const Rigidbody* ignore) {
  PhysicsModule* m = PhysicsModule::Get();
  return m && m->world().Raycast(origin, direction, maxDistance, layerMask, ignore, &hit);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask) {
  PhysicsModule* m = PhysicsModule::Get();
  return m && m->world().Raycast(origin, direction, maxDistance, layerMask, nullptr, nullptr);
}

// ---------------------------------------------------------------- components

using physics_detail::A;

Collider::Collider(const Collider& o)
    : Component(o), isTrigger(o.isTrigger), center(o.center), friction(o.friction), bounciness(o.bounciness) {}
Collider::~Collider() {
  if (registered_)
    if (PhysicsModule* m = PhysicsModule::Get()) m->world().Remove(this);
}
void Collider::OnEnable() {
  if (PhysicsModule* m = PhysicsModule::Require()) m->world().Add(this);
}
void Collider::OnDisable() {
  if (PhysicsModule* m = PhysicsModule::Get()) m->world().Remove(this);
}
void Collider::Refresh() {
  if (!registered_) return;
  if (PhysicsModule* m = PhysicsModule::Get()) m->world().MarkDirty(this);
}
Rigidbody* Collider::attachedRigidbody() const {
  if (owner_) return owner_;
  if (entry_ && entry_->kind == physics_detail::Kind::Trigger) return entry_->rb;
  return nullptr;
}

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
  if (registered_)
    if (PhysicsModule* m = PhysicsModule::Get()) m->world().Remove(this);
}
void Rigidbody::OnEnable() {
  if (PhysicsModule* m = PhysicsModule::Require()) m->world().Add(this);
}
void Rigidbody::OnDisable() {
  if (PhysicsModule* m = PhysicsModule::Get()) m->world().Remove(this);
}
void Rigidbody::Refresh() {
  if (!registered_) return;
  if (PhysicsModule* m = PhysicsModule::Get()) m->world().MarkDirty(this);
}

namespace {
btRigidBody* BodyOf(const Rigidbody* r, physics_detail::Entry* e) {
  (void)r;
  return e ? e->body() : nullptr;
}
}  // namespace

Vector3 Rigidbody::velocity() const {
  if (btRigidBody* b = BodyOf(this, entry_)) return physics_detail::V(b->getLinearVelocity());
  return pendingVelocity_;
}
void Rigidbody::set_velocity(const Vector3& v) {
  if (btRigidBody* b = BodyOf(this, entry_)) {
    b->setLinearVelocity(physics_detail::B(v));
    b->activate(true);
  } else {
    pendingVelocity_ = v;
  }
}
Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BodyOf(this, entry_)) return physics_detail::V(b->getAngularVelocity());
  return pendingAngularVelocity_;
}
void Rigidbody::set_angularVelocity(const Vector3& w) {
  if (btRigidBody* b = BodyOf(this, entry_)) {
    b->setAngularVelocity(physics_detail::B(w));
    b->activate(true);
  } else {
    pendingAngularVelocity_ = w;
  }
}
Vector3 Rigidbody::position() const {
  if (entry_) return physics_detail::V(entry_->curPose.getOrigin());
  return transform()->position();
}
Quaternion Rigidbody::rotation() const {
  if (entry_) return physics_detail::Q(entry_->curPose.getRotation());
  return transform()->rotation();
}
Vector3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* b = BodyOf(this, entry_)) return physics_detail::V(b->getCenterOfMassPosition());
  return transform()->TransformPoint(centerOfMass);
}
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
  if (btRigidBody* b = BodyOf(this, entry_))
    return physics_detail::V(b->getVelocityInLocalPoint(physics_detail::B(p) - b->getCenterOfMassPosition()));
  return pendingVelocity_;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  btRigidBody* b = BodyOf(this, entry_);
  if (!b || isKinematic) return;
  const float m = 1.0f / std::max(1e-12f, b->getInvMass());
  const btVector3 v = physics_detail::B(f);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(v); break;
    case ForceMode::Acceleration: b->applyCentralForce(v * m); break;
    case ForceMode::Impulse: b->applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(v * m); break;
  }
  b->activate(true);
}
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }
void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
  btRigidBody* b = BodyOf(this, entry_);
  if (!b || isKinematic) return;
  const float m = 1.0f / std::max(1e-12f, b->getInvMass());
  const btVector3 rel = physics_detail::B(p) - b->getCenterOfMassPosition();
  const btVector3 v = physics_detail::B(f);
  switch (mode) {
    case ForceMode::Force: b->applyForce(v, rel); break;
    case ForceMode::Acceleration: b->applyForce(v * m, rel); break;
    case ForceMode::Impulse: b->applyImpulse(v, rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(v * m, rel); break;
  }
  b->activate(true);
}
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
  btRigidBody* b = BodyOf(this, entry_);
  if (!b || isKinematic) return;
  const btVector3 v = physics_detail::B(t);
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
  transform()->SetPositionAndRotation(p, r);
  if (entry_) {
    const btTransform pose(physics_detail::B(r), physics_detail::B(p));
    entry_->body()->setWorldTransform(pose * entry_->offset);
    entry_->body()->setInterpolationWorldTransform(pose * entry_->offset);
    entry_->prevPose = entry_->curPose = pose;
    entry_->writtenVersion = transform()->version();
    entry_->body()->activate(true);
  }
}
void Rigidbody::MovePosition(const Vector3& p) {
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
  btRigidBody* b = BodyOf(this, entry_);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::Sleep() {
  if (btRigidBody* b = BodyOf(this, entry_)) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}
void Rigidbody::WakeUp() {
  if (btRigidBody* b = BodyOf(this, entry_)) b->activate(true);
}

}  // namespace platform
