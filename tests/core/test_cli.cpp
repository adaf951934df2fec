// The player as players and maintainers run it: a headless boot, and the save inspector.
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

}  // namespace
