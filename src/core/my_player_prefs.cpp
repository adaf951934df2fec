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

// The index is hit on every typed read and write, so it is a small open-addressing table of
// (hash, position) with a word-at-a-time hash: one probe and one string compare for a known
// key, a few nanoseconds for the game's 10-30 character keys.
std::uint64_t Mix(std::uint64_t h, std::uint64_t w) noexcept {
  h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

std::uint64_t HashKey(const std::string& s) noexcept {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::uint64_t h = 0x243F6A8885A308D3ull ^ n;
  std::uint64_t w = 0;
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      h = Mix(h, w);
    }
    if (i < n) {  // the last 8 bytes, overlapping the previous word
      std::memcpy(&w, p + n - 8, 8);
      h = Mix(h, w);
    }
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    h = Mix(h, (static_cast<std::uint64_t>(a) << 32) | b);
  } else if (n > 0) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    h = Mix(h, (static_cast<std::uint64_t>(u[0]) << 16) | (static_cast<std::uint64_t>(u[n / 2]) << 8) | u[n - 1]);
  }
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

class KeyIndex {
 public:
  // Position of the first entry with `key`, or npos.
  std::size_t Find(const std::vector<MyPlayerPrefs::PrefKey>& keys, const std::string& key) const {
    if (slots_.empty()) return npos;
    const std::uint64_t h = HashKey(key);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.pos == kEmpty) return npos;
      if (s.hash == h && keys[s.pos].Key == key) return s.pos;
    }
  }
  // Adds keys[pos] unless its key is indexed already (the first entry wins).
  void Add(const std::vector<MyPlayerPrefs::PrefKey>& keys, std::size_t pos) {
    if ((count_ + 1) * 2 > slots_.size()) Grow(keys);
    if (Insert(keys, pos)) ++count_;
  }
  void Clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
  }
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t pos = kEmpty;
  };
  bool Insert(const std::vector<MyPlayerPrefs::PrefKey>& keys, std::size_t pos) {
    const std::uint64_t h = HashKey(keys[pos].Key);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.pos == kEmpty) {
        s = {h, static_cast<std::uint32_t>(pos)};
        return true;
      }
      if (s.hash == h && keys[s.pos].Key == keys[pos].Key) return false;
    }
  }
  void Grow(const std::vector<MyPlayerPrefs::PrefKey>& keys) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& s : old)
      if (s.pos != kEmpty) Insert(keys, s.pos);
  }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

struct Registry {
  bool loaded = false;
  std::vector<MyPlayerPrefs::PrefKey> keys;  // order of first use
  KeyIndex index;                            // key -> position of its first entry
  std::string text;                          // what "KeysList" holds
  std::unordered_set<std::string> reported;  // refused or repaired keys already logged
};

Registry& KeyRegistry() {
  static Registry r;
  return r;
}

SA_STATIC_RESET(MyPlayerPrefs, [] { KeyRegistry() = Registry{}; });

std::string Quote(const std::string& s) {
  bool plain = true;
  for (unsigned char c : s) plain &= c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  if (plain) return '"' + s + '"';  // the game's keys: nothing to escape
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
  std::unordered_set<std::string> seen;
  std::size_t start = 0, piece = 0, malformed = 0, repeated = 0;
  std::string firstMalformed;
  while (true) {
    std::size_t bar = text.find('|', start);
    std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    nlohmann::json j = nlohmann::json::parse(part, nullptr, false);
    if (!j.is_discarded() && j.is_object() && j.contains("Key") && j["Key"].is_string() && j.contains("Type") &&
        j["Type"].is_string() && ValidType(j["Type"].get<std::string>())) {
      // A key occurs once: a repeat (left by older builds or a hand edit) loses to its first entry.
      if (seen.insert(j["Key"].get<std::string>()).second)
        out.push_back({j["Key"].get<std::string>(), j["Type"].get<std::string>()});
      else
        ++repeated;
    } else if (malformed++ == 0) {
      firstMalformed = Str("piece ", piece, ": ", Shorten(part));
    }
    ++piece;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // One line each however large the damage, so a bad save cannot flood every start-up.
  if (malformed)
    Log::Warning(Str("MyPlayerPrefs: skipping ", malformed, " malformed ", malformed == 1 ? "entry" : "entries",
                     " of \"", ProgressKeys::KeysList, "\" (the first is ", firstMalformed, ")"));
  if (repeated)
    Log::Warning(Str("MyPlayerPrefs: dropping ", repeated, " repeated ", repeated == 1 ? "entry" : "entries", " of \"",
                     ProgressKeys::KeysList, "\"; each key keeps its first"));
  return out;
}

void MyPlayerPrefs::Init() {
  Registry& r = KeyRegistry();
  if (r.loaded) return;
  r.loaded = true;
  r.keys.clear();
  r.index.Clear();
  r.text = PlayerPrefs::GetString(ProgressKeys::KeysList, "");
  if (r.text.empty()) return;
  r.keys = ParseText(r.text);
  for (std::size_t i = 0; i < r.keys.size(); ++i) r.index.Add(r.keys, i);
  // Skipped and repeated pieces drop out at the next new key; a run that only reads never
  // rewrites the save.
  r.text = ToText(r.keys);
}

namespace {
// The first use of a key: kept out of line so the known-key path of reg stays small.
[[gnu::noinline]] void RegisterNew(Registry& r, const std::string& key, const char* typ) {
  if (!platform::IsValidUtf8(key)) {
    // The store keeps the key with U+FFFD for its bad bytes; so does the registry, which then
    // finds it again in later runs.
    std::string stored = platform::ToValidUtf8(key);
    if (r.reported.insert(key).second)
      Log::Warning(
          Str("MyPlayerPrefs: key \"", stored, "\" is not valid UTF-8; registered with U+FFFD for the bad bytes"));
    if (r.index.Find(r.keys, stored) == KeyIndex::npos) RegisterNew(r, stored, typ);
    return;
  }
  if (key.find('|') != std::string::npos) {
    // "|" separates entries: registering it would corrupt the registry for every later run.
    if (r.reported.insert(key).second)
      Log::Warning(Str("MyPlayerPrefs: key \"", key, "\" contains \"|\"; it is stored but not registered"));
    return;
  }
  r.keys.push_back({key, typ});
  r.index.Add(r.keys, r.keys.size() - 1);
  // Appending gives the same text as rebuilding it from every entry.
  if (!r.text.empty()) r.text += '|';
  r.text += EntryText(r.keys.back());
  PlayerPrefs::SetString(ProgressKeys::KeysList, r.text);
}
}  // namespace

void MyPlayerPrefs::reg(const std::string& key, const char* typ) {
  Registry& r = KeyRegistry();
  if (!r.loaded) Init();
  if (r.index.Find(r.keys, key) == KeyIndex::npos) RegisterNew(r, key, typ);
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
  return KeyRegistry().keys;
}

void MyPlayerPrefs::DeleteAll() {
  PlayerPrefs::DeleteAll();
  Registry& r = KeyRegistry();
  if (r.loaded) {
    r.keys.clear();
    r.index.Clear();
    r.text.clear();
  }
}

bool MyPlayerPrefs::IsRegistered(const std::string& key) {
  Init();
  const Registry& r = KeyRegistry();
  return r.index.Find(r.keys, key) != KeyIndex::npos;
}

std::size_t MyPlayerPrefs::RegisteredCount() {
  Init();
  return KeyRegistry().keys.size();
}

void MyPlayerPrefs::Forget() { KeyRegistry() = Registry{}; }
