/*
 * Finds the content folder and remembers it: ContentDir searches when nothing is chosen, first
 * beside the executable, then at the path fixed at build time. SetContentDir replaces or clears
 * that choice.
 */
#include "platform/paths.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<std::string>& Chosen() {
  static std::optional<std::string> chosen;
  return chosen;
}

bool HasContent(const std::string& dir) {
  std::error_code ec;
  // The error_code form returns false where the plain one would throw, so an unreadable folder
  // just counts as having no content.
  return !dir.empty() && fs::is_directory(fs::path(dir) / "locales", ec);
}

std::string Search() {
  const std::string installed = Paths::InstalledContentDir(Paths::ExecutableDir());
  if (HasContent(installed)) return installed;
  return SLIPANGLE_CONTENT_DIR;  // a build tree: the sources' content
}

}  // namespace

std::string Paths::ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string Paths::InstalledContentDir(const std::string& exeDir) {
  if (exeDir.empty()) return {};
  // "/opt/g/bin" gives "/opt/g/share/slipangle/content"; the path is only built here, and Search
  // tests it.
  return (fs::path(exeDir).parent_path() / "share" / "slipangle" / "content").lexically_normal().string();
}

// The reference points into the remembered choice, so do not hold it across SetContentDir.
const std::string& Paths::ContentDir() {
  if (!Chosen()) {
    Chosen() = Search();
    Log::Info(Str("content: ", *Chosen()));
  }
  return *Chosen();
}

std::string Paths::Content(const std::string& relative) { return ContentDir() + "/" + relative; }

void Paths::SetContentDir(const std::string& dir) {
  if (dir.empty()) {
    Chosen().reset();
    return;
  }
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (!HasContent(d)) Log::Warning(Str("content: ", d, " has no locales/; texts and data may be missing"));
  Chosen() = d;
}

}  // namespace platform
