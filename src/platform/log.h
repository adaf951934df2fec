#pragma once
// The one log facility: the platform log (stderr) and subscribers such as the debug console.
#include <sstream>
#include <string>

#include "platform/events.h"

namespace platform {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Log {
 public:
  // Subscribers get (message, stack trace, type), the shape the debug console expects.
  static CallbackList<const std::string&, const std::string&, LogType>& messageReceived();

  static void Info(const std::string& message) { Write(LogType::Log, message); }
  static void Warning(const std::string& message) { Write(LogType::Warning, message); }
  static void Error(const std::string& message) { Write(LogType::Error, message); }
  static void Write(LogType type, const std::string& message);

  // Below this level nothing is printed to stderr (subscribers still hear everything).
  static void SetPrintLevel(LogType mostVerbose);
  static void Reset();
};

// Builds a string from streamable parts: Str("score ", 42, " at ", 1.5f).
template <typename... Parts>
std::string Str(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace platform
