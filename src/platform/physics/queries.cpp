// Raycasts: the broadphase finds the candidates, Bullet's ray test (the GJK cast, which
// the car's suspension is tuned on) hits them. A box the ray cannot reach before the closest
// hit so far is skipped by a slab test first: that test is exact and cheap, the cast is not.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/world.h"

namespace platform::physics_detail {

namespace {

// Well above the distance at which the cast reports a hit (a millimetre), so a segment that
// misses the box grown by this never gets a hit from the cast either.
constexpr btScalar kCastTolerance = 0.01f;

// Where the segment p + t d (t in [0, 1]) enters the box [-h, h]; 0 when it starts inside,
// a value above 1 when it misses.
btScalar SegmentEntry(const btVector3& p, const btVector3& d, const btVector3& h) {
  constexpr btScalar kMiss = 2;
  btScalar enter = 0, exit = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < btScalar(1e-12)) {
      if (p[i] < -h[i] || p[i] > h[i]) return kMiss;
      continue;
    }
    const btScalar inv = btScalar(1) / d[i];
    btScalar t0 = (-h[i] - p[i]) * inv, t1 = (h[i] - p[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return kMiss;
  }
  return enter;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  int childIndex = -1;
  RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

struct RayQuery : btBroadphaseRayCallback {
  World& world;
  std::uint32_t mask;
  const Rigidbody* ignore;
  bool hitTriggers;
  btTransform from, to;
  RayCallback closest;

  RayQuery(World& w, const btVector3& a, const btVector3& b, std::uint32_t m, const Rigidbody* ig, bool trig)
      : world(w), mask(m), ignore(ig), hitTriggers(trig), from(btMatrix3x3::getIdentity(), a),
        to(btMatrix3x3::getIdentity(), b), closest(a, b) {
    closest.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    const btVector3 dir = (b - a).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(b - a);
  }

  bool Wanted(const btCollisionObject* o) {
    const Handle h = world.HandleOf(o);
    Entry* e = world.Find(h);
    if (!e) return false;
    if (e->kind == Kind::Trigger && !hitTriggers) return false;
    if (e->kind == Kind::Body && e->children.empty()) return false;
    if (ignore) {
      Entry* body = world.Find(world.BodyHandleOf(h, *e));
      if (body && body->body == ignore) return false;
    }
    if (e->layer == kLayerIgnoreRaycast && mask != (1u << kLayerIgnoreRaycast)) return false;
    return (mask >> e->layer) & 1u;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (closest.m_closestHitFraction == btScalar(0)) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!Wanted(o)) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btTransform toLocal = o->getWorldTransform().inverse();
      const btVector3 p = toLocal * from.getOrigin();
      const btVector3 d = toLocal * to.getOrigin() - p;
      const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      if (SegmentEntry(p, d, h + btVector3(kCastTolerance, kCastTolerance, kCastTolerance)) >=
          closest.m_closestHitFraction)
        return true;
    }
    btCollisionWorld::rayTestSingle(from, to, o, shape, o->getWorldTransform(), closest);
    return true;
  }
};

}  // namespace

bool World::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, std::uint32_t mask,
                    const Rigidbody* ignore, RaycastHit* out) {
  Sync();
  const Vector3 d = Vec3::Normalized(dir);
  if (d == Vector3(0) || !(maxDistance > 0)) return false;
  const float len = std::min(maxDistance, 1e6f);
  const btVector3 from = B(origin), to = B(origin + d * len);
  RayQuery query(*this, from, to, mask, ignore, Physics::queriesHitTriggers());
  broadphase.rayTest(from, to, query);
  const RayCallback& cb = query.closest;
  if (!cb.hasHit()) return false;
  if (out) {
    Entry* e = EntryOf(cb.m_collisionObject);
    out->point = V(cb.m_hitPointWorld);
    out->normal = Vec3::Normalized(V(cb.m_hitNormalWorld));
    out->distance = cb.m_closestHitFraction * len;
    const bool compound = e->kind == Kind::Body && e->children.size() > 1;
    out->collider = ColliderAt(*e, compound ? cb.childIndex : 0);
    out->rigidbody = e->kind == Kind::Body ? e->body : nullptr;
    out->transform = out->collider ? out->collider->transform() : e->transform;
  }
  return true;
}

}  // namespace platform::physics_detail
