#pragma once
// The game's client against the real online service, both in this process: the service on an
// ephemeral loopback port with a fresh SQLite file, the example week and a service clock that
// moves a millisecond per reading; the client the game's own service object.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online_fixture.h"
#include "platform/localization/localization.h"
#include "server.h"

namespace slipangle_test {

class LiveServiceTest : public OnlineTest {
 protected:
  // A Wednesday: the week's track id is the week number of that day.
  static constexpr std::int64_t kServiceStartMicros = 1799308800'000000;  // 2027-01-06 00:00 UTC

  void SetUp() override {
    OnlineTest::SetUp();
    slipserver::ServerOptions options;
    options.dbPath = (dir_.path() / "online.db").string();
    options.threads = 4;
    std::string error;
    ASSERT_TRUE(slipserver::ReadWeekSetupFile(SLIPANGLE_SERVER_EXAMPLE_WEEK, options.service.week, error)) << error;
    EditWeek(options.service.week);
    week_ = options.service.week;
    options.service.clock = [this] {
      return std::chrono::system_clock::time_point(std::chrono::microseconds(clockMicros_ += 1000));
    };
    options.service.log = [this](const std::string& line) {
      std::lock_guard lock(serverLogMutex_);
      serverLog_.push_back(line);
    };
    server_ = slipserver::OnlineServer::Start(std::move(options), error);
    ASSERT_TRUE(server_) << error;
    ConnectClient();
  }
  // A test's own changes to the example week, before the service starts with it.
  virtual void EditWeek(slipserver::WeekSetup&) {}

  void TearDown() override {
    server_.reset();
    // The real tokens and passwords stay out of both sides' logs too.
    for (const std::string& secret : secrets_) {
      for (const std::string& line : logLines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
      for (const std::string& line : serverLog_) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    OnlineTest::TearDown();
  }

  // The game's service object at the running service, the player reading its errors as texts.
  void ConnectClient() {
    ASSERT_TRUE(platform::Localization::SetLanguage("en"));
    StartServiceAt(address());
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }

  // A new account through the game's register request; its user record.
  UserService::UserData SignUp(const std::string& name, const std::string& email) {
    std::size_t before = heard.registered.size();
    UserService::Register(email, kSecretPassword, name);
    EXPECT_TRUE(StepUntilHeard()) << "no answer to the registration of " << email;
    EXPECT_THAT(heard.errors, ::testing::IsEmpty());
    if (heard.registered.size() == before) return {};
    secrets_.push_back(UserService::Token);
    return heard.registered.back();
  }

  // The one error the last request raised, and that no success came with it.
  std::string OnlyError(std::size_t heardBefore) {
    EXPECT_TRUE(StepUntilHeard());
    StepUntilQuiet();
    EXPECT_EQ(heard.total(), heardBefore + 1);
    return heard.errors.empty() ? std::string() : heard.errors.back();
  }

  std::string WeekTrack() const {
    return std::to_string(slipserver::CurrentTrack(
        week_, std::chrono::system_clock::time_point(std::chrono::microseconds(clockMicros_.load()))));
  }

  // What the service logged so far, a line each (for a failure's message).
  std::string ServerLog() {
    std::lock_guard lock(serverLogMutex_);
    std::string text;
    for (const std::string& line : serverLog_) text += line + "\n";
    return text;
  }

  std::vector<std::string> secrets_{kSecretPassword};

 private:
  TempDir dir_;
  slipserver::WeekSetup week_;
  std::atomic<std::int64_t> clockMicros_{kServiceStartMicros};
  std::mutex serverLogMutex_;
  std::vector<std::string> serverLog_;
  std::unique_ptr<slipserver::OnlineServer> server_;
};

}  // namespace slipangle_test
