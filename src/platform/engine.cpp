/*
 * Owns the game objects and drives their lifecycle, frame loop, timers, destruction and cloning.
 * Step advances the clock, then runs loads, starts, fixed steps, updates, module rendering and
 * queued destruction in a fixed order. SyncLifecycle is where Awake, OnEnable and the queueing of
 * Start are decided, and activation, attachment and batches lead to it. Since a callback may
 * create or destroy objects, loops work on references checked for liveness, on swapped-out queues
 * or by index. Objects sit in one flat array, while scenes hold only lists of roots.
 */
#include "platform/engine.h"

#include <algorithm>
#include <chrono>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sequence_runner.h"

namespace platform {

Engine* Engine::instance_ = nullptr;

namespace {
// Slack for timers, so that one whose due time is missed by rounding alone fires in this frame
// instead of the next.
constexpr double kTimeEpsilon = 1e-6;

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Parents come before their children, and siblings keep their order. Instantiate relies on this to
// rebuild the hierarchy, and DestroyObjectNow walks the result backwards to release children
// first.
void CollectPreorder(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform()->children()) CollectPreorder(c->gameObject(), out);
}
}  // namespace

RealClock::RealClock() : last_(NowSeconds()) {}
double RealClock::FrameSeconds() {
  // Each call measures from the one before; the first measures from construction.
  double now = NowSeconds();
  double d = now - last_;
  last_ = now;
  return d;
}

Engine::Engine() {
  if (instance_) Log::Error("a second Engine was created while one is running; the newest wins");
  instance_ = this;
  clock_ = std::make_unique<FixedClock>(1.0 / 60.0);
  scenes_ = std::make_unique<SceneManagerState>();
  scenes_->persistent = std::make_unique<SceneData>();
  scenes_->persistent->name = "DontDestroyOnLoad";
  scenes_->persistent->handle = scenes_->nextHandle++;
  scenes_->persistent->isLoaded = true;
  scenes_->assets = std::make_unique<SceneData>();
  scenes_->assets->name = "Assets";
  scenes_->assets->handle = scenes_->nextHandle++;
  // Not live, so SyncLifecycle never wakes components stored in this scene.
  scenes_->assets->live = false;
  auto untitled = std::make_unique<SceneData>();
  untitled->name = "Untitled";
  untitled->handle = scenes_->nextHandle++;
  untitled->isLoaded = true;
  scenes_->active = untitled.get();
  scenes_->scenes.push_back(std::move(untitled));
  sequences_ = std::make_unique<detail::SequenceRunner>(time_);
}

Engine::~Engine() {
  // From here SyncLifecycle treats no scene as live, so objects created by the last handlers never
  // awake. Modules shut down first but stay in the list until the objects are gone, as OnDisable
  // and OnDestroy may still look them up. The sequence runner must also outlast DestroyAll, which
  // calls StopAll on it.
  shuttingDown_ = true;
  for (auto& m : modules_) m->Shutdown();
  DestroyAll();
  sequences_.reset();
  modules_.clear();
  SceneManager::ResetCallbacks();
  onShutdown_.Raise();
  if (instance_ == this) instance_ = nullptr;
}

void Engine::DestroyAll() {
  // Twice: OnDestroy handlers may create objects of their own.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<GameObject*> roots;
    for (auto& s : scenes_->scenes) roots.insert(roots.end(), s->roots.begin(), s->roots.end());
    roots.insert(roots.end(), scenes_->persistent->roots.begin(), scenes_->persistent->roots.end());
    roots.insert(roots.end(), scenes_->assets->roots.begin(), scenes_->assets->roots.end());
    // Destroying one root may destroy others through its handlers, so each is checked again before
    // its turn.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
      if (GameObject* go = r.get()) DestroyObjectNow(go);
  }
  scenes_->templateCache.clear();
  scenes_->assetCache.clear();
}

// ---- frame ----

void Engine::Step() { Step(clock_->FrameSeconds()); }

void Engine::Step(double frameSeconds) {
  frameSeconds = std::max(0.0, frameSeconds);
  time_.frameCount += 1;
  time_.unscaledDeltaTime = frameSeconds;
  time_.unscaledTime += frameSeconds;
  time_.realtimeSinceStartup += frameSeconds;
  // The cap comes before the scale: a 0.5 s frame with a maximum of 0.1 and a time scale of 2
  // gives a delta of 0.2, while the unscaled clocks advance by 0.5.
  time_.deltaTime = std::min(frameSeconds, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;

  // Loads and starts come before any update, since RunUpdates skips components that have not
  // started. A component created in a later hook therefore gets its Start in the next Step.
  SceneManager::ProcessLoads(*this);
  RunStarts();
  // Modules are walked by index: a component may install a module from inside a hook.
  RunFixedUpdates(time_.deltaTime);
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->Input();
  Input::Latch();
  RunUpdates(detail::kUpdate);
  sequences_->ResumeReady();
  RunInvokes();
  RunUpdates(detail::kLateUpdate);
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->AfterLateUpdate();
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->Render();
  // Due timers only feed the destroy queues, so the flush follows directly. Modules then see the
  // objects already gone in EndFrame.
  RunDelayedDestroys();
  FlushDestroys();
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->EndFrame();
  PlayerPrefs::Tick(time_.unscaledTime);
}

void Engine::RunStarts() {
  // A Start may create components that need their own Start; these run in the next round of the
  // same frame. After 16 rounds the rest stay queued for the next Step, so an endless chain cannot
  // hang the frame.
  for (int round = 0; round < 16 && !startQueue_.empty(); ++round) {
    std::vector<Ref<Component>> queue;
    queue.swap(startQueue_);
    for (const Ref<Component>& r : queue) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared even if the component is disabled by now, so that enabling it later can queue it
      // again.
      c->startQueued_ = false;
      if (c->lifecycleOn_ && !c->started_) {
        c->started_ = true;
        c->Start();
      }
    }
  }
}

void Engine::RunFixedUpdates(double scaledFrameSeconds) {
  constexpr int kMaxStepsPerFrame = 20;
  // The step as game code reads it (Time::fixedDeltaTime is a float).
  const double dt = static_cast<float>(time_.fixedDeltaTime);
  inFixedSteps_ = true;
  // Frame time is saved up and spent in whole steps. With a step of 0.02, a frame of 0.05 runs two
  // steps and leaves 0.01 for the next frame, which EndFixedSteps reports to the modules as an
  // alpha of 0.5.
  fixedAccumulator_ += std::max(0.0, scaledFrameSeconds);
  // A frame as long as the step counts as one step despite rounding.
  for (int steps = 0; fixedAccumulator_ + 1e-9 >= dt; ++steps) {
    // After 20 steps the remaining backlog is dropped, so slow steps cannot make each following
    // frame slower still.
    if (steps == kMaxStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    RunFixedStep(dt);
    fixedAccumulator_ = std::max(0.0, fixedAccumulator_ - dt);
  }
  if (fixedAccumulator_ < 1e-9) fixedAccumulator_ = 0;
  EndFixedSteps();
}

bool Engine::RunOneFixedStep() {
  // Guards against nesting: a fixed step asked for from a fixed hook would re-enter the modules
  // halfway through their step. The accumulator is not touched, so a step run this way does not
  // count against the frame's own.
  if (inFixedSteps_) {
    Log::Warning("a fixed step was asked for while the fixed steps or their callbacks run; ignored");
    return false;
  }
  inFixedSteps_ = true;
  RunFixedStep(static_cast<float>(time_.fixedDeltaTime));
  EndFixedSteps();
  return true;
}

void Engine::RunFixedStep(double stepSeconds) {
  // Modules are walked by index: a component may install a module from inside a hook.
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->BeginFixedStep(stepSeconds);
  const double frameDelta = time_.deltaTime;
  // FixedUpdate code reads deltaTime as the fixed step. The frame's value is put back afterwards
  // because the later updates, or the Update that asked for this step, still need it.
  time_.deltaTime = time_.fixedDeltaTime;
  RunUpdates(detail::kFixedUpdate);  // may run inside an Update's dispatch (StepOnce)
  time_.deltaTime = frameDelta;
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->FixedStep(stepSeconds);
}

void Engine::EndFixedSteps() {
  const double dt = static_cast<float>(time_.fixedDeltaTime);
  // Share of a step still unspent, from 0 to 1.
  const double alpha = std::clamp(fixedAccumulator_ / dt, 0.0, 1.0);
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->AfterFixedSteps(alpha);
  inFixedSteps_ = false;
}

void Engine::RunUpdates(std::uint32_t bit) {
  // These indices must agree with AttachComponent, which files a component in list i when bit i of
  // its callback mask is set.
  const int list = bit == detail::kUpdate ? 0 : bit == detail::kLateUpdate ? 1 : 2;
  // No copy of the list: components added meanwhile wait for the next frame, and dead entries
  // are dropped only once no dispatch runs (an Update may step physics, which dispatches too).
  ++dispatchDepth_;
  std::size_t live = updaters_[list].ForEachLive([list](Component& c) {
    // Entries stay listed while disabled or not yet started, so both are checked at call time. An
    // earlier callee may have switched this one off.
    if (!c.lifecycleOn_ || !c.started_) return;
    switch (list) {
      case 0: c.Update(); break;
      case 1: c.LateUpdate(); break;
      default: c.FixedUpdate(); break;
    }
  });
  --dispatchDepth_;
  // A lower count means that some entries died or were added during the pass. The list may shrink
  // only at depth 0, because an outer dispatch could still be walking it by index.
  if (dispatchDepth_ == 0 && live < updaters_[list].size()) updaters_[list].RemoveDead();
}

void Engine::RunInvokes() {
  // The count is fixed up front, so invokes added by a callee wait for the next frame. Entries are
  // reached by index because such an addition can reallocate the vector.
  const std::size_t count = invokes_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (invokes_[i].cancelled) continue;
    Component* c = invokes_[i].target.get();
    if (!c) {
      invokes_[i].cancelled = true;
      continue;
    }
    // An inactive object's invoke stays due and fires once the object is active again.
    if (!c->gameObject()->activeInHierarchy()) continue;
    if (time_.time + kTimeEpsilon < invokes_[i].next) continue;
    // Copied because the entry may move while the callee runs.
    std::string method = invokes_[i].method;
    // A negative period means a single call. The entry is updated before the call, so a callee
    // that cancels it has the last word. A repeating invoke fires at most once per frame: due at
    // 1.0 with period 0.1 and reached at 1.35, it fires and is next due at 1.1, so later frames
    // catch up one call at a time.
    if (invokes_[i].period < 0)
      invokes_[i].cancelled = true;
    else
      invokes_[i].next += invokes_[i].period;
    if (!c->ReceiveMessage(method, nullptr))
      Log::Warning(Str("Invoke: ", c->gameObject()->name(), " has no operation ", method));
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void Engine::AddInvoke(Component* c, const std::string& method, double first, double period) {
  invokes_.push_back({Ref<Component>(c), method, time_.time + std::max(0.0, first), period, false});
}

void Engine::CancelInvokes(Component* c, const std::string* method) {
  for (InvokeEntry& e : invokes_) {
    // Only marked, never erased here: RunInvokes may be in the middle of the list and removes
    // marked entries when it ends. A null method cancels all of the component's invokes.
    if (e.target.get() == c && (!method || e.method == *method)) e.cancelled = true;
  }
}

bool Engine::IsInvoking(const Component* c, const std::string& method) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
    return !e.cancelled && e.target.get() == c && e.method == method;
  });
}

// ---- application events ----

namespace {
template <typename Fn>
void ForEachLiveComponent(Engine& e, Fn fn) {
  LiveList<> comps;
  // The list is taken before any handler runs, and enablement is checked again at each call, since
  // a handler may disable or destroy later ones.
  for (GameObject* go : e.AllObjects()) comps.AddComponentsOf(*go);
  comps.ForEachLive([&](Component& c) {
    if (c.isActiveAndEnabled()) fn(&c);
  });
}
}  // namespace

void Engine::ApplicationPause(bool paused) {
  ForEachLiveComponent(*this, [paused](Component* c) { c->OnApplicationPause(paused); });
  // Saved after the handlers, so that what they store on pausing is written too.
  if (paused) PlayerPrefs::Save();
}

void Engine::ApplicationFocus(bool focused) {
  ForEachLiveComponent(*this, [focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::ApplicationQuit() {
  ForEachLiveComponent(*this, [](Component* c) { c->OnApplicationQuit(); });
  PlayerPrefs::Save();
}

// ---- objects ----

GameObject* Engine::CreateObject(const std::string& name, std::unique_ptr<Transform> transform) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(name));
  GameObject* go = owned.get();
  // The object's place in objects_, kept up to date so that ReleaseObject needs no search.
  go->engineIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (!transform) transform = std::make_unique<Transform>();
  transform->gameObject_ = go;
  // Marked awake by hand, so SyncLifecycle never calls Awake on it. The transform is always the
  // first component, an order that Instantiate and ReleaseObject depend on.
  transform->awoken_ = true;
  go->transform_ = transform.get();
  go->components_.push_back(std::move(transform));
  LinkRoot(go, CreationScene());
  return go;
}

SceneData* Engine::CreationScene() const { return scenes_->building ? scenes_->building : scenes_->active; }

void Engine::LinkRoot(GameObject* go, SceneData* scene) {
  if (go->transform_ && go->transform_->parent()) {
    Log::Error(Str(go->name(), " has a parent and cannot be a scene root"));
    return;
  }
  if (go->scene_ == scene) return;
  // An object is listed in one scene at most, so it leaves the old list before joining the new
  // one.
  UnlinkRoot(go);
  go->scene_ = scene;
  if (scene) scene->roots.push_back(go);
}

void Engine::UnlinkRoot(GameObject* go) {
  if (SceneData* s = go->scene_) std::erase(s->roots, go);
  go->scene_ = nullptr;
}

Component* Engine::AttachComponent(GameObject* go, std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = go;
  // A component added to an object on its way out goes with it, without a lifecycle.
  if (go->destroying_) c->destroying_ = true;
  go->components_.push_back(std::move(component));
  std::uint32_t mask = c->CallbackMask();
  for (int i = 0; i < 3; ++i) {
    if (mask & (1u << i)) updaters_[i].Add(c);
  }
  // Outside a batch this can run Awake and OnEnable before AttachComponent returns; inside one the
  // component is queued.
  SyncLifecycle(c);
  return c;
}

void Engine::EndBatch() {
  // Only the outermost batch wakes anything. The queue is swapped out first, because an Awake may
  // open a batch of its own that fills and empties the queue again.
  if (--batchDepth_ > 0) return;
  batchDepth_ = 0;
  std::vector<Ref<Component>> queue;
  queue.swap(awakeQueue_);
  for (const Ref<Component>& r : queue)
    if (Component* c = r.get()) SyncLifecycle(c);
}

void Engine::SyncLifecycle(Component* c) {
  GameObject* go = c->gameObject_;
  if (!go) return;
  // Inside a batch (a scene build, an Instantiate) the whole hierarchy exists before any Awake:
  // a component not awake yet waits for the batch to close, whatever made it active (its object
  // may not even be linked into its scene yet).
  if (!c->awoken_ && batchDepth_ > 0) {
    if (!c->destroying_) awakeQueue_.emplace_back(c);
    return;
  }
  SceneData* scene = go->sceneData();
  // Scenes that are not live, components on their way out and engine shutdown all count as off.
  // Repeated calls do no harm, since callbacks run only when the wanted state differs from the
  // recorded one.
  bool live = scene && scene->live && !c->destroying_ && !shuttingDown_;
  if (live && go->activeInHierarchy_ && !c->awoken_) {
    c->awoken_ = true;
    Ref<Component> self(c);
    c->Awake();
    if (!self) return;  // destroyed itself in Awake
  }
  // The active, enabled and destroying flags are read again here because Awake may have changed
  // them.
  bool on = c->awoken_ && live && go->activeInHierarchy_ && c->enabled_ && !c->destroying_;
  if (on != c->lifecycleOn_) ++lifecycleChanges_;
  if (on && !c->lifecycleOn_) {
    // Recorded before the callback, so that a toggle made inside OnEnable is compared with the new
    // state and is not enabled twice.
    c->lifecycleOn_ = true;
    c->OnEnable();
    if (!c->started_) QueueStart(c);
  } else if (!on && c->lifecycleOn_) {
    c->lifecycleOn_ = false;
    c->OnDisable();
  }
}

void Engine::SyncHierarchyLifecycle(GameObject* root) {
  std::vector<GameObject*> objs;
  CollectPreorder(root, objs);
  LiveList<> comps;
  for (GameObject* go : objs) comps.AddComponentsOf(*go);
  comps.ForEachLive([&](Component& c) {
    SyncLifecycle(&c);
    // Sequences stop when the object becomes inactive. Disabling just the component leaves them
    // running.
    if (c.gameObject_ && !c.gameObject_->activeInHierarchy_) sequences_->StopAll(&c);
  });
}

void Engine::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.emplace_back(c);
}

void Engine::SetActive(GameObject* go, bool) {
  Transform* p = go->transform_->parent();
  // A root has no parent to hold it back, so it counts as having an active one.
  go->UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
  SyncHierarchyLifecycle(go);
}

void Engine::SetEnabled(Component* c, bool) { SyncLifecycle(c); }

void Engine::OnParentChanged(GameObject* go) {
  Transform* p = go->transform_->parent();
  bool before = go->activeInHierarchy_;
  go->UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
  // Moving between parents with the same effective state triggers no callbacks.
  if (before != go->activeInHierarchy_) SyncHierarchyLifecycle(go);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->transform_->parent()) {
    Log::Warning(Str("DontDestroyOnLoad only works on root objects; moving the root of ", go->name()));
    go = go->transform_->root()->gameObject();
  }
  if (go->destroying_) {
    Log::Warning(Str("DontDestroyOnLoad: ", go->name(), " is being destroyed and stays where it is"));
    return;
  }
  LinkRoot(go, scenes_->persistent.get());
}

std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  // The asset scene is left out, so application events never reach objects stored there.
  auto walk = [&](SceneData* s) {
    for (GameObject* r : s->roots) CollectPreorder(r, out);
  };
  for (auto& s : scenes_->scenes) walk(s.get());
  walk(scenes_->persistent.get());
  return out;
}

// ---- destruction ----

void Engine::Destroy(Object* object, float delay) {
  if (!object) return;
  if (delay > 0.0f) {
    // Kept as slot and generation, not as a pointer: if the object dies earlier, the lookup fails
    // when the delay ends. The delay runs in scaled game time.
    delayedDestroys_.push_back({object->slot(), object->generation(), time_.time + delay});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->destroyQueued_) return;
    // Queued just once. The object stays alive and usable until FlushDestroys later in the frame.
    go->destroyQueued_ = true;
    destroyObjects_.emplace_back(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("a transform cannot be destroyed on its own; destroy its object");
      return;
    }
    if (c->destroying_) return;
    destroyComponents_.emplace_back(c);
  } else {
    Log::Warning(Str("Destroy: ", object->name(), " is an asset and stays loaded"));
  }
}

void Engine::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (!dynamic_cast<Transform*>(c)) DestroyComponentNow(c);
  }
}

void Engine::RunDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  std::vector<DelayedDestroy> due;
  // Due entries are moved out first and destroyed through the normal queues, which FlushDestroys
  // empties right after.
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
    if (time_.time + kTimeEpsilon < d.time) return false;
    due.push_back(d);
    return true;
  });
  for (const DelayedDestroy& d : due)
    if (Object* o = ObjectTable::Get().Lookup(d.slot, d.generation)) Destroy(o, 0.0f);
}

void Engine::FlushDestroys() {
  // Handlers may queue further destruction, which the next round picks up. After 32 rounds the
  // remainder waits for the next Step.
  for (int round = 0; round < 32 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& r : comps)
      if (Component* c = r.get()) DestroyComponentNow(c);
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& r : objs)
      if (GameObject* go = r.get()) DestroyObjectNow(go);
  }
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  c->destroying_ = true;
  ++lifecycleChanges_;
  // OnDisable or OnDestroy may destroy the whole object and free this component, so the reference
  // is checked after each before `c` is touched again.
  Ref<Component> self(c);
  if (c->lifecycleOn_) {
    c->lifecycleOn_ = false;
    c->OnDisable();
  }
  // A component that never awoke gets no OnDestroy.
  if (self && c->awoken_) c->OnDestroy();
  if (!self) return;
  sequences_->StopAll(c);
  CancelInvokes(c, nullptr);
  GameObject* go = c->gameObject_;
  auto it = std::find_if(go->components_.begin(), go->components_.end(),
                         [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it != go->components_.end()) go->components_.erase(it);
}

void Engine::DestroyObjectNow(GameObject* root) {
  if (!root || root->destroying_) return;  // already on its way out
  std::vector<GameObject*> objs;
  CollectPreorder(root, objs);
  // The whole tree is marked before any callback, so handlers that destroy part of it again have
  // no effect.
  for (GameObject* go : objs) go->destroyQueued_ = go->destroying_ = true;
  ++lifecycleChanges_;
  LiveList<> comps;
  for (GameObject* go : objs) comps.AddComponentsOf(*go);
  // The passes are separate on purpose. First every component is marked, so none can be switched
  // on again; then all OnDisable calls run before the first OnDestroy, while the components are
  // still in memory and can reach each other. Sequences and invokes are stopped last, which also
  // catches those begun by the handlers.
  comps.ForEachLive([](Component& c) { c.destroying_ = true; });
  comps.ForEachLive([](Component& c) {
    if (c.lifecycleOn_) {
      c.lifecycleOn_ = false;
      c.OnDisable();
    }
  });
  comps.ForEachLive([](Component& c) {
    if (c.awoken_ && !dynamic_cast<Transform*>(&c)) c.OnDestroy();
  });
  comps.ForEachLive([this](Component& c) {
    sequences_->StopAll(&c);
    CancelInvokes(&c, nullptr);
  });
  Ref<GameObject> rootRef(root);
  if (!rootRef) return;
  Transform* t = root->transform_;
  if (Transform* p = t->parent()) {
    // Only the root is unhooked, from its surviving parent or its scene; links inside the tree go
    // with it.
    std::erase(p->children_, t);
    t->parent_ = nullptr;
  } else {
    UnlinkRoot(root);
  }
  // Children first, so no object outlives its parent.
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) ReleaseObject(*it);
}

void Engine::TearDownScene(SceneData& s) {
  s.unloading = true;
  constexpr int kRounds = 4;
  // Handlers may create new roots in the scene being unloaded, hence the repeats. After four
  // rounds whatever remains stays in s.roots, where RehomeRoots can move it to another scene.
  for (int round = 0; round < kRounds && !s.roots.empty(); ++round) {
    if (round > 0)
      Log::Warning(Str(s.roots.size(), " object(s) created while scene ", s.name, " was unloading are destroyed with it"));
    std::vector<Ref<GameObject>> roots(s.roots.begin(), s.roots.end());
    for (auto& r : roots)
      if (GameObject* go = r.get()) DestroyObjectNow(go);
  }
}

void Engine::RehomeRoots(SceneData& from, SceneData& to) {
  if (from.roots.empty()) return;
  Log::Info(Str(from.roots.size(), " object(s) created while scene ", from.name, " was unloading move to scene ", to.name));
  // A copy, because LinkRoot removes each object from the list being walked.
  std::vector<GameObject*> roots = from.roots;
  for (GameObject* go : roots) LinkRoot(go, &to);
}

void Engine::ReleaseObject(GameObject* go) {
  std::size_t i = go->engineIndex_;
  if (i >= objects_.size() || objects_[i].get() != go) return;
  // Taken out of the array before its destructors run, so objects_ is consistent by then. The last
  // object fills the gap: releasing index 2 of 5 moves the object at 4 to 2 and updates its
  // engineIndex_.
  std::unique_ptr<GameObject> owned = std::move(objects_[i]);
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->engineIndex_ = i;
  }
  objects_.pop_back();
  // Components go before the object; the transform last.
  auto& comps = owned->components_;
  // Runs from the last component down to index 1; clear() then frees the transform at index 0.
  for (std::size_t k = comps.size(); k-- > 1;) comps[k].reset();
  comps.clear();
  owned.reset();
}

// ---- cloning ----

GameObject* Engine::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) {
    Log::Error("Instantiate: the original is missing");
    return nullptr;
  }
  if (parent && parent->gameObject()->destroying_) {
    Log::Warning(Str("Instantiate: ", parent->gameObject()->name(), " is being destroyed; ", original->name(),
                     " is placed at the root instead"));
    parent = nullptr;
  }
  std::vector<GameObject*> sources;
  CollectPreorder(const_cast<GameObject*>(original), sources);

  CloneRemap remap;
  std::vector<GameObject*> copies;
  // Awake must not run on a half-built copy, so the batch holds every new component back until the
  // hierarchy is linked.
  BeginBatch();
  SceneData* savedBuilding = scenes_->building;
  // Copies live in the parent's scene, else in the active scene.
  scenes_->building = parent ? parent->gameObject()->sceneData() : scenes_->active;
  // A copy made under an asset goes to the active scene, unless the asset scene itself is being
  // built.
  if (scenes_->building == scenes_->assets.get() && savedBuilding != scenes_->assets.get())
    scenes_->building = scenes_->active;
  for (GameObject* src : sources) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(src->name()));
    GameObject* go = owned.get();
    go->engineIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    go->tag_ = src->tag_;
    go->layer_ = src->layer_;
    go->activeSelf_ = src->activeSelf_;
    // Source slots map to the copies' slots. All objects are created, and all component slots
    // reserved, before the first component is cloned, so the map already covers references to
    // objects and components further down the tree.
    remap.map[src->slot()] = {go->slot(), go->generation()};
    copies.push_back(go);
  }
  std::vector<std::vector<std::uint32_t>> reserved(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    for (auto& c : sources[i]->components_) {
      auto [slot, gen] = ObjectTable::Get().Reserve();
      remap.map[c->slot()] = {slot, gen};
      reserved[i].push_back(slot);
    }
  }
  // Saved and restored so that an enclosing clone gets its own map back.
  CloneRemap* previous = CloneRemap::current;
  CloneRemap::current = &remap;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    GameObject* go = copies[i];
    auto& srcComps = sources[i]->components_;
    for (std::size_t k = 0; k < srcComps.size(); ++k) {
      // Hands the reserved slot to the component about to be constructed, so that it matches the
      // map. If the clone fails or ends up in another slot, the reservation is released below.
      ObjectTable::Get().UseReserved(reserved[i][k]);
      std::unique_ptr<Component> copy = srcComps[k]->CloneComponent();
      ObjectTable::Get().UseReserved(0);
      if (!copy || copy->slot() != reserved[i][k]) {
        ObjectTable::Get().ReleaseReserved(reserved[i][k]);
        if (!copy) continue;
      }
      // A clone may carry over the original's state, and with awoken_ or started_ set it would
      // miss its own Awake or Start.
      copy->awoken_ = copy->started_ = copy->lifecycleOn_ = copy->startQueued_ = copy->destroying_ = false;
      if (k == 0) {
        auto* t = static_cast<Transform*>(copy.release());
        t->gameObject_ = go;
        t->awoken_ = true;
        go->transform_ = t;
        go->components_.emplace_back(t);
      } else {
        AttachComponent(go, std::move(copy));
      }
    }
    if (!go->transform_) {  // the transform could not be cloned: give it a plain one
      auto t = std::make_unique<Transform>();
      t->gameObject_ = go;
      t->awoken_ = true;
      go->transform_ = t.get();
      go->components_.insert(go->components_.begin(), std::move(t));
    }
  }
  CloneRemap::current = previous;

  // Hierarchy, in the original child order.
  for (std::size_t i = 1; i < sources.size(); ++i) {
    Transform* srcParent = sources[i]->transform_->parent();
    // Preorder guarantees that the parent of every source after the first is in the list.
    // Appending in that same order also reproduces the order of the children.
    auto pos = std::find(sources.begin(), sources.end(), srcParent->gameObject());
    Transform* newParent = copies[static_cast<std::size_t>(pos - sources.begin())]->transform_;
    copies[i]->transform_->parent_ = newParent;
    newParent->children_.push_back(copies[i]->transform_);
  }
  GameObject* root = copies[0];
  root->name_ = original->name() + "(Clone)";
  Transform* rt = root->transform_;
  if (parent) {
    if (worldPositionStays) {
      // World pose is read from the original and applied once the parent is set. Without
      // worldPositionStays the cloned local values stand, now relative to the new parent.
      Vector3 wp = original->transform_->position();
      Quaternion wr = original->transform_->rotation();
      rt->parent_ = parent;
      parent->children_.push_back(rt);
      rt->SetPositionAndRotation(wp, wr);
    } else {
      rt->parent_ = parent;
      parent->children_.push_back(rt);
    }
  } else {
    // The original may sit under a parent that the copy lacks, so its world pose and scale become
    // the copy's local values.
    rt->localPosition_ = original->transform_->position();
    rt->localRotation_ = original->transform_->rotation();
    rt->localScale_ = original->transform_->lossyScale();
    LinkRoot(root, scenes_->building);
  }
  rt->MarkChanged();
  root->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy_ : true);
  // Restored before the batch closes, because EndBatch can run Awake, and objects created there
  // must not land in the clone's target scene.
  scenes_->building = savedBuilding;
  EndBatch();
  return root;
}

// ---- free functions ----

void Destroy(Object* object, float delay) {
  if (Engine* e = Engine::Instance()) e->Destroy(object, delay);
}
void DestroyImmediate(Object* object) {
  if (Engine* e = Engine::Instance()) e->DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* go) {
  if (Engine* e = Engine::Instance()) e->DontDestroyOnLoad(go);
}
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  Engine* e = Engine::Instance();
  return e ? e->Instantiate(original, parent, worldPositionStays) : nullptr;
}
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  GameObject* go = Instantiate(original, parent, false);
  // Applied after the clone is complete. Unless an outer batch is open, Awake and OnEnable have
  // already run and saw the earlier pose.
  if (go) go->transform()->SetPositionAndRotation(position, rotation);
  return go;
}

}  // namespace platform
