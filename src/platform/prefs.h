#pragma once
// The preference store: a typed int/float/string map, persisted as one file in the persistent
// data folder. Writes are whole-file and crash-safe (temp file, fsync, rename, fsync folder);
// the previous file is kept as a backup and used when the main one does not parse.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file now if anything changed.
  static void Save();

  // ---- store management (engine, tools and tests) ----
  using Value = std::variant<int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };
  // Points the store at `folder`/prefs.json and loads it (backup on failure, empty when both fail).
  static void Open(const std::string& folder);
  static void Close();  // saves and forgets the file
  static bool IsOpen();
  static std::string FilePath();
  // All entries in key order.
  static std::vector<Entry> Entries();
  static std::optional<Value> Get(const std::string& key);
  // Saves when the store changed and `autoSaveDelay` seconds of real time passed since.
  static void Tick(double unscaledNow);
  static void set_autoSaveDelay(double seconds);
  // How the last Open went: "main", "backup", "empty" (no file) or "reset" (both unreadable).
  static std::string LastLoadSource();
  static bool Dirty();
};

}  // namespace platform
