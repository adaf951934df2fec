#pragma once
// Materials: a name (paint code finds the body material by it), a colour and a main texture.
#include <map>
#include <string>

#include "platform/object.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace platform {

class Material : public Object {
 public:
  enum class Blend { Opaque, Transparent, Additive };
  explicit Material(std::string name = "Material", Color c = Color::white()) : color(c) { name_ = std::move(name); }
  Material(const Material& o) = default;  // a copy is its own object (own slot)

  static Material* Create(std::string name, Color c = Color::white(), Texture2D* texture = nullptr);

  Color color = Color::white();
  Ref<Texture2D> mainTexture;
  Vector2 mainTextureScale{1, 1};
  Vector2 mainTextureOffset{0, 0};
  Blend blend = Blend::Opaque;
  bool unlit = false;      // ignores the light (lamps, sky, UI-like surfaces)
  float glossiness = 0.3f;  // 0 matte .. 1 mirror-like highlight
  Color emission = Color::black();
  bool doubleSided = false;
  // Darkens each pixel once a frame however many of its triangles overlap there (flattened
  // shadows), and fades out in the fog instead of taking on the fog's colour.
  bool drawOncePerPixel = false;
  int renderQueue = 2000;  // lower draws first; transparent ones from 3000

  // Named properties, as game code sets them ("_Color", "_EmissionColor", "_MainTex").
  void SetColor(const std::string& property, const Color& c);
  Color GetColor(const std::string& property) const;
  void SetTexture(const std::string& property, Texture2D* t);
  Texture2D* GetTexture(const std::string& property) const;
  void SetFloat(const std::string& property, float v) { floats_[property] = v; }
  float GetFloat(const std::string& property, float fallback = 0.0f) const;
  bool HasProperty(const std::string& property) const;
  // Takes every property of another material (colour, textures, blend, named values); keeps
  // its own name.
  void CopyPropertiesFromMaterial(const Material& other);

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, Ref<Texture2D>> textures_;
  std::map<std::string, float> floats_;
};

}  // namespace platform
