/*
 * Turns camera settings and transforms into view and projection matrices and maps points between
 * world, viewport and screen. The viewport rectangle times the screen size gives pixels, its shape
 * gives the aspect, and projection times view gives the matrix that one mapping direction uses
 * directly and the other inverted. Nothing is cached here, so a changed field shows in the next
 * call. Cameras and lights register with the render module when enabled and unregister when
 * disabled, and camera lookups read that module's list.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/application.h"
#include "platform/render/render_module.h"
#include "platform/statics.h"

namespace platform {

void RenderSettings::Reset() {
  RenderSettings d;
  (void)d;
  ambientLight = {0.42f, 0.45f, 0.52f, 1};
  fog = true;
  fogColor = {0.70f, 0.78f, 0.86f, 1};
  fogStartDistance = 60.0f;
  fogEndDistance = 450.0f;
  skyTopColor = {0.30f, 0.50f, 0.80f, 1};
  skyHorizonColor = {0.75f, 0.83f, 0.90f, 1};
}

SA_STATIC_RESET(RenderSettings, [] { RenderSettings::Reset(); });

Camera* Camera::main() {
  for (Camera* c : allCameras())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  if (RenderModule* m = RenderModule::Find()) return m->cameras();
  return {};
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  // The transform's scale is left out, so a scaled camera object does not stretch the view.
  Matrix4x4 world = glm::translate(Matrix4x4(1.0f), t->position()) * glm::mat4_cast(t->rotation().q);
  // The engine looks down +Z; GL's eye space looks down -Z.
  return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(world);
}

Matrix4x4 Camera::projectionMatrix() const {
  // Inputs of 0 and 0 become 0.001 and 0.002 rather than an empty depth range.
  float n = std::max(1e-3f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(std::clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad, aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
  Vector4 c = viewProjection() * Vector4(p, 1);
  float w = std::abs(c.w) > 1e-9f ? c.w : 1e-9f;
  Vector3 ndc = Vector3(c) / w;
  // Depth is measured along the forward axis, so it is negative behind the camera.
  float z = glm::dot(p - transform()->position(), transform()->forward());
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
  Vector3 v = WorldToViewportPoint(p);
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Ray Camera::ScreenPointToRay(const Vector2& s) const {
  Rect r = pixelRect();
  float nx = r.width > 0 ? (s.x - r.x) / r.width * 2 - 1 : 0;
  float ny = r.height > 0 ? (s.y - r.y) / r.height * 2 - 1 : 0;
  Matrix4x4 inv = glm::inverse(viewProjection());
  // Unprojects the pixel at both ends of the depth range; the ray starts at the near-plane point
  // and runs towards the far one.
  Vector4 a = inv * Vector4(nx, ny, -1, 1), b = inv * Vector4(nx, ny, 1, 1);
  Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
  Ray ray;
  ray.origin = orthographic ? pa : transform()->position();
  Vector3 d = pb - pa;
  ray.direction = glm::length(d) > 1e-9f ? glm::normalize(d) : transform()->forward();
  if (!orthographic) ray.origin = pa;
  return ray;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  Ray ray = ScreenPointToRay({s.x, s.y});
  Vector3 eye = transform()->position();
  float along = glm::dot(ray.direction, transform()->forward());
  // The origin already lies on the near plane, so only the rest is travelled: with near 0.3 and z
  // 10, about 9.7.
  if (orthographic) return ray.origin + ray.direction * (s.z - glm::dot(ray.origin - eye, transform()->forward()));
  // z is depth, not ray length: a ray 60 degrees off forward has along 0.5, so z 10 needs 20
  // units.
  return eye + ray.direction * (along > 1e-6f ? s.z / along : s.z);
}

void Camera::OnEnable() {
  if (RenderModule* m = RenderModule::Get()) m->Register(this);
}
void Camera::OnDisable() {
  if (RenderModule* m = RenderModule::Find()) m->Unregister(this);
}

void Light::OnEnable() {
  if (RenderModule* m = RenderModule::Get()) m->Register(this);
}
void Light::OnDisable() {
  if (RenderModule* m = RenderModule::Find()) m->Unregister(this);
}

}  // namespace platform
