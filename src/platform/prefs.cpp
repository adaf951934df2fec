#include "platform/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

using ValueMap = std::unordered_map<std::string, PlayerPrefs::Value>;

struct Store {
  ValueMap values;  // hashed for reads; sorted by key when written out
  std::string folder;
  bool open = false;
  bool dirty = false;
  double changedAt = -1;   // unscaled time of the first unsaved change, < 0 when none pending
  double lastTick = 0;
  double autoSaveDelay = 3.0;
  std::string loadSource = "empty";
};

Store& S() {
  static Store s;
  return s;
}

void MarkDirty() {
  Store& s = S();
  s.dirty = true;
  if (s.changedAt < 0) s.changedAt = s.lastTick;
}

const char* kFileName = "prefs.json";
const char* kBackupName = "prefs.json.bak";
const char* kTempName = "prefs.json.tmp";

bool ParseFile(const fs::path& path, ValueMap& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buf;
  buf << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) return false;
  ValueMap parsed;
  for (const auto& e : doc["entries"]) {
    if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string()) return false;
    const std::string type = e[1].get<std::string>();
    const std::string key = e[0].get<std::string>();
    if (type == "I" && e[2].is_number_integer())
      parsed[key] = e[2].get<int>();
    else if (type == "F" && e[2].is_number())
      parsed[key] = e[2].get<float>();
    else if (type == "S" && e[2].is_string())
      parsed[key] = e[2].get<std::string>();
    else
      return false;
  }
  out = std::move(parsed);
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

void FsyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string Serialize() {
  nlohmann::json entries = nlohmann::json::array();
  std::map<std::string, const PlayerPrefs::Value*> sorted;
  for (const auto& [key, value] : S().values) sorted.emplace(key, &value);
  for (const auto& [key, valuePtr] : sorted) {
    const PlayerPrefs::Value& value = *valuePtr;
    if (auto* i = std::get_if<int>(&value))
      entries.push_back({key, "I", *i});
    else if (auto* f = std::get_if<float>(&value))
      entries.push_back({key, "F", *f});
    else
      entries.push_back({key, "S", std::get<std::string>(value)});
  }
  nlohmann::json doc = {{"format", 1}, {"entries", entries}};
  return doc.dump(1);
}

}  // namespace

void PlayerPrefs::Open(const std::string& folder) {
  Store& s = S();
  if (s.open) Close();
  s.values.clear();
  s.folder = folder;
  s.open = true;
  s.dirty = false;
  s.changedAt = -1;
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::path main = fs::path(folder) / kFileName;
  fs::path backup = fs::path(folder) / kBackupName;
  bool mainExists = fs::exists(main, ec);
  bool backupExists = fs::exists(backup, ec);
  if (mainExists && ParseFile(main, s.values)) {
    s.loadSource = "main";
    return;
  }
  if (backupExists && ParseFile(backup, s.values)) {
    s.loadSource = "backup";
    Log::Warning(Str("preferences: ", main.string(), " is unreadable; using the backup ", backup.string()));
    s.dirty = true;  // write a sound main file at the next save
    return;
  }
  if (mainExists || backupExists) {
    s.loadSource = "reset";
    Log::Error(Str("preferences: neither ", main.string(), " nor its backup can be read; starting empty"));
    // Keep the broken file for inspection instead of overwriting it at the next save.
    fs::rename(main, fs::path(folder) / "prefs.json.broken", ec);
  } else {
    s.loadSource = "empty";
  }
}

void PlayerPrefs::Close() {
  Save();
  Store& s = S();
  s.open = false;
  s.values.clear();
  s.folder.clear();
  s.dirty = false;
  s.changedAt = -1;
}

bool PlayerPrefs::IsOpen() { return S().open; }
std::string PlayerPrefs::FilePath() { return S().open ? (fs::path(S().folder) / kFileName).string() : ""; }
std::string PlayerPrefs::LastLoadSource() { return S().loadSource; }
bool PlayerPrefs::Dirty() { return S().dirty; }
void PlayerPrefs::set_autoSaveDelay(double seconds) { S().autoSaveDelay = seconds; }

void PlayerPrefs::Save() {
  Store& s = S();
  if (!s.open || !s.dirty) return;
  fs::path folder(s.folder);
  fs::path main = folder / kFileName, backup = folder / kBackupName, temp = folder / kTempName;
  std::string data = Serialize();
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    Log::Error(Str("preferences: cannot write ", temp.string(), ": ", std::strerror(errno)));
    return;
  }
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    Log::Error(Str("preferences: writing ", temp.string(), " failed: ", std::strerror(errno)));
    return;
  }
  std::error_code ec;
  if (fs::exists(main, ec)) {
    // The current file becomes the backup only if it is sound, so a broken main never
    // replaces a good backup.
    ValueMap probe;
    if (ParseFile(main, probe)) fs::rename(main, backup, ec);
  }
  if (::rename(temp.c_str(), main.c_str()) != 0) {
    Log::Error(Str("preferences: cannot replace ", main.string(), ": ", std::strerror(errno)));
    return;
  }
  FsyncFolder(folder);
  s.dirty = false;
  s.changedAt = -1;
}

void PlayerPrefs::Tick(double unscaledNow) {
  Store& s = S();
  s.lastTick = unscaledNow;
  if (s.dirty && s.changedAt >= 0 && unscaledNow - s.changedAt >= s.autoSaveDelay) Save();
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  auto& v = S().values;
  auto it = v.find(key);
  if (it == v.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  if (auto* f = std::get_if<float>(&it->second)) return static_cast<int>(*f);
  return defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  auto& v = S().values;
  auto it = v.find(key);
  if (it == v.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto& v = S().values;
  auto it = v.find(key);
  if (it == v.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

template <typename T>
static void SetValue(const std::string& key, T value) {
  auto& v = S().values;
  auto it = v.find(key);
  if (it != v.end()) {
    if (auto* cur = std::get_if<T>(&it->second); cur && *cur == value) return;
    it->second = std::move(value);
  } else {
    v.emplace(key, std::move(value));
  }
  MarkDirty();
}

void PlayerPrefs::SetInt(const std::string& key, int value) { SetValue<int>(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { SetValue<float>(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { SetValue<std::string>(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  if (S().values.erase(key)) MarkDirty();
}

void PlayerPrefs::DeleteAll() {
  if (S().values.empty()) return;
  S().values.clear();
  MarkDirty();
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::Entries() {
  std::vector<Entry> out;
  for (const auto& [k, v] : S().values) out.push_back({k, v});
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

std::optional<PlayerPrefs::Value> PlayerPrefs::Get(const std::string& key) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
