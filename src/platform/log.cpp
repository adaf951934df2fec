/*
 * Sends each message to stderr, if the print level lets it through, and then to the subscribers
 * whatever the level.
 */
#include "platform/log.h"

#include <cstdio>

namespace platform {

namespace {
LogType g_printLevel = LogType::Log;
// Ranks types for filtering, 0 being the gravest. The enum's own values cannot serve, as Exception
// has the highest number yet ranks with Error.
int Severity(LogType t) {
  switch (t) {
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception: return 0;
    case LogType::Warning: return 1;
    case LogType::Log: return 2;
  }
  return 2;
}
const char* Prefix(LogType t) {
  switch (t) {
    case LogType::Error: return "error";
    case LogType::Assert: return "assert";
    case LogType::Warning: return "warning";
    case LogType::Log: return "info";
    case LogType::Exception: return "exception";
  }
  return "info";
}
}  // namespace

CallbackList<const std::string&, const std::string&, LogType>& Log::messageReceived() {
  static CallbackList<const std::string&, const std::string&, LogType> list;
  return list;
}

void Log::Write(LogType type, const std::string& message) {
  // With the level at Warning (1), an Error (0) is printed and a Log (2) is not.
  if (Severity(type) <= Severity(g_printLevel)) std::fprintf(stderr, "[%s] %s\n", Prefix(type), message.c_str());
  // The stack trace argument is always empty here.
  messageReceived().Raise(message, std::string(), type);
}

void Log::SetPrintLevel(LogType mostVerbose) { g_printLevel = mostVerbose; }

void Log::Reset() {
  messageReceived().Clear();
  g_printLevel = LogType::Log;
}

}  // namespace platform
