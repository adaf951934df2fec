/*
 * Show makes the dialog and returns it, leaving the question and the OnYes handlers to the caller;
 * the buttons reach Yes, No and Close through the names registered in the constructor.
 */
#include "online/ui_dialog_yes_no.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

using namespace platform;

UI_Dialog_YesNo::UI_Dialog_YesNo() {
  RegisterMessage("Yes", &UI_Dialog_YesNo::Yes);
  RegisterMessage("No", &UI_Dialog_YesNo::No);
  RegisterMessage("Close", &UI_Dialog_YesNo::Close);
}

UI_Dialog_YesNo* UI_Dialog_YesNo::Show() {
  GameObject* original = Resources::Load(kTemplate);
  if (!original) {
    Log::Warning(Str("UI_Dialog_YesNo: there is no \"", kTemplate, "\" template; no question is asked"));
    return nullptr;
  }
  GameObject* dialog = Instantiate(original);
  return dialog ? dialog->GetComponent<UI_Dialog_YesNo>() : nullptr;
}

void UI_Dialog_YesNo::Yes() {
  if (closed_) return;
  // Set before OnYes runs, so a handler that leads back here cannot run it a second time.
  closed_ = true;
  OnYes.Invoke();
  Destroy(gameObject());
}

void UI_Dialog_YesNo::No() { Close(); }

void UI_Dialog_YesNo::Close() {
  closed_ = true;
  Destroy(gameObject());
}
