#pragma once
// Opening a web page in the system browser (the desktop player's Application::OpenURL).
#include <string>

namespace platform {

// Only http and https addresses without spaces or control characters are handed on: anything
// else (a file, a custom scheme, a command) is refused with a log line. False when refused or
// when the system could not open it.
bool OpenInSystemBrowser(const std::string& url);
// The check alone.
bool IsWebAddress(const std::string& url);

}  // namespace platform
