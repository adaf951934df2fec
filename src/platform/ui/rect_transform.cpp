/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a local position
 * inside the parent's rectangle. Sizes are never stored: rect() works them out up the chain of
 * parents until a screen-sized one or a parent that is no RectTransform. Setters first take in a
 * local position written directly, then change their fields, then lay out again. The screen
 * queries at the end read the resulting world matrix.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace platform {

// anchored_ and lastLocal_ are copied as a pair, since RefreshFromLocal takes anchored_ as valid
// for exactly that local position.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      anchored_(other.anchored_),
      lastLocal_(other.lastLocal_),
      screenSized_(other.screenSized_),
      screenSize_(other.screenSize_) {}

Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  return {};
}

// The anchor point in the parent's local space, whose origin is the parent's pivot. With a parent
// 200 wide, pivot 0.5, and anchors 0 to 1 here with pivot 0.25, x is -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
  Rect pr = ParentRect();
  Vector2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return pr.min() + pr.size() * a;
}

// A local position that differs from the last one laid out was set from outside, so it wins and
// anchored_ is derived from it. This must run before anchors or pivot change, or the difference
// would be taken from the wrong reference.
void RectTransform::RefreshFromLocal() const {
  const Vector3& local = localPosition();
  if (local != lastLocal_) {
    anchored_ = Vector2(local.x, local.y) - AnchorReference();
    lastLocal_ = local;
  }
}

Vector2 RectTransform::anchoredPosition() const {
  RefreshFromLocal();
  return anchored_;
}

void RectTransform::ApplyLayout() {
  if (screenSized_) return;  // the canvas places itself
  RefreshFromLocal();
  Vector2 p = AnchorReference() + anchored_;
  Vector3 want(p.x, p.y, localPosition().z);
  // Recorded before the write, so the layout's own move is not taken for an outside one.
  lastLocal_ = want;
  if (want != localPosition()) SetLocalPosition(want);
}

void RectTransform::ApplyLayoutRecursive() {
  ApplyLayout();
  for (Transform* c : children()) {
    if (auto* r = dynamic_cast<RectTransform*>(c)) r->ApplyLayoutRecursive();
  }
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  RefreshFromLocal();
  anchored_ = v;
  // Children need no new layout: their reference depends on this rectangle's size and pivot, not
  // its position.
  ApplyLayout();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  RefreshFromLocal();
  anchorMin_ = v;
  ApplyLayoutRecursive();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  RefreshFromLocal();
  anchorMax_ = v;
  ApplyLayoutRecursive();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  RefreshFromLocal();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyLayoutRecursive();
}
void RectTransform::SetPivot(Vector2 v) {
  // Like an editor's pivot field: the anchored position keeps its value, the rectangle moves.
  RefreshFromLocal();
  pivot_ = v;
  ApplyLayoutRecursive();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  RefreshFromLocal();
  sizeDelta_ = v;
  ApplyLayoutRecursive();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_); }

// Moves the lower-left corner and keeps the upper-right. With pivot 0.5, size delta 100 and
// anchored 0, going from -50 to -30 gives size delta 80 and anchored 10, so offsetMax stays 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 off = v - offsetMin();
  RefreshFromLocal();
  sizeDelta_ -= off;
  anchored_ += off * (Vector2(1, 1) - pivot_);
  ApplyLayoutRecursive();
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 off = v - offsetMax();
  RefreshFromLocal();
  sizeDelta_ += off;
  anchored_ += off * pivot_;
  ApplyLayoutRecursive();
}

void RectTransform::Stretch() {
  RefreshFromLocal();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchored_ = {0, 0};
  ApplyLayoutRecursive();
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 anchoredPos, std::optional<Vector2> pivot) {
  RefreshFromLocal();
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot ? *pivot : anchor;
  sizeDelta_ = size;
  anchored_ = anchoredPos;
  ApplyLayoutRecursive();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = ParentRect();
  RefreshFromLocal();
  int a = axis == 0 ? 0 : 1;
  // Inverts the size formula in rect(): 150 wanted in a 200 wide parent with anchors 0 to 1 gives
  // -50.
  sizeDelta_[a] = size - pr.size()[a] * (anchorMax_[a] - anchorMin_[a]);
  ApplyLayoutRecursive();
}

Rect RectTransform::rect() const {
  Vector2 size;
  if (screenSized_) {
    size = screenSize_;
  } else {
    Rect pr = ParentRect();
    size = (anchorMax_ - anchorMin_) * pr.size() + sizeDelta_;
  }
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  Matrix4x4 m = localToWorldMatrix();
  auto w = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0, 1)); };
  return {w(r.xMin(), r.yMin()), w(r.xMin(), r.yMax()), w(r.xMax(), r.yMax()), w(r.xMax(), r.yMin())};
}

// The upright box around the corners, so a rotated rectangle reports more than it covers;
// ContainsScreenPoint tests in local space instead.
Rect RectTransform::screenRect() const {
  auto c = GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

Vector2 RectTransform::ScreenToLocal(Vector2 p) const {
  Vector4 l = glm::inverse(localToWorldMatrix()) * Vector4(p.x, p.y, 0, 1);
  return {l.x, l.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
  Vector3 s = lossyScale();
  // A zero scale leaves the matrix without an inverse for ScreenToLocal.
  if (s.x == 0 || s.y == 0) return false;
  return rect().Contains(ScreenToLocal(p));
}

void RegisterUITemplate(const std::string& path, TemplateBuilder builder) {
  Resources::RegisterTemplate(path, std::move(builder), [] { return std::make_unique<RectTransform>(); });
}

}  // namespace platform
