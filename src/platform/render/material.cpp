/*
 * Keeps a surface's look in plain fields for the standard properties and in maps for all other
 * names. The setters and getters route the built-in names, and an empty name, to the fields, so
 * access by name and by field sees the same value. A name that was never set reads as black, null
 * or the caller's fallback.
 */
#include "platform/render/material.h"

#include "platform/assets.h"

namespace platform {

Material* Material::Create(std::string name, Color c, Texture2D* texture) {
  Material* m = Assets::Make<Material>(std::move(name), c);
  m->mainTexture = texture;
  return m;
}

void Material::SetColor(const std::string& p, const Color& c) {
  if (p == "_Color" || p.empty()) {
    color = c;
  } else if (p == "_EmissionColor") {
    emission = c;
  } else {
    colors_[p] = c;
  }
}
Color Material::GetColor(const std::string& p) const {
  if (p == "_Color" || p.empty()) return color;
  if (p == "_EmissionColor") return emission;
  // Looks up without inserting, so asking for an unknown colour doesn't make HasProperty true for
  // it.
  auto it = colors_.find(p);
  return it != colors_.end() ? it->second : Color::black();
}
void Material::SetTexture(const std::string& p, Texture2D* t) {
  if (p == "_MainTex" || p.empty())
    mainTexture = t;
  else
    textures_[p] = t;
}
Texture2D* Material::GetTexture(const std::string& p) const {
  if (p == "_MainTex" || p.empty()) return mainTexture.get();
  auto it = textures_.find(p);
  return it != textures_.end() ? it->second.get() : nullptr;
}
float Material::GetFloat(const std::string& p, float fallback) const {
  auto it = floats_.find(p);
  return it != floats_.end() ? it->second : fallback;
}
// The three built-in names count even when no main texture is set, so true doesn't promise a
// non-null GetTexture.
bool Material::HasProperty(const std::string& p) const {
  return p == "_Color" || p == "_MainTex" || p == "_EmissionColor" || colors_.count(p) || textures_.count(p) ||
         floats_.count(p);
}

void Material::CopyPropertiesFromMaterial(const Material& o) {
  if (&o == this) return;
  color = o.color;
  mainTexture = o.mainTexture;
  mainTextureScale = o.mainTextureScale;
  mainTextureOffset = o.mainTextureOffset;
  blend = o.blend;
  unlit = o.unlit;
  glossiness = o.glossiness;
  emission = o.emission;
  doubleSided = o.doubleSided;
  renderQueue = o.renderQueue;
  // The maps are replaced, not merged: a name only this material had is gone afterwards.
  colors_ = o.colors_;
  textures_ = o.textures_;
  floats_ = o.floats_;
}

}  // namespace platform
