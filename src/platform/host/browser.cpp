/*
 * Hands a web address to the system browser through SDL. OpenInSystemBrowser runs the IsWebAddress
 * check first, and both kinds of failure end in a warning and false.
 */
#include "platform/host/browser.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/log.h"

namespace platform {

bool IsWebAddress(const std::string& url) {
  std::string lower(url.size(), ' ');
  std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool web = (lower.rfind("https://", 0) == 0 && url.size() > 8) || (lower.rfind("http://", 0) == 0 && url.size() > 7);
  // Bytes compare unsigned, so UTF-8 bytes from 0x80 up pass.
  const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  return web && clean;
}

bool OpenInSystemBrowser(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Warning(Str("browser: \"", url, "\" is not a web address; not opened"));
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning(Str("browser: the system could not open ", url, ": ", SDL_GetError()));
    return false;
  }
  return true;
}

}  // namespace platform
