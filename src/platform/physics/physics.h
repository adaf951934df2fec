#pragma once
// The physics world (Bullet) as an engine module, and the queries game code makes of it.
//
// The engine runs whole fixed steps (Time::fixedDeltaTime, 1/60 s by default) from the frame's
// scaled time; time scale 0 runs none. Per step:
//   1. bodies moved from code are teleported, kinematic bodies and triggers follow their transforms
//   2. FixedUpdate of every component
//   3. the world advances one step
//   4. dynamic bodies write their pose; contacts and exact trigger overlaps are compared with
//      the previous step's
// After the frame's steps the queued OnTriggerEnter/Exit and OnCollisionEnter/Stay/Exit
// callbacks run, in a stable order, and interpolated bodies are placed between their last
// two poses.
//
// Layers 0-31 with a symmetric collision matrix: pairs whose layers are set to ignore each
// other neither collide nor trigger. Layer 8 is the car layer.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

constexpr int kLayerDefault = 0;
constexpr int kLayerIgnoreRaycast = 2;
constexpr int kLayerCar = 8;
constexpr std::uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 1, 0};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
};

class Physics {
 public:
  static Vector3 gravity();
  static void set_gravity(const Vector3& g);

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Whether raycasts report triggers (default false).
  static bool queriesHitTriggers();
  static void set_queriesHitTriggers(bool on);

  // Closest hit along the ray within maxDistance on the layers of layerMask. Colliders of
  // `ignore` (a body and everything attached to it) are skipped. Layer 2 is never hit unless
  // the mask names it alone.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = 1e6f,
                      std::uint32_t layerMask = kAllLayers, const Rigidbody* ignore = nullptr);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e6f,
                      std::uint32_t layerMask = kAllLayers);

  // Back to the defaults (gravity, matrix); run between tests.
  static void ResetSettings();
};

namespace physics_detail {
struct World;
}

class PhysicsModule : public EngineModule {
 public:
  PhysicsModule();
  ~PhysicsModule() override;
  const char* name() const override { return "physics"; }
  void BeginFixedStep(double stepSeconds) override;  // 1 above
  void FixedStep(double stepSeconds) override;       // 3 and 4
  void AfterFixedSteps(double alpha) override;       // callbacks, interpolation
  void Shutdown() override;

  // The running engine's module; Require() adds one when the engine has none, so a scene
  // with colliders works in any engine.
  static PhysicsModule* Get();
  static PhysicsModule* Require();

  // Runs exactly one fixed step now (FixedUpdate of every component included) and delivers
  // its callbacks, through the same path as the frame's steps: for benchmarks and tools. Safe
  // from Update; refused, with a log line, while a fixed step runs (from FixedUpdate) or while
  // callbacks are being delivered (from OnTrigger*/OnCollision*).
  void StepOnce();
  // Builds bodies and shapes registered since the last step (queries call it too).
  void Sync();

  long long stepCount() const { return stepCount_; }
  // The fraction of a step that the frame's time left over (used for interpolation).
  double interpolationAlpha() const { return alpha_; }

  physics_detail::World& world() { return *world_; }

 private:
  std::unique_ptr<physics_detail::World> world_;
  Engine* engine_ = nullptr;  // the engine it was added to
  double alpha_ = 0.0;
  long long stepCount_ = 0;
  bool stepping_ = false;  // from BeginFixedStep to the end of FixedStep
  static PhysicsModule* current_;  // the last one Get() found, checked against its engine
};

}  // namespace platform
