#pragma once
// The service's records as JSON, both ways. Everything the service sends is outside input: a
// body that is not JSON, too large or nested absurdly deep is refused whole; a member of the
// wrong kind keeps its default and is counted, so the caller can say so in one log line.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/user_service.h"

namespace online {

inline constexpr std::size_t kMaxBodyBytes = 8u << 20;
inline constexpr int kMaxDepth = 64;

// `text` as JSON, or none with `why` set.
std::optional<nlohmann::json> ParseServiceJson(std::string_view text, std::string& why);

// Members read by name. A member that is there but of the wrong kind leaves the default and
// adds one to `wrongKinds`.
struct MemberReader {
  const nlohmann::json& object;
  int wrongKinds = 0;
  void Int(const char* name, int& out);
  void Bool(const char* name, bool& out);
  void String(const char* name, std::string& out);
  void Strings(const char* name, std::vector<std::string>& out);  // an array of strings
};

// The answer's error members (errorCode 0 when absent); none when the answer is not an object
// or its errorCode not a whole number.
std::optional<UserService::ErrorData> ErrorDataOf(const nlohmann::json& body);
// The readers below say in one log line how many members of `what` had the wrong kind.

// The answer with its "data" as a user record: defaults when absent, none when it is not an
// object.
std::optional<UserService::GetData> GetDataOf(const nlohmann::json& body, const char* what);

// The saved game text. Reading refuses text that is not a JSON object or whose "Data" is not
// an array; an element that is not an object is dropped and counted.
std::optional<UserService::SaveData> SaveDataFromText(const std::string& text, const char* what);
std::string SaveDataToText(const UserService::SaveData& save);

std::string TagToText(const UserService::TagData& tag);
// The tag's text (a JSON TagData); Platform 0 when it does not read.
UserService::TagData TagFromText(const std::string& text, int& wrongKinds);

// The top list answer's "data" array, in order; none when there is no such array. Elements
// that are not objects are dropped and counted.
std::optional<std::vector<UserService::TopListItem>> TopListOf(const nlohmann::json& body, const char* what);

}  // namespace online
