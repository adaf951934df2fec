/*
 * Counts the bank delay down in game time. Set and SetZero only change the timer and the armed
 * flag; Update acts on them and raises OnEnd on the first frame that begins with no time left.
 */
#include "race/apply_drift_points.h"

#include <algorithm>

#include "platform/statics.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"

using namespace platform;

ApplyDriftPoints* ApplyDriftPoints::Instance = nullptr;
CallbackList<> ApplyDriftPoints::OnEnd;
SA_STATIC_RESET(ApplyDriftPoints, [] {
  ApplyDriftPoints::Instance = nullptr;
  ApplyDriftPoints::OnEnd.Clear();
});

void ApplyDriftPoints::Start() {
  Instance = this;
  if (!image) image = GetComponent<Image>();
}

void ApplyDriftPoints::Update() {
  if (timer > 0) {
    timer -= Time::deltaTime();
    if (Image* img = image.get(); img && MaxTime > 0) img->set_fillAmount(std::clamp(timer, 0.0f, MaxTime) / MaxTime);
  } else if (call) {
    // With the initial values this runs once on the first frame: an empty bank that shows 0.
    call = false;
    // The flag is already cleared, so a handler that calls Set here arms a new countdown.
    OnEnd.Raise();
  }
}

void ApplyDriftPoints::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ApplyDriftPoints::Set() {
  call = true;
  timer = MaxTime;
}

void ApplyDriftPoints::SetZero() {
  call = false;
  timer = 0;
}
