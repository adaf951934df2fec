#pragma once
// The race's on-screen control canvas. At the start of a race it stores where the scene puts
// every control (name + "_defPOS") and places each one at the player's layout for the current
// control scheme ("Control " + scheme + "-" + name + "_setPOS"), falling back to the scene's.
//
// Positions are kept in canvas units: the control's screen position divided by the canvas
// scale factor, as "x,y,z" text, so a layout survives a change of screen resolution. A saved
// text that is not three finite numbers counts as no saved position, and a control placed
// outside the screen is pulled back onto it.
//
// The controls are drawn on phones and in the development editor; on the desktop the canvas
// stays switched off and keys and gamepad drive.
#include <optional>
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Canvas;
class DashboardInputs;
class MobileButtons;
class RectTransform;
}  // namespace platform

class DriveControls : public platform::Component {
 public:
  SA_COMPONENT(DriveControls)
  static DriveControls* Instance;  // set when created, cleared when that canvas is destroyed

  platform::Ref<platform::GameObject> CarControlUI;  // its children are the controls, known by name
  platform::Ref<platform::DashboardInputs> Inputs;
  platform::Ref<platform::MobileButtons> Buttons;
  platform::Ref<platform::Canvas> UICanvas;  // none: the canvas this object is on

  // "x,y,z" with the shortest text that reads back as the same float ("1.5,2,0").
  static std::string VectorToStr(float x, float y, float z);
  static std::string VectorToStr(const platform::Vector3& v) { return VectorToStr(v.x, v.y, v.z); }
  // The three numbers of such a text; an empty text is the zero vector, and so (with a log
  // line) is a text that is not three finite numbers.
  static platform::Vector3 StrToVector(const std::string& text);
  // The three numbers, or nothing when the text is not exactly three finite numbers.
  static std::optional<platform::Vector3> ParsePosition(const std::string& text);

  // The saved control scheme: 1 buttons, 2 tilt, 3 wheel.
  static int Scheme();
  // Whether this platform drives with the on-screen controls (phones, the development editor).
  static bool ShowsOnScreenControls();
  // Keeps a control's rectangle on the screen, moving it as little as possible.
  static void KeepOnScreen(platform::RectTransform& control);

  float ScaleFactor() const;
  // A control's position in canvas units, and placing it at one (kept on the screen).
  platform::Vector3 CanvasPosition(const platform::Transform& control) const;
  void Place(platform::Transform& control, const platform::Vector3& canvasPosition) const;
  // Every control at its saved position for `scheme`, else at its default; a control with
  // neither stays where it is.
  void ApplySavedLayout(int scheme) const;
  // Every control at its default position (not stored).
  void ApplyDefaultLayout() const;
  // Stores every control's position as the player's layout for `scheme`.
  void StoreLayout(int scheme) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Canvas* FindCanvas() const;
};
