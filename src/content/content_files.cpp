/*
 * Builds full paths for data files and loads them as JSON, with one null result for both kinds of
 * failure.
 */
#include "content/content_files.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "platform/paths.h"

using platform::Log;
using platform::Str;

namespace content {

std::string ContentPath(const std::string& relative) { return platform::Paths::Content(relative); }

nlohmann::json ReadContentJson(const std::string& relative) {
  const std::string path = ContentPath(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(Str("content: cannot read ", path));
    return nullptr;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // which the next test catches.
  nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
  if (j.is_discarded()) {
    Log::Error(Str("content: ", path, " is not valid JSON"));
    return nullptr;
  }
  return j;
}

}  // namespace content
