#pragma once
// The online service started in the test process on an ephemeral loopback port, talked to
// through real HTTP with cpp-httplib's client, as the game would: tokens carry the version
// text behind them, forms are URL-encoded.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "replay/ghost_text.h"
#include "replay/record_file.h"
#include "server.h"
#include "support/engine_fixture.h"

namespace slipangle_test {

using nlohmann::json;

inline constexpr int kWeekTrack = 460;
inline constexpr const char* kVersion = "$a1.25";  // what the game puts behind its token

// A week setup with a pinned track, a prize car for the leader and one level.
inline slipserver::WeekSetup TestWeek() {
  slipserver::WeekSetup week;
  std::string error;
  bool ok = slipserver::ParseWeekSetup(R"({"track": 460, "bonus": "CarID_17", "prize_places": 1,
      "race": {"SceneName": "Track_City", "CarEraFilter": -1, "CarIdFilters": [3, 5],
               "Complicacy": [{"Type": 0, "Score": 0, "TimeSeconds": 180, "Laps": 0, "Credits": 0,
                               "SecretCarId": -1, "SecretWheelId": -1, "SceneName": ""}]}})",
                                       week, error);
  EXPECT_TRUE(ok) << error;
  return week;
}

// The ghost text of a short run with `score` in its header.
inline std::string GhostText(int score, const std::string& name = "Pilot", int frames = 20) {
  RecordHeader header{score, name, -1, 3, 2, 7};
  std::vector<RecPos> run(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    run[static_cast<std::size_t>(i)].Pos = {static_cast<float>(i), 0.5f, static_cast<float>(i) * 2};
    run[static_cast<std::size_t>(i)].dt = 26;
    run[static_cast<std::size_t>(i)].Smoke = i % 3 == 0;
  }
  return EncodeGhostText(WriteRecord(header, run));
}

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { StartService(); }
  void TearDown() override { server_.reset(); }

  void StartService(slipserver::WeekSetup week = TestWeek(), int hashSlots = 4) {
    slipserver::ServerOptions options;
    options.dbPath = (dir_.path() / "online.db").string();
    options.threads = 4;
    options.service.week = std::move(week);
    options.service.mailDir = dir_.path().string();
    options.service.hashSlots = hashSlots;
    // Every reading of the clock is a millisecond later: runs sent one after the other never tie
    // on time, and a test can jump ahead.
    options.service.clock = [this] {
      return std::chrono::system_clock::time_point(std::chrono::microseconds(clockMicros_ += 1000));
    };
    options.service.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    };
    std::string error;
    server_ = slipserver::OnlineServer::Start(std::move(options), error);
    ASSERT_TRUE(server_) << error;
  }
  void StopService() { server_.reset(); }

  int port() const { return server_->port(); }
  httplib::Client Client() const { return httplib::Client("127.0.0.1", port()); }

  // The answer's JSON; the HTTP status must be 200, the way the service answers its own errors.
  json Post(const std::string& path, const httplib::Params& form) {
    auto res = Client().Post(path.c_str(), form);
    EXPECT_TRUE(res) << path << ": " << httplib::to_string(res.error());
    if (!res) return json();
    EXPECT_EQ(res->status, 200) << path << ": " << res->body;
    return json::parse(res->body, nullptr, false);
  }
  json Get(const std::string& pathAndQuery) {
    auto res = Client().Get(pathAndQuery.c_str());
    EXPECT_TRUE(res) << pathAndQuery << ": " << httplib::to_string(res.error());
    if (!res) return json();
    EXPECT_EQ(res->status, 200) << pathAndQuery << ": " << res->body;
    return json::parse(res->body, nullptr, false);
  }

  struct Pilot {
    std::string token;  // as the game keeps it, without the version text
    int id = 0;
  };
  Pilot Register(const std::string& name, const std::string& email, const std::string& password = "secret") {
    json answer = Post("/register", {{"name", name}, {"email", email}, {"password", password}});
    EXPECT_EQ(answer.value("errorCode", -1), 0) << answer.dump();
    if (!answer.contains("data")) return {};
    return Pilot{answer["data"].value("token", std::string()), answer["data"].value("id", 0)};
  }
  static std::string T(const std::string& token) { return token + kVersion; }

  json SendTrack(const std::string& token, int score, const std::string& ghost, int track = kWeekTrack) {
    return Post("/sendtrack", {{"token", T(token)},
                               {"track_id", std::to_string(track)},
                               {"score", std::to_string(score)},
                               {"data", ghost},
                               {"tag", R"({"Platform":11})"},
                               {"multiplier", "1,5"}});  // a decimal comma, as some locales write it
  }
  json SendTrack(const std::string& token, int score) { return SendTrack(token, score, GhostText(score)); }
  json TopList(const std::string& token) { return Get("/toplist?token=" + T(token)); }

  std::vector<std::string> Log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  void AdvanceClock(std::chrono::seconds s) {
    clockMicros_ += std::chrono::duration_cast<std::chrono::microseconds>(s).count();
  }
  const std::filesystem::path& dir() const { return dir_.path(); }
  std::string dbPath() const { return (dir_.path() / "online.db").string(); }

 private:
  TempDir dir_;
  std::atomic<std::int64_t> clockMicros_{1798675200'000000};  // 2027-01-01 00:00 UTC
  std::mutex logMutex_;
  std::vector<std::string> log_;
  std::unique_ptr<slipserver::OnlineServer> server_;
};

}  // namespace slipangle_test
