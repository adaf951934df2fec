// The save inspector: lists the keys of prefs.json in registry order with their types and
// values, and reads, writes or deletes one key, the way the game itself would.
#include "prefs_command.h"

#include <charconv>
#include <cstdio>
#include <set>
#include <string>

#include "core/my_player_prefs.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/prefs.h"

using platform::PlayerPrefs;

namespace slipangle_app {

namespace {

std::string TypeOf(const PlayerPrefs::Value& v) {
  if (std::holds_alternative<int>(v)) return "I";
  if (std::holds_alternative<float>(v)) return "F";
  return "S";
}

std::string FloatText(float f) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::string ValueText(const PlayerPrefs::Value& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return FloatText(*f);
  return std::get<std::string>(v);
}

int Usage(const char* why) {
  std::fprintf(stderr, "slipangle prefs: %s\nusage: slipangle prefs list|get KEY|set KEY I|F|S VALUE|delete KEY [--data-dir DIR]\n",
               why);
  return 2;
}

// Whole text must be the number.
template <typename T>
bool Parse(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

int List() {
  // Registered keys in order of first use: key, type, value ("absent" when only read so far).
  std::set<std::string> listed;
  for (const auto& k : MyPlayerPrefs::GetKeyList()) {
    if (!listed.insert(k.Key).second) continue;
    auto v = PlayerPrefs::Get(k.Key);
    if (v)
      std::printf("%s\t%s\t%s\n", k.Key.c_str(), k.Type.c_str(), ValueText(*v).c_str());
    else
      std::printf("%s\t%s\t\tabsent\n", k.Key.c_str(), k.Type.c_str());
  }
  // Then what the game writes straight to the store (the registry itself, version, account).
  for (const auto& e : PlayerPrefs::Entries()) {
    if (listed.count(e.key)) continue;
    std::printf("%s\t%s\t%s\tunregistered\n", e.key.c_str(), TypeOf(e.value).c_str(), ValueText(e.value).c_str());
  }
  return 0;
}

}  // namespace

int RunPrefsCommand(const Options& opt) {
  const auto& c = opt.command;
  if (c.size() < 2) return Usage("what to do is missing");
  const std::string& what = c[1];
  platform::Log::SetPrintLevel(platform::LogType::Warning);
  PlayerPrefs::Open(platform::Application::persistentDataPath());
  int rc = 0;
  if (what == "list" && c.size() == 2) {
    rc = List();
  } else if (what == "get" && c.size() == 3) {
    auto v = PlayerPrefs::Get(c[2]);
    if (v) {
      std::printf("%s\n", ValueText(*v).c_str());
    } else {
      std::fprintf(stderr, "slipangle prefs: no key %s\n", c[2].c_str());
      rc = 1;
    }
  } else if (what == "set" && c.size() == 5) {
    const std::string &key = c[2], &type = c[3], &value = c[4];
    if (type == "I") {
      int i = 0;
      if (!Parse(value, i)) rc = Usage("I takes a whole number");
      else MyPlayerPrefs::SetInt(key, i);
    } else if (type == "F") {
      float f = 0;
      if (!Parse(value, f)) rc = Usage("F takes a number");
      else MyPlayerPrefs::SetFloat(key, f);
    } else if (type == "S") {
      MyPlayerPrefs::SetString(key, value);
    } else {
      rc = Usage("the type is I, F or S");
    }
  } else if (what == "delete" && c.size() == 3) {
    if (PlayerPrefs::HasKey(c[2])) {
      PlayerPrefs::DeleteKey(c[2]);
    } else {
      std::fprintf(stderr, "slipangle prefs: no key %s\n", c[2].c_str());
      rc = 1;
    }
  } else {
    rc = Usage("unknown or incomplete command");
  }
  PlayerPrefs::Close();  // saves when anything changed
  return rc;
}

}  // namespace slipangle_app
