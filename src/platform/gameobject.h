#pragma once
// Scene objects: GameObject, Component and Transform.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct SceneData;

namespace detail {
enum CallbackBits : std::uint32_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAll = 7 };
}  // namespace detail

// Cache-line aligned: the frame dispatch reads the vtable pointer and the flags of every
// component each frame, and an object that straddles two lines costs two misses.
class alignas(64) Component : public Object {
 public:
  Component();
  Component(const Component& other);
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const { return tag() == t; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  bool isActiveAndEnabled() const { return lifecycleOn_; }
  bool awoken() const { return awoken_; }

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // Lifecycle, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  // Physics callbacks (delivered by the physics module).
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  // Whether trigger and collision callbacks reach this component while it is disabled (its
  // object still active). Off by default; a dormant component that reacts to its first
  // contact (the finish gate's lap counter) turns it on.
  virtual bool ReceivesPhysicsWhenDisabled() const { return false; }

  // Timed sequences owned by this component.
  SequenceHandle StartSequence(Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();

  // Registered operations, callable by name (SendMessage, Invoke, the host bridge).
  template <typename T>
  void RegisterMessage(std::string name, void (T::*method)());
  template <typename T>
  void RegisterMessage(std::string name, void (T::*method)(const std::string&));
  template <typename T>
  void RegisterMessage(std::string name, void (T::*method)(std::string));
  // Calls the operation `name` if registered; returns whether it was.
  bool ReceiveMessage(const std::string& name, const std::string* argument);
  bool HasMessage(const std::string& name) const;

  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float first, float period);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;

  // Cloning (Instantiate). SA_COMPONENT defines these for each component class.
  virtual std::unique_ptr<Component> CloneComponent() const;
  virtual const char* TypeName() const { return "Component"; }
  virtual std::uint32_t CallbackMask() const { return detail::kAll; }
  using SaComponentType = Component;  // SA_COMPONENT names the class itself here

 private:
  friend class GameObject;
  friend class Engine;
  struct MessageEntry {
    std::string name;
    std::function<void(Component&, const std::string*)> call;
  };
  // The flags first: with the object's header they share the first cache line, which is all
  // the frame dispatch touches besides the call itself.
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool lifecycleOn_ = false;  // OnEnable sent, OnDisable not yet
  bool destroying_ = false;
  bool startQueued_ = false;
  GameObject* gameObject_ = nullptr;
  std::vector<MessageEntry> messages_;
};

namespace detail {
template <typename T>
constexpr std::uint32_t MaskOf() {
  std::uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kFixedUpdate;
  return m;
}
}  // namespace detail

// Put in the public part of every component class.
#define SA_COMPONENT(Type)                                                                                         \
  using SaComponentType = Type;                                                                                    \
  std::unique_ptr<::platform::Component> CloneComponent() const override { return std::make_unique<Type>(*this); } \
  const char* TypeName() const override { return #Type; }                                                          \
  std::uint32_t CallbackMask() const override { return ::platform::detail::MaskOf<Type>(); }

// A component class that names itself with SA_COMPONENT. Without it a class would clone as its
// base and miss its frame callbacks, so adding one is refused at compile time.
template <typename T>
concept DeclaredComponent = std::is_base_of_v<Component, T> && std::is_same_v<typename T::SaComponentType, T>;

class Transform : public Component {
 public:
  SA_COMPONENT(Transform)
  Transform() = default;
  Transform(const Transform& other);  // the local pose only; never parent or children
  ~Transform() override;

  // World space.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

  // Parent space.
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& r);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

  Vector3 forward() const { return rotation() * Vec3::forward; }
  Vector3 right() const { return rotation() * Vec3::right; }
  Vector3 up() const { return rotation() * Vec3::up; }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vector3& worldPoint, const Vector3& up = Vec3::up);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names separated by "/".
  Transform* Find(const std::string& nameOrPath) const;
  // The first descendant (depth first) with that name.
  Transform* FindDeep(const std::string& name) const;
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // Bumped on every change of pose or hierarchy below; renderers and physics read it.
  std::uint64_t version() const { return version_; }
  // Changes of UI rect transforms anywhere, counted: the UI lays out and re-routes a still
  // pointer only when this (or the lifecycle count) moved.
  static std::uint64_t rectChangeCount() { return rectChanges_; }
  // The same, counted for one UI tree only: the changes of the rect transforms below the
  // topmost rect transform above this one (a root canvas's own), so the UI lays out again
  // only the canvases that changed.
  std::uint64_t rectTreeChangeCount() const;

 protected:
  bool countsRectChanges_ = false;  // set by the UI's rect transform

 private:
  friend class GameObject;
  friend class Engine;
  void MarkChanged();  // bumps the version of this transform and everything below
  // The same, given the top of the parent's rect tree (none: the parent is no rect).
  void MarkChanged(Transform* rectTop);

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t version_ = 0;
  std::uint64_t rectTreeChanges_ = 0;  // on the top rect transform of a UI tree
  static inline std::uint64_t rectChanges_ = 0;

  // World pose, cached; a set bit means "work it out again".
  enum : std::uint8_t { kWorldPosition = 1, kWorldRotation = 2, kWorldScale = 4, kWorldMatrix = 8, kAllWorld = 15 };
  mutable std::uint8_t worldStale_ = kAllWorld;
  mutable Vector3 worldPosition_{0, 0, 0};
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_{1, 1, 1};
  mutable Matrix4x4 worldMatrix_{1.0f};
};

class GameObject : public Object {
 public:
  // A new object in the scene being built, or the active scene.
  static GameObject* Create(const std::string& name = "GameObject");
  // The same with a transform of a derived kind (a UI rect transform).
  static GameObject* Create(const std::string& name, std::unique_ptr<Transform> transform);
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  // Where the object lives (the root's scene).
  SceneData* sceneData() const;
  bool isAsset() const;

  template <DeclaredComponent T, typename... Args>
  T* AddComponent(Args&&... args);
  Component* AddComponent(std::unique_ptr<Component> component);
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the registered operation `name` on every component that has it.
  bool SendMessage(const std::string& name, const std::string* argument = nullptr, bool requireReceiver = false);
  bool SendMessage(const std::string& name, const std::string& argument, bool requireReceiver = false) {
    return SendMessage(name, &argument, requireReceiver);
  }

  // Active objects of the loaded scenes.
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class Engine;
  friend class Transform;
  explicit GameObject(std::string name);
  void UpdateActiveInHierarchy(bool parentActive);

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyQueued_ = false;
  bool destroying_ = false;
  SceneData* scene_ = nullptr;  // for roots; children ask their root
  std::size_t engineIndex_ = 0;
};

// A list of reactions: persistent ones bound to scene objects by operation name (cloned with
// the object, as an editor would) and run-time listeners added by code (not cloned).
template <typename... Args>
class EventList {
 public:
  struct Binding {
    Ref<GameObject> target;
    std::string method;
    std::optional<std::string> argument;
  };
  using Fn = std::function<void(Args...)>;

  EventList() = default;
  EventList(const EventList& o) : persistent(o.persistent) {}
  EventList& operator=(const EventList& o) {
    persistent = o.persistent;
    return *this;
  }

  void AddPersistent(GameObject* target, std::string method, std::optional<std::string> argument = {}) {
    persistent.push_back({Ref<GameObject>(target), std::move(method), std::move(argument)});
  }
  std::uint64_t AddListener(Fn fn) {
    listeners_.push_back({++lastId_, std::make_shared<Fn>(std::move(fn))});
    return lastId_;
  }
  void RemoveListener(std::uint64_t id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  bool HasListeners() const { return !listeners_.empty() || !persistent.empty(); }
  int GetPersistentEventCount() const { return static_cast<int>(persistent.size()); }

  void Invoke(Args... args) {
    std::vector<Binding> bindings = persistent;
    for (const Binding& b : bindings) {
      if (GameObject* go = b.target.get()) go->SendMessage(b.method, b.argument ? &*b.argument : nullptr, true);
    }
    auto snapshot = listeners_;
    for (const auto& l : snapshot) {
      bool present = false;
      for (const auto& cur : listeners_) present |= cur.first == l.first;
      if (present) (*l.second)(args...);
    }
  }

  std::vector<Binding> persistent;

 private:
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Fn>>> listeners_;
  std::uint64_t lastId_ = 0;
};

// ---- template definitions ----

template <typename T>
void Component::RegisterMessage(std::string name, void (T::*method)()) {
  messages_.push_back(
      {std::move(name), [method](Component& c, const std::string*) { (static_cast<T&>(c).*method)(); }});
}
template <typename T>
void Component::RegisterMessage(std::string name, void (T::*method)(const std::string&)) {
  messages_.push_back({std::move(name), [method](Component& c, const std::string* a) {
                         (static_cast<T&>(c).*method)(a ? *a : std::string());
                       }});
}
template <typename T>
void Component::RegisterMessage(std::string name, void (T::*method)(std::string)) {
  messages_.push_back({std::move(name), [method](Component& c, const std::string* a) {
                         (static_cast<T&>(c).*method)(a ? *a : std::string());
                       }});
}

template <DeclaredComponent T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
  static_assert(!std::is_same_v<T, Transform>, "every object already has a transform");
  return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <typename T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children()) {
    if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::function<void(const GameObject*)> walk = [&](const GameObject* go) {
    if (!includeInactive && !go->activeInHierarchy_) return;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
    for (Transform* child : go->transform_->children()) walk(child->gameObject());
  };
  walk(this);
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent()) {
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool i) const {
  return gameObject_->GetComponentInChildren<T>(i);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool i) const {
  return gameObject_->GetComponentsInChildren<T>(i);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

// Shows or hides the object behind a handle; a handle to nothing changes nothing.
inline void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace platform
