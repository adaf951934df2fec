// PhysicsModule: the world's place in the engine's fixed steps, and the Physics queries.
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace platform {

PhysicsModule* PhysicsModule::current_ = nullptr;

// The engine running at construction is remembered; Get() and StepOnce() compare against it later.
PhysicsModule::PhysicsModule() : world_(std::make_unique<physics_detail::World>()), engine_(Engine::Instance()) {}
PhysicsModule::~PhysicsModule() {
  // The cache may already name another engine's module, which must stay cached.
  if (current_ == this) current_ = nullptr;
}

PhysicsModule* PhysicsModule::Get() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  // Bodies ask on every velocity read and force: skip the search over the engine's modules.
  if (current_ && current_->engine_ == e) return current_;
  PhysicsModule* m = e->GetModule<PhysicsModule>();
  // Cached only if it passes the same engine test as the shortcut above; any other module is still
  // returned, but searched for each time.
  if (m && m->engine_ == e) current_ = m;
  return m;
}

PhysicsModule* PhysicsModule::Require() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  // Looking first keeps repeated calls from adding a second module.
  if (PhysicsModule* m = Get()) return m;
  return e->AddModule<PhysicsModule>();
}

void PhysicsModule::Sync() { world_->Sync(); }

void PhysicsModule::StepOnce() {
  Engine* e = Engine::Instance();
  if (stepping_ || world_->dispatching || !e || e != engine_) {
    Log::Warning(stepping_ || world_->dispatching
                     ? "physics: StepOnce inside a fixed step or a physics callback is ignored"
                     : "physics: StepOnce needs the module's engine running; ignored");
    return;
  }
  e->RunOneFixedStep();
}

void PhysicsModule::BeginFixedStep(double stepSeconds) {
  // Set before any work and cleared at the end of FixedStep, so a StepOnce from FixedUpdate in
  // between is refused.
  stepping_ = true;
  world_->Sync();
  world_->PreStep(stepSeconds);
}

void PhysicsModule::FixedStep(double stepSeconds) {
  // FixedUpdate has run since the Sync in BeginFixedStep, so whatever it registered is built
  // before the world advances.
  world_->Sync();
  world_->Simulate(stepSeconds);
  world_->PostStep();
  ++stepCount_;
  stepping_ = false;
}

void PhysicsModule::AfterFixedSteps(double alpha) {
  alpha_ = alpha;
  // Update-time additions are also built when the frame ran no fixed step.
  world_->Sync();
  world_->WriteInterpolated(alpha_);
  // Callbacks come last, so handlers see the interpolated transforms.
  world_->Dispatch();
}

void PhysicsModule::Shutdown() {
  // Callbacks still waiting are dropped, not delivered.
  world_->queued.clear();
  world_->delivering.clear();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, const Rigidbody* ignore) {
  PhysicsModule* m = PhysicsModule::Get();
  // On a miss, or without a module, `hit` keeps its old contents.
  return m && m->world().Raycast(origin, direction, maxDistance, layerMask, ignore, &hit);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask) {
  PhysicsModule* m = PhysicsModule::Get();
  // The null output pointer skips filling in hit details; only the yes or no is wanted.
  return m && m->world().Raycast(origin, direction, maxDistance, layerMask, nullptr, nullptr);
}

}  // namespace platform
