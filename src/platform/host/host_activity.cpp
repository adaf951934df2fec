/*
 * Keeps the one installed host and carries its answers to game objects. Current and Install share
 * a single owning slot, which the static reset empties.
 */
#include "platform/host/host_activity.h"

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/statics.h"

namespace platform {

namespace {
std::unique_ptr<HostActivity>& Installed() {
  static std::unique_ptr<HostActivity> host;
  return host;
}
SA_STATIC_RESET(HostActivity, [] { Installed().reset(); });
}  // namespace

HostActivity* HostActivity::Current() { return Installed().get(); }

// Takes ownership; the host installed before is destroyed, so pointers from an earlier Current()
// end here.
void HostActivity::Install(std::unique_ptr<HostActivity> host) { Installed() = std::move(host); }

bool HostActivity::Answer(const std::string& objectName, const std::string& operation, const std::string* argument) {
  GameObject* target = GameObject::Find(objectName);
  if (!target) {
    Log::Warning(Str("host: no object \"", objectName, "\" to answer ", operation));
    return false;
  }
  return target->SendMessage(operation, argument, true);
}

}  // namespace platform
