#pragma once
// Localised text: one table of key -> text per language code, read from
// content/locales/<code>.json (a flat JSON object of strings), and the language in use.
#include <map>
#include <string>
#include <vector>

#include "platform/events.h"

namespace platform {

class Localization {
 public:
  // Switches to `code`, loading its table on first use. An unknown or unreadable code keeps
  // the current language (logged) and returns false.
  static bool SetLanguage(const std::string& code);
  static const std::string& CurrentLanguage();  // "" until a language is set
  // The text of `key` in the current language; "" when there is none.
  static std::string Get(const std::string& key);
  static bool Has(const std::string& key);
  // Codes with a table file in the folder.
  static std::vector<std::string> AvailableLanguages();
  // The table of `code` as loaded from its file (empty when unreadable).
  static std::map<std::string, std::string> Table(const std::string& code);

  // Where the tables are read from (default: the content folder's "locales").
  static void set_folder(const std::string& folder);
  static const std::string& folder();
  // Installs a table without a file (tests and tools).
  static void SetTable(const std::string& code, std::map<std::string, std::string> table);
  static CallbackList<>& languageChanged();
  static void Reset();
};

}  // namespace platform
