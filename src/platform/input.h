#pragma once
// Player input as a per-frame snapshot: keys, mouse, touches, gamepad, device tilt.
// Backends (the SDL window, the tests) write the live state through the Inject* calls; the
// engine latches it into the frame snapshot once per frame, just before Update, so
// GetKeyDown and friends are true for exactly one frame.
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Return, Escape, Tab, Backspace, Delete, LeftShift, RightShift, LeftControl, RightControl,
  LeftAlt, RightAlt, Home, End, PageUp, PageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};       // pixels, origin at the bottom left
  Vector2 deltaPosition{0, 0};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton : int {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Count
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // "Horizontal" / "Vertical": arrows or WASD, and the gamepad's left stick; -1 to 1.
  static float GetAxisRaw(const std::string& axis);

  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static float mouseScrollDelta();
  static bool mousePresent();

  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // Desktop phone mode: the mouse acts as one finger.
  static bool simulateTouchWithMouse();
  static void set_simulateTouchWithMouse(bool on);

  static bool gamepadConnected();
  static float GetGamepadAxis(GamepadAxis axis);  // sticks -1..1 (Y up positive), triggers 0..1
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);

  // Device gravity in device coordinates (flat on a table: (0, 0, -1)).
  static Vector3 acceleration();
  // Text typed this frame (for input fields).
  static const std::string& inputString();

  // A key by its name, letter case ignored: the KeyCode name ("LeftArrow", "Alpha1", "F5"),
  // a single letter or digit, or a common short form ("Left", "Enter", "Esc"); None if unknown.
  static KeyCode KeyFromName(const std::string& name);

  // ---- backends, tests and scripts ----
  static void InjectKey(KeyCode key, bool down);
  static void InjectMousePosition(Vector2 pixels);
  static void InjectMouseButton(int button, bool down);
  static void InjectScroll(float delta);
  static void InjectTouch(int fingerId, Vector2 pixels, bool down);  // down=false lifts the finger
  static void InjectGamepadConnected(bool connected);
  static void InjectGamepadAxis(GamepadAxis axis, float value);
  static void InjectGamepadButton(GamepadButton button, bool down);
  static void InjectAcceleration(Vector3 gravity);
  static void InjectText(const std::string& utf8);
  static void ReleaseAll();  // focus lost: every key and button goes up

  // Called by the engine once per frame after the modules' input hooks.
  static void Latch();
  static void Reset();
};

}  // namespace platform
