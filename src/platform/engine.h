#pragma once
// The engine: owns every scene object, runs the frame loop and the lifecycle.
//
// One Engine::Step(frameSeconds):
//   1. finished scene loads (Awake/OnEnable of their objects, sceneLoaded callbacks)
//   2. Start of components that have not started
//   3. fixed steps from scaled time (each: modules' BeginFixedStep, FixedUpdate, modules'
//      FixedStep, where physics steps), then modules' AfterFixedSteps (trigger and collision
//      callbacks, interpolation)
//   4. input (modules), Update, sequences and invokes
//   5. LateUpdate, cameras and visibility, render (modules)
//   6. deferred destroys, then module end-of-frame work (prefs auto-save and the like)
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dispatch.h"
#include "platform/events.h"
#include "platform/gameobject.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace platform {

namespace detail {
struct SequenceEntry;
class SequenceRunner;
}  // namespace detail

// Engine services that hook into the frame (physics, input, rendering, audio, ...).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual const char* name() const = 0;
  // Fixed steps (see Engine::RunFixedUpdates). Per step: BeginFixedStep, FixedUpdate of every
  // component, FixedStep. After the frame's steps (none at time scale 0), AfterFixedSteps with
  // the fraction of a step left over: queued callbacks and interpolation go there.
  virtual void BeginFixedStep(double /*stepSeconds*/) {}
  virtual void FixedStep(double /*stepSeconds*/) {}
  virtual void AfterFixedSteps(double /*alpha*/) {}
  virtual void Input() {}
  virtual void AfterLateUpdate() {}  // cameras and visibility
  virtual void Render() {}
  virtual void EndFrame() {}
  virtual void Shutdown() {}  // before the engine destroys its objects
};

// Where frame time comes from: the real clock in the player, a fixed step in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double FrameSeconds() = 0;  // time since the previous call
};
class FixedClock : public Clock {
 public:
  explicit FixedClock(double step) : step_(step) {}
  double FrameSeconds() override { return step_; }
  void set_step(double s) { step_ = s; }
 private:
  double step_;
};
class RealClock : public Clock {
 public:
  RealClock();
  double FrameSeconds() override;
 private:
  double last_;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; null when there is none.
  static Engine* Instance() { return instance_; }

  void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
  void Step();                    // one frame, duration from the clock
  void Step(double frameSeconds);  // one frame of the given duration

  template <typename M, typename... Args> M* AddModule(Args&&... args) {
    auto m = std::make_unique<M>(std::forward<Args>(args)...);
    M* raw = m.get();
    modules_.push_back(std::move(m));
    return raw;
  }
  template <typename M> M* GetModule() const {
    for (const auto& m : modules_)
      if (auto* p = dynamic_cast<M*>(m.get())) return p;
    return nullptr;
  }

  // Application events, sent to every live component.
  void ApplicationPause(bool paused);
  void ApplicationFocus(bool focused);
  void ApplicationQuit();

  // Object management (the free functions below call these).
  GameObject* CreateObject(const std::string& name, std::unique_ptr<Transform> transform);
  Component* AttachComponent(GameObject* go, std::unique_ptr<Component> component);
  void Destroy(Object* object, float delay);
  void DestroyImmediate(Object* object);
  GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays);
  void DontDestroyOnLoad(GameObject* go);
  void SetActive(GameObject* go, bool value);
  void SetEnabled(Component* c, bool value);
  void OnParentChanged(GameObject* go);

  // Scene-root membership: every change of which scene an object is a root of goes through
  // these two. LinkRoot makes a parentless object a root of `scene` (leaving its old list);
  // UnlinkRoot takes it off its scene's list.
  void LinkRoot(GameObject* go, SceneData* scene);
  void UnlinkRoot(GameObject* go);
  // Where a new root object goes: the scene being built, else the active scene.
  SceneData* CreationScene() const;

  // Batches: components added while a batch is open are awakened when it closes.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  std::vector<GameObject*> AllObjects() const;  // of live scenes, hierarchy order
  // Counts lifecycle changes (enables, disables, destructions): what is on screen may differ
  // once it moved.
  std::uint64_t lifecycleChangeCount() const { return lifecycleChanges_; }
  std::size_t ObjectCount() const { return objects_.size(); }

  SceneManagerState& scenes() { return *scenes_; }
  detail::SequenceRunner& sequences() { return *sequences_; }
  TimeState& time() { return time_; }

  // The frame's fixed steps: whole steps of Time::fixedDeltaTime from the frame's scaled time
  // plus what earlier frames left over (at most 20 a frame; beyond that the time is dropped
  // rather than spiral), then the modules' AfterFixedSteps. In each step FixedUpdate of every
  // started component runs with deltaTime reading the fixed step.
  void RunFixedUpdates(double scaledFrameSeconds);
  // Exactly one fixed step now, then AfterFixedSteps (benchmarks and tools, through
  // PhysicsModule::StepOnce). Safe from Update; refused, with a log line, from inside the
  // fixed steps or their callbacks. False when refused.
  bool RunOneFixedStep();

  // Invoke by name on game time.
  void AddInvoke(Component* c, const std::string& method, double first, double period);
  void CancelInvokes(Component* c, const std::string* method);
  bool IsInvoking(const Component* c, const std::string& method) const;

  // Called once between tests so that game statics start fresh (see StaticRegistry).
  CallbackList<>& onShutdown() { return onShutdown_; }

 private:
  friend class SceneManager;
  friend class Resources;
  // Brings a component's lifecycle in line with its object's state: Awake on first activation
  // (deferred to the end of an open batch), OnEnable/OnDisable on changes.
  void SyncLifecycle(Component* c);
  // The same for a whole hierarchy whose activity changed; inactive objects lose their sequences.
  void SyncHierarchyLifecycle(GameObject* root);
  void QueueStart(Component* c);
  void RunStarts();
  void RunUpdates(std::uint32_t bit);
  void RunInvokes();
  void RunDelayedDestroys();
  void FlushDestroys();
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void ReleaseObject(GameObject* go);
  void DestroyAll();
  // Destroys every root of `s`, and again those created meanwhile (an OnDestroy that spawns),
  // for a few rounds; the scene stays allocated, so late arrivals never point at freed memory.
  void TearDownScene(SceneData& s);
  // Moves what is still a root of `from` (created by unload callbacks, or a spawner that never
  // stops) into `to`, so that `from` can be freed.
  void RehomeRoots(SceneData& from, SceneData& to);

  static Engine* instance_;
  std::unique_ptr<Clock> clock_;
  TimeState time_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::unique_ptr<SceneManagerState> scenes_;
  std::unique_ptr<detail::SequenceRunner> sequences_;

  LiveList<> updaters_[3];
  int dispatchDepth_ = 0;  // > 0 while frame callbacks run (they may nest: a physics step)
  double fixedAccumulator_ = 0;
  bool inFixedSteps_ = false;
  void RunFixedStep(double stepSeconds);
  void EndFixedSteps();
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> awakeQueue_;
  int batchDepth_ = 0;
  std::uint64_t lifecycleChanges_ = 0;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  struct DelayedDestroy {
    std::uint32_t slot, generation;
    double time;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  struct InvokeEntry {
    Ref<Component> target;
    std::string method;
    double next;
    double period;  // < 0: once
    bool cancelled;
  };
  std::vector<InvokeEntry> invokes_;
  CallbackList<> onShutdown_;
  bool shuttingDown_ = false;
};

// ---- free functions, as game code calls them ----
void Destroy(Object* object, float delay = 0.0f);
template <typename T> void Destroy(const Ref<T>& ref, float delay = 0.0f) { Destroy(ref.get(), delay); }
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* go);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <typename T> T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(originalComponent->gameObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

template <typename T>
T* FindObjectOfType() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  for (GameObject* go : e->AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}
template <typename T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  Engine* e = Engine::Instance();
  if (!e) return out;
  for (GameObject* go : e->AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace platform

namespace platform {
template <typename T>
T* Resources::Load(const std::string& path) {
  GameObject* go = Load(path);
  return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace platform
