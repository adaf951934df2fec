/*
 * Keeps the on-screen controls where the player put them, by turning screen positions into canvas
 * units and text for the preferences, and back. Start lays out the canvas, records each control's
 * place as its default and only then applies the saved layout. The layout methods walk the
 * children of CarControlUI and build the preference keys from their names, so two children with
 * the same name would share one position. Placing a control ends with a check that its rectangle
 * is on the screen.
 */
#include "controls/drive_controls.h"

#include <cmath>

#include "controls/number_text.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/ui/canvas.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/player_input.h"

using namespace platform;

DriveControls* DriveControls::Instance = nullptr;

namespace {
SA_STATIC_RESET(DriveControls, [] { DriveControls::Instance = nullptr; });
}  // namespace

std::string DriveControls::VectorToStr(float x, float y, float z) {
  return FloatText(x) + "," + FloatText(y) + "," + FloatText(z);
}

// Cuts a number off the front at each of the first two commas and gives the third all that is
// left. "1.5,2,0" is read as "1.5", "2" and "0"; with "1,2,3,4" the last piece is "3,4", not a
// silently shortened "3".
std::optional<Vector3> DriveControls::ParsePosition(const std::string& text) {
  float v[3];
  std::string_view rest(text);
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = i < 2 ? rest.find(',') : std::string_view::npos;
    if (i < 2 && comma == std::string_view::npos) return std::nullopt;
    std::optional<float> n = ParseFloatText(rest.substr(0, comma));
    if (!n) return std::nullopt;
    v[i] = *n;
    if (i < 2) rest.remove_prefix(comma + 1);
  }
  return Vector3(v[0], v[1], v[2]);
}

Vector3 DriveControls::StrToVector(const std::string& text) {
  if (text.empty()) return Vector3(0);
  if (std::optional<Vector3> v = ParsePosition(text)) return *v;
  Log::Warning(Str("controls: \"", text, "\" is not a position of three numbers; reading it as 0,0,0"));
  return Vector3(0);
}

int DriveControls::Scheme() { return MyPlayerPrefs::GetInt(ProgressKeys::ControlType, 1); }

bool DriveControls::ShowsOnScreenControls() { return Application::isMobilePlatform() || Application::isEditor(); }

void DriveControls::KeepOnScreen(RectTransform& control) {
  // The rectangle's edges from its pivot, so a position far off (1e30) is pulled back exactly.
  const Rect local = control.rect();
  // The rectangle is in the control's own units, so its edges are scaled before they are compared
  // with the screen size in pixels.
  const Vector3 scale = control.lossyScale();
  const Vector3 at = control.position();
  // A control larger than the screen keeps its lower-left corner on it.
  auto onto = [](float pos, float lo, float hi, float limit) { return std::max(std::min(pos, limit - hi), -lo); };
  // With edges 50 pixels either side of the pivot on a screen 1920 wide, x 1900 becomes 1870 and x
  // 10 becomes 50. The lower limit is applied last, so it wins when both cannot be met.
  const float x = onto(at.x, local.xMin() * scale.x, local.xMax() * scale.x, static_cast<float>(Screen::width()));
  const float y = onto(at.y, local.yMin() * scale.y, local.yMax() * scale.y, static_cast<float>(Screen::height()));
  if (x != at.x || y != at.y) control.SetPosition({x, y, at.z});
}

Canvas* DriveControls::FindCanvas() const {
  if (Canvas* c = UICanvas.get()) return c;
  return GetComponentInParent<Canvas>();
}

float DriveControls::ScaleFactor() const {
  Canvas* c = FindCanvas();
  const float sf = c ? c->scaleFactor() : 1.0f;
  // CanvasPosition divides by this, so a zero, negative or non-finite factor is replaced by 1.
  return sf > 0 && std::isfinite(sf) ? sf : 1.0f;
}

// At a scale factor of 2, screen x 300 is kept as 150; Place on a canvas with factor 3 then puts
// it at 450.
Vector3 DriveControls::CanvasPosition(const Transform& control) const { return control.position() / ScaleFactor(); }

void DriveControls::Place(Transform& control, const Vector3& canvasPosition) const {
  const Vector3 to = canvasPosition * ScaleFactor();
  // The tolerance stops rounding in the division and multiplication from moving a control that is
  // already in place. The screen check below runs either way.
  if (Vec3::Distance(control.position(), to) > 0.001f) control.SetPosition(to);
  if (auto* rt = dynamic_cast<RectTransform*>(&control)) KeepOnScreen(*rt);
}

void DriveControls::ApplySavedLayout(int scheme) const {
  GameObject* ui = CarControlUI.get();
  if (!ui) return;
  for (Transform* child : ui->transform()->children()) {
    const std::string& name = child->gameObject()->name();
    const std::string key = ProgressKeys::ControlSetPos(scheme, name);
    const std::string saved = MyPlayerPrefs::GetString(key, "");
    std::optional<Vector3> pos = ParsePosition(saved);
    if (!pos && !saved.empty())
      Log::Warning(
          Str("controls: the saved position ", key, " = \"", saved, "\" is not three numbers; using the default"));
    // Reached for a missing and for an unreadable saved position alike; only the unreadable one
    // was logged. The default exists once Start has stored it.
    if (!pos) pos = ParsePosition(MyPlayerPrefs::GetString(ProgressKeys::ControlDefPos(name), ""));
    if (pos) Place(*child, *pos);
  }
}

void DriveControls::ApplyDefaultLayout() const {
  GameObject* ui = CarControlUI.get();
  if (!ui) return;
  for (Transform* child : ui->transform()->children()) {
    const std::string text = MyPlayerPrefs::GetString(ProgressKeys::ControlDefPos(child->gameObject()->name()), "");
    if (std::optional<Vector3> pos = ParsePosition(text)) Place(*child, *pos);
  }
}

void DriveControls::StoreLayout(int scheme) const {
  GameObject* ui = CarControlUI.get();
  if (!ui) return;
  for (Transform* child : ui->transform()->children())
    MyPlayerPrefs::SetString(ProgressKeys::ControlSetPos(scheme, child->gameObject()->name()),
                             VectorToStr(CanvasPosition(*child)));
}

void DriveControls::Awake() {
  Instance = this;
  // Only the canvas is switched off, not this component, so Start still stores and applies
  // positions where the controls are not drawn.
  if (Canvas* c = FindCanvas()) c->set_enabled(ShowsOnScreenControls());
}

void DriveControls::Start() {
  Canvas* canvas = FindCanvas();
  // Laid out now (a switched-off canvas is not laid out by the UI), so the defaults are where
  // the scene puts the controls on this screen.
  if (canvas) canvas->UpdateLayout(Screen::width(), Screen::height());
  const int scheme = Scheme();
  GameObject* ui = CarControlUI.get();
  if (!ui) {
    Log::Warning("controls: the control canvas has no controls");
    return;
  }
  // Has to come before ApplySavedLayout, which moves the controls: in the other order the player's
  // own layout would be stored as the default.
  for (Transform* child : ui->transform()->children())
    MyPlayerPrefs::SetString(ProgressKeys::ControlDefPos(child->gameObject()->name()),
                             VectorToStr(CanvasPosition(*child)));
  ApplySavedLayout(scheme);
  if (MobileButtons* b = Buttons.get()) b->ShowSteeringControls();
}

void DriveControls::OnDestroy() {
  // The comparison keeps an older canvas from clearing the pointer when a newer one has already
  // taken it over.
  if (Instance == this) Instance = nullptr;
}
