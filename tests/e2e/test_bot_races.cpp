// The bot's races as a maintainer runs them: the README's first demo (race 8 with the bot,
// headless) is won, and slipangle-balance plans, drives and tabulates catalogue races.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/engine_fixture.h"
#include "support/player_process.h"

namespace {

using Outcome = slipangle_test::PlayerOutcome;
using ::testing::HasSubstr;

nlohmann::json LastJson(const std::string& out) {
  const std::size_t at = out.find('{');
  if (at == std::string::npos) return nullptr;
  return nlohmann::json::parse(out.substr(at), nullptr, false);
}

TEST(BotRaces, TheReadmesFirstDemoIsWon) {
  slipangle_test::TempDir dir;
  const Outcome r = slipangle_test::RunPlayer(
      "--headless --race 8 --autopilot --json --data-dir '" + dir.path().string() + "'", "", 590);
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json j = LastJson(r.out);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j["race"], 8);
  EXPECT_EQ(j["win"], true) << j.dump();
  EXPECT_GT(j["score"].get<int>(), 0);
  ASSERT_TRUE(j.contains("wall_hits"));
  EXPECT_LE(j["wall_hits"].get<int>(), 20) << "off the barriers, mostly";
}

class BalanceTool : public ::testing::Test {
 protected:
  Outcome Tool(const std::string& args, int timeout = 60) {
    return slipangle_test::RunProgram(SLIPANGLE_BALANCE_EXE, args, "", timeout);
  }
};

// The plan, without driving: every level of a race, each in the first car the race admits (the
// starter car where it may enter; a car of the right make where the race restricts), and the
// online event left out for want of an opponent.
TEST_F(BalanceTool, PlansEachRaceInACarItAdmits) {
  const Outcome r = Tool("--plan --json --race 8 --race 16 --race 39 --race 40");
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  ASSERT_EQ(j["runs"].size(), 10u) << "three levels each, one for the online event";
  for (const auto& run : j["runs"]) {
    SCOPED_TRACE(run.dump());
    const int race = run["race"];
    const int car = run["car"];
    switch (race) {
      case 8:
        EXPECT_EQ(car, 0);
        break;
      case 16:
        EXPECT_EQ(car, 2) << "the first German car";
        break;
      case 39:
        EXPECT_TRUE(car == 4 || car == 7) << "by invitation only";
        break;
    }
    if (race == 40) {
      EXPECT_TRUE(run["skipped"].is_string());
    } else {
      EXPECT_GT(run["target"].get<int>(), 0);
    }
  }
}

TEST_F(BalanceTool, DrivesARaceAndTabulatesIt) {
  const Outcome r = Tool("--race 8 --level 0 --markdown", 590);
  ASSERT_EQ(r.code, 0) << r.err;
  std::string row;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("| 8 Tokyo Nights", 0) == 0) row = line;
  ASSERT_FALSE(row.empty()) << r.out;
  EXPECT_THAT(row, HasSubstr("| Easy"));
  EXPECT_THAT(row, HasSubstr("| yes")) << "the bot wins the Easy level";
  EXPECT_THAT(r.out, HasSubstr("wins: Easy 1/1"));
}

TEST_F(BalanceTool, RefusesBadCommandLines) {
  for (const char* args : {"--level 3", "--jobs 0", "--race", "--race x", "--colour"}) {
    SCOPED_TRACE(args);
    const Outcome r = Tool(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("usage"));
  }
  const Outcome none = Tool("--plan --race 9999");
  EXPECT_EQ(none.code, 1);
  EXPECT_THAT(none.err, HasSubstr("no race"));
  const Outcome noCar = Tool("--plan --car 99");
  EXPECT_EQ(noCar.code, 1);
  EXPECT_THAT(noCar.err, HasSubstr("no car 99"));
}

}  // namespace
