/*
 * Keeps reset callbacks by name and runs them in name order, then resets Application, Screen and
 * QualitySettings.
 */
#include "platform/statics.h"

#include <map>

#include "platform/application.h"
#include "platform/log.h"

namespace platform {

namespace {
// Built on first call, so static initialisers in other files can register in any order.
std::map<std::string, std::function<void()>>& Registry() {
  static std::map<std::string, std::function<void()>> r;
  return r;
}
}  // namespace

void StaticRegistry::Add(const std::string& name, std::function<void()> reset) { Registry()[name] = std::move(reset); }

void StaticRegistry::ResetAll() {
  for (auto& [name, reset] : Registry()) reset();
  Application::Reset();
  Screen::Reset();
  QualitySettings::Reset();
}

}  // namespace platform
