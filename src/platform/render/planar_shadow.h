#pragma once
// Shadows on flat ground: the opaque meshes below a few caster objects, flattened along the
// main light onto the plane y = groundHeight and drawn as one dark, see-through layer (a pixel
// darkens once however many parts overlap there). Exact for flat tracks and far cheaper than a
// shadow map; switching the renderer off (a quality setting) saves its draws and its fill.
#include <optional>
#include <vector>

#include "platform/render/renderers.h"

namespace platform {

class PlanarShadow : public Renderer {
 public:
  SA_COMPONENT(PlanarShadow)
  PlanarShadow();

  std::vector<Ref<Transform>> casters;  // every opaque mesh renderer below these casts
  float groundHeight = 0.0f;
  float lift = 0.02f;  // above the ground, against z-fighting
  Color color{0.0f, 0.0f, 0.03f, 0.38f};
  float minSunElevation = 12.0f;  // degrees: a lower sun would throw endless shadows, so none

  // Flattens world points along `lightDirection` (the way the light travels, downwards) onto
  // the plane y = planeY.
  static Matrix4x4 Projection(const Vector3& lightDirection, float planeY);
  // The main light's direction when it stands high enough to cast; none otherwise.
  std::optional<Vector3> LightDirection() const;

  Bounds bounds() const override;
  void Collect(const Camera& camera, std::vector<DrawItem>& out) override;

 private:
  // The casting renderers, gathered once a frame.
  const std::vector<MeshRenderer*>& Sources() const;
  mutable std::vector<MeshRenderer*> sources_;
  mutable long long sourcesFrame_ = -1;
  Material material_{"Planar Shadow"};
};

}  // namespace platform
