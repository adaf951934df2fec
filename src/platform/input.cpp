/*
 * Turns input events that arrive at any time into a steady picture for each frame. The Inject
 * calls write to the Live state, Latch copies it into the Frame, and nearly all getters read only
 * the Frame, so code within one frame sees the same values. Latch also keeps the previous keys,
 * buttons and finger positions, from which presses, releases and touch phases are derived. An
 * injected change therefore shows only after the next Latch.
 */
#include "platform/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>

#include "platform/statics.h"

namespace platform {

namespace {
constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);

// Mostly current levels, which stay until the next Inject call changes them. Scroll, text and
// lifted instead gather between latches, and Latch empties them.
struct Live {
  std::array<bool, kKeys> keys{};
  std::array<bool, 3> mouse{};
  Vector2 mousePos{0, 0};
  float scroll = 0;
  bool mousePresent = true;
  std::map<int, Vector2> fingers;  // fingers down now
  std::vector<int> lifted;         // fingers lifted since the last latch
  bool padConnected = false;
  std::array<float, kPadAxes> axes{};
  std::array<bool, kPadButtons> padButtons{};
  Vector3 acceleration{0, 0, -1};
  std::string text;
};

// The snapshot the getters read. A press or release is the difference between a field and its prev
// twin. simulateTouch is a setting rather than a snapshot: Latch leaves it alone and only Reset
// clears it.
struct Frame {
  std::array<bool, kKeys> keys{}, prevKeys{};
  std::array<bool, 3> mouse{}, prevMouse{};
  Vector2 mousePos{0, 0};
  float scroll = 0;
  std::vector<Touch> touches;
  std::map<int, Vector2> lastFingerPos;
  std::array<float, kPadAxes> axes{};
  std::array<bool, kPadButtons> padButtons{}, prevPadButtons{};
  bool padConnected = false;
  Vector3 acceleration{0, 0, -1};
  std::string text;
  bool simulateTouch = false;
};

Live& L() {
  static Live l;
  return l;
}
Frame& F() {
  static Frame f;
  return f;
}
// Keeps any value inside the key arrays: negative ones land on None, and Count or above on the
// last key, F12.
int K(KeyCode k) { return std::clamp(static_cast<int>(k), 0, kKeys - 1); }
}  // namespace

bool Input::GetKey(KeyCode key) { return F().keys[K(key)]; }
bool Input::GetKeyDown(KeyCode key) { return F().keys[K(key)] && !F().prevKeys[K(key)]; }
bool Input::GetKeyUp(KeyCode key) { return !F().keys[K(key)] && F().prevKeys[K(key)]; }
bool Input::anyKey() {
  // Starts at 1 because slot 0 is None, which must not count as a key.
  return std::any_of(F().keys.begin() + 1, F().keys.end(), [](bool b) { return b; }) ||
         std::any_of(F().mouse.begin(), F().mouse.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  for (int i = 1; i < kKeys; ++i)
    if (F().keys[i] && !F().prevKeys[i]) return true;
  for (int i = 0; i < 3; ++i)
    if (F().mouse[i] && !F().prevMouse[i]) return true;
  return false;
}

// Opposite keys cancel out, and the stick replaces the keys only when it is pushed further than
// their sum. With D held and the stick at -0.4 the result is 1; with A and D both held it is -0.4.
// Other axis names give 0.
float Input::GetAxisRaw(const std::string& axis) {
  float v = 0;
  if (axis == "Horizontal") {
    if (GetKey(KeyCode::RightArrow) || GetKey(KeyCode::D)) v += 1;
    if (GetKey(KeyCode::LeftArrow) || GetKey(KeyCode::A)) v -= 1;
    float pad = F().padConnected ? F().axes[static_cast<int>(GamepadAxis::LeftX)] : 0.0f;
    if (std::fabs(pad) > std::fabs(v)) v = pad;
  } else if (axis == "Vertical") {
    if (GetKey(KeyCode::UpArrow) || GetKey(KeyCode::W)) v += 1;
    if (GetKey(KeyCode::DownArrow) || GetKey(KeyCode::S)) v -= 1;
    float pad = F().padConnected ? F().axes[static_cast<int>(GamepadAxis::LeftY)] : 0.0f;
    if (std::fabs(pad) > std::fabs(v)) v = pad;
  }
  return std::clamp(v, -1.0f, 1.0f);
}

Vector2 Input::mousePosition() { return F().mousePos; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && F().mouse[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && F().mouse[b] && !F().prevMouse[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && !F().mouse[b] && F().prevMouse[b]; }
float Input::mouseScrollDelta() { return F().scroll; }
// Read from the live state, as the snapshot has no copy of it.
bool Input::mousePresent() { return L().mousePresent; }

int Input::touchCount() { return static_cast<int>(F().touches.size()); }
Touch Input::GetTouch(int index) {
  // An index out of range gives a default Touch, whose phase is Began, so callers should check
  // touchCount first.
  if (index < 0 || index >= touchCount()) return {};
  return F().touches[static_cast<std::size_t>(index)];
}
// Refers to the snapshot itself: the next Latch replaces the contents, so copy what must last
// longer.
const std::vector<Touch>& Input::touches() { return F().touches; }
bool Input::simulateTouchWithMouse() { return F().simulateTouch; }
void Input::set_simulateTouchWithMouse(bool on) { F().simulateTouch = on; }

bool Input::gamepadConnected() { return F().padConnected; }
float Input::GetGamepadAxis(GamepadAxis a) { return F().axes[static_cast<int>(a)]; }
bool Input::GetGamepadButton(GamepadButton b) { return F().padButtons[static_cast<int>(b)]; }
bool Input::GetGamepadButtonDown(GamepadButton b) {
  int i = static_cast<int>(b);
  return F().padButtons[i] && !F().prevPadButtons[i];
}
Vector3 Input::acceleration() { return F().acceleration; }
const std::string& Input::inputString() { return F().text; }

KeyCode Input::KeyFromName(const std::string& name) {
  std::string n;
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Counts on letters, digits and function keys standing in unbroken runs in KeyCode; a key
  // inserted within a run would shift the results.
  auto offset = [](KeyCode first, int i) { return static_cast<KeyCode>(static_cast<int>(first) + i); };
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return offset(KeyCode::A, n[0] - 'a');
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return offset(KeyCode::Alpha0, n[0] - '0');
  if (n.size() == 6 && n.rfind("alpha", 0) == 0 && n[5] >= '0' && n[5] <= '9') return offset(KeyCode::Alpha0, n[5] - '0');
  // A lone "f" has already returned as the letter. "f12" parses to 12 and gives F1 + 11; "f05",
  // "f13" and "f5x" are refused here and end as None.
  if (n.size() >= 2 && n[0] == 'f' && n[1] != '0') {
    int f = 0;
    const char* end = n.data() + n.size();
    auto r = std::from_chars(n.data() + 1, end, f);
    if (r.ec == std::errc() && r.ptr == end && f >= 1 && f <= 12) return offset(KeyCode::F1, f - 1);
  }
  static const std::map<std::string, KeyCode> named = {
      {"uparrow", KeyCode::UpArrow},       {"up", KeyCode::UpArrow},
      {"downarrow", KeyCode::DownArrow},   {"down", KeyCode::DownArrow},
      {"leftarrow", KeyCode::LeftArrow},   {"left", KeyCode::LeftArrow},
      {"rightarrow", KeyCode::RightArrow}, {"right", KeyCode::RightArrow},
      {"space", KeyCode::Space},           {"return", KeyCode::Return},
      {"enter", KeyCode::Return},          {"escape", KeyCode::Escape},
      {"esc", KeyCode::Escape},            {"tab", KeyCode::Tab},
      {"backspace", KeyCode::Backspace},   {"delete", KeyCode::Delete},
      {"leftshift", KeyCode::LeftShift},   {"rightshift", KeyCode::RightShift},
      {"leftcontrol", KeyCode::LeftControl}, {"rightcontrol", KeyCode::RightControl},
      {"leftalt", KeyCode::LeftAlt},       {"rightalt", KeyCode::RightAlt},
      {"home", KeyCode::Home},             {"end", KeyCode::End},
      {"pageup", KeyCode::PageUp},         {"pagedown", KeyCode::PageDown},
  };
  auto it = named.find(n);
  return it == named.end() ? KeyCode::None : it->second;
}

void Input::InjectKey(KeyCode key, bool down) { L().keys[K(key)] = down; }
void Input::InjectMousePosition(Vector2 p) { L().mousePos = p; }
void Input::InjectMouseButton(int b, bool down) {
  if (b >= 0 && b < 3) L().mouse[b] = down;
}
// Adds up, so several wheel events between two latches all count.
void Input::InjectScroll(float d) { L().scroll += d; }
// Down both places a finger and moves it. Putting a finger back before the next latch cancels its
// lift, so that frame sees it as moved or stationary. Lifting a finger that isn't down does
// nothing.
void Input::InjectTouch(int fingerId, Vector2 p, bool down) {
  if (down) {
    L().fingers[fingerId] = p;
    std::erase(L().lifted, fingerId);
  } else if (L().fingers.erase(fingerId)) {
    L().lifted.push_back(fingerId);
  }
}
void Input::InjectGamepadConnected(bool c) { L().padConnected = c; }
void Input::InjectGamepadAxis(GamepadAxis a, float v) { L().axes[static_cast<int>(a)] = v; }
void Input::InjectGamepadButton(GamepadButton b, bool down) { L().padButtons[static_cast<int>(b)] = down; }
void Input::InjectAcceleration(Vector3 g) { L().acceleration = g; }
void Input::InjectText(const std::string& utf8) { L().text += utf8; }

// Works on the live state only, so the next Latch reports these as ordinary releases and ended
// touches.
void Input::ReleaseAll() {
  L().keys.fill(false);
  L().mouse.fill(false);
  L().padButtons.fill(false);
  // The ids must be noted before the fingers are cleared, or no Ended phase would follow.
  for (auto& [id, pos] : L().fingers) L().lifted.push_back(id);
  L().fingers.clear();
}

void Input::Latch() {
  Live& l = L();
  Frame& f = F();
  // Each prev copy must be taken before its field is overwritten, or no press or release would
  // ever show.
  f.prevKeys = f.keys;
  f.keys = l.keys;
  f.prevMouse = f.mouse;
  f.mouse = l.mouse;
  f.mousePos = l.mousePos;
  f.scroll = l.scroll;
  l.scroll = 0;
  f.prevPadButtons = f.padButtons;
  f.padButtons = l.padButtons;
  f.axes = l.axes;
  f.padConnected = l.padConnected;
  f.acceleration = l.acceleration;
  f.text = l.text;
  l.text.clear();

  // Touches: fingers from the live state (and the mouse in phone mode), with phases.
  std::map<int, Vector2> down = l.fingers;
  std::vector<int> lifted = l.lifted;
  l.lifted.clear();
  // The id under which the held left button joins the fingers.
  constexpr int kMouseFinger = 1000;
  if (f.simulateTouch) {
    if (l.mouse[0])
      down[kMouseFinger] = l.mousePos;
    else if (f.lastFingerPos.count(kMouseFinger))
      lifted.push_back(kMouseFinger);
  }
  std::vector<Touch> touches;
  for (auto& [id, pos] : down) {
    Touch t;
    t.fingerId = id;
    t.position = pos;
    auto prev = f.lastFingerPos.find(id);
    if (prev == f.lastFingerPos.end()) {
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = pos - prev->second;
      t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    touches.push_back(t);
  }
  // Only a finger seen in the previous frame can end, at its last known position. It is missing
  // from the positions stored below, so Ended lasts a single frame.
  for (int id : lifted) {
    auto prev = f.lastFingerPos.find(id);
    if (prev == f.lastFingerPos.end() || down.count(id)) continue;
    Touch t;
    t.fingerId = id;
    t.position = prev->second;
    t.phase = TouchPhase::Ended;
    touches.push_back(t);
  }
  f.touches = std::move(touches);
  // Must come last, since both loops above compare against the previous frame's positions.
  f.lastFingerPos = std::move(down);
}

void Input::Reset() {
  // Also forgets the previous frame, so a key held across a reset shows no release.
  L() = Live{};
  F() = Frame{};
}

SA_STATIC_RESET(Input, [] { Input::Reset(); });

}  // namespace platform
