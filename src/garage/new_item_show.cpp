/*
 * Makes the notice for a won car or wheel from a template, puts the picture in and removes the
 * notice after a tap. Show builds it and remembers the whole object in notice_; the tap starts the
 * hide animation, and CloseLater destroys the object a second later.
 */
#include "garage/new_item_show.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui/animator.h"

using namespace platform;

NewItemShow* NewItemShow::ShowCar(const std::string&, Sprite* img) { return Show(kCarTemplate, img); }
NewItemShow* NewItemShow::ShowWheel(const std::string&, Sprite* img) { return Show(kWheelTemplate, img); }

NewItemShow* NewItemShow::Show(const char* templateName, Sprite* img) {
  GameObject* original = Resources::Load(templateName);
  if (!original) {
    Log::Warning(Str("NewItemShow: no \"", templateName, "\" template; the prize is not announced"));
    return nullptr;
  }
  GameObject* notice = Instantiate(original);
  NewItemShow* show = notice->GetComponentInChildren<NewItemShow>(true);
  if (!show) {
    Log::Warning(Str("NewItemShow: \"", templateName, "\" holds no notice"));
    Destroy(notice);
    return nullptr;
  }
  if (Image* pic = show->Pic.get()) pic->sprite = Ref<Sprite>(img);
  show->notice_ = Ref<GameObject>(notice);
  return show;
}

void NewItemShow::OnPointerClick(PointerEventData&) {
  // The notice stays for a second after the first tap, and further taps must not start a second
  // CloseLater.
  if (closing_) return;
  closing_ = true;
  if (Animator* animator = GetComponentInParent<Animator>()) animator->SetBool("show", false);
  if (Image* pic = Pic.get()) pic->raycastTarget = false;
  StartSequence(CloseLater());
}

// On real time, so a notice tapped while the game is paused still goes.
Sequence NewItemShow::CloseLater() {
  co_await RealSeconds(1);
  GameObject* notice = notice_.get();
  // A notice that was not made by Show has no notice_, so its topmost object is destroyed instead.
  Destroy(notice ? notice : transform()->root()->gameObject());
}
