#include "core/my_player_prefs.h"

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "core/progress_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/statics.h"

using platform::Log;
using platform::PlayerPrefs;
using platform::Str;

namespace {

// The index is hit on every typed read and write: a word-at-a-time hash costs a few
// nanoseconds for the game's 10-30 character keys, well under the general-purpose one.
struct KeyHash {
  std::size_t operator()(const std::string& s) const noexcept {
    std::uint64_t h = 0x243F6A8885A308D3ull ^ s.size();
    const char* p = s.data();
    std::size_t n = s.size();
    while (n >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
      p += 8;
      n -= 8;
    }
    if (n) {
      std::uint64_t w = 0;
      std::memcpy(&w, p, n);
      h = (h ^ w) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    }
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

struct Registry {
  bool loaded = false;
  std::vector<MyPlayerPrefs::PrefKey> keys;           // order of first use
  std::unordered_map<std::string, std::size_t, KeyHash> index;  // key -> position of its first entry
  std::string text;                                    // what "KeysList" holds
  std::unordered_set<std::string> refused;             // keys with "|" already reported
};

Registry& R() {
  static Registry r;
  return r;
}

SA_STATIC_RESET(MyPlayerPrefs, [] { R() = Registry{}; });

std::string Quote(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string EntryText(const MyPlayerPrefs::PrefKey& k) {
  return "{\"Key\":" + Quote(k.Key) + ",\"Type\":" + Quote(k.Type) + "}";
}

std::string Shorten(const std::string& s) { return s.size() <= 80 ? s : s.substr(0, 77) + "..."; }

bool ValidType(const std::string& t) { return t == "I" || t == "F" || t == "S"; }

}  // namespace

std::string MyPlayerPrefs::ToText(const std::vector<PrefKey>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i) out += '|';
    out += EntryText(keys[i]);
  }
  return out;
}

std::vector<MyPlayerPrefs::PrefKey> MyPlayerPrefs::ParseText(const std::string& text) {
  std::vector<PrefKey> out;
  if (text.empty()) return out;
  std::size_t start = 0, piece = 0;
  while (true) {
    std::size_t bar = text.find('|', start);
    std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    nlohmann::json j = nlohmann::json::parse(part, nullptr, false);
    if (!j.is_discarded() && j.is_object() && j.contains("Key") && j["Key"].is_string() && j.contains("Type") &&
        j["Type"].is_string() && ValidType(j["Type"].get<std::string>())) {
      out.push_back({j["Key"].get<std::string>(), j["Type"].get<std::string>()});
    } else {
      Log::Warning(Str("MyPlayerPrefs: skipping malformed entry ", piece, " of \"", ProgressKeys::KeysList,
                       "\": ", Shorten(part)));
    }
    ++piece;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

void MyPlayerPrefs::Init() {
  Registry& r = R();
  if (r.loaded) return;
  r.loaded = true;
  r.keys.clear();
  r.index.clear();
  r.text = PlayerPrefs::GetString(ProgressKeys::KeysList, "");
  if (r.text.empty()) return;
  r.keys = ParseText(r.text);
  for (std::size_t i = 0; i < r.keys.size(); ++i) r.index.emplace(r.keys[i].Key, i);  // first entry wins
  // Skipped pieces drop out at the next new key; a run that only reads never rewrites the save.
  r.text = ToText(r.keys);
}

void MyPlayerPrefs::reg(const std::string& key, const char* typ) {
  Registry& r = R();
  if (!r.loaded) Init();
  if (r.index.find(key) != r.index.end()) return;
  if (key.find('|') != std::string::npos) {
    // "|" separates entries: registering it would corrupt the registry for every later run.
    if (r.refused.insert(key).second)
      Log::Warning(Str("MyPlayerPrefs: key \"", key, "\" contains \"|\"; it is stored but not registered"));
    return;
  }
  r.keys.push_back({key, typ});
  r.index.emplace(key, r.keys.size() - 1);
  // Appending gives the same text as rebuilding it from every entry.
  if (!r.text.empty()) r.text += '|';
  r.text += EntryText(r.keys.back());
  PlayerPrefs::SetString(ProgressKeys::KeysList, r.text);
}

int MyPlayerPrefs::GetInt(const std::string& key, int val) {
  reg(key, "I");
  return PlayerPrefs::GetInt(key, val);
}
void MyPlayerPrefs::SetInt(const std::string& key, int val) {
  reg(key, "I");
  PlayerPrefs::SetInt(key, val);
}
float MyPlayerPrefs::GetFloat(const std::string& key, float val) {
  reg(key, "F");
  return PlayerPrefs::GetFloat(key, val);
}
void MyPlayerPrefs::SetFloat(const std::string& key, float val) {
  reg(key, "F");
  PlayerPrefs::SetFloat(key, val);
}
std::string MyPlayerPrefs::GetString(const std::string& key, const std::string& val) {
  reg(key, "S");
  return PlayerPrefs::GetString(key, val);
}
void MyPlayerPrefs::SetString(const std::string& key, const std::string& val) {
  reg(key, "S");
  PlayerPrefs::SetString(key, val);
}

bool MyPlayerPrefs::HasKey(const std::string& key) { return PlayerPrefs::HasKey(key); }

std::vector<MyPlayerPrefs::PrefKey> MyPlayerPrefs::GetKeyList() {
  Init();
  return R().keys;
}

void MyPlayerPrefs::DeleteAll() {
  PlayerPrefs::DeleteAll();
  Registry& r = R();
  if (r.loaded) {
    r.keys.clear();
    r.index.clear();
    r.text.clear();
  }
}

bool MyPlayerPrefs::IsRegistered(const std::string& key) {
  Init();
  return R().index.count(key) > 0;
}

std::size_t MyPlayerPrefs::RegisteredCount() {
  Init();
  return R().keys.size();
}

void MyPlayerPrefs::Forget() { R() = Registry{}; }
