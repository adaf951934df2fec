/*
 * Sizes and places a canvas for the screen and lays out the rects below it. The outermost enabled
 * canvas sets the scale factor, and nested ones take theirs from it. UpdateLayout fits the root to
 * the screen, lays out its children and then records the tree's change count, which
 * treeChangedSinceLayout compares later.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/log.h"
#include "platform/ui/event_system.h"

namespace platform {

// Blends the width and height ratios in log space, so that doubling one and halving the other
// cancel out at match 0.5. A 1600x600 screen with an 800x600 reference and match 0.5 gives 2^0.5,
// about 1.41. Sizes of 0 or less give 1.
float Canvas::ComputeScaleFactor(Vector2 screen, Vector2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  match = std::clamp(match, 0.0f, 1.0f);
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  return std::exp2(logW + (logH - logW) * match);
}

float Canvas::ComputeExpandScaleFactor(Vector2 screen, Vector2 reference) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  // The smaller ratio makes the whole reference area fit: 1600x600 against 800x600 gives 1,
  // leaving spare width.
  return std::min(screen.x / reference.x, screen.y / reference.y);
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) {
    if (Canvas* root = rootCanvas(); root && root != this) return root->scaleFactor();
  }
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (screenMatchMode == ScreenMatchMode::Expand) return ComputeExpandScaleFactor(screen, referenceResolution);
  return ComputeScaleFactor(screen, referenceResolution, matchWidthOrHeight);
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Disabled canvases above do not count, so a canvas under one of them can still be the root.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    // No early exit: the last enabled canvas met on the way up is the outermost.
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

void Canvas::UpdateLayout(int w, int h) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (isRootCanvas()) {
    float sf = scaleFactor();
    rt->screenSized_ = true;
    // Size in canvas units: a 1920 pixel width at factor 2 is 960. The factor comes from Screen
    // rather than w and h, so both must describe the same size.
    rt->screenSize_ = {w / sf, h / sf};
    rt->pivot_ = {0.5f, 0.5f};
    rt->anchorMin_ = rt->anchorMax_ = {0.5f, 0.5f};
    Vector3 pos(w * 0.5f, h * 0.5f, 0);
    Vector3 scale(sf, sf, 1);
    if (rt->lossyScale() != scale || rt->position() != pos || rt->rotation().q != Quaternion().q) {
      if (rt->parent()) {
        rt->SetPositionAndRotation(pos, Quaternion());
        Vector3 ps = rt->parent()->lossyScale();
        // Cancels the parent's scale so the overall scale comes to sf: factor 2 under a parent
        // scaled by 4 needs 0.5. A parent scale of 0 cannot be divided out, so sf is used as is.
        rt->SetLocalScale({ps.x != 0 ? sf / ps.x : sf, ps.y != 0 ? sf / ps.y : sf, 1});
      } else {
        rt->SetLocalPosition(pos);
        rt->SetLocalRotation(Quaternion());
        rt->SetLocalScale(scale);
      }
    }
    lastScale_ = sf;
  } else {
    // Clears what an earlier layout as root may have set.
    rt->screenSized_ = false;
  }
  for (Transform* c : rt->children()) {
    if (auto* r = dynamic_cast<RectTransform*>(c)) r->ApplyLayoutRecursive();
  }
  ++layouts_;
  laidOutTreeChanges_ = rt->rectTreeChangeCount();  // what the layout itself moved counts as seen
}

bool Canvas::treeChangedSinceLayout() const {
  RectTransform* rt = rectTransform();
  return !rt || rt->rectTreeChangeCount() != laidOutTreeChanges_;
}

void Canvas::OnEnable() {
  if (!rectTransform()) {
    Log::Warning(Str("canvas on ", gameObject()->name(), " has no rect transform; create it with a RectTransform"));
  }
  if (UIModule* m = UIModule::Get()) m->Register(this);
  UpdateLayout(Screen::width(), Screen::height());
}

void Canvas::OnDisable() {
  if (UIModule* m = UIModule::Find()) m->Unregister(this);
}

}  // namespace platform
