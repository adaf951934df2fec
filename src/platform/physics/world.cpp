// The Bullet world behind PhysicsModule: settings, entries, building bodies from colliders,
// the fixed step.
#include "platform/physics/world.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/log.h"
#include "platform/statics.h"
#include "platform/time.h"

namespace platform {

// ---------------------------------------------------------------- settings

namespace {
struct PhysicsSettings {
  Vector3 gravity{0, -9.81f, 0};
  std::array<std::uint32_t, 32> ignore{};  // bit b of row a: layers a and b ignore each other
  bool queriesHitTriggers = false;
};
// Process-wide, like the Physics class that exposes them.
PhysicsSettings& GlobalPhysicsSettings() {
  // A function-local static is built on first use, so code running during static initialisation
  // can already read or change the settings.
  static PhysicsSettings s;
  return s;
}
// Keeps row indexes and shift counts within the 32 by 32 matrix: layer 40 is treated as 31 and
// layer -1 as 0.
int ClampLayer(int l) { return std::clamp(l, 0, 31); }
}  // namespace

SA_STATIC_RESET(PhysicsSettings, [] { Physics::ResetSettings(); });

Vector3 Physics::gravity() { return GlobalPhysicsSettings().gravity; }
// Only stores the value. A world picks it up in ApplyGravity, which runs in its constructor and at
// the start of PreStep.
void Physics::set_gravity(const Vector3& g) { GlobalPhysicsSettings().gravity = g; }
// Writes both halves so the matrix stays symmetric and the getter can read a single row. Ignoring
// layers 2 and 5 sets bit 5 of row 2 and bit 2 of row 5.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  a = ClampLayer(a);
  b = ClampLayer(b);
  auto& matrix = GlobalPhysicsSettings().ignore;
  if (ignore) {
    matrix[a] |= 1u << b;
    matrix[b] |= 1u << a;
  } else {
    matrix[a] &= ~(1u << b);
    matrix[b] &= ~(1u << a);
  }
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  return (GlobalPhysicsSettings().ignore[ClampLayer(a)] >> ClampLayer(b)) & 1u;
}
bool Physics::queriesHitTriggers() { return GlobalPhysicsSettings().queriesHitTriggers; }
void Physics::set_queriesHitTriggers(bool on) { GlobalPhysicsSettings().queriesHitTriggers = on; }
void Physics::ResetSettings() { GlobalPhysicsSettings() = PhysicsSettings{}; }

namespace physics_detail {

// ---------------------------------------------------------------- Bullet hooks

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Bullet asks this callback instead of comparing group and mask bits, so the whole pairing rule
  // has to be here. It reads kind, owner and layer from the entries, which must therefore be
  // filled in before an object is added to the world.
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  const Handle h0 = world->HandleOf(o0), h1 = world->HandleOf(o1);
  Entry* e0 = world->Find(h0);
  Entry* e1 = world->Find(h1);
  if (!e0 || !e1) return false;
  const bool t0 = e0->kind == Kind::Trigger, t1 = e1->kind == Kind::Trigger;
  if (t0 && t1) return false;
  if ((t0 && e1->kind == Kind::Static) || (t1 && e0->kind == Kind::Static)) return false;
  // Of two solid objects at least one must be dynamic, since neither static nor kinematic ones
  // react to contact. A trigger skips this test, so it can still meet a kinematic body.
  if (!t0 && !t1) {
    const bool d0 = e0->kind == Kind::Body && !o0->isStaticOrKinematicObject();
    const bool d1 = e1->kind == Kind::Body && !o1->isStaticOrKinematicObject();
    if (!d0 && !d1) return false;
  }
  // A body stands for itself and a riding trigger for its owner, so equal handles mean a body and
  // its own trigger. Static geometry and free triggers have no owner; the check for a none handle
  // stops two of them from matching.
  const Handle b0 = world->BodyHandleOf(h0, *e0);
  if (b0 && b0 == world->BodyHandleOf(h1, *e1)) return false;
  return !Physics::GetIgnoreLayerCollision(e0->layer, e1->layer);
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
      b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
    return false;
  return btCollisionDispatcher::needsCollision(a, b);
}

// Runs the usual damping and prediction loop with one extra condition, that the body is awake.
void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

// ---------------------------------------------------------------- world

World::World() {
  // The filter looks entries up through this pointer, so it is set before the filter is installed
  // and before an object can be added.
  filter.world = this;
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  // Without this callback Bullet does not fill the overlap lists of ghost objects, and triggers
  // are ghost objects.
  dynamics.getPairCache()->setInternalGhostPairCallback(&ghostCallback);
  // Same inputs, same results: no randomised solver order, a fixed iteration count.
  dynamics.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  dynamics.getSolverInfo().m_numIterations = 10;
  // Only moving objects refresh their bounds; static ones are refreshed when moved.
  dynamics.setForceUpdateAllAabbs(false);
  ApplyGravity();
}

World::~World() {
  // Members are destroyed in reverse order, so the entries and the objects they own go before the
  // dynamics world. Taking the objects out first keeps that world from touching freed memory in
  // its own destructor.
  entries.ForEach([this](Handle, Entry& e) { RemoveObject(e); });
}

void World::ApplyGravity() {
  if (gravity == GlobalPhysicsSettings().gravity) return;
  gravity = GlobalPhysicsSettings().gravity;
  dynamics.setGravity(B(gravity));
  // Bullet's setGravity passes the new value only to awake bodies, so sleeping ones are given it
  // here. Bodies with gravity off are left at zero.
  for (Entry* e : bodies)
    if (e->body->useGravity) e->rigidBody()->setGravity(B(gravity));
}

// ---------------------------------------------------------------- entries

Collider* World::ColliderAt(Entry& e, int index) {
  // Static and trigger objects hold a single collider, so the index matters only for bodies. There
  // it counts compound children, and an index out of range, such as -1 for a shape that is no
  // compound, gives the first part.
  if (e.kind != Kind::Body) return e.collider;
  if (e.children.empty()) return nullptr;
  const bool inRange = index >= 0 && index < static_cast<int>(e.children.size());
  Entry* part = Find(e.children[inRange ? static_cast<std::size_t>(index) : 0]);
  return part ? part->collider : nullptr;
}

Handle World::FindBody(Collider& c) {
  for (Transform* t = c.transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject()->components()) {
      auto* r = dynamic_cast<Rigidbody*>(comp.get());
      // A Rigidbody without a live entry is passed over and the walk goes on to the parent, so a
      // collider under a disabled body can join one further up.
      if (r && Find(A::entry(*r))) return A::entry(*r);
    }
  }
  return {};
}

Rigidbody* World::BodyOf(Collider& c) {
  Entry* e = Find(A::entry(c));
  if (!e) return nullptr;
  // Not placed yet (or about to move): where the next Sync will put it.
  const Handle body = e->kind == Kind::Pending || e->dirty ? FindBody(c) : e->owner;
  Entry* b = Find(body);
  return b ? b->body : nullptr;
}

// ---------------------------------------------------------------- registration

void World::MarkDirty(Handle h, Entry& e) {
  if (e.dirty) return;
  e.dirty = true;
  (e.kind == Kind::Body ? dirtyBodies : dirtyColliders).push_back({e.id, h});
}
void World::MarkDirty(Collider& c) {
  if (Entry* e = Find(A::entry(c))) MarkDirty(A::entry(c), *e);
}
void World::MarkDirty(Rigidbody& r) {
  if (Entry* e = Find(A::entry(r))) MarkDirty(A::entry(r), *e);
}

// A new entry for a component that has none; its id stays the same across registrations.
template <typename T>
Entry* World::NewEntry(T& component, Kind kind) {
  // A component that is already registered gives null, which makes a second Add do nothing.
  if (Find(A::entry(component))) return nullptr;
  if (!A::id(component)) A::id(component) = nextId++;
  const Handle h = entries.Add();
  Entry& e = *Find(h);
  // Kind and id must be set before MarkDirty below: the kind selects the queue and the id becomes
  // the sort key.
  e.kind = kind;
  e.id = A::id(component);
  e.transform = component.transform();
  A::entry(component) = h;
  MarkDirty(h, e);
  return &e;
}

void World::Add(Collider& c) {
  if (Entry* e = NewEntry(c, Kind::Pending)) e->collider = &c;
}

void World::Remove(Collider& c) {
  // The handle is copied before the component's own is cleared, because Detach and the pool still
  // need it.
  const Handle h = A::entry(c);
  A::entry(c) = {};
  Entry* e = Find(h);
  if (!e) return;
  // Must come before the pool frees the entry: it unhooks the collider from its body and takes its
  // object out of the Bullet world, which holds raw pointers.
  Detach(h, *e);
  entries.Remove(h);
  ++removals;
}

void World::Add(Rigidbody& r) {
  Entry* e = NewEntry(r, Kind::Body);
  if (!e) return;
  e->body = &r;
  // Colliders below it now belong to it (or ride on it).
  for (Collider* c : r.GetComponentsInChildren<Collider>(true)) MarkDirty(*c);
}

void World::Remove(Rigidbody& r) {
  const Handle h = A::entry(r);
  A::entry(r) = {};
  Entry* e = Find(h);
  if (!e) return;
  // A body that was never built has no object to read, so velocities set while it was waiting stay
  // pending as they are.
  if (e->object) {
    // Keep the motion for a later re-enable.
    A::pendingVelocity(r) = V(e->rigidBody()->getLinearVelocity());
    A::pendingAngular(r) = V(e->rigidBody()->getAngularVelocity());
    RemoveObject(*e);
  }
  // Its colliders look for their place again: another body above, or the static world.
  for (const std::vector<Handle>* list : {&e->children, &e->riders}) {
    for (Handle ch : *list) {
      if (Entry* c = Find(ch)) {
        c->owner = {};
        c->childIndex = -1;
        // A part has no world object and simply goes back to waiting. A riding trigger keeps its
        // kind and its ghost object until Place detaches it, because RemoveObject needs the kind
        // to find the right list.
        if (c->kind == Kind::Part) c->kind = Kind::Pending;
        MarkDirty(ch, *c);
      }
    }
  }
  entries.Remove(h);
  ++removals;
}

// ---------------------------------------------------------------- building

std::vector<Entry*>& World::ListOf(Kind kind) {
  // Pending and Part would fall through to statics, but they own no world object and are not
  // looked up here. An entry's kind must therefore not change while it still has an object.
  return kind == Kind::Body ? bodies : kind == Kind::Trigger ? triggers : statics;
}

void World::AddObject(Handle h, Entry& e, int group, int mask) {
  btCollisionObject& o = *e.object;
  // The handle is stored before the object is added, since adding can run the broadphase filter,
  // which finds the entry through these indexes.
  o.setUserIndex(static_cast<int>(h.slot));
  o.setUserIndex2(static_cast<int>(h.generation));
  o.setUserIndex3(static_cast<int>(e.id));
  if (e.kind == Kind::Body)
    dynamics.addRigidBody(e.rigidBody(), group, mask);
  else
    dynamics.addCollisionObject(&o, group, mask);
  std::vector<Entry*>& list = ListOf(e.kind);
  e.listIndex = static_cast<int>(list.size());
  list.push_back(&e);
}

void World::RemoveObject(Entry& e) {
  if (!e.object) return;
  // Bullet recognises a rigid body here and removes it as one. The order then runs from user to
  // used: the object goes before its shapes, and the shapes before the triangle mesh they point
  // to.
  dynamics.removeCollisionObject(e.object.get());
  e.object.reset();
  e.shapes.clear();
  e.mesh.reset();
  std::vector<Entry*>& list = ListOf(e.kind);
  // Removes in constant time by moving the last entry into the gap. With three entries, removing
  // index 0 puts the third at index 0, updates its listIndex and drops the tail. If e is itself
  // last it is assigned to itself, so its index is reset only afterwards.
  list[static_cast<std::size_t>(e.listIndex)] = list.back();
  list[static_cast<std::size_t>(e.listIndex)]->listIndex = e.listIndex;
  list.pop_back();
  e.listIndex = -1;
}

// Takes a collider out of its place: a body's shape, or its own world object.
void World::Detach(Handle h, Entry& e) {
  Entry* owner = Find(e.owner);
  // Losing a part changes the body's shape, mass distribution and child indexes, so the body is
  // queued for a rebuild. A rider is not part of the shape and only leaves the list.
  if (e.kind == Kind::Part && owner) {
    std::erase(owner->children, h);
    MarkDirty(e.owner, *owner);
  } else if (e.kind == Kind::Trigger && owner) {
    std::erase(owner->riders, h);
  }
  RemoveObject(e);
  e.kind = Kind::Pending;
  e.owner = {};
  e.childIndex = -1;
}

void World::Place(Handle h, Entry& e) {
  // Starting from a detached state lets the same path serve first placement and moves. A solid
  // collider going from one body to another marks the old body here and the new one below.
  Detach(h, e);
  Collider& c = *e.collider;
  const Handle bodyHandle = FindBody(c);
  Entry* body = Find(bodyHandle);
  if (c.isTrigger || !body) {
    BuildFree(h, e, bodyHandle);
    if (body) body->riders.push_back(h);
    return;
  }
  e.kind = Kind::Part;
  e.owner = bodyHandle;
  // Keeps the parts sorted by id: with parts 3 and 7, a new part 5 goes between them. The lookup
  // is dereferenced unchecked, which relies on Detach having erased a collider's handle before its
  // entry is freed.
  auto at = std::lower_bound(body->children.begin(), body->children.end(), e.id,
                             [this](Handle x, std::uint32_t id) { return Find(x)->id < id; });
  body->children.insert(at, h);
  MarkDirty(bodyHandle, *body);
}

void World::Sync() {
  if (dirtyColliders.empty() && dirtyBodies.empty()) return;
  // In id order whatever order they were marked in, so equal histories build equal worlds.
  auto build = [this](std::vector<Dirty>& dirty, void (World::*buildOne)(Handle, Entry&)) {
    std::sort(dirty.begin(), dirty.end(), [](const Dirty& x, const Dirty& y) { return x.id < y.id; });
    for (const Dirty& d : dirty) {
      Entry* e = Find(d.handle);
      // The handle may be stale because the component was removed after being marked. Place can
      // add to dirtyBodies while this loop runs over dirtyColliders, but not to the list being
      // walked.
      if (!e || !e->dirty) continue;
      e->dirty = false;
      (this->*buildOne)(d.handle, *e);
    }
    dirty.clear();
  };
  // Colliders first: placing them decides which bodies need rebuilding.
  build(dirtyColliders, &World::Place);
  build(dirtyBodies, &World::BuildBody);
}

namespace {
// Mirrored objects have negative scale, while shape dimensions must be positive: a scale of (-2,
// 1, 1) gives (2, 1, 1).
Vector3 AbsScale(Transform* t) {
  Vector3 s = t->lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
btTransform PoseOf(Transform* t) { return btTransform(B(t->rotation()), B(t->position())); }
btTransform CenterOffset(Collider& c) {
  return btTransform(btQuaternion::getIdentity(), B(c.center * AbsScale(c.transform())));
}
bool IsOffsetIdentity(const btTransform& t) {
  const btVector3 o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  // The quaternions q and -q are the same rotation, so w may be near 1 or -1. The origin is
  // compared by squared length, so 1e-10 allows a distance of 1e-5.
  return o.length2() < 1e-10f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f;
}
float DampingFor(float drag, double dt) {
  // Per step the velocity is scaled by 1 / (1 + drag dt); Bullet scales by (1 - d)^dt.
  if (drag <= 0) return 0;
  // With drag 1 and dt 0.02, f is 1 / 1.02, about 0.980, and the result is 1 - f^50, about 0.628.
  // Bullet then scales by 0.372^0.02, which is 0.980 again. The step must be above zero because it
  // is a divisor.
  const double f = 1.0 / (1.0 + drag * dt);
  return static_cast<float>(std::clamp(1.0 - std::pow(f, 1.0 / dt), 0.0, 1.0));
}
}  // namespace

// Builds a Bullet shape with the scale worked into its dimensions. The entry owns the shape, and
// the returned pointer stays valid until RemoveObject clears the list. The result is not null: a
// collider that yields no geometry gets an empty shape.
btCollisionShape* World::MakeShape(Entry& e, Collider& c, bool movable) {
  const Vector3 s = AbsScale(c.transform());
  const float smax = std::max({s.x, s.y, s.z});
  std::unique_ptr<btCollisionShape> shape;
  switch (c.kind()) {
    case Collider::Kind::Box: {
      auto& box = static_cast<BoxCollider&>(c);
      // Bullet takes half extents, so size 2 at scale 3 becomes 3. The lower limit keeps flat
      // boxes from having no thickness.
      Vector3 h = box.size * s * 0.5f;
      h = glm::max(h, Vector3(0.005f));
      shape = std::make_unique<btBoxShape>(B(h));
      break;
    }
    case Collider::Kind::Sphere: {
      auto& sp = static_cast<SphereCollider&>(c);
      shape = std::make_unique<btSphereShape>(std::max(0.005f, sp.radius * smax));
      break;
    }
    case Collider::Kind::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(c);
      const float r = std::max(0.005f, cap.radius * smax);
      // Bullet's capsule height leaves out the two caps: height 2 with radius 0.5 gives 1. A
      // capsule shorter than its own diameter gets 0 and acts as a sphere.
      const float h = std::max(0.0f, cap.height * smax - 2 * r);
      if (cap.direction == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (cap.direction == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case Collider::Kind::Mesh: {
      auto& m = static_cast<MeshCollider&>(c);
      const int nv = static_cast<int>(m.vertices.size());
      // Bullet's triangle mesh shape is meant for geometry that does not move, so parts of bodies
      // and triggers use the convex hull of the vertices, which fills in hollows.
      if (movable || c.isTrigger) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update for each point; it is done once after the loop.
        for (const Vector3& v : m.vertices) hull->addPoint(B(v * s), false);
        hull->recalcLocalAabb();
        if (nv > 0) shape = std::move(hull);
      } else {
        auto mesh = std::make_unique<btTriangleMesh>();
        int tris = 0;
        // An incomplete triple at the end is ignored, so 7 indices give two triangles. Triangles
        // with an index outside the vertex array are skipped.
        for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
          int a = m.triangles[i], b = m.triangles[i + 1], d = m.triangles[i + 2];
          if (a < 0 || b < 0 || d < 0 || a >= nv || b >= nv || d >= nv) continue;
          mesh->addTriangle(B(m.vertices[a] * s), B(m.vertices[b] * s), B(m.vertices[d] * s));
          ++tris;
        }
        if (tris > 0) {
          shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
          // The shape keeps only a raw pointer to the mesh data, so the entry must hold the mesh
          // for as long as the shape lives.
          e.mesh = std::move(mesh);
        }
      }
      if (!shape) Log::Warning(Str("MeshCollider on ", c.gameObject()->name(), " has no usable triangles"));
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

void World::BuildFree(Handle h, Entry& e, Handle ridesOn) {
  Collider& c = *e.collider;
  e.kind = c.isTrigger ? Kind::Trigger : Kind::Static;
  e.owner = c.isTrigger ? ridesOn : Handle{};
  e.layer = e.gameObject()->layer();
  e.offset = CenterOffset(c);
  btCollisionShape* shape = MakeShape(e, c, c.isTrigger);
  if (c.isTrigger) {
    auto ghost = std::make_unique<btGhostObject>();
    ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.object = std::move(ghost);
  } else {
    e.object = std::make_unique<btCollisionObject>();
    // Static geometry never wakes anything: pairs with sleeping bodies are skipped.
    e.object->setActivationState(ISLAND_SLEEPING);
  }
  e.object->setCollisionShape(shape);
  e.object->setFriction(c.friction);
  e.object->setRestitution(c.bounciness);
  e.object->setWorldTransform(PoseOf(e.transform) * e.offset);
  // Records the transform version this pose came from, so PreStep moves the object only after a
  // later change.
  e.writtenVersion = e.transform->version();
  e.changedStep = stepIndex;
  const int group = c.isTrigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter;
  AddObject(h, e, group, btBroadphaseProxy::AllFilter & ~group);
}

void World::BuildBody(Handle h, Entry& e) {
  Rigidbody& r = *e.body;
  // A first build starts from the pending velocities; a rebuild carries over the motion of the old
  // object, which must be read before RemoveObject destroys it.
  Vector3 lin = A::pendingVelocity(r), ang = A::pendingAngular(r);
  btTransform pose = PoseOf(e.transform);
  if (e.object) {
    lin = V(e.rigidBody()->getLinearVelocity());
    ang = V(e.rigidBody()->getAngularVelocity());
    // The transform may show an interpolated pose that lags behind the simulation. If nobody has
    // moved it since the last write, the simulated pose is kept; otherwise the transform wins, as
    // in a teleport.
    if (e.writtenVersion == e.transform->version()) pose = e.curPose;
    RemoveObject(e);
  }
  e.layer = e.gameObject()->layer();

  const btTransform com(btQuaternion::getIdentity(), B(r.centerOfMass));
  e.offset = com;
  // Maps world space into the centre-of-mass frame. For an unrotated body at (5, 0, 0) with centre
  // of mass (0, 1, 0), the world point (5, 1, 0) becomes the origin.
  const btTransform toCom = com.inverse() * pose.inverse();
  btCollisionShape* shape = nullptr;
  Entry* only = e.children.size() == 1 ? Find(e.children[0]) : nullptr;
  // A lone collider centred on that frame can be the body's shape directly, without the cost of a
  // compound. Any offset needs the compound, because the shape of a Bullet body is placed at its
  // centre of mass.
  if (only && IsOffsetIdentity(toCom * PoseOf(only->transform) * CenterOffset(*only->collider))) {
    shape = MakeShape(e, *only->collider, true);
    only->childIndex = 0;
  } else if (!e.children.empty()) {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.children.size()));
    int i = 0;
    for (Handle ch : e.children) {
      Entry& part = *Find(ch);
      btCollisionShape* child = MakeShape(e, *part.collider, true);
      // child pose relative to the centre-of-mass frame
      compound->addChildShape(toCom * PoseOf(part.transform) * CenterOffset(*part.collider), child);
      // The child index in the compound equals the position in children, and ColliderAt relies on
      // this to turn a Bullet index back into a collider.
      part.childIndex = i++;
    }
    shape = compound.get();
    e.shapes.push_back(std::move(compound));
  } else {
    auto empty = std::make_unique<btEmptyShape>();
    shape = empty.get();
    e.shapes.push_back(std::move(empty));
  }

  const bool kinematic = r.isKinematic;
  // Bullet treats mass 0 as immovable, which suits kinematic bodies. Dynamic ones get a small
  // minimum so that a mass of zero or less does not freeze them.
  const float mass = kinematic ? 0.0f : std::max(1e-4f, r.mass);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    // An empty shape gives no useful inertia, so a body without parts turns like a solid sphere of
    // radius 0.5: mass 2 gives 0.4 * 2 * 0.25 = 0.2 on each axis.
    if (e.children.empty())
      btSphereShape(0.5f).calculateLocalInertia(mass, inertia);
    else
      shape->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = pose * com;
  // A Bullet body has one friction and one restitution value, so the part with the lowest id sets
  // them for the whole body.
  if (Entry* first = e.children.empty() ? nullptr : Find(e.children[0])) {
    info.m_friction = first->collider->friction;
    info.m_restitution = first->collider->bounciness;
  }
  auto body = std::make_unique<btRigidBody>(info);
  if (e.children.empty())
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (kinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body is moved from outside and must not fall asleep while its transform drives
    // it.
    body->setActivationState(DISABLE_DEACTIVATION);
  }
  // Solves v² / 2 = threshold for v: the default 0.005 gives 0.1, used as m/s for linear and rad/s
  // for angular motion.
  const float sleepV = std::sqrt(2.0f * std::max(0.0f, r.sleepThreshold));
  body->setSleepingThresholds(sleepV, sleepV);
  if (r.ccdRadius > 0) {
    body->setCcdMotionThreshold(r.ccdRadius);
    body->setCcdSweptSphereRadius(r.ccdRadius * 0.8f);
  }
  btRigidBody* b = body.get();
  e.object = std::move(body);
  const double dt = Time::fixedDeltaTime();
  b->setDamping(DampingFor(r.drag, dt), DampingFor(r.angularDrag, dt));
  // The flag has to be set before the body is added, because adding applies world gravity to
  // bodies without it. It also keeps later world gravity changes away from this body.
  if (!r.useGravity) b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  AddObject(h, e, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b->setGravity(r.useGravity ? B(gravity) : btVector3(0, 0, 0));
  if (!kinematic) {
    b->setLinearVelocity(B(lin));
    b->setAngularVelocity(B(ang));
  }
  // Equal poses leave nothing to interpolate until the next step has run.
  e.prevPose = e.curPose = pose;
  e.writtenVersion = e.transform->version();
  e.changedStep = stepIndex;
  A::pendingVelocity(r) = Vector3(0);
  A::pendingAngular(r) = Vector3(0);
}

// ---------------------------------------------------------------- the step

namespace {
// Drops the object's broadphase pairs so they are found again under its new layer.
void Refilter(btDiscreteDynamicsWorld& dynamics, btCollisionObject* o) {
  btDispatcher* dispatcher = dynamics.getDispatcher();
  dynamics.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), dispatcher);
  if (auto* ghost = btGhostObject::upcast(o)) {
    while (ghost->getNumOverlappingObjects() > 0)
      ghost->removeOverlappingObjectInternal(ghost->getOverlappingObject(0)->getBroadphaseHandle(), dispatcher,
                                             o->getBroadphaseHandle());
  }
}
}  // namespace

// A changed layer drops the object's broadphase pairs.
void World::FollowLayer(Entry& e) {
  const int layer = e.gameObject()->layer();
  if (layer == e.layer) return;
  e.layer = layer;
  e.changedStep = stepIndex;
  Refilter(dynamics, e.object.get());
}

void World::PreStep(double dt) {
  ApplyGravity();
  if (dampingStep != dt) {
    dampingStep = dt;
    for (Entry* e : bodies)
      e->rigidBody()->setDamping(DampingFor(e->body->drag, dt), DampingFor(e->body->angularDrag, dt));
  }
  // Static geometry and triggers follow their transforms when moved.
  for (const std::vector<Entry*>* list : {&statics, &triggers}) {
    for (Entry* e : *list) {
      FollowLayer(*e);
      const std::uint64_t version = e->transform->version();
      if (version == e->writtenVersion) continue;
      e->object->setWorldTransform(PoseOf(e->transform) * e->offset);
      // With the automatic refresh limited to active objects, the bounds of a moved static object
      // would stay at the old place and the broadphase would miss it.
      dynamics.updateSingleAabb(e->object.get());
      e->writtenVersion = version;
      e->changedStep = stepIndex;
    }
  }
  for (Entry* e : bodies) {
    FollowLayer(*e);
    btRigidBody* b = e->rigidBody();
    const std::uint64_t version = e->transform->version();
    if (b->isStaticOrKinematicObject()) {
      const btTransform target = PoseOf(e->transform);
      // Runs even when the transform has not moved, so the velocity returns to zero once the body
      // stops. Moving 0.1 m in a step of 0.02 s gives 5 m/s.
      e->prevPose = e->curPose;
      e->curPose = target;
      b->setWorldTransform(target * e->offset);
      b->setInterpolationWorldTransform(e->prevPose * e->offset);
      // Bullet derives a kinematic body's velocity from the change of pose.
      btVector3 lin, ang;
      btTransformUtil::calculateVelocity(e->prevPose * e->offset, target * e->offset, static_cast<btScalar>(dt), lin,
                                         ang);
      b->setLinearVelocity(lin);
      b->setAngularVelocity(ang);
      e->writtenVersion = version;
    } else if (version != e->writtenVersion) {
      // Moved from code: teleport.
      const btTransform pose = PoseOf(e->transform);
      b->setWorldTransform(pose * e->offset);
      b->setInterpolationWorldTransform(pose * e->offset);
      // Wakes a sleeping body so it reacts to its new surroundings. Setting both poses to the new
      // one below keeps interpolation from sweeping across the jump.
      b->activate(true);
      e->prevPose = e->curPose = pose;
      e->writtenVersion = version;
      e->changedStep = stepIndex;
    } else if (e->body->interpolation == RigidbodyInterpolation::Interpolate) {
      // Fixed updates see the simulated pose, not the interpolated one.
      e->transform->SetPositionAndRotation(V(e->curPose.getOrigin()), Q(e->curPose.getRotation()));
      e->writtenVersion = e->transform->version();
    }
    const float maxW = e->body->maxAngularVelocity;
    const btVector3 w = b->getAngularVelocity();
    // Shortens the vector without turning it: a spin of 100 rad/s with a limit of 50 is scaled by
    // 0.5. A limit of zero or less switches this off.
    if (maxW > 0 && w.length2() > maxW * maxW) b->setAngularVelocity(w * (maxW / w.length()));
  }
}

void World::Simulate(double dt) {
  // The solver overwrites these velocities, so the values from before the impact are saved first.
  for (Entry* e : bodies) {
    e->preLinear = e->rigidBody()->getLinearVelocity();
    e->preAngular = e->rigidBody()->getAngularVelocity();
  }
  // With 0 substeps Bullet advances by exactly dt in one step and does no time accumulation of its
  // own.
  dynamics.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
}

void World::PostStep() {
  for (Entry* e : bodies) {
    btRigidBody* b = e->rigidBody();
    if (b->isStaticOrKinematicObject()) continue;
    // Done before the sleep check, so a body that has just fallen asleep has equal poses and
    // interpolation holds it still.
    e->prevPose = e->curPose;
    // A sleeping body did not move: its transform already shows where it is.
    if (!b->isActive()) continue;
    e->curPose = b->getWorldTransform() * e->offset.inverse();
    e->transform->SetPositionAndRotation(V(e->curPose.getOrigin()), Q(e->curPose.getRotation()));
    // Marks the write as the world's own; otherwise the next PreStep would take it for a move from
    // code and teleport the body.
    e->writtenVersion = e->transform->version();
  }
  GatherContacts();
  GatherTriggers();
  // Comes after the gathering, so entries stamped during this step still match stepIndex while
  // contacts and triggers are collected.
  ++stepIndex;
}

void World::WriteInterpolated(double alpha) {
  for (Entry* e : bodies) {
    if (e->body->interpolation != RigidbodyInterpolation::Interpolate) continue;
    if (e->rigidBody()->isStaticOrKinematicObject()) continue;
    if (e->writtenVersion != e->transform->version()) continue;  // moved from code since
    const btScalar t = static_cast<btScalar>(alpha);
    // Alpha 0 shows the previous step and 1 the current one: from x = 1 to x = 2, an alpha of 0.25
    // gives 1.25. The transform may therefore trail the simulation, while curPose keeps the exact
    // pose.
    const btVector3 p = e->prevPose.getOrigin().lerp(e->curPose.getOrigin(), t);
    const btQuaternion q = e->prevPose.getRotation().slerp(e->curPose.getRotation(), t);
    e->transform->SetPositionAndRotation(V(p), Q(q));
    e->writtenVersion = e->transform->version();
  }
}

}  // namespace physics_detail
}  // namespace platform
