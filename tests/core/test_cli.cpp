// The player as players and maintainers run it: a headless boot, and the save inspector.
#include <gmock/gmock.h>

#include <cstdio>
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
             {"delete Nope", 1}, {"frobnicate", 2}};
  for (const auto& c : bad) EXPECT_EQ(Prefs(c.args).code, c.code) << c.args;
  EXPECT_EQ(Prefs("get X").code, 1);  // nothing was written by the bad commands
}

}  // namespace
