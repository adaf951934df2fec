// The player as players and maintainers run it: a headless boot, the save inspector, values
// the command line refuses, starts that fail, and the command line's frame rate.
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/engine_fixture.h"
#include "support/player_process.h"

namespace {

using Outcome = slipangle_test::PlayerOutcome;

Outcome Player(const std::string& env, const std::string& args) { return slipangle_test::RunPlayer(args, env); }

nlohmann::json Summary(const Outcome& r) {
  std::size_t at = r.out.find('{');
  return at == std::string::npos ? nlohmann::json() : nlohmann::json::parse(r.out.substr(at), nullptr, false);
}

class PlayerCli : public ::testing::Test {
 protected:
  std::string Dir() { return " --data-dir '" + dir_.path().string() + "'"; }
  Outcome Prefs(const std::string& args) { return Player("", "prefs " + args + Dir()); }
  slipangle_test::TempDir dir_;
};

TEST_F(PlayerCli, HeadlessBootReachesTheMainMenuInTheSystemLanguage) {
  Outcome r = Player("LC_ALL=de_DE.UTF-8", "--headless --seconds 5 --json" + Dir());
  ASSERT_EQ(r.code, 0);
  auto j = nlohmann::json::parse(r.out.substr(r.out.find('{')), nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.out;
  EXPECT_EQ(j["scene"], "main_menu");
  EXPECT_EQ(j["language"], "de");
}

TEST_F(PlayerCli, PrefsCommandListsInRegistryOrderAndEdits) {
  EXPECT_EQ(Prefs("set Zeta I 5").code, 0);
  EXPECT_EQ(Prefs("set Alpha F 0.25").code, 0);
  EXPECT_EQ(Prefs("set Name S 'two words'").code, 0);
  EXPECT_EQ(Prefs("get Alpha").out, "0.25\n");
  EXPECT_EQ(Prefs("get Name").out, "two words\n");
  Outcome list = Prefs("list");
  EXPECT_EQ(list.code, 0);
  EXPECT_THAT(list.out, testing::StartsWith("Zeta\tI\t5\nAlpha\tF\t0.25\nName\tS\ttwo words\n"));
  EXPECT_THAT(list.out, testing::HasSubstr("KeysList\tS\t"));
  EXPECT_THAT(list.out, testing::HasSubstr("unregistered"));

  EXPECT_EQ(Prefs("delete Zeta").code, 0);
  EXPECT_EQ(Prefs("get Zeta").code, 1);
  EXPECT_THAT(Prefs("list").out, testing::StartsWith("Zeta\tI\t\tabsent\n"));

  struct Case {
    const char* args;
    int code;
  } bad[] = {{"", 2}, {"set X I 1.5", 2}, {"set X F abc", 2}, {"set X Q 1", 2}, {"get", 2},
             {"delete Nope", 1}, {"frobnicate", 2},
             // values the file cannot hold as given: refused, never wrapped, never a broken save
             {"set X F nan", 2}, {"set X F -inf", 2}, {"set X F 1e300", 2}, {"set X I 99999999999", 2},
             // not UTF-8 (this used to abort the player)
             {"set X S \"$(printf 'Jos\\351')\"", 2}, {"set \"$(printf 'X\\377')\" I 1", 2}};
  for (const auto& c : bad) EXPECT_EQ(Prefs(c.args).code, c.code) << c.args;
  EXPECT_EQ(Prefs("get X").code, 1);  // nothing was written by the bad commands
  EXPECT_EQ(Prefs("get Zeta").code, 1);
}

void Write(const std::filesystem::path& p, const std::string& text) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string Read(const std::filesystem::path& p) {
  std::string text;
  if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// A damaged prefs.json with a sound backup: looking shows the backup and writes nothing; the
// first edit keeps the damaged file aside and every later edit sticks.
TEST_F(PlayerCli, PrefsCommandLooksWithoutWritingAndMendsOnTheFirstEdit) {
  const auto dir = dir_.path();
  const std::string damaged = R"({"format":1,"entries":[["Player_Money","I",5)";
  Write(dir / "prefs.json", damaged);
  Write(dir / "prefs.json.bak", R"({"format":1,"entries":[["Player_Money","I",100]]})");
  EXPECT_EQ(Prefs("get Player_Money").out, "100\n");
  EXPECT_EQ(Prefs("list").code, 0);
  EXPECT_EQ(Read(dir / "prefs.json"), damaged);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  for (int money : {5000, 6000}) {
    EXPECT_EQ(Prefs("set Player_Money I " + std::to_string(money)).code, 0);
    EXPECT_EQ(Prefs("get Player_Money").out, std::to_string(money) + "\n");
  }
  EXPECT_EQ(Read(dir / "prefs.json.broken"), damaged);
}

// A save from a newer build is never overwritten: an edit is refused with its own exit code.
TEST_F(PlayerCli, PrefsCommandLeavesANewerSaveAlone) {
  const auto file = dir_.path() / "prefs.json";
  const std::string newer = R"({"format":2,"entries":[["Player_Money","I",5000]]})";
  Write(file, newer);
  EXPECT_EQ(Prefs("set Player_Money I 1").code, 3);
  EXPECT_EQ(Prefs("delete Player_Money").code, 1);
  EXPECT_EQ(Read(file), newer);
}

// Every bad value stops the player before it starts anything: exit 2, the reason on stderr,
// and no save folder made (with --data-dir '' the real one would have been used).
TEST_F(PlayerCli, BadValuesAreRefusedBeforeAnythingStarts) {
  struct Case {
    const char* args;
    const char* reason;
  } cases[] = {
      {"--data-dir ''", "--data-dir needs a value, not an empty text"},
      {"--data-dir", "--data-dir needs a value"},
      {"--seconds nan", "--seconds takes a number of seconds, 0 or more, not \"nan\""},
      {"--seconds inf", "not \"inf\""},
      {"--seconds 1e999", "not \"1e999\""},
      {"--seconds -2", "not \"-2\""},
      {"--seconds ''", "--seconds needs a value, not an empty text"},
      {"--seconds ' 5'", "not \" 5\""},
      {"--frames ''", "--frames needs a value, not an empty text"},
      {"--frames 4294967295", "--frames takes a whole number from 0 to 2147483647, not \"4294967295\""},
      {"--frames 1.5", "not \"1.5\""},
      {"--target-fps 0", "--target-fps takes a frame rate from 1 to 1000, or -1 for none"},
      {"--target-fps 4294967356", "--target-fps takes a frame rate"},
      {"--race ''", "--race needs a value"},
      {"--scene ''", "--scene needs a value"},
      {"--practice ''", "--practice needs a value"},
      {"--script ''", "--script needs a value"},
      {"--screenshot ''", "--screenshot needs a value"},
      {"pref list", "unknown command \"pref\" (the only command is prefs)"},
      {"--seconds 1 stray", "unknown command \"stray\""},
      {"prefs list --race 3", "prefs takes no --race"},
      {"--screenshot a.png --script b.txt", "cannot be combined"},
      {"--screenshot a.png --frames 0", "--screenshot needs at least one frame"},
  };
  for (const Case& c : cases) {
    slipangle_test::TempDir home;
    const std::string env = "XDG_DATA_HOME='" + home.path().string() + "' HOME='" + home.path().string() + "'";
    Outcome r = slipangle_test::RunPlayer(std::string(c.args) + " --headless", env, 60);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.err;
    EXPECT_THAT(r.err, testing::HasSubstr(c.reason)) << c.args;
    EXPECT_TRUE(std::filesystem::is_empty(home.path())) << c.args << ": something was started";
  }
}

// A start that cannot happen ends the run with 1 and says why, on stderr and in the summary.
TEST_F(PlayerCli, StartFailuresExitWithTheirReason) {
  struct Case {
    const char* args;
    const char* reason;
  } cases[] = {
      {"--race 99999", "there is no race 99999 in the catalogue"},
      {"--race 8 --level 7", "race 8 has no level 7"},
      {"--practice main_menu", "there is no track named \"main_menu\" to practise on"},
      {"--practice Track_Nowhere", "there is no track named \"Track_Nowhere\""},
      {"--scene nonexistent", "there is no scene named \"nonexistent\""},
  };
  for (const Case& c : cases) {
    Outcome r = Player("", std::string(c.args) + " --headless --json --seconds 60" + Dir());
    EXPECT_EQ(r.code, 1) << c.args << "\n" << r.err;
    EXPECT_THAT(r.err, testing::HasSubstr(c.reason)) << c.args;
    nlohmann::json j = Summary(r);
    ASSERT_TRUE(j.is_object()) << c.args << ": " << r.out;
    EXPECT_THAT(j.value("error", ""), testing::HasSubstr(c.reason)) << c.args;
    EXPECT_LT(j.value("seconds", 0.0), 30.0) << c.args << ": the run idled instead of ending";
  }
}

// The saved setting is applied at start-up; a frame rate given on the command line stays.
TEST_F(PlayerCli, TheCommandLineFrameRateWinsOverTheSavedSetting) {
  struct Case {
    const char* args;
    int fps;
  } cases[] = {
      {"", -1},                                     // the desktop's setting: no cap
      {"--target-fps 30", 30},
      {"--platform android", 30},                   // a phone's default setting
      {"--platform android --target-fps -1", -1},
      {"--platform android --target-fps 45", 45},
  };
  for (const Case& c : cases) {
    Outcome r = Player("", std::string(c.args) + " --headless --json --seconds 1" + Dir());
    ASSERT_EQ(r.code, 0) << c.args << "\n" << r.err;
    nlohmann::json j = Summary(r);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j.value("target_fps", 0), c.fps) << c.args;
  }
}

}  // namespace
