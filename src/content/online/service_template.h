#pragma once
// The "UserService" template: the online service object with its settings from
// content/online/service.json; `--service URL` (or the file's "ServiceUrl") points every
// endpoint at one base address and keeps the object.
#include <nlohmann/json_fwd.hpp>

class UserService;

namespace content {

void RegisterOnline();
// Fills the service's settings from the file's object; absent members keep the defaults,
// members of the wrong kind too (with a log line). A "ServiceUrl" is used as by UseService.
void ApplyServiceSettings(UserService& service, const nlohmann::json& settings);

}  // namespace content
