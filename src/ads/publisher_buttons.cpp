/*
 * Asks the host about each publisher button whenever it is enabled, and acts on the answer when it
 * arrives as a message. The request carries the object's own name and the name of the registered
 * method, so the two strings must match. Without a host no answer comes and the button stays as it
 * is.
 */
#include "ads/publisher_buttons.h"

#include "ads/adss.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/ui/widgets.h"

using namespace platform;

std::string EmailManager::MailDomain;

namespace {

SA_STATIC_RESET(EmailManager, [] { EmailManager::MailDomain.clear(); });

constexpr const char* kHidden = "-1";

// The host said the publisher has no such page: the button goes.
bool HideOnMinusOne(Component& c, const std::string& value) {
  // Only the exact text hides the button. The result tells the caller whether the answer has been
  // used up.
  if (value != kHidden) return false;
  Log::Info(Str("隐藏", c.gameObject()->name()));
  c.gameObject()->SetActive(false);
  return true;
}

// The button opens the page through the host; added once however often the button shows.
void OpenThroughHost(Component& c, bool& once, const char* method) {
  // OnEnable runs at each showing, and a second listener would open the page twice on one click.
  if (once) return;
  once = true;
  if (Button* button = c.GetComponent<Button>()) {
    // The listener keeps its own copy of the name, as it outlives this call.
    const std::string name = method;
    button->onClick.AddListener([name] { ADSS::ShowAD(name); });
  }
}

}  // namespace

MoreGameManager::MoreGameManager() { RegisterMessage("setMoreGame", &MoreGameManager::setMoreGame); }

void MoreGameManager::OnEnable() {
  ADSS::ShowAD("SetMoreGame", gameObject()->name(), "setMoreGame", TestValue);
  OpenThroughHost(*this, enabledOnce_, "MoreGame");
}

void MoreGameManager::setMoreGame(const std::string& value) { HideOnMinusOne(*this, value); }

PolicyManager::PolicyManager() { RegisterMessage("setPolicy", &PolicyManager::setPolicy); }

void PolicyManager::OnEnable() {
  ADSS::ShowAD("SetPolicy", gameObject()->name(), "setPolicy", TestValue);
  OpenThroughHost(*this, enabledOnce_, "Policy");
}

void PolicyManager::setPolicy(const std::string& value) { HideOnMinusOne(*this, value); }

EmailManager::EmailManager() { RegisterMessage("setEmail", &EmailManager::setEmail); }

void EmailManager::Awake() {
  // A label that is already set is kept; otherwise the first one among the children is used.
  if (!EmailNum) EmailNum = Ref<Text>(GetComponentInChildren<Text>(true));
}

void EmailManager::OnEnable() {
  ADSS::ShowAD("SetEmail", gameObject()->name(), "setEmail", TestValue);
  if (Button* button = GetComponent<Button>()) button->set_enabled(false);  // a label, not a button
}

void EmailManager::setEmail(const std::string& value) {
  // Has to come first, or the refusal would be written into the label as an address.
  if (HideOnMinusOne(*this, value)) return;
  if (Text* t = EmailNum.get()) t->text = "客服邮箱：" + value + "@" + MailDomain;
}
