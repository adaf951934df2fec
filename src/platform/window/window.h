#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and the event pump that
// feeds Input (keys, mouse, touches, gamepads, text) and reports resizes, focus and quit.
// In phone mode the window is phone-shaped, the mouse is a finger and the arrow keys tilt the
// "device".
#include <memory>
#include <string>

#include "platform/engine.h"

struct SDL_Window;

namespace platform {

class Window {
 public:
  struct Options {
    std::string title = "slipangle";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool phone = false;    // phone-shaped, touch by mouse, tilt by keys
    bool resizable = true;
  };
  // Null (and a log line) when no window or context can be made.
  static std::shared_ptr<Window> Open(const Options& options);
  ~Window();

  void DrawableSize(int* w, int* h) const;
  void Swap();
  void SetVSync(int count);
  // Feeds one frame's events to Input; false once the window was asked to close.
  void PumpEvents(Engine* engine);
  // Resolution and full-screen changes asked for by the game. Full screen at a size the display
  // has switches the display to it; a phone window stays a window and takes the size.
  void Apply(int width, int height, bool fullScreen);
  SDL_Window* sdl() const { return window_; }
  bool phone() const { return phone_; }

 private:
  Window() = default;
  struct Private;
  friend struct Private;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  void* pad_ = nullptr;
  bool phone_ = false;
  float tilt_ = 0;  // degrees, phone mode
};

// Pumps the window's events each frame and applies Screen and QualitySettings changes.
class WindowModule : public EngineModule {
 public:
  explicit WindowModule(std::shared_ptr<Window> window);
  ~WindowModule() override;
  const char* name() const override { return "window"; }
  void Input() override;
  Window& window() { return *window_; }

 private:
  std::shared_ptr<Window> window_;
  void ApplyQuality();
};

}  // namespace platform
