#pragma once
// Cameras, the directional light and the scene-wide render settings (ambient, fog, sky).
#include <vector>

#include "platform/gameobject.h"
#include "platform/render/color.h"
#include "platform/render/rect.h"

namespace platform {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  SA_COMPONENT(Camera)
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  // cameras draw in increasing depth; higher ones over lower
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  Rect rect{0, 0, 1, 1};  // viewport, normalised
  int cullingMask = -1;   // layer bits
  bool orthographic = false;
  float orthographicSize = 5.0f;

  // The first enabled camera tagged "MainCamera" (or none).
  static Camera* main();
  // Enabled cameras, in depth order.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  Rect pixelRect() const;
  float aspect() const;
  // View (world to camera, looking down -Z as GL expects) and projection.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }
  // Pixels (origin lower left) and z = distance in front of the camera.
  Vector3 WorldToScreenPoint(const Vector3& p) const;
  Vector3 WorldToViewportPoint(const Vector3& p) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;  // z: distance from the camera
  Ray ScreenPointToRay(const Vector2& screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

class Light : public Component {
 public:
  SA_COMPONENT(Light)
  enum class Type { Directional, Point };
  Type type = Type::Directional;
  Color color{1, 0.96f, 0.88f, 1};
  float intensity = 1.0f;
  float range = 10.0f;
  void OnEnable() override;
  void OnDisable() override;
};

// Scene-wide settings. Scene builders set them; a scene load does not reset them.
struct RenderSettings {
  static inline Color ambientLight{0.42f, 0.45f, 0.52f, 1};
  static inline bool fog = true;
  static inline Color fogColor{0.70f, 0.78f, 0.86f, 1};
  static inline float fogStartDistance = 60.0f;
  static inline float fogEndDistance = 450.0f;
  static inline Color skyTopColor{0.30f, 0.50f, 0.80f, 1};
  static inline Color skyHorizonColor{0.75f, 0.83f, 0.90f, 1};
  static void Reset();
};

}  // namespace platform
