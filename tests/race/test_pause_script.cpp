// The pause menus through the player, as a player uses them: Escape opens and closes the menu
// of a race started from the command line, its buttons work on the phone too, and in a window
// the resolution and window mode change the real window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/engine_fixture.h"
#include "support/player_process.h"

namespace {

using slipangle_test::PlayerOutcome;

class PauseScript : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  std::string Data() const {
    std::filesystem::create_directories(Path("data"));
    return Path("data");
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  // Race 8 with `script`, headless unless `env` says otherwise, in English.
  PlayerOutcome Race(const std::string& script, const std::string& extraArgs = "",
                     const std::string& env = "LC_ALL=en_US.UTF-8") {
    const std::string headless = env.find("xvfb-run") == std::string::npos ? "--headless " : "";
    return slipangle_test::RunPlayer(
        headless + "--race 8 --script '" + Write("script.txt", script) + "' --data-dir '" + Data() + "' " + extraArgs,
        env);
  }
  // A value from the save, as `slipangle prefs get` prints it.
  std::string Stored(const std::string& key) {
    PlayerOutcome r = slipangle_test::RunPlayer("prefs get " + key + " --data-dir '" + Data() + "'");
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  nlohmann::json Dump(const std::string& name) {
    std::ifstream in(Path(name));
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
  }
  static bool HasComponent(const nlohmann::json& object, const std::string& type) {
    for (const auto& c : object.value("components", nlohmann::json::array()))
      if (c.value("type", "") == type) return true;
    for (const auto& child : object.value("children", nlohmann::json::array()))
      if (HasComponent(child, type)) return true;
    return false;
  }
  static bool DumpHas(const nlohmann::json& doc, const std::string& type) {
    for (const auto& scene : doc.value("scenes", nlohmann::json::array()))
      for (const auto& root : scene.value("objects", nlohmann::json::array()))
        if (HasComponent(root, type)) return true;
    return false;
  }
  slipangle_test::TempDir dir_;
};

TEST_F(PauseScript, EscapeOpensTheMenuAndEscapeOrResumeClosesIt) {
  PlayerOutcome r = Race(
      "wait 10\n"
      "expect-component GameGUI\n"
      "key Escape\n"
      "frames 2\n"
      "expect-component GamePausePC\n"
      "expect-text PAUSED\n"
      "expect-text RESUME\n"
      "expect-text RESTART\n"
      "dump " +
          Path("open.json") +
          "\n"
          "key Escape\n"
          "frames 2\n"
          "dump " +
          Path("closed.json") +
          "\n"
          "key Escape\n"
          "frames 2\n"
          "expect-component GamePausePC\n"
          "click RESUME\n"
          "frames 2\n"
          "dump " +
          Path("resumed.json") +
          "\n"
          "quit\n",
      "--json");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json open = Dump("open.json"), closed = Dump("closed.json"), resumed = Dump("resumed.json");
  ASSERT_FALSE(open.is_discarded() || closed.is_discarded() || resumed.is_discarded());
  EXPECT_TRUE(DumpHas(open, "GamePausePC"));
  EXPECT_FALSE(DumpHas(closed, "GamePausePC")) << "Escape again closes the menu";
  EXPECT_FALSE(DumpHas(resumed, "GamePausePC")) << "Resume closes the menu";
  EXPECT_FALSE(DumpHas(open, "GamePause")) << "the phone menu is for phones";
}

TEST_F(PauseScript, ThePhoneMenuChoosesTheSchemeAndStoresItsSettings) {
  PlayerOutcome r = Race(
      "wait 10\n"
      "key Escape\n"
      "frames 2\n"
      "expect-component GamePause\n"
      "click Tilt\n"
      "expect-text Sensitivity\n"
      "click 60 FPS\n"
      "click RESUME\n"
      "frames 2\n"
      "quit\n",
      "--platform android");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Stored("Control_Type"), "2");
  EXPECT_EQ(Stored("FPSHi"), "1");
  EXPECT_EQ(Stored("QualityHi"), "1");
}

// In a window (Xvfb's 1600x900 screen) the chosen resolution resizes the real window and the
// window-mode toggle takes it full screen and back; both are stored.
TEST_F(PauseScript, InAWindowResolutionAndWindowModeChangeTheRealWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run / Xvfb are not installed";
  // The "Low" desktop quality keeps the software renderer quick.
  ASSERT_EQ(slipangle_test::RunPlayer("prefs set PCSettings I 3 --data-dir '" + Data() + "'").code, 0);
  // The GL driver's threads trip LeakSanitizer at exit; the test runner's dummy video driver
  // would give no window.
  PlayerOutcome r = Race(
      "wait 14\n"
      "key Escape\n"
      "frames 3\n"
      "expect-component GamePausePC\n"
      "dump " +
          Path("start.json") +
          "\n"
          "click Resolution\n"
          "frames 3\n"
          "click 1024x576\n"
          "frames 10\n"
          "dump " +
          Path("small.json") +
          "\n"
          "click WinMode\n"
          "frames 10\n"
          "dump " +
          Path("full.json") +
          "\n"
          "click WinMode\n"
          "frames 10\n"
          "dump " +
          Path("window.json") +
          "\n"
          "quit\n",
      "",
      "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy LC_ALL=en_US.UTF-8 xvfb-run -a -s "
      "'-screen 0 1600x900x24'");
  ASSERT_EQ(r.code, 0) << r.err;
  using Size = std::vector<int>;
  EXPECT_EQ(Dump("start.json")["screen"].get<Size>(), (Size{1600, 900})) << "a first start takes the largest size";
  EXPECT_EQ(Dump("small.json")["screen"].get<Size>(), (Size{1024, 576}));
  EXPECT_EQ(Dump("full.json")["screen"].get<Size>(), (Size{1600, 900})) << "full screen covers the display";
  EXPECT_EQ(Dump("window.json")["screen"].get<Size>(), (Size{1024, 576})) << "back in a window of the chosen size";
  EXPECT_EQ(Stored("PCResolution"), "1024x576");
  EXPECT_EQ(Stored("PCWinMode"), "1");
}

}  // namespace
