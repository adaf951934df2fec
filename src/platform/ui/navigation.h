#pragma once
// Keyboard and gamepad navigation: a selection cursor that the arrows, the pad's D-pad and its
// left stick move to the nearest widget in that direction, Enter, Space or the pad's A press,
// and Escape or the pad's B answer with the topmost back button shown. The cursor appears with
// the first navigation key and hides again on the next mouse move, click or touch, so pointer
// players never see it. The UI module runs it each frame; a frame without a navigation key
// costs a few key reads.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/render/rect.h"

namespace platform {

class Dropdown;
class Selectable;
class UIModule;
struct UIDrawList;

enum class NavDirection { None, Left, Right, Up, Down };

class UINavigation {
 public:
  float repeatDelay = 0.4f;      // seconds a direction is held before it repeats
  float repeatInterval = 0.12f;  // seconds between repeats after that
  float stickThreshold = 0.5f;   // how far the left stick leans before it counts as a direction

  // One frame: the pointer that hides the cursor, the direction keys with their repeat, the
  // press and the back key. Runs on real time (a paused game's menus still move).
  void Step(UIModule& ui);

  // The widget under the shown cursor; none while the cursor is hidden.
  Selectable* selected() const;
  bool shown() const { return shown_ && selected(); }
  // Puts the cursor on a widget and shows it (none hides it).
  void Select(Selectable* s);
  void Hide();
  void Reset();

  // The cursor's outline (two tones, so it shows on any colour) over the selected widget.
  void AppendHighlight(UIDrawList& out) const;

  // Widgets the cursor may visit now, topmost first: active, interactable, drawn, on a
  // canvas that takes navigation, and the one a pointer meets at their centre (what a
  // modal panel covers is out; an item scrolled out of its list's view counts when the list
  // does, and is scrolled into view when chosen). While a dropdown's list is open, only its
  // items.
  // `cursorOnly` false: on any canvas (the back key answers on every one).
  std::vector<Selectable*> Candidates(const UIModule& ui, bool cursorOnly = true) const;
  // The candidate nearest `from` in `dir`: its centre in the direction's half-plane, scored
  // by the gap between the two along the direction plus four times the sideways gap (ties:
  // the smaller sideways offset of the centres); none past the edge.
  static Selectable* FindInDirection(const std::vector<Selectable*>& candidates, const Selectable* from,
                                     NavDirection dir);

 private:
  NavDirection ReadDirection(bool& fresh) const;
  bool Repeat(NavDirection held, bool fresh);
  void Move(UIModule& ui, NavDirection dir);
  void Press(UIModule& ui);
  void Back(UIModule& ui);
  // The widget the cursor starts from when it has none: the chosen item of an open list, the
  // last one a pointer pressed, the one it had, the latest of the ones it had before (a
  // closed panel gives the cursor back to the widget that opened it), the nearest to the old
  // place, or the first in reading order.
  Selectable* Start(UIModule& ui, const std::vector<Selectable*>& candidates) const;
  Dropdown* OpenDropdown(const UIModule& ui) const;
  void SetCursor(Selectable* s);

  Ref<Selectable> cursor_;
  bool shown_ = false;
  bool hasPlace_ = false;
  Vector2 place_{0, 0};      // centre of the cursor's widget when last selected
  Ref<Dropdown> listOwner_;  // the dropdown whose list the cursor is in
  static constexpr int kHistory = 8;
  Ref<Selectable> history_[kHistory];  // the widgets it was on before, latest first
  Vector2 mouseSeen_{0, 0};
  bool mouseSeenSet_ = false;
  NavDirection held_ = NavDirection::None;
  float heldFor_ = 0;
  float nextRepeat_ = 0;
};

}  // namespace platform
