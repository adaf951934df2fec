// Contacts and trigger overlaps compared step to step, and the callbacks they queue.
//
// Pairs are keyed by the ids of what they join (a body's id for a body, a collider's for the
// rest), so a body rebuilt in place, or a collider switched off and on before the next step,
// keeps its pairs: no exit, no second enter. A pair that is gone after a step gets its exit,
// delivered while both colliders still exist (a destroyed collider has nothing to name).
#include <algorithm>

#include "platform/physics/world.h"

namespace platform::physics_detail {

namespace {
std::uint64_t Key(std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; }
constexpr float kTouchDistance = 0.01f;

bool Touches(const btPersistentManifold& m) {
  for (int p = 0; p < m.getNumContacts(); ++p)
    if (m.getContactPoint(p).getDistance() <= kTouchDistance) return true;
  return false;
}
bool Awake(const btCollisionObject* o) { return !o->isStaticObject() && o->isActive(); }
bool IsGhost(const btCollisionObject* o) { return o->getInternalType() == btCollisionObject::CO_GHOST_OBJECT; }
}  // namespace

Vector3 World::PreVelocityAt(const Entry& e, const btVector3& point) const {
  if (e.kind != Kind::Body) return Vector3(0);
  const btVector3 rel = point - e.rigidBody()->getCenterOfMassPosition();
  return V(e.preLinear + e.preAngular.cross(rel));
}

// ---------------------------------------------------------------- contacts

void World::GatherContacts() {
  touching_.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (IsGhost(m->getBody0()) || IsGhost(m->getBody1()) || !Touches(*m)) continue;
    const std::uint32_t id0 = IdOf(m->getBody0()), id1 = IdOf(m->getBody1());
    touching_.push_back({Key(std::min(id0, id1), std::max(id0, id1)), i});
  }
  // By pair, and within a pair in manifold order, so the same pair always reads the same way.
  std::sort(touching_.begin(), touching_.end(), [](const TouchingManifold& x, const TouchingManifold& y) {
    return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
  });
  nextContactPairs.clear();
  std::size_t j = 0;
  for (std::size_t first = 0, end = 0; first < touching_.size(); first = end) {
    const std::uint64_t key = touching_[first].key;
    bool awake = false;
    for (end = first; end < touching_.size() && touching_[end].key == key; ++end) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(touching_[end].manifold);
      awake |= Awake(m->getBody0()) || Awake(m->getBody1());
    }
    while (j < contactPairs.size() && contactPairs[j].key < key) QueueCollisionExit(contactPairs[j++]);
    const bool existed = j < contactPairs.size() && contactPairs[j].key == key;
    if (!existed)
      QueueCollision(QueuedEvent::CollisionEnter, first, end);
    else if (awake)
      QueueCollision(QueuedEvent::CollisionStay, first, end);
    else
      nextContactPairs.push_back(contactPairs[j]);  // resting asleep: still touching, nothing to say
    if (existed) ++j;
  }
  while (j < contactPairs.size()) QueueCollisionExit(contactPairs[j++]);
  contactPairs.swap(nextContactPairs);
}

// Queues the callback for the touching manifolds [first, end) of one pair and records the pair.
void World::QueueCollision(QueuedEvent::Type type, std::size_t first, std::size_t end) {
  const btPersistentManifold* m0 = dispatcher.getManifoldByIndexInternal(touching_[first].manifold);
  Entry* a = EntryOf(m0->getBody0());
  Entry* b = EntryOf(m0->getBody1());
  if (a->id > b->id) std::swap(a, b);
  QueuedEvent ev;
  ev.type = type;
  ev.firstContact = static_cast<std::uint32_t>(queued.contacts.size());
  btVector3 impulseOnA(0, 0, 0);
  for (std::size_t k = first; k < end; ++k) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(touching_[k].manifold);
    const bool swap = EntryOf(m->getBody0()) != a;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& cp = m->getContactPoint(p);
      if (cp.getDistance() > kTouchDistance) continue;
      // Bullet's normal points from body 1 into body 0.
      const btVector3 nA = swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
      const btVector3& point = swap ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB();
      const int ia = swap ? cp.m_index1 : cp.m_index0;
      const int ib = swap ? cp.m_index0 : cp.m_index1;
      impulseOnA += nA * cp.getAppliedImpulse();
      queued.contacts.push_back({V(point), V(nA), cp.getDistance(), Ref<Collider>(ColliderAt(*a, ia)),
                                 Ref<Collider>(ColliderAt(*b, ib))});
    }
  }
  ev.contactCount = static_cast<std::uint32_t>(queued.contacts.size()) - ev.firstContact;
  const QueuedContact* head = ev.contactCount ? &queued.contacts[ev.firstContact] : nullptr;
  ev.a = head ? head->ca : Ref<Collider>(ColliderAt(*a, 0));
  ev.b = head ? head->cb : Ref<Collider>(ColliderAt(*b, 0));
  ev.ra = Ref<Rigidbody>(a->kind == Kind::Body ? a->body : nullptr);
  ev.rb = Ref<Rigidbody>(b->kind == Kind::Body ? b->body : nullptr);
  ev.impulseOnA = V(impulseOnA);
  if (head) {
    const btVector3 p = B(head->point);
    ev.velocityBRelA = PreVelocityAt(*b, p) - PreVelocityAt(*a, p);
  }
  nextContactPairs.push_back({touching_[first].key, ev.a, ev.b, ev.ra, ev.rb});
  queued.events.push_back(ev);
}

void World::QueueCollisionExit(const ContactPair& p) {
  QueuedEvent ev;
  ev.type = QueuedEvent::CollisionExit;
  ev.a = p.a;
  ev.b = p.b;
  ev.ra = p.ra;
  ev.rb = p.rb;
  ev.firstContact = static_cast<std::uint32_t>(queued.contacts.size());
  queued.events.push_back(ev);
}

// ---------------------------------------------------------------- triggers

namespace {
struct OverlapTest : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* ghost = nullptr;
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
}  // namespace

// Whether the exact shapes touch (distance <= 0); for a compound, which child touches first.
bool World::ExactOverlap(btCollisionObject* ghost, btCollisionObject* other, int& childIndex) {
  OverlapTest test;
  test.ghost = ghost;
  if (other->getCollisionShape()->isCompound()) {
    auto* compound = static_cast<btCompoundShape*>(other->getCollisionShape());
    // Compounds are tested child by child (the pair test does not descend into them).
    for (int k = 0; k < compound->getNumChildShapes(); ++k) {
      part_.setCollisionShape(compound->getChildShape(k));
      part_.setWorldTransform(other->getWorldTransform() * compound->getChildTransform(k));
      dynamics.contactPairTest(ghost, &part_, test);
      if (test.hit) {
        childIndex = k;
        return true;
      }
    }
    return false;
  }
  dynamics.contactPairTest(ghost, other, test);
  childIndex = test.otherIndex;
  return test.hit;
}

// Neither side moved since the last step: what overlapped then overlaps now.
void World::CarryTriggerPairs(std::uint32_t triggerId, Handle otherObject) {
  auto it = std::lower_bound(triggerPairs.begin(), triggerPairs.end(), Key(triggerId, 0),
                             [](const TriggerPair& p, std::uint64_t k) { return p.key < k; });
  for (; it != triggerPairs.end() && (it->key >> 32) == triggerId; ++it)
    if (it->otherObject == otherObject) overlaps_.push_back(*it);
}

void World::GatherTriggers() {
  overlaps_.clear();
  for (Entry* trigger : triggers) {
    Entry& t = *trigger;
    auto* ghost = static_cast<btGhostObject*>(t.object.get());
    const bool triggerStill = t.changedStep != stepIndex;
    for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
      btCollisionObject* o = ghost->getOverlappingObject(i);
      const Handle oh = HandleOf(o);
      Entry* other = Find(oh);
      if (!other || other->kind == Kind::Trigger) continue;
      if (triggerStill && !o->isActive() && other->changedStep != stepIndex) {
        CarryTriggerPairs(t.id, oh);
        continue;
      }
      int index = -1;
      if (!ExactOverlap(ghost, o, index)) continue;
      Collider* oc = ColliderAt(*other, index);
      if (!oc) continue;
      overlaps_.push_back({Key(t.id, A::id(*oc)), Ref<Collider>(t.collider), Ref<Collider>(oc), oh});
    }
  }
  auto byKey = [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; };
  auto sameKey = [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; };
  std::sort(overlaps_.begin(), overlaps_.end(), byKey);
  overlaps_.erase(std::unique(overlaps_.begin(), overlaps_.end(), sameKey), overlaps_.end());
  auto queue = [this](QueuedEvent::Type type, const TriggerPair& p) {
    QueuedEvent ev;
    ev.type = type;
    ev.a = p.trigger;
    ev.b = p.other;
    ev.firstContact = static_cast<std::uint32_t>(queued.contacts.size());
    queued.events.push_back(ev);
  };
  std::size_t j = 0;
  for (const TriggerPair& o : overlaps_) {
    while (j < triggerPairs.size() && triggerPairs[j].key < o.key) queue(QueuedEvent::TriggerExit, triggerPairs[j++]);
    if (j < triggerPairs.size() && triggerPairs[j].key == o.key)
      ++j;
    else
      queue(QueuedEvent::TriggerEnter, o);
  }
  for (; j < triggerPairs.size(); ++j) queue(QueuedEvent::TriggerExit, triggerPairs[j]);
  triggerPairs.swap(overlaps_);
}

// ---------------------------------------------------------------- delivery

// Calls `fn` on the components of self's object and of its body's object. Stops as soon as
// either collider is gone: a handler may destroy anything, itself included.
template <typename Fn>
void World::Deliver(const Ref<Collider>& self, const Ref<Collider>& other, Fn fn) {
  Collider* s = self.get();
  if (!s || !other.get()) return;
  GameObject* own = s->gameObject();
  Rigidbody* body = BodyOf(*s);
  if (!body && !Find(A::entry(*s))) {
    // Switched off since the step: deliver as its place was.
    Entry* e = Find(FindBody(*s));
    body = e ? e->body : nullptr;
  }
  GameObject* bodyObject = body ? body->gameObject() : nullptr;
  targets_.clear();
  targets_.AddComponentsOf(*own);
  if (bodyObject && bodyObject != own) targets_.AddComponentsOf(*bodyObject);
  targets_.ForEachLive([&](Component& c) {
    if (!self.get() || !other.get()) return;
    if (c.isActiveAndEnabled() ||
        (c.ReceivesPhysicsWhenDisabled() && c.awoken() && c.gameObject()->activeInHierarchy()))
      fn(&c);
  });
}

void World::FillCollision(Collision& col, const QueuedEvent& ev, bool sideA) {
  Collider* other = (sideA ? ev.b : ev.a).get();
  Rigidbody* otherBody = (sideA ? ev.rb : ev.ra).get();
  col.collider = other;
  col.rigidbody = otherBody;
  col.gameObject = otherBody ? otherBody->gameObject() : other ? other->gameObject() : nullptr;
  col.transform = col.gameObject ? col.gameObject->transform() : nullptr;
  col.impulse = sideA ? ev.impulseOnA : -ev.impulseOnA;
  col.relativeVelocity = sideA ? ev.velocityBRelA : -ev.velocityBRelA;
  col.contacts.clear();
  for (std::uint32_t i = 0; i < ev.contactCount; ++i) {
    const QueuedContact& q = delivering.contacts[ev.firstContact + i];
    ContactPoint p;
    p.point = q.point;
    p.normal = sideA ? q.normal : -q.normal;
    p.separation = q.separation;
    p.thisCollider = (sideA ? q.ca : q.cb).get();
    p.otherCollider = (sideA ? q.cb : q.ca).get();
    col.contacts.push_back(p);
  }
}

void World::Dispatch() {
  if (dispatching) return;
  dispatching = true;
  std::swap(queued, delivering);
  // Nothing is queued while this runs (steps are refused), so the buffer stays put.
  for (const QueuedEvent& ev : delivering.events) {
    switch (ev.type) {
      case QueuedEvent::TriggerEnter:
        Deliver(ev.a, ev.b, [&](Component* c) { c->OnTriggerEnter(ev.b.get()); });
        Deliver(ev.b, ev.a, [&](Component* c) { c->OnTriggerEnter(ev.a.get()); });
        break;
      case QueuedEvent::TriggerExit:
        Deliver(ev.a, ev.b, [&](Component* c) { c->OnTriggerExit(ev.b.get()); });
        Deliver(ev.b, ev.a, [&](Component* c) { c->OnTriggerExit(ev.a.get()); });
        break;
      default:
        for (const bool sideA : {true, false}) {
          // Built once per side, again only if a handler removed something it may name.
          std::uint64_t builtAt = ~0ull;
          Deliver(sideA ? ev.a : ev.b, sideA ? ev.b : ev.a, [&](Component* c) {
            if (builtAt != removals) {
              FillCollision(collision_, ev, sideA);
              builtAt = removals;
            }
            if (ev.type == QueuedEvent::CollisionEnter)
              c->OnCollisionEnter(collision_);
            else if (ev.type == QueuedEvent::CollisionStay)
              c->OnCollisionStay(collision_);
            else
              c->OnCollisionExit(collision_);
          });
        }
        break;
    }
  }
  delivering.clear();
  dispatching = false;
}

}  // namespace platform::physics_detail
