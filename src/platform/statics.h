#pragma once
// Game statics and singletons register a reset here; the test fixture runs every reset
// between tests so no test sees another's state.
#include <functional>
#include <string>

namespace platform {

class StaticRegistry {
 public:
  static void Add(const std::string& name, std::function<void()> reset);
  static void ResetAll();
};

// At namespace scope in a .cpp: SA_STATIC_RESET(GameGUI, [] { GameGUI::Instance = nullptr; });
#define SA_STATIC_RESET(name, fn) \
  static const bool sa_static_reset_##name = (::platform::StaticRegistry::Add(#name, fn), true)

}  // namespace platform
