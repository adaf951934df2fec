// Network time over the Daytime protocol, against a local Daytime server.
#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>

#include "online/user_service.h"
#include "platform/log.h"
#include "service_double.h"

using slipangle_test::DaytimeDouble;

namespace {

// 2024-01-15 12:34:56 as date-time ticks (100 ns since 0001-01-01).
constexpr std::int64_t kTicks = 638409188960000000;
const std::string kGood = "\n60324 24-01-15 12:34:56 00 0 0  50.0 UTC(NIST) * \n";

class GetDateTest : public ::testing::Test {
 protected:
  // Local time is universal time here, so the ticks are known.
  void SetUp() override {
    platform::Log::SetPrintLevel(platform::LogType::Warning);
    const char* tz = std::getenv("TZ");
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    if (savedTz_)
      ::setenv("TZ", savedTz_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  static std::vector<std::string> TenTimes(const std::string& host) { return std::vector<std::string>(10, host); }

 private:
  std::optional<std::string> savedTz_;
};

TEST_F(GetDateTest, AnAnswerIsAcceptedOnlyWithTheHealthFlagZero) {
  struct Case {
    std::string answer;
    std::optional<std::int64_t> utc;
  };
  const std::int64_t t = 1705322096;  // 2024-01-15 12:34:56 UTC
  for (const Case& c : std::vector<Case>{
           {kGood, t},
           {"60324 24-01-15 12:34:56 00 0 0", t},
           {"\n60324 24-01-15 12:34:56 00 0 2  50.0 UTC(NIST) * \n", std::nullopt},  // unhealthy
           {"\n60324 24-01-15 12:34:56 00 0 00 50.0", std::nullopt},                 // "00" is not "0"
           {"\n60324  24-01-15 12:34:56 00 0 0 50.0", std::nullopt},                 // a double blank shifts the pieces
           {"60324 24-01-15 12:34:56 00 0", std::nullopt},                           // five pieces
           {"60324 24-02-30 12:34:56 00 0 0", std::nullopt},                         // no such day
           {"60324 24-01-15 25:00:00 00 0 0", std::nullopt},
           {"60324 ab-01-15 12:34:56 00 0 0", std::nullopt},
           {"", std::nullopt},
       })
    EXPECT_EQ(UserService::ParseDaytime(c.answer), c.utc) << c.answer;
}

TEST_F(GetDateTest, AnUnhealthyServerGivesWayToTheNext) {
  DaytimeDouble server({"\n60324 24-01-15 12:34:56 00 0 1  50.0 UTC(NIST) * \n", kGood});
  EXPECT_EQ(UserService::GetDate(TenTimes("127.0.0.1"), server.port()), kTicks);
  EXPECT_EQ(server.connections(), 2);
}

TEST_F(GetDateTest, FiveFailuresGiveTheSmallestDate) {
  DaytimeDouble refusing({"\n60324 24-01-15 12:34:56 00 0 4  50.0 UTC(NIST) * \n"});
  EXPECT_EQ(UserService::GetDate(TenTimes("127.0.0.1"), refusing.port()), 0);
  EXPECT_EQ(refusing.connections(), 5);  // only the first five of the ten are tried

  DaytimeDouble silent({""});  // connects, says nothing, closes
  EXPECT_EQ(UserService::GetDate(TenTimes("127.0.0.1"), silent.port()), 0);
  EXPECT_EQ(silent.connections(), 5);

  EXPECT_EQ(UserService::GetDate(TenTimes("127.0.0.1"), slipangle_test::ClosedPort()), 0);
  EXPECT_EQ(UserService::GetDate({}, 13), 0);
}

}  // namespace
