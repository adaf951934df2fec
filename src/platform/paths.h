#pragma once
// Where the game's content (data files, locales) is read from. An installed game finds it
// beside its executable (<prefix>/bin/slipangle reads <prefix>/share/slipangle/content), so a
// copy moved to another prefix still works; a build tree falls back to the source tree's
// content/. A command-line choice wins over both.
#include <string>

namespace platform {

class Paths {
 public:
  // The content folder, without a trailing slash.
  static const std::string& ContentDir();
  // A file below it ("cars/catalogue.json").
  static std::string Content(const std::string& relative);
  // Chooses the folder (`--content DIR`); an empty text goes back to the search.
  static void SetContentDir(const std::string& dir);
  // The folder of the running executable ("" when the system does not say).
  static std::string ExecutableDir();
  // Where an installed executable in `exeDir` finds its content.
  static std::string InstalledContentDir(const std::string& exeDir);
};

}  // namespace platform
