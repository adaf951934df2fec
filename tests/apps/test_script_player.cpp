// The player plays UI scripts over the real game: from the boot through the main menu's race
// button into the track and its HUD; failing lines, scripts that do not parse, and a
// screenshot taken by a script in a window.
#include <gmock/gmock.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/engine_fixture.h"
#include "support/player_process.h"

namespace {

using slipangle_test::PlayerOutcome;
using testing::HasSubstr;

// The shell's exit status is 0 only when both programs are found. The test that needs a window
// skips itself otherwise.
bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0; }

// Each test gets its own fixture object and so its own temporary folder. Scripts, saves, dumps and
// pictures of one test share that folder, and nothing carries over to the next test.
class ScriptPlayer : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  // The stream is a temporary that closes at the end of its statement, so the whole text is on
  // disk before the path is handed to a player. Writing the same name again replaces the earlier
  // text.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  // Plays `script` headless (in English) with its own save folder.
  PlayerOutcome Play(const std::string& script, const std::string& extraArgs = "") {
    // The folder exists even if the player writes nothing, which the parse test needs in order to
    // ask whether it is still empty.
    std::filesystem::create_directories(Path("data"));
    // The script's file name matters: the expected error messages begin with "script.txt:" and a
    // line number.
    return slipangle_test::RunPlayer("--headless --json --script '" + Write("script.txt", script) + "' --data-dir '" +
                                         Path("data") + "' " + extraArgs,
                                     "LC_ALL=en_US.UTF-8");
  }
  slipangle_test::TempDir dir_;
};

// Skips whatever is printed before the first brace. Output without a brace gives a null value and
// broken JSON a discarded one, neither of which throws here; contains() is false for both.
nlohmann::json Summary(const PlayerOutcome& r) {
  std::size_t at = r.out.find('{');
  return at == std::string::npos ? nlohmann::json() : nlohmann::json::parse(r.out.substr(at), nullptr, false);
}

// A file that cannot be opened reads as an empty string, so a missing dump shows up in the
// caller's checks.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The texts of the active objects in a dumped object tree.
void CollectTexts(const nlohmann::json& object, std::set<std::string>& texts) {
  // Every object must have "components" and, where a component has a text, "active"; only
  // "children" may be absent.
  for (const auto& c : object["components"])
    if (c.contains("text") && object["active"] == true) texts.insert(c["text"].get<std::string>());
  // Children are visited even under an inactive object, because each object is judged by its own
  // "active" value.
  if (object.contains("children"))
    for (const auto& child : object["children"]) CollectTexts(child, texts);
}

// A player's first visit to the garage, by the buttons alone: buy the second car, paint it,
// drive it, and start a race in it through the career and its challenge panel.
TEST_F(ScriptPlayer, BuyACarPaintItSelectItAndRaceIt) {
  const std::string tree = Path("race.json");
  // The balance goes from 20 000 to 11 000 after the 9 000 car, then to 10 000 after the 1 000
  // paint. The waits after each purchase let the shown number finish counting down before it is
  // checked.
  PlayerOutcome r = Play(
      "wait 5\n"
      "expect-scene main_menu\n"
      "expect-text 20 000 Cr.\n"
      "click Cars_Button\n"
      "wait 1\n"
      "click Next_Car      # car 1, 9 000 Cr.\n"
      "wait 1\n"
      "expect-text 9000 Cr.\n"
      "click Buy_Car_B\n"
      "wait 3             # the balance counts down\n"
      "expect-text Owned\n"
      "expect-text 11 000 Cr.\n"
      "click Back\n"
      "wait 1\n"
      "click Paint_Button\n"
      "wait 1\n"
      "click Paint_5\n"
      "frames 2\n"
      "expect-text 1000 Cr.\n"
      "click Buy_Paint\n"
      "wait 3\n"
      "expect-text 10 000 Cr.\n"
      "click Back\n"
      "wait 1\n"
      "click Cars_Button\n"
      "wait 1\n"
      "click Select_Car_B\n"
      "wait 1\n"
      "click Back\n"
      "wait 1\n" +
      std::string(slipangle_test::kScriptToFirstRace) +
      "wait 6\n"
      "expect-scene Track_Airfield\n"
      "expect-component GameGUI\n"
      "dump " +
      tree +
      "\n"
      "quit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // Asks a second player process on the same save folder after the first has ended, so the values
  // checked are those that reached the disk.
  auto stored = [&](const std::string& key) {
    PlayerOutcome got = slipangle_test::RunPlayer("prefs get " + key + " --data-dir '" + Path("data") + "'");
    // The printed value ends in a line break, which has to go before "1\n" can equal "1".
    std::string out = got.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  };
  EXPECT_EQ(stored("Car_ID_1_Owned_State"), "1");
  EXPECT_EQ(stored("Car_ID_1_Paint"), "5");
  EXPECT_EQ(stored("Selected_Car_ID"), "1");
  EXPECT_EQ(stored("Player_Money"), "10000");
  // The car on the start line is the one bought.
  const std::string dumped = FileText(tree);
  // This check also guards the next one: an empty dump has no "Car_ID_0" either and would pass
  // that one alone.
  EXPECT_NE(dumped.find("Car_ID_1"), std::string::npos) << "the race has car 1";
  EXPECT_EQ(dumped.find("Car_ID_0"), std::string::npos) << "and not the first car";
}

TEST_F(ScriptPlayer, ARaceFromTheMainMenuButtonShowsTheTrackAndItsHud) {
  const std::string tree = Path("tree.json");
  PlayerOutcome r = Play(
      "# the boot screen, then the garage\n"
      "wait 5\n"
      "expect-scene main_menu\n" +
      std::string(slipangle_test::kScriptToFirstRace) +
      "wait 6\n"
      "expect-scene Track_Airfield\n"
      "expect-component GameGUI\n"
      "expect-component Drift_Score\n"
      "expect-text SCORE\n"
      "expect-text Cr.\n"
      "expect-text TARGET\n"
      "dump " +
      tree +
      "\n"
      "quit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json summary = Summary(r);
  EXPECT_EQ(summary["scene"], "Track_Airfield");
  EXPECT_FALSE(summary.contains("finished_by")) << "the race was still running: the script ended the run";

  nlohmann::json doc = nlohmann::json::parse(FileText(tree), nullptr, false);
  // Stops here because indexing a discarded value would throw.
  ASSERT_FALSE(doc.is_discarded()) << "the dump is not JSON";
  EXPECT_EQ(doc["activeScene"], "Track_Airfield");
  std::set<std::string> texts;
  for (const auto& scene : doc["scenes"])
    for (const auto& object : scene["objects"]) CollectTexts(object, texts);
  // These must equal an object's whole text. "TIME" is checked only here, not by the script.
  for (const char* hud : {"SCORE", "TIME", "TARGET", "Cr."}) EXPECT_TRUE(texts.count(hud)) << hud;
}

// What a failing script reports: its line, and what was there instead.
TEST_F(ScriptPlayer, AFailingLineEndsTheRunWithItsNumberAndWhatWasFound) {
  struct Case {
    const char* what;
    std::string script;
    std::string args;
    std::vector<std::string> says;
  } cases[] = {
      {"a text that is not on screen",
       "wait 5\nclick Practice_Button\nclick Track_1\nwait 6\nexpect-scene Track_Airfield\nexpect-text Lap 9 of "
       "9\nquit\n",
       "",
       {"script.txt:6: expect-text Lap 9 of 9: no visible text shows \"Lap 9 of 9\"", "visible texts: ", "\"SCORE\""}},
      {"a button that is not there",
       "wait 5\n\n# no such race\nclick Race_999_0\n",
       "",
       {"script.txt:4: click Race_999_0: no active, interactable widget",
        "on screen: ", "\"Career_Button\" (\"CAREER\")"}},
      {"the wrong scene", "wait 1\nexpect-scene main_menu\n", "", {"script.txt:2: ", "the active scene is \"Boot\""}},
      {"a screenshot with nothing drawn", "screenshot shot.png\n", "", {"script.txt:1: ", "needs a window"}},
      {"a run cut short",
       "wait 1\nwait 10\nquit\n",
       "--seconds 3",
       {"script.txt:2: wait 10: the run ended before this line was done (--seconds ran out)"}},
  };
  // The cases share one save folder, and each overwrites script.txt.
  for (const Case& c : cases) {
    PlayerOutcome r = Play(c.script, c.args);
    // Code 1 means the script ran and failed; a script that cannot be parsed or read gives 2.
    EXPECT_EQ(r.code, 1) << c.what << "\n" << r.err;
    for (const std::string& s : c.says) EXPECT_THAT(r.err, HasSubstr(s)) << c.what;
    EXPECT_TRUE(Summary(r).contains("script_line")) << c.what << ": " << r.out;
  }
}

TEST_F(ScriptPlayer, AScriptThatDoesNotParseRunsNothing) {
  PlayerOutcome r = Play("wait 5\nclick\nwiat 2\nkey Hyper 1\nquit\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, HasSubstr("script.txt:2: click: usage: click TEXT"));
  EXPECT_THAT(r.err, HasSubstr("script.txt:3: unknown command \"wiat\""));
  EXPECT_THAT(r.err, HasSubstr("script.txt:4: key: there is no key named \"Hyper\""));
  EXPECT_TRUE(r.out.empty()) << "no run, no summary: " << r.out;
  EXPECT_TRUE(std::filesystem::is_empty(Path("data"))) << "the save was opened";

  PlayerOutcome missing = slipangle_test::RunPlayer("--headless --script '" + Path("nope.txt") + "'");
  EXPECT_EQ(missing.code, 2);
  EXPECT_THAT(missing.err, HasSubstr("cannot read the script"));
}

TEST_F(ScriptPlayer, AScriptTakesAScreenshotInAWindow) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run / Xvfb are not installed";
  // The "Low" desktop quality keeps the software renderer quick.
  std::filesystem::create_directories(Path("data"));
  // Stored by a separate run, so it must come before the windowed run that uses the same folder.
  ASSERT_EQ(slipangle_test::RunPlayer("prefs set PCSettings I 3 --data-dir '" + Path("data") + "'").code, 0);
  const std::string png = Path("menu.png");
  // Play() is always headless, so this test writes its own script and starts the player itself.
  const std::string script = Write("shot.txt", "wait 4\nexpect-scene main_menu\nscreenshot " + png + "\nquit\n");
  // The GL driver's threads trip LeakSanitizer at exit; the test runner's dummy video driver
  // would give no window.
  PlayerOutcome r = slipangle_test::RunPlayer(
      "--script '" + script + "' --data-dir '" + Path("data") + "'",
      "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy LC_ALL=en_US.UTF-8 xvfb-run -a -s "
      "'-screen 0 1280x720x24'");
  ASSERT_EQ(r.code, 0) << r.err;
  int w = 0, h = 0, n = 0;
  // Asks for three channels, so each pixel takes three bytes whatever the file holds.
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << "no PNG at " << png;
  std::set<int> colours;
  // Samples every 97th pixel, about 9500 of a 1280 x 720 picture. As 97 does not divide the width,
  // the samples fall in different columns from row to row. Each colour is packed into one integer
  // so the set counts distinct ones.
  for (int i = 0; i < w * h; i += 97) colours.insert(px[i * 3] << 16 | px[i * 3 + 1] << 8 | px[i * 3 + 2]);
  stbi_image_free(px);
  EXPECT_EQ(w, 1280);
  EXPECT_GT(colours.size(), 50u) << "a blank frame";
}

}  // namespace
