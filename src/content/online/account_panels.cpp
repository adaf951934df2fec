#include "content/online/account_panels.h"

namespace content {

// Empty until the account panels exist.
void RegisterAccountTemplates() {}
void BuildTopPanel(platform::Transform*) {}

}  // namespace content
