#pragma once
// The service's storage: one SQLite file (WAL) with the accounts, their login tokens, pending
// password resets and the best run of each player on each track.
//
// One connection serves every worker thread, behind a mutex. Each request does a few statements
// of some microseconds; the costly part of a request (password hashing) happens outside the
// store, so the lock is held briefly and SQLite never sees two writers of its own (no busy
// retries, no upgrade deadlocks). The benchmarks measure what that costs under load.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace slipserver {

struct Account {
  std::int64_t id = 0;
  std::string email, name, created;
  std::string passwordHash;  // crypto_pwhash string
  std::string saveData;      // the saved game text, "" none
};

struct PendingReset {
  std::string passwordHash;               // of the temporary password
  std::int64_t created = 0, expires = 0;  // Unix seconds
};

struct Run {
  std::int64_t userId = 0;
  std::int32_t score = 0;
  std::int64_t achieved = 0;  // Unix microseconds: the earlier of two equal scores ranks first
  std::string tag;            // the player's platform tag as sent, "" none
  double multiplier = 0;
  std::string ghost;  // the ghost text
};

struct RankedRun {
  std::int64_t userId = 0;
  std::int32_t score = 0;
  int position = 0;  // 1 for the best run
  std::string name, tag;
};

class Store {
 public:
  static constexpr int kSchemaVersion = 1;
  static constexpr int kTokensPerUser = 10;  // a login beyond this drops the oldest token

  // Opens the file, creating the schema when the file is new. None with `error` when the file is
  // not a database, holds tables of another program or comes from a newer schema.
  static std::unique_ptr<Store> Open(const std::string& path, std::string& error);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // What went wrong in the last call that failed ("" when none did); for the log.
  std::string LastError() const;

  enum class Result { Done, Conflict, Failed };

  // Conflict: the e-mail address (letter case ignored) has an account already.
  Result CreateAccount(const Account& account, const std::string& tokenHash, std::int64_t now, std::int64_t& id);
  std::optional<Account> FindByEmail(const std::string& email, bool& failed);
  std::optional<Account> FindById(std::int64_t id, bool& failed);
  // Keeps the newest kTokensPerUser tokens of the account.
  bool AddToken(std::int64_t userId, const std::string& tokenHash, std::int64_t now);
  std::optional<std::int64_t> UserOfToken(const std::string& tokenHash, bool& failed);
  // Only the fields given change.
  bool UpdateAccount(std::int64_t id, const std::optional<std::string>& name,
                     const std::optional<std::string>& saveData);
  // Sets the password and forgets a pending reset.
  bool SetPassword(std::int64_t id, const std::string& passwordHash);

  bool SetReset(std::int64_t userId, const PendingReset& reset);
  std::optional<PendingReset> FindReset(std::int64_t userId, bool& failed);

  // Keeps the run only when it beats the stored one of that player on that track (a strictly
  // higher score); `stored` says whether it did.
  bool SaveRun(std::int64_t track, const Run& run, bool& stored);
  std::optional<Run> FindRun(std::int64_t track, std::int64_t userId, bool& failed);

  // The first `topCount` runs of the track, best first (score, then the earlier run, then the
  // lower user id); the player's own run with its position and the run just above it (none for
  // the leader, both none when the player has no run on the track). Read in one go.
  struct Standings {
    std::vector<RankedRun> top;
    std::optional<RankedRun> own, above;
  };
  bool ReadStandings(std::int64_t track, std::int64_t userId, int topCount, Standings& out);

  struct RankKey {
    std::int32_t score = 0;
    std::int64_t achieved = 0, userId = 0;
  };

 private:
  explicit Store(sqlite3* db);
  class Query;
  class Transaction;
  sqlite3_stmt* Prepared(const char* sql);
  bool Exec(const char* sql);  // a fixed statement without parameters
  template <typename Key>
  std::optional<Account> FindAccount(const char* sql, const Key& key, const char* what, bool& failed);
  bool Fail(const char* what);
  bool CreateSchema(std::string& error);

  sqlite3* db_ = nullptr;
  mutable std::mutex mutex_;
  std::map<const char*, sqlite3_stmt*> statements_;  // keyed by the SQL literal's address

  // The ranking of the track last asked for, best first, kept beside the file: a position is
  // then a binary search, where SQLite would step through every run ahead of the player to
  // count them (about a millisecond at the bottom of 10,000). Every run is written through
  // SaveRun, which keeps it in step; it is read from the file again for another track.
  struct Ranking {
    std::int64_t track = 0;
    bool loaded = false;
    std::vector<RankKey> order;
    std::unordered_map<std::int64_t, RankKey> byUser;
  };
  Ranking ranking_;
  bool LoadRanking(std::int64_t track);
  void Rank(std::int64_t track, const RankKey& key);
  bool RankedAt(std::int64_t track, const RankKey& key, int position, std::optional<RankedRun>& out);
  std::string lastError_;
};

}  // namespace slipserver
