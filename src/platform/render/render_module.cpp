/*
 * Keeps the lists of live renderers, cameras and lights and turns them into frames for the
 * backend. AfterLateUpdate runs the visibility pass, which stamps each active renderer with a bit
 * per camera and the frame number; Render then calls BuildFrame, which reuses those bits when the
 * frame and the camera list still match and culls afresh otherwise. Components enter and leave
 * through Register and Unregister, and the lists hold Refs, so entries whose object is gone are
 * skipped or swept out.
 */
#include "platform/render/render_module.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "platform/application.h"
#include "platform/dispatch.h"
#include "platform/log.h"
#include "platform/ui/event_system.h"

namespace platform {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // The buffer must hold four bytes per pixel: a 2x2 image needs at least 16. The cast widens the
  // product before it is multiplied out.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

void NullRenderBackend::Draw(const RenderFrame& frame, RenderStats& stats) {
  // Nothing is drawn; the counts say what would have been.
  for (const CameraFrame& c : frame.cameras) {
    for (const auto* list : {&c.opaque, &c.transparent})
      for (const DrawItem& d : *list) {
        ++stats.drawCalls;
        stats.triangles += d.mesh->triangleCount();
      }
  }
}

RenderModule::RenderModule(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  // From here on backend_ is never null, which is why the other methods call it without a check.
  if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
  backend_->SetSamples(QualitySettings::antiAliasing());
  qualityListener_ = QualitySettings::changed().Add(this, [this] { backend_->SetSamples(QualitySettings::antiAliasing()); });
}

// The listener captures `this`, so it must be gone before the module is.
RenderModule::~RenderModule() { QualitySettings::changed().RemoveAll(this); }

RenderModule* RenderModule::Find() {
  Engine* e = Engine::Instance();
  return e ? e->GetModule<RenderModule>() : nullptr;
}

RenderModule* RenderModule::Get() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  if (auto* m = e->GetModule<RenderModule>()) return m;
  return e->AddModule<RenderModule>();
}

// The flag keeps a later Unregister from sending OnBecameInvisible while the engine is being taken
// down.
void RenderModule::Shutdown() {
  shuttingDown_ = true;
  renderers_.clear();
  cameras_.clear();
  lights_.clear();
}

namespace {
constexpr float kFogEndOfFar = 0.92f;  // the share of the far distance at which the fog is whole

template <typename T>
void AddUnique(std::vector<Ref<T>>& v, T* x) {
  // Registering twice is harmless; the linear search keeps one entry per object.
  for (auto& r : v)
    if (r.get() == x) return;
  v.push_back(x);
}
template <typename T>
void RemoveRef(std::vector<Ref<T>>& v, T* x) {
  // Also drops references that have died, so removal doubles as a clean-up.
  std::erase_if(v, [x](const Ref<T>& r) { return !r || r.get() == x; });
}
void SendToObject(GameObject* go, bool visible) {
  LiveList<> callees;
  callees.AddComponentsOf(*go);
  callees.ForEachLive([visible](Component& c) {
    if (visible)
      c.OnBecameVisible();
    else
      c.OnBecameInvisible();
  });
}
}  // namespace

void RenderModule::Register(Renderer* r) { AddUnique(renderers_, r); }
void RenderModule::Unregister(Renderer* r) {
  RemoveRef(renderers_, r);
  // A renderer that leaves while visible still gets its closing message. The flag is cleared
  // first, so a callback that unregisters again cannot send it twice.
  if (r->visible_) {
    r->visible_ = false;
    if (!shuttingDown_) SendToObject(r->gameObject(), false);
  }
}
void RenderModule::Register(Camera* c) { AddUnique(cameras_, c); }
void RenderModule::Unregister(Camera* c) { RemoveRef(cameras_, c); }
void RenderModule::Register(Light* l) { AddUnique(lights_, l); }
void RenderModule::Unregister(Light* l) { RemoveRef(lights_, l); }

std::vector<Camera*> RenderModule::cameras() const {
  std::vector<Camera*> out;
  for (const auto& r : cameras_)
    if (Camera* c = r.get(); c && c->isActiveAndEnabled() && !c->gameObject()->isAsset()) out.push_back(c);
  // Stable, so cameras of equal depth keep their registration order and the order does not flicker
  // between frames.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Light* RenderModule::mainLight() const {
  Light* best = nullptr;
  for (const auto& r : lights_) {
    Light* l = r.get();
    if (!l || !l->isActiveAndEnabled() || l->type != Light::Type::Directional) continue;
    // Only a strictly brighter light takes over; on a tie the one registered first stays.
    if (!best || l->intensity > best->intensity) best = l;
  }
  return best;
}

RenderModule::Frustum RenderModule::Frustum::Of(const Camera& camera) {
  Matrix4x4 m = camera.viewProjection();
  // Planes from the rows of the view-projection matrix (glm is column-major: m[col][row]).
  auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  // A point is inside when -w <= x, y, z <= w in clip space, and each sum or difference of rows is
  // one of those six conditions. The planes are not normalised, which is enough because Contains
  // looks only at the sign.
  return {{row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)}};
}

// Rejects a box only when it lies wholly behind one plane, so a box near a frustum corner may pass
// without being visible. For the plane x + 5 >= 0, a box centred at x = -6 with extent 2 reaches x
// = -4 and is kept.
bool RenderModule::Frustum::Contains(const Bounds& b) const {
  for (const Vector4& p : planes) {
    Vector3 n(p);
    // The box corner furthest along the plane normal.
    Vector3 far = b.center + Vector3(n.x >= 0 ? b.extents.x : -b.extents.x, n.y >= 0 ? b.extents.y : -b.extents.y,
                                     n.z >= 0 ? b.extents.z : -b.extents.z);
    if (glm::dot(n, far) + p.w < 0) return false;
  }
  return true;
}

void RenderModule::UpdateVisibility() {
  std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
  // The frame build of this frame reuses what each camera saw (nothing moves in between).
  visibilityCameras_ = cameras();
  visibilityFrame_ = Time::frameCount();
  frustums_.clear();
  for (Camera* c : visibilityCameras_) frustums_.push_back(Frustum::Of(*c));
  // seenBy has one bit per camera, so this pass covers the first 32; BuildFrame tests renderers
  // itself for cameras after those.
  const std::size_t camCount = std::min<std::size_t>(visibilityCameras_.size(), 32);
  // The callbacks sent below may register or unregister renderers, so the loop walks a copy of the
  // list.
  auto snapshot = renderers_;
  for (auto& ref : snapshot) {
    Renderer* r = ref.get();
    if (!r || !r->isActiveAndEnabled() || r->gameObject()->isAsset()) continue;
    int layerBit = 1 << std::clamp(r->gameObject()->layer(), 0, 31);
    std::uint32_t seenBy = 0;
    Bounds b = r->bounds();
    for (std::size_t i = 0; i < camCount; ++i) {
      if ((visibilityCameras_[i]->cullingMask & layerBit) && frustums_[i].Contains(b)) seenBy |= 1u << i;
    }
    r->seenBy_ = seenBy;
    // The stamp says which frame the bits belong to. A renderer enabled after this pass carries an
    // older one, and BuildFrame then culls it directly.
    r->seenFrame_ = visibilityFrame_;
    const bool seen = seenBy != 0;
    // Messages go out only when the state changes, and visible_ is updated before the callbacks
    // run.
    if (seen != r->visible_) {
      r->visible_ = seen;
      SendToObject(r->gameObject(), seen);
    }
  }
}

void RenderModule::AfterLateUpdate() { UpdateVisibility(); }

void RenderModule::BuildFrame(RenderFrame& f) {
  f.width = Screen::width();
  f.height = Screen::height();
  f.cameras.clear();
  std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
  const std::vector<Camera*> cams = cameras();
  // Bit i stands for the camera at index i, so the same cameras in the same order are required,
  // not just the same frame.
  const bool reuseVisibility = visibilityFrame_ == Time::frameCount() && cams == visibilityCameras_;
  for (std::size_t ci = 0; ci < cams.size(); ++ci) {
    Camera* c = cams[ci];
    const Frustum frustum = reuseVisibility ? frustums_[ci] : Frustum::Of(*c);
    CameraFrame cf;
    cf.camera = c;
    cf.view = c->worldToCameraMatrix();
    cf.projection = c->projectionMatrix();
    cf.position = c->transform()->position();
    cf.pixelRect = c->pixelRect();
    // With a far plane at 100 the fog is whole by 92 at the latest and starts no further out than
    // 46.
    cf.fogEnd = std::min(RenderSettings::fogEndDistance, c->farClipPlane * kFogEndOfFar);
    cf.fogStart = std::min(RenderSettings::fogStartDistance, cf.fogEnd * 0.5f);
    std::vector<DrawItem> items;
    for (auto& ref : renderers_) {
      Renderer* r = ref.get();
      if (!r || !r->isActiveAndEnabled() || r->gameObject()->isAsset()) continue;
      if (reuseVisibility && ci < 32 && r->seenFrame_ == visibilityFrame_) {
        if (!(r->seenBy_ & (1u << ci))) continue;
      } else {
        int layerBit = 1 << std::clamp(r->gameObject()->layer(), 0, 31);
        if (!(c->cullingMask & layerBit) || !frustum.Contains(r->bounds())) continue;
      }
      r->Collect(*c, items);
    }
    for (DrawItem& d : items) {
      if (d.material->blend == Material::Blend::Opaque && d.material->color.a >= 0.999f)
        cf.opaque.push_back(d);
      else
        cf.transparent.push_back(d);
    }
    // Opaque front to back: software GL saves the most by rejecting hidden pixels early.
    std::stable_sort(cf.opaque.begin(), cf.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
      return a.distance < b.distance;
    });
    // Blending needs the farther layer drawn first, but a lower renderQueue wins whatever the
    // distance.
    std::stable_sort(cf.transparent.begin(), cf.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
      return a.distance > b.distance;
    });
    f.cameras.push_back(std::move(cf));
  }
  f.light = LightData{};
  if (Light* l = mainLight()) {
    f.light.direction = l->transform()->forward();
    f.light.color = l->color;
    f.light.intensity = l->intensity;
  } else {
    f.light.intensity = 0.0f;  // ambient only
  }
  f.ui.Clear();
  f.uiAtlas = nullptr;
  if (UIModule* ui = UIModule::Find()) {
    ui->BuildDrawList(f.ui);
    // The atlas is fetched only when there is UI to draw.
    if (!f.ui.commands.empty()) f.uiAtlas = Font::Default()->atlas();
  }
}

void RenderModule::Render() {
  if (!drawFrames_) return;
  BuildFrame(frame_);
  // The backend adds to these counters, so they restart at zero for each frame; `frames` alone
  // keeps running.
  stats_.drawCalls = 0;
  stats_.triangles = 0;
  stats_.cameras = static_cast<int>(frame_.cameras.size());
  // Six indices make one quad, two triangles of three.
  stats_.uiQuads = static_cast<int>(frame_.ui.indices.size() / 6);
  backend_->Draw(frame_, stats_);
  ++stats_.frames;
}

bool RenderModule::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  if (!backend_->ReadPixels(&w, &h, px)) {
    Log::Error(Str("screenshot: the ", backend_->name(), " renderer has no pixels to save"));
    return false;
  }
  if (!WritePng(path, w, h, px)) {
    Log::Error(Str("screenshot: cannot write ", path));
    return false;
  }
  Log::Info(Str("screenshot: wrote ", path, " (", w, "x", h, ")"));
  return true;
}

}  // namespace platform
