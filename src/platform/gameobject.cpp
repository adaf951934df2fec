/*
 * Implements scene objects: named and timed calls on components, the pose arithmetic and hierarchy
 * of transforms, and the creation, activation and lookup of objects. Work that needs scheduling or
 * scene lists is passed to the one Engine instance, and the code checks for a missing engine
 * before using it. Pose setters store parent-space values and finish with MarkChanged, which flags
 * the cached world values of the whole subtree; the getters then refill those caches on demand by
 * asking the parent chain. The scene and the active state of an object likewise depend on its
 * ancestors, so moving an object in the hierarchy affects all three.
 */
#include "platform/gameobject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/dispatch.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sequence_runner.h"

namespace platform {

// ---- Component ----

Component::Component() = default;
// Owner and lifecycle flags are not copied, so a clone begins unattached, not awoken and not
// started. The message table can be shared by value because each entry receives the component to
// act on as an argument, so copied entries reach the clone and not its source.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_), messages_(other.messages_) {}
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::tag() const {
  // The function returns a reference, so the unattached case needs a string that outlives the
  // call.
  static const std::string none;
  return gameObject_ ? gameObject_->tag() : none;
}

void Component::set_enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // A component without an object only records the flag; the engine hears of changes once the
  // component is attached.
  if (Engine* e = Engine::Instance(); e && gameObject_) e->SetEnabled(this, value);
}

std::unique_ptr<Component> Component::CloneComponent() const {
  Log::Error(Str("component ", TypeName(), " cannot be cloned (missing SA_COMPONENT)"));
  return nullptr;
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  Engine* e = Engine::Instance();
  if (!e || !gameObject_) return {};
  // The object's active state is tested, not enabled_, so a disabled component on an active object
  // can still start a sequence.
  if (!gameObject_->activeInHierarchy() || destroying_) {
    Log::Warning(Str("sequence not started: ", gameObject_->name(), " is inactive"));
    return {};
  }
  return SequenceHandle{e->sequences().Start(this, std::move(sequence))};
}

void Component::StopSequence(SequenceHandle handle) {
  if (Engine* e = Engine::Instance(); e && handle) e->sequences().Stop(handle.id);
}

void Component::StopAllSequences() {
  if (Engine* e = Engine::Instance()) e->sequences().StopAll(this);
}

// The first entry with a matching name wins, and RegisterMessage appends, so a later registration
// under the same name is not reached. A null argument is passed on as it is; operations that take
// a string then receive an empty one.
bool Component::ReceiveMessage(const std::string& name, const std::string* argument) {
  for (const MessageEntry& m : messages_) {
    if (m.name == name) {
      auto call = m.call;  // the table may change during the call
      call(*this, argument);
      return true;
    }
  }
  return false;
}

bool Component::HasMessage(const std::string& name) const {
  return std::any_of(messages_.begin(), messages_.end(), [&](const MessageEntry& m) { return m.name == name; });
}

void Component::Invoke(const std::string& method, float delay) {
  // The period of -1 tells a single call from a repeating one: InvokeRepeating cannot pass it,
  // since it raises its period to at least 0.0001.
  if (Engine* e = Engine::Instance()) e->AddInvoke(this, method, delay, -1.0);
}
void Component::InvokeRepeating(const std::string& method, float first, float period) {
  if (Engine* e = Engine::Instance()) e->AddInvoke(this, method, first, std::max(0.0001f, period));
}
void Component::CancelInvoke() {
  // A null name selects no particular method; the overload below passes the address of one.
  if (Engine* e = Engine::Instance()) e->CancelInvokes(this, nullptr);
}
void Component::CancelInvoke(const std::string& method) {
  if (Engine* e = Engine::Instance()) e->CancelInvokes(this, &method);
}
bool Component::IsInvoking(const std::string& method) const {
  Engine* e = Engine::Instance();
  return e && e->IsInvoking(this, method);
}

// ---- Transform ----

Transform::Transform(const Transform& other)
    : Component(other),
      countsRectChanges_(other.countsRectChanges_),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() = default;

// Climbs the unbroken run of rect parents once to find the top of the UI tree, then hands it down,
// so the recursion need not climb again for each descendant. The top stays null when the parent is
// no rect.
void Transform::MarkChanged() {
  Transform* top = nullptr;
  if (parent_ && parent_->countsRectChanges_)
    for (top = parent_; top->parent_ && top->parent_->countsRectChanges_;) top = top->parent_;
  MarkChanged(top);
}

// Visits the whole subtree, even parts already stale, because version_ has to move for each
// change. With rects A > B > C, a change to B adds 2 to A's rectTreeChanges_, one for B and one
// for C, and leaves B's own counter alone. A plain transform in between resets rectTop, so rects
// below it start a tree of their own.
void Transform::MarkChanged(Transform* rectTop) {
  ++version_;
  if (countsRectChanges_) {
    ++rectChanges_;
    if (!rectTop) rectTop = this;  // under a plain transform a rect tops its own tree
    ++rectTop->rectTreeChanges_;
  } else {
    rectTop = nullptr;
  }
  worldStale_ = kAllWorld;
  for (Transform* c : children_) c->MarkChanged(rectTop);
}

// Climbs by the same rule as MarkChanged, so for a rect it reads the very counter that its changes
// are added to.
std::uint64_t Transform::rectTreeChangeCount() const {
  const Transform* top = this;
  while (top->parent_ && top->parent_->countsRectChanges_) top = top->parent_;
  return top->rectTreeChanges_;
}

// The world pose is worked out on demand and kept until this transform or one above it
// changes; the expressions are the plain recursive ones, so cached and fresh values agree
// to the bit.
Matrix4x4 Transform::localToWorldMatrix() const {
  if (worldStale_ & kWorldMatrix) {
    // Read right to left: scale first, then rotation, then offset, the same order as
    // TransformPoint.
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_.q) *
                      glm::scale(Matrix4x4(1.0f), localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldStale_ &= ~kWorldMatrix;
  }
  return worldMatrix_;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  // A root's world position is its local one, so the cache and its stale bit are not used.
  // SetParent ends in MarkChanged, so a former root does not start out with an old cached value.
  if (!parent_) return localPosition_;
  if (worldStale_ & kWorldPosition) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    worldStale_ &= ~kWorldPosition;
  }
  return worldPosition_;
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkChanged();
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (worldStale_ & kWorldRotation) {
    worldRotation_ = parent_->rotation() * localRotation_;
    worldStale_ &= ~kWorldRotation;
  }
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& r) {
  // Takes the parent's turn out of the wanted world rotation: with the parent at 90 degrees about
  // y and 120 wanted, the local turn becomes 30. Normalizing keeps rounding errors from building
  // up over repeated writes.
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * r).normalized() : r.normalized();
  MarkChanged();
}

// Does the work of SetPosition and SetRotation with a single MarkChanged, so the subtree is walked
// once and version_ rises by one.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * r).normalized() : r.normalized();
  MarkChanged();
}

// Multiplies scales axis by axis and ignores rotation, so the result is approximate once a child
// is turned under an unevenly scaled parent. Under a parent scaled (2,1,1), a child turned 90
// degrees about z still reports the 2 on x.
Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  if (worldStale_ & kWorldScale) {
    worldScale_ = parent_->lossyScale() * localScale_;
    worldStale_ &= ~kWorldScale;
  }
  return worldScale_;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& r) {
  localRotation_ = r.normalized();
  MarkChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkChanged();
}

// With scale 2, no rotation and position (1,0,0), the point (3,0,0) becomes (7,0,0) in the
// parent's space; the parent then repeats the step up to the root.
Vector3 Transform::TransformPoint(const Vector3& p) const {
  Vector3 local = localRotation_ * (localScale_ * p) + localPosition_;
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, outermost parent first: 7 minus 1, divided by 2, gives
// back 3.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  // An axis with zero scale has lost its coordinate, so 0 is returned for it in place of an
  // infinity or NaN that would spread into stored positions.
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

// As TransformPoint but without the offsets, so moving a transform does not alter the result.
// Scale does count here, unlike in TransformDirection.
Vector3 Transform::TransformVector(const Vector3& v) const {
  Vector3 local = localRotation_ * (localScale_ * v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  Vector3 r = Quaternion::Inverse(localRotation_) * inParent;
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length is in world units whatever the scale of
  // the transform.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& euler, bool worldSpace) {
  Quaternion r = Quaternion::Euler(euler);
  // The side of the multiplication picks the axes: on the left the turn is about the world axes,
  // on the right about the transform's own.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
  Vector3 d = worldPoint - position();
  // The limit is on the squared length, so a target closer than about 0.000001 units gives no
  // usable direction and the rotation stays as it was.
  if (Vec3::SqrMagnitude(d) > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

// All refusals come before the first change, so a rejected call leaves the hierarchy untouched.
// After that the order matters: read the world pose, relink, derive the new local pose, mark the
// subtree, and tell the engine last, when everything agrees.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  GameObject* go = gameObject();
  // Starts at newParent itself, so parenting a transform to itself is refused too. A cycle would
  // make the walks up to the root endless.
  for (Transform* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Log::Error(Str("cannot parent ", go->name(), " under its own descendant"));
      return;
    }
  }
  // An object on its way out frees its children with it: nothing may join it, and nothing
  // may leave it for a scene list that would outlive it.
  if (newParent && newParent->gameObject()->destroying_) {
    Log::Warning(Str("cannot parent ", go->name(), " under ", newParent->gameObject()->name(),
                     ", which is being destroyed; it stays where it is"));
    return;
  }
  if (go->destroying_) {
    Log::Warning(Str(go->name(), " is being destroyed and cannot change parent"));
    return;
  }
  Engine* engine = Engine::Instance();
  // These getters go through parent_, so they must run before the old link is cut.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  // Also read before unlinking, since the scene is found by climbing to the root; an object that
  // leaves its parent thus stays in the scene it was in.
  SceneData* oldScene = go->sceneData();
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_ = nullptr;
  }
  if (newParent) {
    if (engine) engine->UnlinkRoot(go);
    parent_ = newParent;
    parent_->children_.push_back(this);
  } else if (engine) {
    engine->LinkRoot(go, oldScene ? oldScene : engine->scenes().active);
  }
  if (worldPositionStays) {
    // This reads only the new parent's pose, which does not depend on its children, so it is
    // correct although this transform's own caches are still out of date.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * wr).normalized() : wr;
    Vector3 ps = parent_ ? parent_->lossyScale() : Vec3::one;
    // Unlike the inverse transforms, a zero divisor keeps the world scale: 3 under a parent scale
    // of 2 becomes 1.5, but under 0 it stays 3, so the object does not lose its size for good.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  // Needed even when the local pose was kept, because the world pose now follows another parent.
  MarkChanged();
  if (engine) engine->OnParentChanged(go);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Matches one name per level and tries further siblings when a branch fails: with two children
// named "a", "a/b" is found under the second if the first has no "b".
Transform* Transform::Find(const std::string& path) const {
  std::size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject()->name() != head) continue;
    if (slash == std::string::npos) return c;
    if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

Transform* Transform::FindDeep(const std::string& n) const {
  for (Transform* c : children_) {
    if (c->gameObject()->name() == n) return c;
    if (Transform* t = c->FindDeep(n)) return t;
  }
  return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  SceneData* s = gameObject()->sceneData();
  if (!s) return 0;
  auto it = std::find(s->roots.begin(), s->roots.end(), gameObject());
  return static_cast<int>(it - s->roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  // The item is taken out before the index is clamped, so the index refers to the final list: in
  // [a,b,c], moving a to 1 gives [b,a,c], and moving it to 5 gives [b,c,a].
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (parent_) {
    move(parent_->children_, this);
    // Marked from the parent, because a new order concerns all the siblings and not just the one
    // that moved.
    parent_->MarkChanged();
  } else if (SceneData* s = gameObject()->sceneData()) {
    move(s->roots, gameObject());
  }
}

void Transform::SetAsLastSibling() {
  // Both values lie past the end once the item is taken out, and SetSiblingIndex clamps them to
  // the last place.
  int last = parent_ ? parent_->childCount() : 1 << 30;
  SetSiblingIndex(last);
}

void Transform::DetachChildren() {
  // SetParent erases from children_, so the loop has to run over a copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

// ---- GameObject ----

GameObject::GameObject(std::string n) { name_ = std::move(n); }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& n) { return Create(n, std::make_unique<Transform>()); }

GameObject* GameObject::Create(const std::string& n, std::unique_ptr<Transform> transform) {
  Engine* e = Engine::Instance();
  if (!e) {
    Log::Error("GameObject::Create without a running engine");
    return nullptr;
  }
  return e->CreateObject(n, std::move(transform));
}

void GameObject::set_layer(int layer) {
  // A bad value is refused, not clamped, and the old layer stays.
  if (layer < 0 || layer > 31) {
    Log::Warning(Str("layer ", layer, " is out of range 0-31 on ", name_));
    return;
  }
  layer_ = layer;
}

SceneData* GameObject::sceneData() const {
  const Transform* t = transform_;
  while (t && t->parent()) t = t->parent();
  return t ? t->gameObject()->scene_ : scene_;
}

bool GameObject::isAsset() const {
  SceneData* s = sceneData();
  // An object that belongs to no scene is not an asset.
  return s && !s->live;
}

// Compares the object's own switch, not its effective state, so switching on under an inactive
// parent is still recorded. Without an engine only the flags of the subtree are updated here.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (Engine* e = Engine::Instance())
    e->SetActive(this, value);
  else
    UpdateActiveInHierarchy(transform_->parent() ? transform_->parent()->gameObject()->activeInHierarchy_ : true);
}

// Children keep their own activeSelf_: one that is on goes inactive with its parent and comes back
// with it, while one that was off stays off.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (Transform* c : transform_->children()) c->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Engine* e = Engine::Instance();
  // The component is owned by the parameter, so without an engine it is freed on return and the
  // caller gets null.
  if (!e || !component) return nullptr;
  return e->AttachComponent(this, std::move(component));
}

bool GameObject::SendMessage(const std::string& n, const std::string* argument, bool requireReceiver) {
  LiveList<> receivers;
  receivers.AddComponentsOf(*this);
  bool received = false;
  // The |= does not short-circuit, so components after the first receiver are still called.
  receivers.ForEachLive([&](Component& c) { received |= c.ReceiveMessage(n, argument); });
  if (!received && requireReceiver) Log::Warning(Str("SendMessage ", n, " has no receiver on ", name_));
  return received;
}

GameObject* GameObject::Find(const std::string& path) {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  std::size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (GameObject* go : e->AllObjects()) {
    if (!go->activeInHierarchy() || go->name() != head) continue;
    if (slash == std::string::npos) return go;
    // Transform::Find ignores the active state, so the end of the path is tested here; an active
    // end implies active ancestors. If it is missing or inactive, the search goes on with the next
    // object named like the head.
    if (Transform* t = go->transform()->Find(path.substr(slash + 1)); t && t->gameObject()->activeInHierarchy())
      return t->gameObject();
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& t) {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  for (GameObject* go : e->AllObjects()) {
    if (go->activeInHierarchy() && go->tag_ == t) return go;
  }
  return nullptr;
}

// An empty result can mean no match or no engine. The pointers are not owned by the caller.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
  std::vector<GameObject*> out;
  Engine* e = Engine::Instance();
  if (!e) return out;
  for (GameObject* go : e->AllObjects()) {
    if (go->activeInHierarchy() && go->tag_ == t) out.push_back(go);
  }
  return out;
}

}  // namespace platform
