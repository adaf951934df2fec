/*
 * Registers a template whose builder adds a UserService and configures it. Sources apply in rising
 * priority: built-in defaults, the file's single endpoints, the file's base address, then the
 * launch option.
 */
#include "content/online/service_template.h"

#include <nlohmann/json.hpp>

#include "content/content_files.h"
#include "online/service_json.h"
#include "online/user_service.h"
#include "platform/log.h"
#include "platform/run_report.h"
#include "platform/scene.h"

using namespace platform;

namespace content {

namespace {

constexpr const char* kSettingsFile = "online/service.json";

}  // namespace

void ApplyServiceSettings(UserService& s, const nlohmann::json& settings) {
  if (!settings.is_object()) {
    Log::Warning(Str("content: ", kSettingsFile, " is not an object; the online service keeps its defaults"));
    return;
  }
  online::MemberReader r{settings};
  r.Bool("SelfRemove", s.SelfRemove);
  r.Bool("AllowPlainHttp", s.AllowPlainHttp);
  // Each table entry pairs a setting name with a member pointer, so an endpoint added to the table
  // becomes configurable without a change here.
  for (const UserService::Endpoint& e : UserService::Endpoints()) r.String(e.setting, s.*e.url);
  r.Strings("TimeServers", s.TimeServers);
  r.Int("TimeServerPort", s.TimeServerPort);
  std::string base;
  r.String("ServiceUrl", base);
  // Must follow the endpoint loop, since the base address replaces the single addresses read
  // there.
  if (!base.empty()) s.UseService(base);
  if (r.wrongKinds)
    Log::Warning(
        Str("content: ", kSettingsFile, ": ", r.wrongKinds, " setting(s) of the wrong kind keep their defaults"));
}

void RegisterOnline() {
  Resources::RegisterTemplate(UserService::kTemplate, [](GameObject& root) {
    auto* service = root.AddComponent<UserService>();
    ApplyServiceSettings(*service, ReadContentJson(kSettingsFile));
    // The command line wins over the file.
    if (!LaunchOptions::Current().service.empty()) service->UseService(LaunchOptions::Current().service);
  });
}

}  // namespace content
