#pragma once
// Every typed read and write of a saved value goes through MyPlayerPrefs. Besides forwarding
// to the engine's preference store it keeps the registry of every key ever used, with the
// type it was first used as, saved under "KeysList" so a whole save can be listed key by key
// (the online save upload/restore and the one-time control reset walk it).
//
// "KeysList" text: one compact JSON object per entry, {"Key":"...","Type":"I"}, in order of
// first use, joined by "|". The registry keeps a hash index beside the ordered list: callers
// read and write some keys every frame, so a known key must cost one hash lookup.
#include <cstddef>
#include <string>
#include <vector>

class MyPlayerPrefs {
 public:
  struct PrefKey {
    std::string Key;
    std::string Type;  // "I", "F" or "S": the type of the first use
    bool operator==(const PrefKey&) const = default;
  };

  static int GetInt(const std::string& key, int val = 0);
  static void SetInt(const std::string& key, int val);
  static float GetFloat(const std::string& key, float val = 0.0f);
  static void SetFloat(const std::string& key, float val);
  static std::string GetString(const std::string& key, const std::string& val = "");
  static void SetString(const std::string& key, const std::string& val);
  // Whether the store holds `key`; does not register it.
  static bool HasKey(const std::string& key);
  // A copy of the registry, in order of first use (loads it when needed).
  static std::vector<PrefKey> GetKeyList();
  // Deletes every key of the store ("KeysList" included) and empties a loaded registry.
  static void DeleteAll();
  // Loads the registry from "KeysList" once per run.
  static void Init();
  // Registers `key` with type letter `typ` unless it is known already.
  static void reg(const std::string& key, const char* typ);

  // ---- the text form (tools and tests) ----
  static std::string ToText(const std::vector<PrefKey>& keys);
  // Pieces that are not a {"Key": string, "Type": "I"|"F"|"S"} object are skipped, and a key's
  // repeats give way to its first entry; the rest keep their order. One log line (with a count)
  // for each kind of damage.
  static std::vector<PrefKey> ParseText(const std::string& text);
  static bool IsRegistered(const std::string& key);
  static std::size_t RegisteredCount();
  // Forgets the in-memory registry (a new run); the next use reads "KeysList" again.
  static void Forget();
};
