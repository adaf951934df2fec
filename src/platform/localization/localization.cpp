/*
 * Looks up display text by key in per-language tables held in one shared state object. SetLanguage
 * loads a table the first time a code is asked for, keeps it cached, and then raises
 * languageChanged. Get reads only the cached table of the current language, so it finds nothing
 * until a language has been set.
 */
#include "platform/localization/localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/statics.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
struct LocState {
  std::string folder = Paths::Content("locales");
  std::string current;
  std::unordered_map<std::string, std::map<std::string, std::string>> tables;
};
// The state is built on first use, so the content folder is asked for then and not during static
// initialisation.
LocState& L() {
  static LocState s;
  return s;
}

bool LoadFile(const std::string& code, std::map<std::string, std::string>& out) {
  fs::path path = fs::path(L().folder) / (code + ".json");
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buf;
  buf << in.rdbuf();
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // check turns into a logged failure.
  nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(Str("localisation: ", path.string(), " is not a JSON object"));
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.value().is_string())
      out[it.key()] = it.value().get<std::string>();
    else
      Log::Warning(Str("localisation: ", path.string(), ": \"", it.key(), "\" is not a text; skipped"));
  }
  return true;
}
SA_STATIC_RESET(Localization, [] { Localization::Reset(); });
}  // namespace

bool Localization::SetLanguage(const std::string& code) {
  LocState& s = L();
  if (!s.tables.count(code)) {
    std::map<std::string, std::string> table;
    // The code becomes a file name inside the folder ("en" reads en.json), so an empty code or one
    // with a slash is refused before a file is opened.
    if (code.empty() || code.find('/') != std::string::npos || !LoadFile(code, table)) {
      Log::Warning(Str("localisation: no table for language \"", code, "\"; keeping \"", s.current, "\""));
      return false;
    }
    s.tables[code] = std::move(table);
  }
  if (s.current != code) {
    // The new code is stored before the event goes out, so subscribers that call Get already
    // receive the new texts. Choosing the current language again raises nothing.
    s.current = code;
    languageChanged().Raise();
  }
  return true;
}

const std::string& Localization::CurrentLanguage() { return L().current; }

std::string Localization::Get(const std::string& key) {
  LocState& s = L();
  auto t = s.tables.find(s.current);
  if (t == s.tables.end()) return {};
  auto it = t->second.find(key);
  return it == t->second.end() ? std::string() : it->second;
}

// A key whose text is empty counts as absent.
bool Localization::Has(const std::string& key) { return !Get(key).empty(); }

std::vector<std::string> Localization::AvailableLanguages() {
  std::vector<std::string> out;
  std::error_code ec;
  // The error code overload makes a missing folder give an empty list instead of throwing.
  for (const auto& e : fs::directory_iterator(L().folder, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Reads the file afresh and bypasses the cache, so tables installed with SetTable do not show up
// here.
std::map<std::string, std::string> Localization::Table(const std::string& code) {
  std::map<std::string, std::string> t;
  LoadFile(code, t);
  return t;
}

void Localization::set_folder(const std::string& folder) {
  L().folder = folder;
  // Cached tables belong to the old folder. The current code stays set, but Get returns "" until
  // SetLanguage loads its table again.
  L().tables.clear();
}
const std::string& Localization::folder() { return L().folder; }

void Localization::SetTable(const std::string& code, std::map<std::string, std::string> table) {
  L().tables[code] = std::move(table);
}

CallbackList<>& Localization::languageChanged() {
  static CallbackList<> list;
  return list;
}

void Localization::Reset() {
  std::string folder = Paths::Content("locales");
  L() = LocState{};
  L().folder = folder;
  languageChanged().Clear();
}

}  // namespace platform
