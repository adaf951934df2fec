#pragma once
// What draws in the 3-D scene: MeshFilter + MeshRenderer for any object, particle emitters
// (tyre smoke) and ribbons (skidmarks). Renderers know their world bounds, which the engine
// tests against each camera's frustum to send OnBecameVisible / OnBecameInvisible.
#include <memory>
#include <vector>

#include "platform/gameobject.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

class Camera;

// One draw: a mesh with a material and a model matrix.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Matrix4x4 model{1.0f};
  float distance = 0;  // from the camera, for sorting transparent ones
};

// A mesh owned by one component and rebuilt by it (particles, ribbons); copies get their own.
class DynamicMesh {
 public:
  DynamicMesh() : mesh_(std::make_unique<Mesh>("Dynamic")) {}
  DynamicMesh(const DynamicMesh&) : DynamicMesh() {}
  DynamicMesh& operator=(const DynamicMesh&) { return *this; }
  Mesh& operator*() const { return *mesh_; }
  Mesh* operator->() const { return mesh_.get(); }
  Mesh* get() const { return mesh_.get(); }

 private:
  std::unique_ptr<Mesh> mesh_;
};

class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& o);

  std::vector<Ref<Material>> sharedMaterials;
  Material* sharedMaterial() const;
  void set_sharedMaterial(Material* m);
  // This renderer's own copy of its first material (made on first use), so changing it does
  // not change other objects that shared the original.
  Material* material();
  void set_material(Material* m) { set_sharedMaterial(m); }
  // Own copies of every material.
  std::vector<Material*> materials();

  // Seen by at least one camera in the last visibility pass.
  bool isVisible() const { return visible_; }
  virtual Bounds bounds() const = 0;  // world space
  // Appends this renderer's draws for a camera.
  virtual void Collect(const Camera& camera, std::vector<DrawItem>& out) = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderModule;
  bool visible_ = false;
  std::uint32_t seenBy_ = 0;   // cameras (by index in the pass) that saw it in the last visibility pass
  long long seenFrame_ = -1;  // the frame of that pass
  bool instanced_ = false;
};

class MeshFilter : public Component {
 public:
  SA_COMPONENT(MeshFilter)
  Ref<Mesh> mesh;
  Mesh* sharedMesh() const { return mesh.get(); }
};

class MeshRenderer : public Renderer {
 public:
  SA_COMPONENT(MeshRenderer)
  Bounds bounds() const override;
  void Collect(const Camera& camera, std::vector<DrawItem>& out) override;

 private:
  MeshFilter* filter() const;
  mutable Ref<MeshFilter> filter_;
  mutable Bounds worldBounds_, boundsLocal_;
  mutable const Mesh* boundsMesh_ = nullptr;
  mutable const Transform* boundsTransform_ = nullptr;
  mutable std::uint64_t boundsVersion_ = ~std::uint64_t{0};
};

// A particle emitter: spawns camera-facing puffs that rise, grow and fade (tyre smoke).
class ParticleSystem : public Renderer {
 public:
  SA_COMPONENT(ParticleSystem)
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 20.0f;  // per second
  };
  EmissionModule emission;
  float startLifetime = 1.6f;
  float startSize = 0.5f;
  float endSize = 2.0f;
  float startSpeed = 0.8f;
  Vector3 velocity{0, 0.6f, 0};  // drift added to the random start direction
  Color startColor{0.88f, 0.88f, 0.88f, 0.85f};
  int maxParticles = 300;
  bool playOnAwake = true;
  bool loop = true;
  float randomSeed = 1;

  void Play();
  void Stop();  // stops emitting; live puffs fade out
  void Clear();  // removes every live puff
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void Awake() override;
  void LateUpdate() override;
  Bounds bounds() const override;
  void Collect(const Camera& camera, std::vector<DrawItem>& out) override;

 private:
  struct Particle {
    Vector3 position, velocity;
    float age, life, size0, size1, spin;
  };
  float Random01();
  std::vector<Particle> particles_;
  float carry_ = 0;
  bool playing_ = false;
  std::uint32_t rng_ = 0;
  DynamicMesh mesh_;
  Material fallback_{"Smoke", Color::white()};
};

// A ribbon on the ground through lists of points (one strip per list), e.g. tyre marks.
class RibbonRenderer : public Renderer {
 public:
  SA_COMPONENT(RibbonRenderer)
  struct Point {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float alpha = 1.0f;
  };
  float width = 0.25f;
  float lift = 0.03f;  // above the surface, against z-fighting
  Color color{0.05f, 0.05f, 0.05f, 0.8f};

  // Replaces the strips (each at least two points).
  void SetStrips(const std::vector<std::vector<Point>>& strips);
  int stripCount() const { return strips_; }
  int triangleCount() const { return mesh_->triangleCount(); }

  Bounds bounds() const override;
  void Collect(const Camera& camera, std::vector<DrawItem>& out) override;

 protected:
  DynamicMesh mesh_;
  int strips_ = 0;
  Material fallback_{"Ribbon", Color::white()};
};

// Draws the vehicle package's skidmarks (every wheel's marks) as ribbons.
class SkidmarkRenderer : public RibbonRenderer {
 public:
  SA_COMPONENT(SkidmarkRenderer)
  void LateUpdate() override;

 private:
  std::uint64_t seen_ = 0;
};

}  // namespace platform
