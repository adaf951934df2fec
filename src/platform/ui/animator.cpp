/*
 * Moves amount_ towards target_ a step per frame and writes the result to the object's opacity,
 * input flags and scale. SetBool picks the target, Update advances, and Finish jumps to the end.
 */
#include "platform/ui/animator.h"

#include "platform/time.h"
#include "platform/ui/canvas.h"

namespace platform {

// Starts at rest, and shown unless the show parameter was already set to false.
void Animator::Awake() {
  auto it = bools_.find(showParameter);
  target_ = amount_ = (it == bools_.end() || it->second) ? 1.0f : 0.0f;
}

void Animator::SetBool(const std::string& name, bool value) {
  bools_[name] = value;
  if (name != showParameter) return;
  target_ = value ? 1.0f : 0.0f;
  if (value && !gameObject()->activeSelf()) {
    amount_ = 0.0f;
    gameObject()->SetActive(true);
  }
  if (!isActiveAndEnabled()) {
    amount_ = target_;  // no frames will run: land on the end state
  }
  Apply();
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

bool Animator::IsInTransition() const { return amount_ != target_; }

void Animator::Finish() {
  amount_ = target_;
  Apply();
  if (amount_ == 0.0f && deactivateOnHide) gameObject()->SetActive(false);
}

void Animator::Update() {
  if (amount_ == target_) return;
  // With a duration of 0.25, speed 1 and a 0.05 second frame the step is 0.2, so five frames; a
  // duration of 0 finishes in one.
  float step = showDuration > 0 ? Time::unscaledDeltaTime() * speed / showDuration : 1.0f;
  amount_ = amount_ < target_ ? std::min(target_, amount_ + step) : std::max(target_, amount_ - step);
  Apply();
  if (amount_ == 0.0f && target_ == 0.0f && deactivateOnHide) gameObject()->SetActive(false);
}

void Animator::Apply() {
  if (!haveBase_) {
    // Taken once, since after the first Apply the local scale already contains the tween's factor.
    baseScale_ = transform()->localScale();
    haveBase_ = true;
  }
  CanvasGroup* g = gameObject()->GetComponent<CanvasGroup>();
  if (!g) g = gameObject()->AddComponent<CanvasGroup>();
  // Ease out: quick start, soft landing.
  float t = 1.0f - (1.0f - amount_) * (1.0f - amount_);
  g->alpha = t;
  // Follows the target, not the amount, so input stops as soon as hiding begins.
  g->blocksRaycasts = target_ > 0.5f;
  g->interactable = target_ > 0.5f;
  // Halfway, amount 0.5 gives t 0.75, and a hiddenScale of 0.9 gives 0.975.
  float s = hiddenScale + (1.0f - hiddenScale) * t;
  transform()->SetLocalScale(baseScale_ * s);
}

}  // namespace platform
