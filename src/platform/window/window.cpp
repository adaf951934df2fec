/*
 * Opens the SDL window with its OpenGL context and carries events from SDL to the game. Open
 * either returns a complete window or releases the SDL resources it had acquired and returns null.
 * PumpEvents drains SDL's queue and turns keys, mouse, touches and one game controller into Input
 * calls, with positions measured from the bottom of the window. WindowModule ties this to the
 * engine: screen changes go to Apply, quality changes to SetVSync, and its Input step runs
 * PumpEvents. Apply and the resize events both end in Screen::ReportSize, so Screen learns the
 * size the window really got.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <sched.h>

#include <cstdlib>
#include <string>

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/log.h"

namespace platform {

namespace {

// Letters, 1 to 9 and F1 to F12 are mapped by their distance from the start of the run, so KeyCode
// must keep those runs unbroken and in the same order: scancode D is A + 3 and becomes KeyCode::A
// + 3. Scancodes name physical key positions, not the letters of the user's layout. A key without
// a match gives None, which PumpEvents drops.
KeyCode MapKey(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    // SDL numbers 0 after 9, so it falls outside the run that starts at 1.
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    // AC_BACK is the back button on Android; it acts as Escape.
    case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    default: return KeyCode::None;
  }
}

// Gives -1 for a button with no GamepadButton, so the caller must check before casting back.
int MapPadButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(GamepadButton::A);
    case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(GamepadButton::B);
    case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(GamepadButton::X);
    case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(GamepadButton::Y);
    case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(GamepadButton::Back);
    case SDL_CONTROLLER_BUTTON_GUIDE: return static_cast<int>(GamepadButton::Guide);
    case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(GamepadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return static_cast<int>(GamepadButton::LeftStick);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return static_cast<int>(GamepadButton::RightStick);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(GamepadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(GamepadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(GamepadButton::DPadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(GamepadButton::DPadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(GamepadButton::DPadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(GamepadButton::DPadRight);
    default: return -1;
  }
}

}  // namespace

std::shared_ptr<Window> Window::Open(const Options& o) {
  // Mesa's software renderer starts a thread per CPU of the machine, not per CPU this process
  // may run on; pinned to a few cores, the extra threads only get in each other's way.
  cpu_set_t cpus;
  // A value already in the environment wins. This has to happen before the context is created,
  // because the renderer reads it when it starts. A process pinned to 4 cores gets 4.
  if (!std::getenv("LP_NUM_THREADS") && sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    int n = CPU_COUNT(&cpus);
    if (n > 0) setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
  }
  // SDL counts subsystem starts, so both later failure returns and the destructor match this with
  // one quit.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    Log::Error(Str("window: SDL video does not start: ", SDL_GetError()));
    return nullptr;
  }
  // Stops SDL from turning touches into mouse events and the reverse, which would deliver one
  // press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL uses these attributes when it creates the window and context, so they must stay above
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w) {
    Log::Error(Str("window: cannot open a ", o.width, "x", o.height, " window: ", SDL_GetError()));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    Log::Error(Str("window: no OpenGL 3.3 core context: ", SDL_GetError()));
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    return nullptr;
  }
  // From here the Window holds both handles and its destructor frees them; the failures above had
  // to do it by hand.
  std::shared_ptr<Window> win(new Window());
  win->window_ = w;
  win->context_ = ctx;
  win->phone_ = o.phone;
  // Swaps do not wait for the display until WindowModule applies the quality setting.
  SDL_GL_SetSwapInterval(0);

  // Supported resolutions: the display's modes (more than one, else keep the defaults).
  int display = SDL_GetWindowDisplayIndex(w);
  std::vector<Resolution> modes;
  // A failed count is negative, which skips the loop.
  for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    Resolution r{m.w, m.h, m.refresh_rate};
    // Refresh rate is ignored, so 1920x1080 at 144 Hz and at 60 Hz make one entry, the one SDL
    // lists first.
    if (std::none_of(modes.begin(), modes.end(), [&](const Resolution& x) { return x.width == r.width && x.height == r.height; }))
      modes.push_back(r);
  }
  // A display with a single mode (a virtual one, a laptop panel) also offers the usual
  // smaller sizes, so a window can be made smaller than the desktop; nothing offered is
  // larger than the desktop.
  SDL_DisplayMode desk;
  if (SDL_GetDesktopDisplayMode(display, &desk) == 0) {
    // Reads Screen's list before set_resolutions below replaces it. On a 1366x768 desktop an entry
    // of 1280x720 would be added, one of 1600x900 would not.
    for (const Resolution& r : Screen::resolutions()) {
      bool known = std::any_of(modes.begin(), modes.end(), [&](const Resolution& x) { return x.width == r.width && x.height == r.height; });
      if (!known && r.width <= desk.w && r.height <= desk.h) modes.push_back(r);
    }
  }
  if (!modes.empty()) Screen::set_resolutions(modes);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  Screen::ReportSize(ww, wh, o.fullScreen);
  if (o.phone) Input::set_simulateTouchWithMouse(true);
  // SDL_TEXTINPUT events arrive only while text input is on.
  SDL_StartTextInput();
  return win;
}

// The context goes before the window it draws to, and the subsystems go last because the calls
// above still need them.
Window::~Window() {
  if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// Size in pixels, which on a high-density display can exceed the window size used for input: at a
// scale of 2, a 1280x720 window draws 2560x1440.
void Window::DrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }
void Window::Swap() { SDL_GL_SwapWindow(window_); }
// A count above zero means an interval of 1, so 2 does not halve the frame rate. The setting
// belongs to the current OpenGL context. A failure is logged only when sync was asked for.
void Window::SetVSync(int count) {
  if (SDL_GL_SetSwapInterval(count > 0 ? 1 : 0) != 0 && count > 0) Log::Warning("window: vertical sync is not available");
}

void Window::Apply(int width, int height, bool fullScreen) {
  // The phone's window stands for the phone's own screen: it never covers the desktop, and a
  // lower resolution shows as a smaller window.
  if (phone_) fullScreen = false;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (fullScreen) {
    // A size the display really has switches the display to it; any other size (or the
    // desktop's own) covers the desktop as it is.
    int display = SDL_GetWindowDisplayIndex(window_);
    // SDL may answer with a larger mode than the one wanted, so only an exact match counts. If
    // 1000x700 finds 1024x768, the display keeps its mode and the window covers the desktop.
    SDL_DisplayMode want{}, mode{}, desk{};
    want.w = width;
    want.h = height;
    bool switchMode = display >= 0 && SDL_GetClosestDisplayMode(display, &want, &mode) && mode.w == width &&
                      mode.h == height && SDL_GetDesktopDisplayMode(display, &desk) == 0 &&
                      (desk.w != width || desk.h != height);
    // The mode must be chosen before going full screen; if SDL refuses it, desktop full screen is
    // the fallback.
    if (switchMode && SDL_SetWindowDisplayMode(window_, &mode) != 0) switchMode = false;
    const Uint32 wanted = switchMode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit plus one more, so this
    // mask tells the two kinds apart and skips the call when the window is already in the wanted
    // one.
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != wanted && SDL_SetWindowFullscreen(window_, wanted) != 0)
      Log::Warning(Str("window: cannot go full screen: ", SDL_GetError()));
  } else {
    // This bit is set in both kinds of full screen. Leave full screen first, so that the size and
    // position apply to an ordinary window.
    if (flags & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  // The system may not grant the requested size or state, so report what the window has now.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  Screen::ReportSize(ww, wh, (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

// The engine may be null: focus changes are then not passed on and the tilt assumes 1/60 s per
// call.
void Window::PumpEvents(Engine* engine) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // SDL measures y from the top, Input from the bottom. wh is captured by reference, so events
  // after a resize in the same pump use the new height.
  auto flipY = [&](float y) { return static_cast<float>(wh) - y; };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          SDL_GetWindowSize(window_, &ww, &wh);
          Screen::ReportSize(ww, wh, (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Key releases go to another window once focus is lost, so held keys would otherwise
          // stay down.
          Input::ReleaseAll();
          if (engine) engine->ApplicationFocus(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          if (engine) engine->ApplicationFocus(true);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          Application::Quit();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        KeyCode k = MapKey(e.key.keysym.scancode);
        if (k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        Input::InjectText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        // Mouse events that SDL makes from touches are dropped here too, since the finger events
        // already report them.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::InjectMousePosition({static_cast<float>(e.motion.x), flipY(static_cast<float>(e.motion.y))});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        // The position goes in before the button, so the press is seen where it happened.
        Input::InjectMousePosition({static_cast<float>(e.button.x), flipY(static_cast<float>(e.button.y))});
        if (b >= 0) Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        Input::InjectScroll(static_cast<float>(e.wheel.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions run from 0 to 1 across the window. In a 1280x720 window, (0.5, 0.25) is
        // 640 across and 180 down, so it becomes (640, 540).
        Vector2 p{e.tfinger.x * ww, flipY(e.tfinger.y * wh)};
        // Finger ids are 64-bit; fold them into the int range Input keys on.
        int id = static_cast<int>(e.tfinger.fingerId & 0x3FFFFFFF);
        Input::InjectTouch(id, p, e.type != SDL_FINGERUP);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // One controller is used at a time; others are ignored while it is open. If opening fails,
        // pad_ stays null and the next device added gets a try.
        if (!pad_) {
          pad_ = SDL_GameControllerOpen(e.cdevice.which);
          Input::InjectGamepadConnected(pad_ != nullptr);
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // For a removal `which` is an instance id, while for an addition it is a device index,
        // hence the lookup. Unplugging some other controller leaves this one alone.
        if (pad_ && SDL_GameControllerFromInstanceID(e.cdevice.which) == pad_) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
          pad_ = nullptr;
          Input::InjectGamepadConnected(false);
        }
        break;
      case SDL_CONTROLLERAXISMOTION: {
        float v = e.caxis.value / 32767.0f;
        // The raw range is -32768 to 32767, so a stick pushed fully left gives slightly less than
        // -1 without the clamp.
        v = std::clamp(v, -1.0f, 1.0f);
        switch (e.caxis.axis) {
          case SDL_CONTROLLER_AXIS_LEFTX: Input::InjectGamepadAxis(GamepadAxis::LeftX, v); break;
          // SDL's stick y grows downwards; negating it makes up positive.
          case SDL_CONTROLLER_AXIS_LEFTY: Input::InjectGamepadAxis(GamepadAxis::LeftY, -v); break;
          case SDL_CONTROLLER_AXIS_RIGHTX: Input::InjectGamepadAxis(GamepadAxis::RightX, v); break;
          case SDL_CONTROLLER_AXIS_RIGHTY: Input::InjectGamepadAxis(GamepadAxis::RightY, -v); break;
          case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Input::InjectGamepadAxis(GamepadAxis::TriggerLeft, std::max(0.0f, v)); break;
          case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Input::InjectGamepadAxis(GamepadAxis::TriggerRight, std::max(0.0f, v)); break;
          default: break;
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        int b = MapPadButton(e.cbutton.button);
        if (b >= 0) Input::InjectGamepadButton(static_cast<GamepadButton>(b), e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      default:
        break;
    }
  }
  if (phone_) {
    // Tilt emulation: the arrow keys lean the "phone" up to 35 degrees, and it rights itself.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    float want = 0;
    if (keys[SDL_SCANCODE_LEFT]) want -= 35;
    if (keys[SDL_SCANCODE_RIGHT]) want += 35;
    float dt = engine ? std::max(0.0f, static_cast<float>(engine->time().unscaledDeltaTime)) : 1.0f / 60;
    // Moves at 140 degrees per second: at 60 frames per second that is about 2.3 degrees a call,
    // so a full lean takes 15 calls. The floor of 1/240 s keeps the tilt moving when the frame
    // time is zero.
    tilt_ = Mathf::MoveTowards(tilt_, want, 140.0f * std::max(dt, 1.0f / 240));
    float a = tilt_ * Mathf::Deg2Rad;
    // A gravity vector of length 1. Upright gives (0, 0, -1); 35 degrees to the right gives about
    // (0.57, 0, -0.82).
    Input::InjectAcceleration({std::sin(a), 0, -std::cos(a)});
  }
}

// ---- module ----

WindowModule::WindowModule(std::shared_ptr<Window> window) : window_(std::move(window)) {
  // The handlers capture this and are registered under it as their key, which the destructor uses
  // to remove them.
  Screen::changed().Add(this, [this](int w, int h, bool full) { window_->Apply(w, h, full); });
  QualitySettings::changed().Add(this, [this] { ApplyQuality(); });
  // The event reports only later changes, so the current setting is applied once here.
  ApplyQuality();
}

// Without this, a later change would call into a destroyed module.
WindowModule::~WindowModule() {
  Screen::changed().RemoveAll(this);
  QualitySettings::changed().RemoveAll(this);
}

void WindowModule::ApplyQuality() { window_->SetVSync(QualitySettings::vSyncCount()); }

void WindowModule::Input() { window_->PumpEvents(Engine::Instance()); }

}  // namespace platform
