#include "platform/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "platform/log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

using ValueMap = std::unordered_map<std::string, PlayerPrefs::Value>;

const char* const kFileName = "prefs.json";
const char* const kBackupName = "prefs.json.bak";
const char* const kTempName = "prefs.json.tmp";
const char* const kBrokenName = "prefs.json.broken";  // then prefs.json.broken.2 and up
constexpr int kKeptBrokenFiles = 5;
constexpr double kFirstRetryDelay = 1.0;
constexpr double kLongestRetryDelay = 64.0;
const char* const kReadOnly = "opened read-only";

// What the next save does with the main file before the new one replaces it.
enum class OnReplace {
  Nothing,     // there is none, or it has been kept aside already
  MakeBackup,  // a sound save: it becomes prefs.json.bak
  KeepAside,   // a damaged save: it is kept as prefs.json.broken*, the backup stays
};

struct Store {
  ValueMap values;  // hashed for reads; sorted by key when written out
  std::string folder;
  bool open = false;
  bool dirty = false;
  double changedAt = -1;  // unscaled time of the first unsaved change, < 0 when none pending
  double lastTick = 0;
  double autoSaveDelay = 3.0;
  std::string loadSource = "empty";
  std::string memoryOnly;  // why this run never writes the file; empty when it does
  bool memoryOnlyReported = false;
  OnReplace mainOnReplace = OnReplace::Nothing;
  bool keepBackupAside = false;  // the backup could not be read whole: keep it before replacing it
  bool backupWarned = false;
  // A streak of failed saves: one log line when it starts, one when it ends.
  int failures = 0;
  double failingSince = 0;
  double nextAttempt = 0;
  std::unordered_set<std::string> reported;  // problems already logged this run, by key
};

Store& ThePrefsStore() {
  static Store store;
  return store;
}

fs::path InFolder(const char* name) { return fs::path(ThePrefsStore().folder) / name; }

// True the first time `what` happens this run: a bad key or value used every frame logs once.
bool FirstReport(const std::string& what) { return ThePrefsStore().reported.insert(what).second; }

void MarkDirty() {
  Store& s = ThePrefsStore();
  s.dirty = true;
  if (s.changedAt < 0) s.changedAt = s.lastTick;
}

std::string Errno() { return std::strerror(errno); }

// ---- UTF-8 ----

// Length of the well-formed UTF-8 sequence that starts `p` (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0.
std::size_t SequenceLength(const unsigned char* p, std::size_t n) {
  const unsigned c = p[0];
  auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return i < n && p[i] >= lo && p[i] <= hi; };
  if (c < 0x80) return 1;
  if (c < 0xC2) return 0;
  if (c < 0xE0) return cont(1) ? 2 : 0;
  if (c < 0xF0) return cont(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && cont(2) ? 3 : 0;
  if (c < 0xF5) return cont(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// Length of the plain ASCII run that starts `p`: the whole of the game's keys and most texts,
// checked 32 bytes at a time (the registry text is tens of kilobytes).
std::size_t AsciiRun(const unsigned char* p, std::size_t n) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t i = 0;
  for (std::uint64_t w[4]; i + sizeof w <= n; i += sizeof w) {
    std::memcpy(w, p + i, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) & kHigh) break;
  }
  for (std::uint64_t w; i + sizeof w <= n; i += sizeof w) {
    std::memcpy(&w, p + i, sizeof w);
    if (w & kHigh) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// ---- reading a save ----

enum class ReadStatus { Loaded, Missing, Unreadable, Damaged, Newer };

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string why;  // for the log when not Loaded
  ValueMap values;
  std::size_t entries = 0;
  std::size_t skipped = 0;  // entries left out or brought into range
  std::string examples;     // the first few of them, for the log
};

// The whole file, opened without blocking: a FIFO or device under the save's name is refused
// rather than waited on, and so is anything larger than a save may be.
ReadStatus ReadWhole(const fs::path& path, std::string& text, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    why = Errno();
    return ReadStatus::Unreadable;
  }
  ReadStatus status = ReadStatus::Loaded;
  struct stat st {};
  const auto tooLarge = [](long long bytes) {
    return Str(bytes, " bytes, more than the ", PlayerPrefs::kMaxFileBytes >> 20, " MiB a save may have");
  };
  if (::fstat(fd, &st) != 0) {
    why = Errno();
    status = ReadStatus::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    status = ReadStatus::Unreadable;
  } else if (static_cast<unsigned long long>(st.st_size) > PlayerPrefs::kMaxFileBytes) {
    why = tooLarge(st.st_size);
    status = ReadStatus::Unreadable;
  } else {
    text.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    while (true) {
      ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = Errno();
        status = ReadStatus::Unreadable;
        break;
      }
      if (n == 0) break;
      text.append(chunk, static_cast<std::size_t>(n));
      if (text.size() > PlayerPrefs::kMaxFileBytes) {  // grew while being read
        why = tooLarge(static_cast<long long>(text.size()));
        status = ReadStatus::Unreadable;
        break;
      }
    }
  }
  ::close(fd);
  return status;
}

// `d` brought into T's range (no undefined conversion); `changed` when it was outside.
template <typename T>
T Clamped(double d, bool& changed) {
  const double lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
  changed = !(d >= lo && d <= hi);
  if (std::isnan(d)) return T{};
  return static_cast<T>(std::clamp(d, lo, hi));
}

// One member of "entries", [key, type, value]. Empty when it is kept as it is; otherwise why it
// was skipped (false) or brought into range (true).
std::string ParseEntry(const nlohmann::json& e, std::string& key, PlayerPrefs::Value& value, bool& kept) {
  kept = false;
  if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string()) return "not [key, type, value]";
  key = e[0].get<std::string>();
  const std::string type = e[1].get<std::string>();
  const nlohmann::json& v = e[2];
  bool changed = false;
  if (type == "I") {
    double d = 0;
    if (v.is_number_unsigned())
      d = v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX + 1.0 : v.get<double>();
    else if (v.is_number_integer())
      d = std::clamp<std::int64_t>(v.get<std::int64_t>(), INT_MIN - 1ll, INT_MAX + 1ll);
    else if (v.is_number_float())
      d = v.get<double>();
    else
      return "an I value that is not a number";
    if (std::isnan(d) || (std::isfinite(d) && d != std::floor(d))) return "an I value that is not a whole number";
    value = Clamped<int>(d, changed);
  } else if (type == "F") {
    if (!v.is_number()) return "an F value that is not a number";
    const double d = v.get<double>();
    if (std::isnan(d)) return "an F value that is not a number";
    value = Clamped<float>(d, changed);
  } else if (type == "S") {
    if (!v.is_string()) return "an S value that is not a string";
    value = v.get<std::string>();
  } else {
    return Str("the unknown type ", e[1].dump());
  }
  kept = true;
  if (!changed) return "";
  return Str(v.dump(), " is out of range, read as ",
             std::holds_alternative<int>(value) ? Str(std::get<int>(value)) : Str(std::get<float>(value)));
}

ReadResult ReadSave(const fs::path& path) {
  ReadResult r;
  std::string text;
  r.status = ReadWhole(path, text, r.why);
  if (r.status != ReadStatus::Loaded) return r;
  const auto damaged = [&r](std::string why) {
    r.status = ReadStatus::Damaged;
    r.why = std::move(why);
    return std::move(r);
  };
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return damaged("not valid JSON");
  if (!doc.is_object()) return damaged("not a JSON object");
  if (auto format = doc.find("format"); format != doc.end()) {
    if (!format->is_number_integer()) return damaged(Str("\"format\" is ", format->dump()));
    const bool newer = format->is_number_unsigned() ? format->get<std::uint64_t>() > PlayerPrefs::kFormat
                                                    : format->get<std::int64_t>() > PlayerPrefs::kFormat;
    if (newer) {
      r.status = ReadStatus::Newer;
      r.why = Str("format ", format->dump(), " (this build knows ", PlayerPrefs::kFormat, ")");
      return r;
    }
    if (format->get<std::int64_t>() < 1) return damaged(Str("\"format\" is ", format->dump()));
  }
  auto list = doc.find("entries");
  if (list == doc.end() || !list->is_array()) return damaged("no \"entries\" list");
  int examples = 0;
  for (const auto& e : *list) {
    ++r.entries;
    std::string key;
    PlayerPrefs::Value value;
    bool kept = false;
    std::string problem = ParseEntry(e, key, value, kept);
    if (kept && r.values.count(key)) {
      problem = "a repeated key (the first is kept)";
      kept = false;
    }
    if (kept) r.values.emplace(key, std::move(value));
    if (problem.empty()) continue;
    ++r.skipped;
    if (examples++ < 3)
      r.examples += Str(r.examples.empty() ? "" : "; ", "entry ", r.entries, key.empty() ? "" : " \"" + key + "\"",
                        ": ", problem);
  }
  return r;
}

// ---- writing a save ----

std::string Serialize(const ValueMap& values) {
  nlohmann::json entries = nlohmann::json::array();
  std::map<std::string, const PlayerPrefs::Value*> sorted;
  for (const auto& [key, value] : values) sorted.emplace(key, &value);
  for (const auto& [key, valuePtr] : sorted) {
    const PlayerPrefs::Value& value = *valuePtr;
    if (auto* i = std::get_if<int>(&value))
      entries.push_back({key, "I", *i});
    else if (auto* f = std::get_if<float>(&value))
      entries.push_back({key, "F", *f});  // finite: SetFloat and loading see to it
    else
      entries.push_back({key, "S", std::get<std::string>(value)});
  }
  nlohmann::json doc = {{"format", PlayerPrefs::kFormat}, {"entries", entries}};
  // Every key and string is valid UTF-8 already; replacing is the last line of defence, so a
  // save can never throw.
  return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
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

bool WriteSynced(const fs::path& path, const std::string& data, std::string& why) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = Str("cannot create ", path.string(), ": ", Errno());
    return false;
  }
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  if (!ok) why = Str("writing ", path.string(), " failed: ", Errno());
  if (::close(fd) != 0 && ok) {
    why = Str("writing ", path.string(), " failed: ", Errno());
    ok = false;
  }
  if (!ok) ::unlink(path.c_str());
  return ok;
}

void FsyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Makes `dst` hold what `src` holds, replacing `dst` in one step: a second name for the file
// (a copy on file systems without hard links). `src` stays where it is. Nothing to do when
// `src` is gone.
bool KeepCopy(const fs::path& src, const fs::path& dst, std::string& why) {
  fs::path staged = dst;
  staged += ".tmp";
  ::unlink(staged.c_str());
  if (::link(src.c_str(), staged.c_str()) != 0) {
    if (errno == ENOENT) return true;
    std::string text;
    if (ReadWhole(src, text, why) != ReadStatus::Loaded || !WriteSynced(staged, text, why)) {
      why = Str("cannot keep ", src.string(), " as ", dst.string(), why.empty() ? "" : ": " + why);
      return false;
    }
  }
  if (::rename(staged.c_str(), dst.c_str()) != 0) {
    why = Str("cannot keep ", src.string(), " as ", dst.string(), ": ", Errno());
    ::unlink(staged.c_str());
    return false;
  }
  return true;
}

// The first free prefs.json.broken* name, or the oldest of them when all are taken.
fs::path NextBrokenPath() {
  fs::path oldest;
  fs::file_time_type oldestTime = fs::file_time_type::max();
  for (int n = 1; n <= kKeptBrokenFiles; ++n) {
    fs::path p = InFolder(kBrokenName);
    if (n > 1) p += "." + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p, ec))) return p;
    fs::file_time_type t = fs::last_write_time(p, ec);
    if (!ec && t < oldestTime) {
      oldestTime = t;
      oldest = p;
    }
  }
  return oldest.empty() ? InFolder(kBrokenName) : oldest;
}

bool KeepAside(const fs::path& src, std::string& why) {
  fs::path dst = NextBrokenPath();
  if (!KeepCopy(src, dst, why)) return false;
  Log::Warning(Str("preferences: kept the damaged ", src.string(), " as ", dst.string()));
  return true;
}

// The write itself. At every instant a complete prefs.json exists: the new file is written and
// synced beside it, the old one gets its second name (backup or broken), and only then the new
// one is renamed over it.
bool WriteSave(Store& s, std::string& why) {
  const fs::path main = InFolder(kFileName), backup = InFolder(kBackupName), temp = InFolder(kTempName);
  const std::string data = Serialize(s.values);
  if (data.size() > PlayerPrefs::kMaxFileBytes) {
    why = Str("the save would be ", data.size(), " bytes, more than the ", PlayerPrefs::kMaxFileBytes >> 20,
              " MiB the store reads back");
    return false;
  }
  if (!WriteSynced(temp, data, why)) return false;
  const auto fail = [&temp] {
    ::unlink(temp.c_str());
    return false;
  };
  // A damaged main file is kept aside first: it may hold the newest progress.
  if (s.mainOnReplace == OnReplace::KeepAside) {
    if (!KeepAside(main, why)) return fail();
    s.mainOnReplace = OnReplace::Nothing;
  }
  // So is a backup that could not be read, before anything replaces it; while that fails the
  // backup stays as it is and the save goes on without a fresh one.
  std::string backupWhy;
  if (s.keepBackupAside && KeepAside(backup, backupWhy)) s.keepBackupAside = false;
  if (!s.keepBackupAside && s.mainOnReplace == OnReplace::MakeBackup) KeepCopy(main, backup, backupWhy);
  if (!backupWhy.empty() && !s.backupWarned) {
    s.backupWarned = true;
    Log::Warning(Str("preferences: saving without a fresh backup: ", backupWhy));
  }
  if (::rename(temp.c_str(), main.c_str()) != 0) {
    why = Str("cannot replace ", main.string(), ": ", Errno());
    return fail();
  }
  s.mainOnReplace = OnReplace::MakeBackup;
  FsyncFolder(s.folder);
  return true;
}

// ---- typed values ----

// The entry of `key`, also when the key is not valid UTF-8 and so is stored repaired. Stored keys
// are valid, so an exact hit (every known key, every frame) costs no check.
ValueMap::iterator FindEntry(const std::string& key) {
  auto& v = ThePrefsStore().values;
  auto it = v.find(key);
  if (it != v.end() || IsValidUtf8(key)) return it;
  return v.find(ToValidUtf8(key));
}

const PlayerPrefs::Value* Find(const std::string& key) {
  auto it = FindEntry(key);
  return it == ThePrefsStore().values.end() ? nullptr : &it->second;
}

template <typename T>
void SetValue(const std::string& key, T value) {
  auto& v = ThePrefsStore().values;
  auto it = FindEntry(key);
  if (it != v.end()) {
    if (auto* cur = std::get_if<T>(&it->second); cur && *cur == value) return;
    it->second = std::move(value);
  } else if (IsValidUtf8(key)) {
    v.emplace(key, std::move(value));
  } else {
    std::string stored = ToValidUtf8(key);
    if (FirstReport("key " + key))
      Log::Warning(
          Str("preferences: the key \"", stored, "\" is not valid UTF-8; stored with U+FFFD for the bad bytes"));
    v.emplace(std::move(stored), std::move(value));
  }
  MarkDirty();
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = AsciiRun(p, n);; i += AsciiRun(p + i, n - i)) {
    if (i == n) return true;
    const std::size_t len = SequenceLength(p + i, n - i);
    if (len == 0) return false;
    i += len;
  }
}

std::string ToValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = SequenceLength(p + i, text.size() - i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

void PlayerPrefs::Open(const std::string& folder, Access access) {
  Store& s = ThePrefsStore();
  if (s.open) Close();
  const double autoSaveDelay = s.autoSaveDelay, lastTick = s.lastTick;
  s = Store{};
  s.autoSaveDelay = autoSaveDelay;
  s.lastTick = lastTick;
  s.folder = folder;
  s.open = true;
  if (access == Access::ReadOnly) s.memoryOnly = kReadOnly;
  std::error_code ec;
  if (access == Access::ReadWrite && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) {
      s.memoryOnly = Str("the data folder ", folder, " cannot be created (", ec.message(), ")");
      Log::Error(Str("preferences: ", s.memoryOnly, "; nothing of this run will be saved"));
      return;
    }
  }
  // Damage found on disk is mended by the first save of a run that may write.
  const auto mendAtFirstSave = [&s] {
    if (s.memoryOnly.empty()) MarkDirty();
  };
  const fs::path main = InFolder(kFileName), backup = InFolder(kBackupName);
  ReadResult m = ReadSave(main);
  switch (m.status) {
    case ReadStatus::Loaded:
      s.values = std::move(m.values);
      s.loadSource = "main";
      s.mainOnReplace = OnReplace::MakeBackup;
      if (m.skipped) {
        Log::Warning(Str("preferences: ", main.string(), ": ", m.skipped, " of ", m.entries,
                         " entries could not be read as they are (", m.examples,
                         "); the rest is loaded and the file kept aside at the next save"));
        s.mainOnReplace = OnReplace::KeepAside;
        mendAtFirstSave();
      }
      return;
    case ReadStatus::Newer:
      s.memoryOnly = Str(main.string(), " is of a newer ", m.why);
      s.loadSource = "reset";
      Log::Error(Str("preferences: ", s.memoryOnly, "; running with defaults in memory and leaving it untouched"));
      return;
    case ReadStatus::Unreadable:
      s.memoryOnly = Str(main.string(), " cannot be read: ", m.why);
      Log::Error(Str("preferences: ", s.memoryOnly,
                     "; running in memory (on the backup if it can be read) and leaving the file untouched"));
      break;
    case ReadStatus::Damaged:
      Log::Warning(Str("preferences: ", main.string(), " is damaged: ", m.why));
      s.mainOnReplace = OnReplace::KeepAside;
      break;
    case ReadStatus::Missing:
      break;
  }
  ReadResult b = ReadSave(backup);
  if (b.status == ReadStatus::Loaded) {
    s.values = std::move(b.values);
    s.loadSource = "backup";
    Log::Warning(Str("preferences: using the backup ", backup.string(),
                     b.skipped ? Str(" (", b.skipped, " of its entries could not be read: ", b.examples, ")") : ""));
    s.keepBackupAside = b.skipped > 0;
    if (m.status == ReadStatus::Damaged || b.skipped) mendAtFirstSave();
    return;
  }
  if (b.status == ReadStatus::Missing && m.status == ReadStatus::Missing) {
    s.loadSource = "empty";
    return;
  }
  s.loadSource = "reset";
  if (b.status != ReadStatus::Missing) {
    Log::Warning(Str("preferences: the backup ", backup.string(), " cannot be used: ", b.why));
    s.keepBackupAside = true;
  }
  Log::Error(Str("preferences: no readable save in ", folder, "; starting empty"));
  mendAtFirstSave();
}

void PlayerPrefs::Close() {
  Store& s = ThePrefsStore();
  Save();
  if (s.open && s.dirty && s.failures)
    Log::Error(Str("preferences: ", s.failures, " attempts to save ", FilePath(), " failed over ",
                   s.lastTick - s.failingSince, " s; the changes since the last save are lost"));
  s.open = false;
  s.values.clear();
  s.folder.clear();
  s.dirty = false;
  s.changedAt = -1;
  s.failures = 0;
}

bool PlayerPrefs::IsOpen() { return ThePrefsStore().open; }
std::string PlayerPrefs::FilePath() { return ThePrefsStore().open ? InFolder(kFileName).string() : ""; }
std::string PlayerPrefs::LastLoadSource() { return ThePrefsStore().loadSource; }
std::string PlayerPrefs::MemoryOnlyReason() { return ThePrefsStore().memoryOnly; }
bool PlayerPrefs::Dirty() { return ThePrefsStore().dirty; }
void PlayerPrefs::set_autoSaveDelay(double seconds) { ThePrefsStore().autoSaveDelay = seconds; }

bool PlayerPrefs::Save() {
  Store& s = ThePrefsStore();
  if (!s.open || !s.dirty) return true;
  if (!s.memoryOnly.empty()) {
    if (!s.memoryOnlyReported && s.memoryOnly != kReadOnly)
      Log::Warning(Str("preferences: not saving (", s.memoryOnly, "); changes stay in memory"));
    s.memoryOnlyReported = true;
    return false;
  }
  std::string why;
  if (WriteSave(s, why)) {
    if (s.failures)
      Log::Warning(Str("preferences: saved ", FilePath(), " after ", s.failures, " failed attempts over ",
                       s.lastTick - s.failingSince, " s"));
    s.failures = 0;
    s.nextAttempt = 0;
    s.dirty = false;
    s.changedAt = -1;
    return true;
  }
  if (s.failures++ == 0) {
    s.failingSince = s.lastTick;
    Log::Error(Str("preferences: cannot save: ", why, "; retrying less and less often"));
  }
  s.nextAttempt =
      s.lastTick + std::min(kFirstRetryDelay * std::ldexp(1.0, std::min(s.failures - 1, 16)), kLongestRetryDelay);
  return false;
}

void PlayerPrefs::Tick(double unscaledNow) {
  Store& s = ThePrefsStore();
  if (unscaledNow < s.lastTick) {  // a new clock (the engine was restarted): waits start over
    if (s.changedAt >= 0) s.changedAt = unscaledNow;
    s.nextAttempt = 0;
  }
  s.lastTick = unscaledNow;
  if (s.dirty && s.changedAt >= 0 && unscaledNow - s.changedAt >= s.autoSaveDelay && unscaledNow >= s.nextAttempt)
    Save();
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const Value* v = Find(key);
  if (!v) return defaultValue;
  if (auto* i = std::get_if<int>(v)) return *i;
  if (auto* f = std::get_if<float>(v)) {
    bool clamped = false;
    const int i = Clamped<int>(*f, clamped);
    if (clamped && FirstReport("int " + key))
      Log::Warning(Str("preferences: \"", key, "\" holds ", *f, ", beyond the int range; read as ", i));
    return i;
  }
  return defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  const Value* v = Find(key);
  if (!v) return defaultValue;
  if (auto* f = std::get_if<float>(v)) return *f;
  if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
  return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const Value* v = Find(key);
  if (!v) return defaultValue;
  if (auto* s = std::get_if<std::string>(v)) return *s;
  return defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { SetValue<int>(key, value); }

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    // The file cannot hold it, and a NaN would spread into every value computed from it.
    if (FirstReport("float " + key))
      Log::Warning(Str("preferences: refusing to store ", value, " under \"", key, "\"; the stored value stays"));
    return;
  }
  SetValue<float>(key, value);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (IsValidUtf8(value)) return SetValue<std::string>(key, value);
  if (FirstReport("text " + key))
    Log::Warning(
        Str("preferences: the text stored under \"", key, "\" is not valid UTF-8; U+FFFD replaces the bad bytes"));
  SetValue<std::string>(key, ToValidUtf8(value));
}

bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  auto it = FindEntry(key);
  if (it == ThePrefsStore().values.end()) return;
  ThePrefsStore().values.erase(it);
  MarkDirty();
}

void PlayerPrefs::DeleteAll() {
  if (ThePrefsStore().values.empty()) return;
  ThePrefsStore().values.clear();
  MarkDirty();
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::Entries() {
  std::vector<Entry> out;
  for (const auto& [k, v] : ThePrefsStore().values) out.push_back({k, v});
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

std::optional<PlayerPrefs::Value> PlayerPrefs::Get(const std::string& key) {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  return *v;
}

}  // namespace platform
