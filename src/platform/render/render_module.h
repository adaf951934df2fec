#pragma once
// The rendering module: after LateUpdate it works out which renderers each camera sees
// (frustum against world bounds) and sends OnBecameVisible / OnBecameInvisible; in the render
// step it assembles the frame (cameras in depth order with their draws, then the UI) and
// hands it to the backend: OpenGL in a window, or the null backend headless.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphic.h"

namespace platform {

struct CameraFrame {
  const Camera* camera = nullptr;
  Matrix4x4 view{1.0f}, projection{1.0f};
  Vector3 position{0, 0, 0};
  Rect pixelRect;
  // The fog of RenderSettings, closed before this camera's far plane so that what the far
  // plane cuts off has faded out first.
  float fogStart = 0, fogEnd = 0;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;  // back to front
};

struct LightData {
  Vector3 direction{0.3f, -1.0f, 0.4f};  // the way the light travels
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
};

struct RenderFrame {
  int width = 0, height = 0;
  std::vector<CameraFrame> cameras;
  LightData light;
  UIDrawList ui;
  Texture2D* uiAtlas = nullptr;  // the font atlas: untextured UI quads sample its solid corner
};

struct RenderStats {
  long long frames = 0;
  int drawCalls = 0;
  int triangles = 0;
  int uiQuads = 0;
  int cameras = 0;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  virtual void Draw(const RenderFrame& frame, RenderStats& stats) = 0;
  // Keeps a copy of the next frame drawn, for ReadPixels.
  virtual void CaptureNextFrame() {}
  // Reads the captured frame (RGBA8, top row first); false without pixels.
  virtual bool ReadPixels(int* width, int* height, std::vector<std::uint8_t>& rgba) {
    (void)width, (void)height, (void)rgba;
    return false;
  }
  virtual void SetSamples(int /*samples*/) {}
};

class NullRenderBackend : public RenderBackend {
 public:
  const char* name() const override { return "null"; }
  void Draw(const RenderFrame& frame, RenderStats& stats) override;
};

class RenderModule : public EngineModule {
 public:
  explicit RenderModule(std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderModule() override;
  const char* name() const override { return "render"; }
  static RenderModule* Get();  // added with the null backend on first use
  static RenderModule* Find();

  void AfterLateUpdate() override;
  void Render() override;
  // Headless runs have nobody to show a frame to: with frames off, Render builds and draws
  // nothing, while visibility (OnBecameVisible/Invisible) is still worked out every frame.
  void set_drawFrames(bool on) { drawFrames_ = on; }
  bool drawFrames() const { return drawFrames_; }
  void Shutdown() override;

  void Register(Renderer* r);
  void Unregister(Renderer* r);
  void Register(Camera* c);
  void Unregister(Camera* c);
  void Register(Light* l);
  void Unregister(Light* l);

  std::vector<Camera*> cameras() const;  // enabled, in depth order
  Light* mainLight() const;
  // A camera's view volume as six planes, worked out once per camera and frame.
  struct Frustum {
    Vector4 planes[6];
    static Frustum Of(const Camera& camera);
    bool Contains(const Bounds& worldBounds) const;  // touches counts
  };

  // Builds the frame without drawing it (tests and the benchmark read it).
  void BuildFrame(RenderFrame& frame);
  const RenderStats& stats() const { return stats_; }
  RenderBackend& backend() { return *backend_; }

  // Asks the backend to keep the next frame it draws (call before the frame to be saved).
  void CaptureNextFrame() { backend_->CaptureNextFrame(); }
  // Writes the captured frame as a PNG; false (and a log line) when there are no pixels.
  bool SaveScreenshot(const std::string& path);

 private:
  bool drawFrames_ = true;
  void UpdateVisibility();
  std::unique_ptr<RenderBackend> backend_;
  std::vector<Ref<Renderer>> renderers_;
  std::vector<Camera*> visibilityCameras_;  // the cameras of the last visibility pass, in order
  std::vector<Frustum> frustums_;            // and their view volumes
  long long visibilityFrame_ = -1;
  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<Light>> lights_;
  RenderStats stats_;
  RenderFrame frame_;
  CallbackList<>::Id qualityListener_ = 0;
  bool shuttingDown_ = false;
};

// Writes RGBA8 pixels (top row first) as a PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace platform
