#pragma once
// The preference store: a typed int/float/string map, persisted as one file in the persistent
// data folder. Writes are whole-file and crash-safe: the new file is written beside the old one,
// the old one is hard-linked (or copied) to the backup, and the new one renamed over it, so a
// readable save exists at every instant. Loading keeps every sound entry of a damaged file, falls
// back to the backup when the main file does not parse, and never destroys a file it could not
// read: such a file is kept aside (prefs.json.broken*) or, when it could not even be opened, left
// alone while the run goes on in memory.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class PlayerPrefs {
 public:
  // Keys and strings are UTF-8: invalid bytes become U+FFFD (logged once per key and run).
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  // A float stored under an int read is clamped to the int range.
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  // A NaN or infinite value is refused: the stored value stays (logged once per key and run).
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file now if anything changed. False when changes are left unsaved (the write
  // failed, or this run keeps the store in memory only).
  static bool Save();

  // ---- store management (engine, tools and tests) ----
  using Value = std::variant<int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };
  enum class Access { ReadWrite, ReadOnly };
  // Points the store at `folder`/prefs.json and loads it. ReadOnly never writes the folder.
  static void Open(const std::string& folder, Access access = Access::ReadWrite);
  static void Close();  // saves and forgets the file
  static bool IsOpen();
  static std::string FilePath();
  // All entries in key order.
  static std::vector<Entry> Entries();
  static std::optional<Value> Get(const std::string& key);
  // Saves when the store changed and `autoSaveDelay` seconds of real time passed since; after a
  // failed save the next attempt waits longer each time (1 s, doubling up to a minute).
  static void Tick(double unscaledNow);
  static void set_autoSaveDelay(double seconds);
  // How the last Open went: "main", "backup", "empty" (no file) or "reset" (no usable save).
  static std::string LastLoadSource();
  // Why this run never writes the file ("" when it saves normally): opened read-only, or the
  // main file could not be read (permissions, not a regular file, too large, a newer format).
  static std::string MemoryOnlyReason();
  static bool Dirty();

  // The largest file the store reads or writes.
  static constexpr std::size_t kMaxFileBytes = 8u << 20;
  // The file format this build writes; files of a newer format are never overwritten.
  static constexpr int kFormat = 1;
};

// The save file is JSON, which holds UTF-8 only.
bool IsValidUtf8(std::string_view text);
// `text` with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);

}  // namespace platform
