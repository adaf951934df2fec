#include "content/online/service_template.h"

#include <nlohmann/json.hpp>

#include "content/content_files.h"
#include "online/user_service.h"
#include "platform/log.h"
#include "platform/run_report.h"
#include "platform/scene.h"

using namespace platform;

namespace content {

namespace {

constexpr const char* kSettingsFile = "online/service.json";

template <typename T>
void Setting(const nlohmann::json& j, const char* name, T& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  try {
    out = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    Log::Warning(Str("content: ", kSettingsFile, ": ", name, " has the wrong kind; using the default"));
  }
}

}  // namespace

void ApplyServiceSettings(UserService& s, const nlohmann::json& settings) {
  if (!settings.is_object()) {
    Log::Warning(Str("content: ", kSettingsFile, " is not an object; the online service keeps its defaults"));
    return;
  }
  Setting(settings, "SelfRemove", s.SelfRemove);
  Setting(settings, "AllowPlainHttp", s.AllowPlainHttp);
  Setting(settings, "UrlRegister", s.UrlRegister);
  Setting(settings, "UrlLogin", s.UrlLogin);
  Setting(settings, "UrlChange", s.UrlChange);
  Setting(settings, "UrlGet", s.UrlGet);
  Setting(settings, "UrlRestore", s.UrlRestore);
  Setting(settings, "UrlSendTrack", s.UrlSendTrack);
  Setting(settings, "UrlGetTrack", s.UrlGetTrack);
  Setting(settings, "UrlGetTopList", s.UrlGetTopList);
  Setting(settings, "UrlGetSettings", s.UrlGetSettings);
  Setting(settings, "TimeServers", s.TimeServers);
  Setting(settings, "TimeServerPort", s.TimeServerPort);
}

void RegisterOnline() {
  Resources::RegisterTemplate(UserService::kTemplate, [](GameObject& root) {
    auto* service = root.AddComponent<UserService>();
    nlohmann::json settings = ReadContentJson(kSettingsFile);
    ApplyServiceSettings(*service, settings);
    std::string base;
    if (settings.is_object()) Setting(settings, "ServiceUrl", base);
    if (!LaunchOptions::Current().service.empty()) base = LaunchOptions::Current().service;
    if (!base.empty()) service->UseService(base);
  });
}

}  // namespace content
