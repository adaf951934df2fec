#pragma once
// Reading the data files under content/.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace content {

// Full path of a file below content/ ("cars/catalogue.json").
std::string ContentPath(const std::string& relative);
// The file parsed as JSON; null (with an error line) when it is missing or not JSON.
nlohmann::json ReadContentJson(const std::string& relative);

}  // namespace content
