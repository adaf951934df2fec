#pragma once
// The root of a UI tree: a screen-space canvas with its scaler, plus the two components that
// act on a whole subtree (CanvasGroup for opacity and raycast blocking, Mask for clipping).
#include "platform/gameobject.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Canvas : public Component {
 public:
  SA_COMPONENT(Canvas)
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  // How a screen of another shape than the reference is met: by blending the width and height
  // ratios, or by expanding the canvas so the whole reference rectangle always fits (the canvas
  // is then at least the reference size in both directions; extra room on a wide or tall
  // screen is on the sides or above and below).
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;  // every mode is drawn as an overlay
  int sortingOrder = 0;                                   // higher draws on top
  // The scaler.
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1280, 720};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 follows the width, 1 the height, between: a log blend
  float constantScaleFactor = 1.0f;  // for ConstantPixelSize
  // The keyboard and pad cursor visits its widgets. A driving HUD's do not: there the arrows
  // steer and Space holds the hand brake.
  bool navigable = true;

  // Canvas units to screen pixels.
  float scaleFactor() const;
  // The scale factor for a screen size (the scaler's formula).
  static float ComputeScaleFactor(Vector2 screen, Vector2 reference, float match);
  static float ComputeExpandScaleFactor(Vector2 screen, Vector2 reference);
  RectTransform* rectTransform() const;
  bool isRootCanvas() const;
  // The root canvas above (or this one).
  Canvas* rootCanvas() const;

  // Sizes and places the canvas for the screen and lays out the tree below.
  void UpdateLayout(int screenWidth, int screenHeight);
  // Whether a rect transform of its tree changed since it was last laid out.
  bool treeChangedSinceLayout() const;
  // How often it was laid out (tools and tests).
  std::uint64_t layoutCount() const { return layouts_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  float lastScale_ = 1.0f;
  std::uint64_t laidOutTreeChanges_ = ~std::uint64_t{0};
  std::uint64_t layouts_ = 0;
  friend class UIModule;
  std::uint64_t order_ = 0;  // enable order, breaks sortingOrder ties
};

class CanvasGroup : public Component {
 public:
  SA_COMPONENT(CanvasGroup)
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Clips the drawing and raycasts of its children to its rectangle.
class Mask : public Component {
 public:
  SA_COMPONENT(Mask)
  bool showMaskGraphic = true;
};

}  // namespace platform
