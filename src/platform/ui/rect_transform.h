#pragma once
// The transform of UI objects: a rectangle placed relative to its parent's rectangle.
//
// The rectangle's size is (anchorMax - anchorMin) * parent size + sizeDelta; its pivot sits at
// the anchor reference point (the anchors interpolated by the pivot) plus anchoredPosition.
// The local position of the underlying Transform is kept equal to that pivot point, so the
// world position of a UI object is its pivot in screen pixels (the root canvas maps canvas
// units to pixels with its scale factor). Setting the local or world position moves the
// anchored position with it.
#include <array>

#include "platform/gameobject.h"
#include "platform/scene.h"
#include "platform/render/rect.h"

namespace platform {

class RectTransform : public Transform {
 public:
  SA_COMPONENT(RectTransform)
  RectTransform() { countsRectChanges_ = true; }
  RectTransform(const RectTransform& other);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  // Edges relative to the anchors (lower-left and upper-right corners).
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Fills the parent: anchors 0..1, offsets zero.
  void Stretch();
  // Anchors and pivot at one point of the parent (0..1), with a fixed size.
  void Place(Vector2 anchor, Vector2 size, Vector2 anchoredPos = {0, 0}, std::optional<Vector2> pivot = {});
  // Size along one axis (0 = x, 1 = y), keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in local space (relative to the pivot), in the parent's units.
  Rect rect() const;
  // World corners: lower-left, upper-left, upper-right, lower-right (screen pixels under a canvas).
  std::array<Vector3, 4> GetWorldCorners() const;
  // The axis-aligned screen rectangle covering the corners.
  Rect screenRect() const;
  // Whether a screen point lies inside the rectangle (rotation and scale taken into account).
  bool ContainsScreenPoint(Vector2 p) const;
  // Screen point to local coordinates (relative to the pivot).
  Vector2 ScreenToLocal(Vector2 p) const;

  // Writes the local position from the anchored position; the UI pass calls it top down.
  void ApplyLayout();
  // Applies the layout of this object and every rect below it.
  void ApplyLayoutRecursive();

 private:
  friend class Canvas;
  Vector2 AnchorReference() const;
  Rect ParentRect() const;
  void RefreshFromLocal() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchored_{0, 0};
  mutable Vector3 lastLocal_{0, 0, 0};
  // A root canvas sizes itself to the screen instead of following its parent.
  bool screenSized_ = false;
  Vector2 screenSize_{0, 0};
};

// A template whose root is a UI object (a RectTransform), so its copies can be placed under a
// canvas or a button.
void RegisterUITemplate(const std::string& path, TemplateBuilder builder);

}  // namespace platform
