/*
 * Handles the two answers to a banner and its removal. Both end in `Close`, which sets `closing_`
 * before the hide sequence starts, so further taps during the animation are ignored.
 */
#include "career/ui_pnl_baner.h"

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

using namespace platform;

namespace {
bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }
}  // namespace

UI_Pnl_Baner::UI_Pnl_Baner() {
  RegisterMessage("Yes", &UI_Pnl_Baner::Yes);
  RegisterMessage("No", &UI_Pnl_Baner::No);
}

void UI_Pnl_Baner::OnEnable() {
  Image* img = Img.get();
  if (img && Rus.get() && Application::systemLanguage() == SystemLanguage::Russian) img->sprite = Rus;
}

void UI_Pnl_Baner::Yes() {
  if (closing_) return;
  if (!URL.empty()) {
    if (IsWebAddress(URL))
      Application::OpenURL(URL);
    else
      Log::Warning(Str("UI_Pnl_Baner: \"", URL, "\" is not a web page; nothing is opened"));
  }
  OnYes.Invoke();
  Close();
}

void UI_Pnl_Baner::No() {
  if (!closing_) Close();
}

void UI_Pnl_Baner::Close() {
  closing_ = true;
  StartSequence(CloseSequence());
}

Sequence UI_Pnl_Baner::CloseSequence() {
  // Without an animator there is nothing to play, so the banner is destroyed without the wait.
  if (Animator* anim = Anim.get()) {
    anim->SetBool("show", false);
    co_await Seconds(kCloseSeconds);
  }
  Destroy(gameObject());
}
