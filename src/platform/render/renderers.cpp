/*
 * Turns components into DrawItems for the render module. A Renderer registers itself while
 * enabled; the module asks for its bounds to cull it and then calls Collect to get its draws.
 * MeshRenderer passes on a shared mesh with its transform, while the particle and ribbon renderers
 * write world-space vertices into a mesh of their own and fall back to a private see-through
 * material when none is set. Particles and skid marks are brought up to date in LateUpdate, before
 * the module's visibility pass.
 */
#include "platform/render/renderers.h"

#include <cmath>

#include "platform/assets.h"
#include "platform/render/camera.h"
#include "platform/render/render_module.h"
#include "platform/time.h"
#include "platform/vehicle/skidmarks.h"

namespace platform {

namespace {
// Made on first use and made again if the reference has died, so callers get a live material.
Material* DefaultMaterial() {
  static Ref<Material> m;
  if (!m) m = Material::Create("Default", Color(0.8f, 0.8f, 0.8f, 1));
  return m.get();
}
}  // namespace

// ---- Renderer ----

Renderer::Renderer(const Renderer& o) : Component(o), sharedMaterials(o.sharedMaterials) {}

Material* Renderer::sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }

void Renderer::set_sharedMaterial(Material* m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(m);
  else
    sharedMaterials[0] = m;
  // The new material is a shared one again, so the next material() call has to copy it.
  instanced_ = false;
}

// The first call replaces every material with a private copy, so edits through the result leave
// other renderers alone. Empty slots stay null, and a renderer without slots gets a copy of the
// default. Code that only reads should use sharedMaterial(), which copies nothing.
Material* Renderer::material() {
  if (!instanced_) {
    instanced_ = true;
    for (auto& ref : sharedMaterials) {
      if (Material* src = ref.get()) {
        auto copy = std::make_unique<Material>(*src);
        copy->set_name(src->name() + " (Instance)");
        ref = Assets::Keep(std::move(copy));
      }
    }
    if (sharedMaterials.empty()) sharedMaterials.push_back(Assets::Keep(std::make_unique<Material>(*DefaultMaterial())));
  }
  return sharedMaterials[0].get();
}

std::vector<Material*> Renderer::materials() {
  // Called for its side effect: it makes the private copies before the pointers are gathered.
  material();
  std::vector<Material*> out;
  for (auto& r : sharedMaterials) out.push_back(r.get());
  return out;
}

void Renderer::OnEnable() {
  if (RenderModule* m = RenderModule::Get()) m->Register(this);
}

// Find rather than Get, so that disabling during teardown does not create a module.
void Renderer::OnDisable() {
  if (RenderModule* m = RenderModule::Find()) m->Unregister(this);
}

// ---- MeshRenderer ----

MeshFilter* MeshRenderer::filter() const {
  if (MeshFilter* f = filter_.get()) return f;
  filter_ = GetComponent<MeshFilter>();
  return filter_.get();
}

Bounds MeshRenderer::bounds() const {
  MeshFilter* f = filter();
  Mesh* mesh = f ? f->mesh.get() : nullptr;
  if (!mesh) return {transform()->position(), {0, 0, 0}};
  // Most renderers stand still: the world box is kept until the transform or the mesh changes.
  const std::uint64_t version = transform()->version();
  // A mesh edited in place keeps its address, so its local box is compared by value as well.
  const Bounds& local = mesh->bounds();
  // (A clone copies the cache; its own transform tells it apart.)
  if (version != boundsVersion_ || transform() != boundsTransform_ || mesh != boundsMesh_ ||
      local.center != boundsLocal_.center || local.extents != boundsLocal_.extents) {
    worldBounds_ = local.Transformed(transform()->localToWorldMatrix());
    boundsVersion_ = version;
    boundsTransform_ = transform();
    boundsMesh_ = mesh;
    boundsLocal_ = local;
  }
  return worldBounds_;
}

void MeshRenderer::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  MeshFilter* f = filter();
  Mesh* mesh = f ? f->mesh.get() : nullptr;
  if (!mesh || mesh->triangles.empty()) return;
  Material* m = sharedMaterial();
  DrawItem d;
  d.mesh = mesh;
  d.material = m ? m : DefaultMaterial();
  d.model = transform()->localToWorldMatrix();
  // Column 3 of the model matrix is the translation, so sorting goes by the object's origin, not
  // the middle of its box.
  d.distance = glm::length(Vector3(d.model[3]) - camera.transform()->position());
  out.push_back(d);
}

// ---- ParticleSystem ----

float ParticleSystem::Random01() {
  // A linear congruential step that relies on unsigned wrap-around. The low bits of such a
  // generator are the weakest, so the top 24 are used; divided by 2^24 they give a value from 0 up
  // to but not including 1.
  rng_ = rng_ * 1664525u + 1013904223u;
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

namespace {
// A soft round puff: white, alpha falling off from the centre.
Texture2D* PuffTexture() {
  static Ref<Texture2D> t;
  if (t) return t.get();
  auto* tex = Assets::Make<Texture2D>(32, 32, "Puff");
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float dx = (x - 15.5f) / 15.5f, dy = (y - 15.5f) / 15.5f;
      float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
      // A smoothstep of 1 - r: alpha is 1 at the centre, 0.5 at r = 0.5 and 0 from the rim
      // outwards, without a visible edge.
      float a = (1 - r) * (1 - r) * (3 - 2 * (1 - r));
      tex->SetPixel(x, y, Color(1, 1, 1, a));
    }
  t = tex;
  return tex;
}
}  // namespace

void ParticleSystem::Awake() {
  rng_ = static_cast<std::uint32_t>(randomSeed * 7919.0f) + slot();
  fallback_.blend = Material::Blend::Transparent;
  fallback_.unlit = true;
  fallback_.mainTexture = PuffTexture();
  if (playOnAwake) playing_ = true;
}

void ParticleSystem::Play() { playing_ = true; }
// Only stops new particles; those in flight live out their time. Clear removes them at once.
void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() {
  particles_.clear();
  carry_ = 0;
}

void ParticleSystem::Emit(int count) {
  Vector3 origin = transform()->position();
  // Particles beyond maxParticles are dropped, not postponed.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Vector3 dir(Random01() * 2 - 1, Random01() * 0.6f, Random01() * 2 - 1);
    float l = glm::length(dir);
    // A direction too short to normalise becomes straight up, which avoids dividing by almost
    // zero.
    dir = l > 1e-4f ? dir / l : Vector3(0, 1, 0);
    Particle p;
    p.position = origin;
    p.velocity = dir * startSpeed * (0.5f + Random01()) + velocity;
    p.age = 0;
    p.life = startLifetime * (0.7f + 0.6f * Random01());
    p.size0 = startSize * (0.8f + 0.4f * Random01());
    p.size1 = endSize * (0.8f + 0.4f * Random01());
    p.spin = Random01();
    particles_.push_back(p);
  }
}

void ParticleSystem::LateUpdate() {
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
    // Drag of 0.8 per second. The clamp matters for steps above 1.25 s, where the factor would
    // turn negative and reverse the motion.
    p.velocity *= std::max(0.0f, 1.0f - 0.8f * dt);
  }
  // Dead particles go before new ones are emitted, which frees their places under the cap.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (playing_ && emission.enabled && emission.rateOverTime > 0) {
    // The fraction is carried over so that low rates still emit: at 10 per second and steps of
    // 0.016 s each frame adds 0.16, and the seventh reaches 1.12, emits one particle and keeps
    // 0.12.
    carry_ += emission.rateOverTime * dt;
    int n = static_cast<int>(carry_);
    carry_ -= n;
    Emit(n);
  } else {
    carry_ = 0;
  }
}

Bounds ParticleSystem::bounds() const {
  Bounds b{transform()->position(), {0, 0, 0}};
  for (const Particle& p : particles_) {
    b.Encapsulate(p.position + Vector3(p.size1));
    b.Encapsulate(p.position - Vector3(p.size1));
  }
  return b;
}

// Rebuilds the mesh as one quad per particle, turned to face this camera, and submits them all as
// a single draw sorted by the emitter's distance.
void ParticleSystem::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  if (particles_.empty()) return;
  Mesh& m = *mesh_;
  m.vertices.clear();
  m.normals.clear();
  m.uv.clear();
  m.colors.clear();
  m.triangles.clear();
  Vector3 right = camera.transform()->right(), up = camera.transform()->up();
  Vector3 toCam = -camera.transform()->forward();
  Material* mat = sharedMaterial();
  Color base = startColor;
  for (const Particle& p : particles_) {
    float t = p.life > 0 ? p.age / p.life : 1;
    float s = (p.size0 + (p.size1 - p.size0) * t) * 0.5f;
    // Fades in over the first sixth of a second and out linearly over the lifetime: at age 0.1 of
    // a 1 s life the factor is 0.9 * 0.6 = 0.54.
    float a = base.a * (1 - t) * std::min(1.0f, p.age * 6.0f);
    // spin, from 0 to 1, picks a starting angle over a full turn; t adds a slow turn of one radian
    // over the lifetime.
    float ang = p.spin * 6.283f + t;
    Vector3 r = (right * std::cos(ang) + up * std::sin(ang)) * s;
    Vector3 u = (-right * std::sin(ang) + up * std::cos(ang)) * s;
    auto b = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u});
    m.normals.insert(m.normals.end(), 4, toCam);
    m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m.colors.insert(m.colors.end(), 4, base.WithAlpha(a));
    m.triangles.insert(m.triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  m.MarkChanged();
  DrawItem d;
  d.mesh = &m;
  d.material = mat ? mat : &fallback_;
  d.distance = glm::length(transform()->position() - camera.transform()->position());
  out.push_back(d);
}

// ---- RibbonRenderer ----

void RibbonRenderer::SetStrips(const std::vector<std::vector<Point>>& strips) {
  fallback_.blend = Material::Blend::Transparent;
  fallback_.unlit = true;
  Mesh& m = *mesh_;
  m.vertices.clear();
  m.normals.clear();
  m.uv.clear();
  m.colors.clear();
  m.triangles.clear();
  strips_ = 0;
  float half = width * 0.5f;
  for (const auto& s : strips) {
    // A single point has no direction to spread the ribbon across.
    if (s.size() < 2) continue;
    ++strips_;
    auto first = static_cast<std::uint32_t>(m.vertices.size());
    float along = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      // The last point has no successor and reuses the direction of the segment before it.
      Vector3 dir = i + 1 < s.size() ? s[i + 1].position - s[i].position : s[i].position - s[i - 1].position;
      Vector3 n = glm::length(s[i].normal) > 1e-6f ? glm::normalize(s[i].normal) : Vector3(0, 1, 0);
      Vector3 side = glm::cross(n, dir);
      float l = glm::length(side);
      // Repeated points, or a direction along the normal, give no side vector; the X axis stands
      // in for it.
      side = l > 1e-6f ? side / l * half : Vector3(half, 0, 0);
      // The second texture coordinate is the length travelled, so the pattern keeps its scale
      // however unevenly the points are spaced.
      if (i) along += glm::length(s[i].position - s[i - 1].position);
      Vector3 p = s[i].position + n * lift;
      m.vertices.insert(m.vertices.end(), {p - side, p + side});
      m.normals.insert(m.normals.end(), {n, n});
      m.uv.insert(m.uv.end(), {{0, along}, {1, along}});
      Color c = color.WithAlpha(color.a * std::clamp(s[i].alpha, 0.0f, 1.0f));
      m.colors.insert(m.colors.end(), {c, c});
      if (i) {
        // Each point adds two vertices, so segment i starts at the pair of point i - 1: for i = 1
        // in the first strip the triangles are 0, 2, 3 and 0, 3, 1.
        std::uint32_t b = first + static_cast<std::uint32_t>(2 * (i - 1));
        m.triangles.insert(m.triangles.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
      }
    }
  }
  // Recomputes the box that bounds() and Collect read.
  m.MarkChanged();
}

Bounds RibbonRenderer::bounds() const {
  if (mesh_->vertices.empty()) return {transform()->position(), {0, 0, 0}};
  return mesh_->bounds();
}

void RibbonRenderer::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  if (mesh_->triangles.empty()) return;
  Material* mat = sharedMaterial();
  DrawItem d;
  d.mesh = mesh_.get();
  d.material = mat ? mat : &fallback_;
  d.distance = glm::length(mesh_->bounds().center - camera.transform()->position());
  out.push_back(d);
}

void SkidmarkRenderer::LateUpdate() {
  // Rebuilds every strip, but only when the version has moved, so frames without new marks cost
  // one comparison.
  if (Skidmarks::version() == seen_) return;
  seen_ = Skidmarks::version();
  std::vector<std::vector<Point>> strips;
  for (const SkidMark& mark : Skidmarks::marks()) {
    std::vector<Point> s;
    s.reserve(mark.points.size());
    for (const SkidPoint& p : mark.points) s.push_back({p.position, p.normal, p.intensity});
    strips.push_back(std::move(s));
  }
  SetStrips(strips);
}

}  // namespace platform
