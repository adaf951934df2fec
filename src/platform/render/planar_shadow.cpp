/*
 * Makes ground shadows out of other renderers' draws instead of geometry of its own. Collect lets
 * each casting MeshRenderer append its usual items, then flattens their model matrices and swaps
 * in the one shadow material. Both bounds and Collect go through LightDirection, Sources and
 * Projection, so the box used for culling matches what is drawn, and without a suitable light
 * nothing is drawn at all.
 */
#include "platform/render/planar_shadow.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/render_module.h"
#include "platform/time.h"

namespace platform {

namespace {
// The alpha limit is the one RenderModule::BuildFrame uses to sort draws into the opaque list.
bool Casts(const MeshRenderer& r) {
  if (!r.isActiveAndEnabled()) return false;
  const Material* m = r.sharedMaterial();
  return !m || (m->blend == Material::Blend::Opaque && m->color.a >= 0.999f);
}
}  // namespace

PlanarShadow::PlanarShadow() {
  material_.blend = Material::Blend::Transparent;
  material_.unlit = true;
  material_.glossiness = 0;
  material_.drawOncePerPixel = true;
  material_.doubleSided = true;  // flattening turns the faces that look away from the light over
  material_.renderQueue = 1990;  // first of the see-through draws: on the ground, under smoke and glass
}

// Needs l.y to be non-zero. With l = (0.6, -0.8, 0) and planeY = 0, kx is 0.75, so the point (0,
// 2, 0) lands on (1.5, 0, 0).
Matrix4x4 PlanarShadow::Projection(const Vector3& l, float planeY) {
  // p' = p + l * (planeY - p.y) / l.y; columns of glm's column-major matrix.
  const float kx = -l.x / l.y, kz = -l.z / l.y;
  Matrix4x4 m(1.0f);
  m[1] = Vector4(kx, 0, kz, 0);
  m[3] = Vector4(-kx * planeY, planeY, -kz * planeY, 1);
  return m;
}

std::optional<Vector3> PlanarShadow::LightDirection() const {
  RenderModule* module = RenderModule::Find();
  Light* sun = module ? module->mainLight() : nullptr;
  if (!sun || sun->intensity <= 0) return std::nullopt;
  const Vector3 l = Vec3::Normalized(sun->transform()->forward());
  // For a unit vector -l.y is the sine of the sun's elevation: at 12 degrees the limit is about
  // 0.208, so l.y = -0.2 casts nothing.
  if (-l.y < std::sin(minSunElevation * Mathf::Deg2Rad)) return std::nullopt;
  return l;
}

const std::vector<MeshRenderer*>& PlanarShadow::Sources() const {
  if (sourcesFrame_ == Time::frameCount()) return sources_;
  sourcesFrame_ = Time::frameCount();
  sources_.clear();
  for (const Ref<Transform>& c : casters) {
    Transform* t = c.get();
    if (!t || !t->gameObject()->activeInHierarchy()) continue;
    for (MeshRenderer* r : t->gameObject()->GetComponentsInChildren<MeshRenderer>())
      if (Casts(*r)) sources_.push_back(r);
  }
  return sources_;
}

Bounds PlanarShadow::bounds() const {
  const std::optional<Vector3> light = LightDirection();
  const auto& sources = Sources();
  if (!light || sources.empty()) return {transform()->position(), {0, 0, 0}};
  const Matrix4x4 flatten = Projection(*light, groundHeight + lift);
  Bounds b = sources.front()->bounds().Transformed(flatten);
  for (std::size_t i = 1; i < sources.size(); ++i) {
    const Bounds s = sources[i]->bounds().Transformed(flatten);
    b.Encapsulate(s.min());
    b.Encapsulate(s.max());
  }
  return b;
}

void PlanarShadow::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  const std::optional<Vector3> light = LightDirection();
  if (!light) return;
  material_.color = color;
  const Matrix4x4 flatten = Projection(*light, groundHeight + lift);
  // Items before `first` belong to renderers collected earlier and must stay untouched.
  const std::size_t first = out.size();
  for (MeshRenderer* r : Sources()) r->Collect(camera, out);
  for (std::size_t i = first; i < out.size(); ++i) {
    DrawItem& d = out[i];
    // Flattening multiplies from the left because it acts on world positions, after the model
    // matrix has placed the mesh.
    d.model = flatten * d.model;
    d.material = &material_;
  }
}

}  // namespace platform
