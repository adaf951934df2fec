// An installed game is relocatable: `cmake --install` into any prefix gives a player that boots
// from there with the content installed beside it, and keeps working when the tree is moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/engine_fixture.h"
#include "support/player_process.h"

namespace fs = std::filesystem;
using slipangle_test::RunProgram;

namespace {

nlohmann::json Summary(const std::string& out) {
  const std::size_t at = out.rfind("\n{");
  const std::string text = at == std::string::npos ? out : out.substr(at + 1);
  return nlohmann::json::parse(text, nullptr, false);
}

// The installed player's headless boot into the main menu; the content it read.
std::string BootInstalled(const fs::path& prefix, const fs::path& data) {
  const fs::path exe = prefix / "bin" / "slipangle";
  EXPECT_TRUE(fs::exists(exe)) << exe;
  auto r = RunProgram(exe.string(), "--headless --seconds 4 --json --data-dir '" + data.string() + "'",
                      "ASAN_OPTIONS=detect_leaks=0");
  EXPECT_EQ(r.code, 0) << r.err;
  nlohmann::json summary = Summary(r.out);
  EXPECT_FALSE(summary.is_discarded()) << r.out;
  if (summary.is_discarded()) return {};
  EXPECT_EQ(summary.value("scene", ""), "main_menu");
  return summary.value("content", "");
}

TEST(Install, TheInstalledPlayerBootsFromItsPrefixAndMovesWithIt) {
  slipangle_test::TempDir dir;
  const fs::path first = dir.path() / "first";
  auto install = RunProgram(SLIPANGLE_CMAKE_COMMAND,
                            "--install '" + std::string(SLIPANGLE_BUILD_DIR) + "' --prefix '" + first.string() + "'");
  ASSERT_EQ(install.code, 0) << install.out << install.err;
  for (const char* file : {"share/slipangle/content/locales/en.json", "share/slipangle/content/cars/catalogue.json",
                           "share/applications/slipangle.desktop", "share/icons/hicolor/256x256/apps/slipangle.png",
                           "bin/slipangle-record"})
    EXPECT_TRUE(fs::exists(first / file)) << file;

  EXPECT_EQ(BootInstalled(first, dir.path() / "data"), (first / "share/slipangle/content").string());

  const fs::path moved = dir.path() / "moved";
  fs::rename(first, moved);
  EXPECT_EQ(BootInstalled(moved, dir.path() / "data"), (moved / "share/slipangle/content").string())
      << "the content is found from the executable, not from where it was installed";
}

}  // namespace
