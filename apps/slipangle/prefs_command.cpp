// The save inspector: lists the keys of prefs.json in registry order with their types and
// values, and reads, writes or deletes one key, the way the game itself would.
#include "prefs_command.h"

#include <charconv>
#include <cmath>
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
  std::fprintf(
      stderr,
      "slipangle prefs: %s\nusage: slipangle prefs list|get KEY|set KEY I|F|S VALUE|delete KEY [--data-dir DIR]\n"
      "exit codes: 0 done, 1 no such key, 2 bad usage, 3 the change could not be saved\n",
      why);
  return 2;
}

int NoSuchKey(const std::string& key) {
  std::fprintf(stderr, "slipangle prefs: no key %s\n", key.c_str());
  return 1;
}

// Whole text must be the number.
template <typename T>
bool Parse(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The arguments of `set`, checked before the save is opened so that refused ones touch nothing.
// 0, or the exit code.
int ParseSet(const std::string& key, const std::string& type, const std::string& text, PlayerPrefs::Value& value) {
  // The save is UTF-8 JSON: the game would store U+FFFD for bad bytes, a maintainer is told.
  if (!platform::IsValidUtf8(key) || !platform::IsValidUtf8(text)) return Usage("KEY and VALUE must be UTF-8 text");
  if (type == "I") {
    int i = 0;
    if (!Parse(text, i)) return Usage("I takes a whole number from -2147483648 to 2147483647");
    value = i;
  } else if (type == "F") {
    float f = 0;
    if (!Parse(text, f) || !std::isfinite(f)) return Usage("F takes a finite number within the float range");
    value = f;
  } else if (type == "S") {
    value = text;
  } else {
    return Usage("the type is I, F or S");
  }
  return 0;
}

// As the game would: through the wrapper, so the key is registered.
void Set(const std::string& key, const PlayerPrefs::Value& value) {
  if (auto* i = std::get_if<int>(&value))
    MyPlayerPrefs::SetInt(key, *i);
  else if (auto* f = std::get_if<float>(&value))
    MyPlayerPrefs::SetFloat(key, *f);
  else
    MyPlayerPrefs::SetString(key, std::get<std::string>(value));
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
  const bool reads = (what == "list" && c.size() == 2) || (what == "get" && c.size() == 3);
  const bool edits = (what == "set" && c.size() == 5) || (what == "delete" && c.size() == 3);
  if (!reads && !edits) return Usage("unknown or incomplete command");
  PlayerPrefs::Value value;
  if (what == "set")
    if (int rc = ParseSet(c[2], c[3], c[4], value)) return rc;
  platform::Log::SetPrintLevel(platform::LogType::Warning);
  // Looking never writes: not even the mending of a damaged save the game would do.
  PlayerPrefs::Open(platform::Application::persistentDataPath(),
                    reads ? PlayerPrefs::Access::ReadOnly : PlayerPrefs::Access::ReadWrite);
  int rc = 0;
  if (what == "list") {
    rc = List();
  } else if (what == "get") {
    if (auto v = PlayerPrefs::Get(c[2]))
      std::printf("%s\n", ValueText(*v).c_str());
    else
      rc = NoSuchKey(c[2]);
  } else if (what == "set") {
    Set(c[2], value);
  } else if (!PlayerPrefs::HasKey(c[2])) {
    rc = NoSuchKey(c[2]);
  } else {
    PlayerPrefs::DeleteKey(c[2]);
  }
  if (rc == 0 && !PlayerPrefs::Save()) {
    std::fprintf(stderr, "slipangle prefs: the change could not be saved (see the log above)\n");
    rc = 3;
  }
  PlayerPrefs::Close();
  return rc;
}

}  // namespace slipangle_app
