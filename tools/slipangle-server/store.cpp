#include "store.h"

#include <sqlite3.h>

namespace slipserver {

// A prepared statement borrowed from the cache for one use: values are bound by position in
// the order given, and the statement is reset when the query goes out of scope.
class Store::Query {
 public:
  Query(Store& store, const char* sql) : stmt_(store.Prepared(sql)) {}
  ~Query() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Bind(std::int64_t v) {
    if (stmt_ && sqlite3_bind_int64(stmt_, ++index_, v) != SQLITE_OK) bound_ = false;
    return *this;
  }
  Query& Bind(double v) {
    if (stmt_ && sqlite3_bind_double(stmt_, ++index_, v) != SQLITE_OK) bound_ = false;
    return *this;
  }
  Query& Bind(const std::string& v) {
    if (stmt_ && sqlite3_bind_text(stmt_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
      bound_ = false;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ && bound_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  double Real(int col) const { return sqlite3_column_double(stmt_, col); }
  std::string Text(int col) const {
    const unsigned char* text = sqlite3_column_text(stmt_, col);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, col)) : std::string();
  }

 private:
  sqlite3_stmt* stmt_;
  int index_ = 0;
  bool bound_ = true;
};

// BEGIN IMMEDIATE on construction; rolled back unless committed.
class Store::Transaction {
 public:
  explicit Transaction(Store& store) : store_(store), open_(store.Exec("BEGIN IMMEDIATE")) {}
  ~Transaction() {
    if (open_) store_.Exec("ROLLBACK");
  }
  bool ok() const { return open_; }
  bool Commit() {
    if (!open_) return false;
    open_ = false;
    if (store_.Exec("COMMIT")) return true;
    store_.Exec("ROLLBACK");
    return false;
  }

 private:
  Store& store_;
  bool open_;
};

namespace {

constexpr const char* kSchema[] = {
    "CREATE TABLE accounts("
    " id INTEGER PRIMARY KEY,"
    " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " name TEXT NOT NULL,"
    " password_hash TEXT NOT NULL,"
    " created TEXT NOT NULL,"
    " save_data TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE tokens("
    " token_hash TEXT PRIMARY KEY,"
    " user_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    " created INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE INDEX tokens_of_user ON tokens(user_id, created)",
    "CREATE TABLE resets("
    " user_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
    " password_hash TEXT NOT NULL,"
    " created INTEGER NOT NULL,"
    " expires INTEGER NOT NULL)",
    // The ghost is the last column, so reading the ranking columns never touches its pages.
    "CREATE TABLE runs("
    " track INTEGER NOT NULL,"
    " user_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    " score INTEGER NOT NULL,"
    " achieved INTEGER NOT NULL,"
    " tag TEXT NOT NULL,"
    " multiplier REAL NOT NULL,"
    " ghost TEXT NOT NULL,"
    " PRIMARY KEY(track, user_id))",
    "CREATE INDEX runs_by_rank ON runs(track, score DESC, achieved, user_id)",
    "PRAGMA user_version = 1",
};
static_assert(Store::kSchemaVersion == 1, "a new schema version needs its migration here");

constexpr const char* kAccountColumns = "SELECT id, email, name, created, password_hash, save_data FROM accounts ";

}  // namespace

Store::Store(sqlite3* db) : db_(db) {}

Store::~Store() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

std::unique_ptr<Store> Store::Open(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<Store> store(new Store(db));  // closes `db` on every way out
  if (rc != SQLITE_OK) {
    error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot be opened");
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);  // another program (a backup, the sqlite3 shell) may hold the file
  auto failed = [&](const std::string& why) {
    error = path + ": " + why;
    return nullptr;
  };
  int version = -1;
  {
    Query q(*store, "PRAGMA user_version");
    if (q.Step() != SQLITE_ROW) return failed(std::string("not a database this service can use: ") + sqlite3_errmsg(db));
    version = static_cast<int>(q.Int(0));
  }
  if (version > kSchemaVersion)
    return failed("made by a newer slipangle-server (schema " + std::to_string(version) + ", this one knows " +
                  std::to_string(kSchemaVersion) + ")");
  {
    Query q(*store, "PRAGMA journal_mode = WAL");
    if (q.Step() != SQLITE_ROW || q.Text(0) != "wal") return failed("cannot switch to write-ahead logging");
  }
  if (!store->Exec("PRAGMA foreign_keys = ON") || !store->Exec("PRAGMA synchronous = NORMAL"))
    return failed(store->lastError_);
  if (version == 0 && !store->CreateSchema(error)) {
    error = path + ": " + error;
    return nullptr;
  }
  return store;
}

bool Store::CreateSchema(std::string& error) {
  {
    Query q(*this, "SELECT COUNT(*) FROM sqlite_schema");
    if (q.Step() != SQLITE_ROW) return error = lastError_, false;
    if (q.Int(0) != 0) return error = "holds tables of another program (no slipangle schema version)", false;
  }
  Transaction tx(*this);
  for (const char* sql : kSchema)
    if (!Exec(sql)) return error = "cannot create the schema: " + lastError_, false;
  if (!tx.Commit()) return error = "cannot create the schema: " + lastError_, false;
  return true;
}

std::string Store::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

sqlite3_stmt* Store::Prepared(const char* sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    lastError_ = std::string(sqlite3_errmsg(db_)) + " in: " + sql;
    sqlite3_finalize(stmt);
    return nullptr;
  }
  statements_.emplace(sql, stmt);
  return stmt;
}

bool Store::Fail(const char* what) {
  lastError_ = std::string(what) + ": " + sqlite3_errmsg(db_);
  return false;
}

bool Store::Exec(const char* sql) {
  Query q(*this, sql);
  int rc = q.Step();
  return rc == SQLITE_DONE || rc == SQLITE_ROW || Fail(sql);
}

Store::Result Store::CreateAccount(const Account& account, const std::string& tokenHash, std::int64_t now,
                                   std::int64_t& id) {
  std::lock_guard lock(mutex_);
  Transaction tx(*this);
  if (!tx.ok()) return Result::Failed;
  {
    Query q(*this, "INSERT INTO accounts(email, name, password_hash, created) VALUES(?, ?, ?, ?)");
    q.Bind(account.email).Bind(account.name).Bind(account.passwordHash).Bind(account.created);
    int rc = q.Step();
    if (rc == SQLITE_CONSTRAINT) return Result::Conflict;
    if (rc != SQLITE_DONE) return Fail("new account"), Result::Failed;
  }
  id = sqlite3_last_insert_rowid(db_);
  Query q(*this, "INSERT INTO tokens(token_hash, user_id, created) VALUES(?, ?, ?)");
  if (q.Bind(tokenHash).Bind(id).Bind(now).Step() != SQLITE_DONE) return Fail("new token"), Result::Failed;
  return tx.Commit() ? Result::Done : Result::Failed;
}

namespace {

template <typename Q>
Account AccountOf(const Q& q) {
  return Account{q.Int(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4), q.Text(5)};
}

}  // namespace

std::optional<Account> Store::FindByEmail(const std::string& email, bool& failed) {
  static const std::string sql = std::string(kAccountColumns) + "WHERE email = ?";
  std::lock_guard lock(mutex_);
  Query q(*this, sql.c_str());
  int rc = q.Bind(email).Step();
  failed = rc != SQLITE_ROW && rc != SQLITE_DONE && !Fail("account by e-mail");
  if (rc != SQLITE_ROW) return std::nullopt;
  return AccountOf(q);
}

std::optional<Account> Store::FindById(std::int64_t id, bool& failed) {
  static const std::string sql = std::string(kAccountColumns) + "WHERE id = ?";
  std::lock_guard lock(mutex_);
  Query q(*this, sql.c_str());
  int rc = q.Bind(id).Step();
  failed = rc != SQLITE_ROW && rc != SQLITE_DONE && !Fail("account by id");
  if (rc != SQLITE_ROW) return std::nullopt;
  return AccountOf(q);
}

bool Store::AddToken(std::int64_t userId, const std::string& tokenHash, std::int64_t now) {
  std::lock_guard lock(mutex_);
  Transaction tx(*this);
  if (!tx.ok()) return false;
  {
    Query q(*this, "INSERT INTO tokens(token_hash, user_id, created) VALUES(?, ?, ?)");
    if (q.Bind(tokenHash).Bind(userId).Bind(now).Step() != SQLITE_DONE) return Fail("new token");
  }
  {
    Query q(*this,
            "DELETE FROM tokens WHERE user_id = ? AND token_hash NOT IN"
            " (SELECT token_hash FROM tokens WHERE user_id = ? ORDER BY created DESC LIMIT ?)");
    if (q.Bind(userId).Bind(userId).Bind(std::int64_t{kTokensPerUser}).Step() != SQLITE_DONE)
      return Fail("old tokens");
  }
  return tx.Commit();
}

std::optional<std::int64_t> Store::UserOfToken(const std::string& tokenHash, bool& failed) {
  std::lock_guard lock(mutex_);
  Query q(*this, "SELECT user_id FROM tokens WHERE token_hash = ?");
  int rc = q.Bind(tokenHash).Step();
  failed = rc != SQLITE_ROW && rc != SQLITE_DONE && !Fail("token");
  if (rc != SQLITE_ROW) return std::nullopt;
  return q.Int(0);
}

bool Store::UpdateAccount(std::int64_t id, const std::optional<std::string>& name,
                          const std::optional<std::string>& saveData) {
  std::lock_guard lock(mutex_);
  Transaction tx(*this);
  if (!tx.ok()) return false;
  if (name) {
    Query q(*this, "UPDATE accounts SET name = ? WHERE id = ?");
    if (q.Bind(*name).Bind(id).Step() != SQLITE_DONE) return Fail("name");
  }
  if (saveData) {
    Query q(*this, "UPDATE accounts SET save_data = ? WHERE id = ?");
    if (q.Bind(*saveData).Bind(id).Step() != SQLITE_DONE) return Fail("saved game");
  }
  return tx.Commit();
}

bool Store::SetPassword(std::int64_t id, const std::string& passwordHash) {
  std::lock_guard lock(mutex_);
  Transaction tx(*this);
  if (!tx.ok()) return false;
  {
    Query q(*this, "UPDATE accounts SET password_hash = ? WHERE id = ?");
    if (q.Bind(passwordHash).Bind(id).Step() != SQLITE_DONE) return Fail("password");
  }
  {
    Query q(*this, "DELETE FROM resets WHERE user_id = ?");
    if (q.Bind(id).Step() != SQLITE_DONE) return Fail("reset");
  }
  return tx.Commit();
}

bool Store::SetReset(std::int64_t userId, const PendingReset& reset) {
  std::lock_guard lock(mutex_);
  Query q(*this,
          "INSERT INTO resets(user_id, password_hash, created, expires) VALUES(?, ?, ?, ?)"
          " ON CONFLICT(user_id) DO UPDATE SET password_hash = excluded.password_hash,"
          " created = excluded.created, expires = excluded.expires");
  return q.Bind(userId).Bind(reset.passwordHash).Bind(reset.created).Bind(reset.expires).Step() == SQLITE_DONE ||
         Fail("reset");
}

std::optional<PendingReset> Store::FindReset(std::int64_t userId, bool& failed) {
  std::lock_guard lock(mutex_);
  Query q(*this, "SELECT password_hash, created, expires FROM resets WHERE user_id = ?");
  int rc = q.Bind(userId).Step();
  failed = rc != SQLITE_ROW && rc != SQLITE_DONE && !Fail("reset");
  if (rc != SQLITE_ROW) return std::nullopt;
  return PendingReset{q.Text(0), q.Int(1), q.Int(2)};
}

bool Store::SaveRun(std::int64_t track, const Run& run, bool& stored) {
  std::lock_guard lock(mutex_);
  Query q(*this,
          "INSERT INTO runs(track, user_id, score, achieved, tag, multiplier, ghost) VALUES(?, ?, ?, ?, ?, ?, ?)"
          " ON CONFLICT(track, user_id) DO UPDATE SET score = excluded.score, achieved = excluded.achieved,"
          " tag = excluded.tag, multiplier = excluded.multiplier, ghost = excluded.ghost"
          " WHERE excluded.score > runs.score");
  q.Bind(track).Bind(run.userId).Bind(std::int64_t{run.score}).Bind(run.achieved).Bind(run.tag).Bind(run.multiplier);
  if (q.Bind(run.ghost).Step() != SQLITE_DONE) return Fail("run");
  stored = sqlite3_changes(db_) > 0;
  return true;
}

std::optional<Run> Store::FindRun(std::int64_t track, std::int64_t userId, bool& failed) {
  std::lock_guard lock(mutex_);
  Query q(*this, "SELECT score, achieved, tag, multiplier, ghost FROM runs WHERE track = ? AND user_id = ?");
  int rc = q.Bind(track).Bind(userId).Step();
  failed = rc != SQLITE_ROW && rc != SQLITE_DONE && !Fail("run");
  if (rc != SQLITE_ROW) return std::nullopt;
  return Run{userId, static_cast<std::int32_t>(q.Int(0)), q.Int(1), q.Text(2), q.Real(3), q.Text(4)};
}

bool Store::ReadStandings(std::int64_t track, std::int64_t userId, int topCount, Standings& out) {
  std::lock_guard lock(mutex_);
  out = Standings{};
  {
    Query q(*this,
            "SELECT r.user_id, r.score, r.tag, a.name FROM runs r JOIN accounts a ON a.id = r.user_id"
            " WHERE r.track = ? ORDER BY r.score DESC, r.achieved, r.user_id LIMIT ?");
    q.Bind(track).Bind(std::int64_t{topCount});
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW)
      out.top.push_back({q.Int(0), static_cast<std::int32_t>(q.Int(1)), static_cast<int>(out.top.size()) + 1,
                         q.Text(3), q.Text(2)});
    if (rc != SQLITE_DONE) return Fail("top runs");
  }
  std::int64_t score = 0, achieved = 0;
  {
    Query q(*this,
            "SELECT r.score, r.achieved, r.tag, a.name FROM runs r JOIN accounts a ON a.id = r.user_id"
            " WHERE r.track = ? AND r.user_id = ?");
    int rc = q.Bind(track).Bind(userId).Step();
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) return Fail("own run");
    score = q.Int(0);
    achieved = q.Int(1);
    out.own = RankedRun{userId, static_cast<std::int32_t>(score), 0, q.Text(3), q.Text(2)};
  }
  // "Ahead of the player" in the ranking order, written so that the index range is
  // score >= the player's score and only the ties are tested further.
  {
    Query q(*this,
            "SELECT COUNT(*) FROM runs WHERE track = ? AND score >= ?"
            " AND (score > ? OR achieved < ? OR (achieved = ? AND user_id < ?))");
    if (q.Bind(track).Bind(score).Bind(score).Bind(achieved).Bind(achieved).Bind(userId).Step() != SQLITE_ROW)
      return Fail("position");
    out.own->position = static_cast<int>(q.Int(0)) + 1;
  }
  if (out.own->position == 1) return true;
  Query q(*this,
          "SELECT r.user_id, r.score, r.tag, a.name FROM runs r JOIN accounts a ON a.id = r.user_id"
          " WHERE r.track = ? AND r.score >= ? AND (r.score > ? OR r.achieved < ? OR (r.achieved = ? AND r.user_id < ?))"
          " ORDER BY r.score, r.achieved DESC, r.user_id DESC LIMIT 1");
  int rc = q.Bind(track).Bind(score).Bind(score).Bind(achieved).Bind(achieved).Bind(userId).Step();
  if (rc != SQLITE_ROW) return Fail("run above");
  out.above = RankedRun{q.Int(0), static_cast<std::int32_t>(q.Int(1)), out.own->position - 1, q.Text(3), q.Text(2)};
  return true;
}

}  // namespace slipserver
