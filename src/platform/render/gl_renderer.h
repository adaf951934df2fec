#pragma once
// The OpenGL 3.3 core backend. It draws into its own framebuffer (multisampled when the
// quality settings ask for it, changeable at any time), resolves it and shows it in the
// window; screenshots read the resolved picture.
#include <functional>
#include <memory>

#include "platform/render/render_module.h"

namespace platform {

class GLRenderBackend : public RenderBackend {
 public:
  // `drawableSize` reports the window's pixel size; `present` swaps the window's buffers.
  GLRenderBackend(std::function<void(int*, int*)> drawableSize, std::function<void()> present);
  ~GLRenderBackend() override;
  const char* name() const override { return "opengl"; }
  // False when the context lacks what the backend needs (the reason is in the log).
  bool ok() const;
  void Draw(const RenderFrame& frame, RenderStats& stats) override;
  // Reads the frame captured with CaptureNextFrame.
  bool ReadPixels(int* width, int* height, std::vector<std::uint8_t>& rgba) override;
  void CaptureNextFrame() override;
  void SetSamples(int samples) override;
  int samples() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
