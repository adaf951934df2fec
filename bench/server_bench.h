#pragma once
// The online service for the benchmarks: a database in a temporary folder with `players`
// accounts that each have a run of their own score (seeded straight into the store, one
// password hash shared by all), and the service on an ephemeral 127.0.0.1 port.
#include <httplib.h>
#include <sodium.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "replay/ghost_text.h"
#include "replay/record_file.h"
#include "server.h"

namespace bench_server {

inline constexpr int kTrack = 460;

// A three-minute run at the recorder's ten frames a second.
inline std::string ThreeMinuteGhost(int score) {
  std::vector<RecPos> frames(1800);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i].dt = 26;
    frames[i].Pos = {static_cast<float>(i) * 0.3f, 0.2f, static_cast<float>(i % 97)};
    frames[i].Smoke = i % 5 == 0;
  }
  return EncodeGhostText(WriteRecord(RecordHeader{score, "Bench", -1, 0, 0, 1}, frames));
}

struct Service {
  std::filesystem::path dir;
  std::unique_ptr<slipserver::OnlineServer> server;
  std::string ghost;  // every seeded player's run

  Service(int players, int threads = 16) {
    char pattern[] = "/tmp/slipangle-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    dir = pattern;
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    Seed(players);
    slipserver::ServerOptions options;
    options.dbPath = (dir / "online.db").string();
    options.threads = threads;
    options.service.log = [](const std::string&) {};
    std::string error;
    if (!slipserver::ParseWeekSetup(R"({"track": 460, "bonus": "CarID_6", "race": {"SceneName": "Track_City",
                                        "Complicacy": [{"Type": 0, "Score": 0, "TimeSeconds": 180}]}})",
                                    options.service.week, error))
      throw std::runtime_error(error);
    server = slipserver::OnlineServer::Start(options, error);
    if (!server) throw std::runtime_error(error);
  }
  ~Service() {
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  httplib::Client Client() const { return httplib::Client("127.0.0.1", server->port()); }

  // Registers through the service; the token as the game sends it, with the version text.
  std::string Register(const std::string& email) {
    auto res = Client().Post("/register", httplib::Params{{"name", "Bench"}, {"email", email}, {"password", "pw"}});
    if (!res || res->status != 200) throw std::runtime_error("register failed");
    return nlohmann::json::parse(res->body)["data"]["token"].get<std::string>() + "$a1.25";
  }
  void SendRun(const std::string& token, int score) {
    std::string run = ThreeMinuteGhost(score);
    auto res = Client().Post("/sendtrack", httplib::Params{{"token", token},
                                                           {"track_id", std::to_string(kTrack)},
                                                           {"score", std::to_string(score)},
                                                           {"data", run},
                                                           {"tag", R"({"Platform":11})"},
                                                           {"multiplier", "1"}});
    if (!res || res->status != 200 || nlohmann::json::parse(res->body)["errorCode"] != 0)
      throw std::runtime_error("sendtrack failed");
  }

 private:
  // Players 1..n with scores 10, 20, ... so that every place is known.
  void Seed(int players) {
    std::string error;
    auto store = slipserver::Store::Open((dir / "online.db").string(), error);
    if (!store) throw std::runtime_error(error);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, "pw", 2, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
      throw std::runtime_error("no memory for a password hash");
    ghost = ThreeMinuteGhost(1000);
    for (int i = 1; i <= players; ++i) {
      slipserver::Account account{
          0, "seed" + std::to_string(i) + "@bench", "Seed " + std::to_string(i), "2027-01-01 00:00:00", hash, ""};
      std::int64_t id = 0;
      if (store->CreateAccount(account, "seed-token-" + std::to_string(i), 0, id) != slipserver::Store::Result::Done)
        throw std::runtime_error("seeding failed: " + store->LastError());
      bool stored = false;
      if (!store->SaveRun(kTrack, slipserver::Run{id, i * 10, i, R"({"Platform":11})", 1.0, ghost}, stored))
        throw std::runtime_error("seeding failed: " + store->LastError());
    }
  }
};

// The value at fraction `q` (0.5 the median) of the sorted samples.
inline double Quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples.size())))];
}

}  // namespace bench_server
