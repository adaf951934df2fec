#include "online/service_json.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/log.h"

using nlohmann::json;

namespace online {

namespace {

// The deepest nesting of arrays and objects in `text`, brackets inside strings not counted;
// stops counting once past `limit`.
int NestingDepth(std::string_view text, int limit) {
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
      --depth;
    }
  }
  return deepest;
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

std::optional<int> ErrorCodeOf(const json& body) {
  if (!body.is_object()) return std::nullopt;
  MemberReader r{body};
  int code = 0;
  r.Int("errorCode", code);
  if (r.wrongKinds) return std::nullopt;
  return code;
}

std::optional<UserService::UserData> UserDataOf(const json& body, int& wrongKinds) {
  UserService::UserData d;
  auto it = body.find("data");
  if (it == body.end() || it->is_null()) return d;
  if (!it->is_object()) return std::nullopt;
  MemberReader r{*it};
  r.Int("id", d.id);
  r.String("email", d.email);
  r.String("password", d.password);
  r.String("name", d.name);
  r.String("created", d.created);
  r.Int("rate1", d.rate1);
  r.Int("rate2", d.rate2);
  r.Int("rate3", d.rate3);
  r.Int("rate4", d.rate4);
  r.Int("rate5", d.rate5);
  r.String("data", d.data);
  r.String("token", d.token);
  wrongKinds += r.wrongKinds;
  return d;
}

std::optional<UserService::SaveData> SaveDataFromText(const std::string& text, int& wrongKinds) {
  std::string why;
  std::optional<json> j = ParseServiceJson(text, why);
  if (!j || !j->is_object()) return std::nullopt;
  UserService::SaveData save;
  auto list = j->find("Data");
  if (list == j->end()) return save;
  if (!list->is_array()) return std::nullopt;
  for (const json& e : *list) {
    if (!e.is_object()) {
      ++wrongKinds;
      continue;
    }
    MemberReader r{e};
    UserService::PrefVal v;
    r.String("Key", v.Key);
    r.String("Type", v.Type);
    r.String("Val", v.Val);
    wrongKinds += r.wrongKinds;
    save.Data.push_back(std::move(v));
  }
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

std::optional<std::vector<UserService::TopListItem>> TopListOf(const json& body, int& wrongKinds) {
  auto list = body.find("data");
  if (list == body.end() || !list->is_array()) return std::nullopt;
  std::vector<UserService::TopListItem> items;
  items.reserve(list->size());
  for (const json& e : *list) {
    if (!e.is_object()) {
      ++wrongKinds;
      continue;
    }
    MemberReader r{e};
    UserService::TopListItem item;
    r.Int("user_id", item.UserId);
    r.Int("position", item.position);
    r.Int("score", item.score);
    r.String("name", item.name);
    r.Bool("i_am", item.I_am);
    std::string tag;
    r.String("tag", tag);
    if (!tag.empty()) item.Tag = TagFromText(tag, r.wrongKinds);
    r.String("bonus", item.Bonus);
    wrongKinds += r.wrongKinds;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace online
