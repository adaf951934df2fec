/*
 * Collects the run's results in one process-wide JSON object, next to an exit request, its reason
 * and a failure flag. The static functions all work on that single state, so any code can add
 * members or ask for the exit without passing an object around.
 */
#include "platform/run_report.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/statics.h"

namespace platform {

namespace {
struct ReportState {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  bool exit = false;
  bool failed = false;
  std::string reason;
};
ReportState& R() {
  static ReportState s;
  return s;
}
}  // namespace

void RunReport::Set(const std::string& key, long long value) { R().doc[key] = value; }
void RunReport::Set(const std::string& key, double value) { R().doc[key] = value; }
void RunReport::Set(const std::string& key, bool value) { R().doc[key] = value; }
void RunReport::Set(const std::string& key, const std::string& value) { R().doc[key] = value; }
void RunReport::SetJson(const std::string& key, const std::string& jsonText) {
  // With exceptions turned off, bad text yields a discarded value; the key then keeps whatever it
  // held before.
  auto v = nlohmann::ordered_json::parse(jsonText, nullptr, false);
  if (v.is_discarded()) {
    Log::Warning(Str("RunReport: ", key, " is not JSON"));
    return;
  }
  R().doc[key] = v;
}
bool RunReport::Has(const std::string& key) { return R().doc.contains(key); }
// Texts from outside (a script's line, a player's name) may not be UTF-8: replaced, not thrown.
std::string RunReport::ToJson() { return R().doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace); }
void RunReport::RequestExit(const std::string& reason) {
  R().exit = true;
  R().reason = reason;
}
// The reason is stored twice, as the "error" member and as the exit reason. A later RequestExit()
// replaces only the exit reason; the failure flag stays set until Reset().
void RunReport::Fail(const std::string& reason) {
  Set("error", reason);
  RequestExit(reason);
  R().failed = true;
}
bool RunReport::failed() { return R().failed; }
bool RunReport::exitRequested() { return R().exit; }
std::string RunReport::exitReason() { return R().reason; }
void RunReport::Reset() { R() = ReportState{}; }

LaunchOptions& LaunchOptions::Current() {
  static LaunchOptions o;
  return o;
}

// Report and launch options are cleared together, so neither carries over past a static reset.
SA_STATIC_RESET(RunReport, [] {
  RunReport::Reset();
  LaunchOptions::Current() = LaunchOptions{};
});

}  // namespace platform
