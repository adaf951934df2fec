/*
 * Turns the service's text into UserService records and back. Text goes through ParseServiceJson,
 * which checks size and nesting before parsing; the record readers then pull members out through a
 * MemberReader, and its wrongKinds count ends in one ReportWrongKinds line. Lists share ReadEach.
 * An empty optional means the whole shape was unusable, while a single bad member costs just that
 * member.
 */
#include "online/service_json.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/log.h"

using nlohmann::json;

namespace online {

namespace {

// The deepest nesting of arrays and objects in `text`, brackets inside strings not counted;
// stops counting once past `limit`.
int NestingDepth(std::string_view text, int limit) {
  // Strings are tracked the way JSON reads them: {"a":"[["} has depth 1, and a backslash marks the
  // next character as escaped, so an escaped quote does not end the string.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      // Stray closing brackets can take the depth below zero and hide later nesting, but the
      // parser stops at such a bracket, so that text is refused anyway.
      --depth;
    }
  }
  return deepest;
}

// Each object element of `list` read by `read`; other elements are dropped and counted.
template <typename T, typename Read>
std::vector<T> ReadEach(const json& list, int& wrongKinds, Read read) {
  std::vector<T> out;
  out.reserve(list.size());
  for (const json& e : list) {
    if (!e.is_object()) {
      ++wrongKinds;
      continue;
    }
    // Each element gets a fresh reader, and its count is added after `read` returns, so what
    // `read` itself adds is included. Two non-objects and one element with one bad member give 3.
    MemberReader r{e};
    out.push_back(read(r));
    wrongKinds += r.wrongKinds;
  }
  return out;
}

void ReportWrongKinds(const char* what, int count) {
  if (count > 0)
    platform::Log::Warning(platform::Str("online service: ", count, " member(s) of the ", what,
                                         " had the wrong kind and were left at their defaults"));
}

}  // namespace

std::optional<json> ParseServiceJson(std::string_view text, std::string& why) {
  if (text.size() > kMaxBodyBytes) {
    why = platform::Str("it is larger than ", kMaxBodyBytes, " bytes");
    return std::nullopt;
  }
  if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
    why = platform::Str("it nests deeper than ", kMaxDepth, " levels");
    return std::nullopt;
  }
  json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    why = "it is not JSON";
    return std::nullopt;
  }
  return j;
}

void MemberReader::Int(const char* name, int& out) {
  auto it = object.find(name);
  if (it == object.end()) return;
  constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // The library stores parsed non-negative integers as unsigned and calls those integers too, so
  // each signedness has its own check. Read as long long, 18446744073709551615 would become -1 and
  // pass the range test. 3000000000 is above the int maximum of 2147483647, fits neither branch
  // and is counted as wrong, as are 2.0 and null.
  if (it->is_number_unsigned() && it->get<unsigned long long>() <= static_cast<unsigned long long>(hi)) {
    out = static_cast<int>(it->get<unsigned long long>());
    return;
  }
  if (it->is_number_integer() && !it->is_number_unsigned() && it->get<long long>() >= lo &&
      it->get<long long>() <= hi) {
    out = static_cast<int>(it->get<long long>());
    return;
  }
  ++wrongKinds;
}

void MemberReader::Bool(const char* name, bool& out) {
  auto it = object.find(name);
  if (it == object.end()) return;
  if (it->is_boolean())
    out = it->get<bool>();
  else
    ++wrongKinds;
}

void MemberReader::String(const char* name, std::string& out) {
  auto it = object.find(name);
  if (it == object.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else
    ++wrongKinds;
}

void MemberReader::Strings(const char* name, std::vector<std::string>& out) {
  auto it = object.find(name);
  if (it == object.end()) return;
  // All or nothing: one element that is not a string leaves `out` untouched and adds one to the
  // count, however many are bad. An empty array passes and empties `out`.
  bool allText = it->is_array() && std::all_of(it->begin(), it->end(), [](const json& e) { return e.is_string(); });
  if (allText)
    out = it->get<std::vector<std::string>>();
  else
    ++wrongKinds;
}

std::optional<UserService::ErrorData> ErrorDataOf(const json& body) {
  if (!body.is_object()) return std::nullopt;
  MemberReader r{body};
  UserService::ErrorData e;
  r.Int("errorCode", e.errorCode);
  // Tested before the texts are read, so a bad errorText or errorInfo keeps its default without
  // refusing the answer.
  if (r.wrongKinds) return std::nullopt;
  r.String("errorText", e.errorText);
  r.String("errorInfo", e.errorInfo);
  return e;
}

std::optional<UserService::GetData> GetDataOf(const json& body, const char* what) {
  UserService::GetData got;
  // This reader is a temporary, so an errorCode of the wrong kind is not part of the count
  // reported below.
  MemberReader{body}.Int("errorCode", got.errorCode);
  UserService::UserData& d = got.data;
  auto it = body.find("data");
  if (it == body.end() || it->is_null()) return got;
  if (!it->is_object()) return std::nullopt;
  MemberReader r{*it};
  r.Int("id", d.id);
  r.String("email", d.email);
  r.String("password", d.password);
  r.String("name", d.name);
  r.String("created", d.created);
  int* rates[] = {&d.rate1, &d.rate2, &d.rate3, &d.rate4, &d.rate5};
  for (int i = 0; i < 5; ++i) r.Int(("rate" + std::to_string(i + 1)).c_str(), *rates[i]);
  r.String("data", d.data);
  r.String("token", d.token);
  ReportWrongKinds(what, r.wrongKinds);
  return got;
}

std::optional<UserService::SaveData> SaveDataFromText(const std::string& text, const char* what) {
  std::string why;
  std::optional<json> j = ParseServiceJson(text, why);
  if (!j || !j->is_object()) return std::nullopt;
  UserService::SaveData save;
  auto list = j->find("Data");
  if (list == j->end()) return save;
  if (!list->is_array()) return std::nullopt;
  int wrongKinds = 0;
  save.Data = ReadEach<UserService::PrefVal>(*list, wrongKinds, [](MemberReader& r) {
    UserService::PrefVal v;
    r.String("Key", v.Key);
    r.String("Type", v.Type);
    r.String("Val", v.Val);
    return v;
  });
  ReportWrongKinds(what, wrongKinds);
  return save;
}

std::string SaveDataToText(const UserService::SaveData& save) {
  // Member order is part of the text: Key, Type, Val.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const UserService::PrefVal& v : save.Data) {
    nlohmann::ordered_json e;
    e["Key"] = v.Key;
    e["Type"] = v.Type;
    e["Val"] = v.Val;
    list.push_back(std::move(e));
  }
  nlohmann::ordered_json doc;
  doc["Data"] = std::move(list);
  // Indent -1 gives a single line. The replace handler writes U+FFFD for bytes that are not UTF-8,
  // where the default handler would throw.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string TagToText(const UserService::TagData& tag) { return json{{"Platform", tag.Platform}}.dump(); }

UserService::TagData TagFromText(const std::string& text, int& wrongKinds) {
  UserService::TagData tag;
  std::string why;
  std::optional<json> j = ParseServiceJson(text, why);
  if (!j || !j->is_object()) {
    ++wrongKinds;
    return tag;
  }
  MemberReader r{*j};
  r.Int("Platform", tag.Platform);
  wrongKinds += r.wrongKinds;
  return tag;
}

std::optional<std::vector<UserService::TopListItem>> TopListOf(const json& body, const char* what) {
  auto list = body.find("data");
  if (list == body.end() || !list->is_array()) return std::nullopt;
  int wrongKinds = 0;
  std::vector<UserService::TopListItem> items =
      ReadEach<UserService::TopListItem>(*list, wrongKinds, [](MemberReader& r) {
        UserService::TopListItem item;
        r.Int("user_id", item.UserId);
        r.Int("position", item.position);
        r.Int("score", item.score);
        r.String("name", item.name);
        r.Bool("i_am", item.I_am);
        std::string tag;
        r.String("tag", tag);
        // The tag is JSON inside a JSON string, so it is parsed a second time under the same
        // limits. An empty one is skipped and not counted; passing r.wrongKinds puts a bad tag
        // into this element's count.
        if (!tag.empty()) item.Tag = TagFromText(tag, r.wrongKinds);
        r.String("bonus", item.Bonus);
        return item;
      });
  ReportWrongKinds(what, wrongKinds);
  return items;
}

}  // namespace online
