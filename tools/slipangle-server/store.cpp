/*
 * Keeps accounts, login tokens, pending resets and runs in one SQLite connection. Apart from Open,
 * the public calls take the mutex, run cached statements through Query and, where several writes
 * belong together, wrap them in a Transaction. The private helpers expect the lock to be held
 * already; the mutex is not recursive, so they must not call a public method. Failures end as text
 * in lastError_ and a false, Failed or `failed` result. Beside the file, ranking_ holds the sorted
 * keys of one track: ReadStandings fills and reads it, and SaveRun updates it once the file has
 * accepted a run.
 */
#include "store.h"

#include <sqlite3.h>

#include <algorithm>

namespace slipserver {

// A prepared statement borrowed from the cache for one use: values are bound by position in
// the order given, and the statement is reset when the query goes out of scope.
class Store::Query {
 public:
  // A statement that cannot be prepared leaves stmt_ null; Bind then does nothing and Step reports
  // SQLITE_ERROR, so callers check only the result of Step. Two live queries must not share one
  // SQL literal, since they would share the cached statement.
  Query(Store& store, const char* sql) : stmt_(store.Prepared(sql)) {}
  ~Query() {
    if (!stmt_) return;
    // The reset also ends the read a SELECT holds open after its first row; without it the cached
    // statement would keep that read going between requests.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Callers widen 32-bit values to std::int64_t themselves, because a plain int would be ambiguous
  // between this overload and the one for double.
  Query& Bind(std::int64_t v) {
    if (stmt_ && sqlite3_bind_int64(stmt_, ++index_, v) != SQLITE_OK) bound_ = false;
    return *this;
  }
  Query& Bind(double v) {
    if (stmt_ && sqlite3_bind_double(stmt_, ++index_, v) != SQLITE_OK) bound_ = false;
    return *this;
  }
  // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
  Query& Bind(const std::string& v) {
    if (stmt_ &&
        sqlite3_bind_text(stmt_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
      bound_ = false;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ && bound_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  // The column readers are valid only after Step returned SQLITE_ROW and until the next Step or
  // the end of the query; columns count from 0, unlike the bound parameters, which count from 1.
  std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  double Real(int col) const { return sqlite3_column_double(stmt_, col); }
  std::string Text(int col) const {
    // The text is fetched before its length because fetching may convert the value, and the byte
    // count has to be that of the converted text. NULL reads as an empty string.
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
  // IMMEDIATE takes the write lock at the start, so waiting for another program happens here and
  // not halfway through the writes.
  explicit Transaction(Store& store) : store_(store), open_(store.Exec("BEGIN IMMEDIATE")) {}
  ~Transaction() {
    // Runs on every early return. Queries declared after the transaction are destroyed first, so
    // their statements are reset by then. A rollback that succeeds leaves lastError_ alone, and
    // the message of the failed write survives.
    if (open_) store_.Exec("ROLLBACK");
  }
  bool ok() const { return open_; }
  bool Commit() {
    if (!open_) return false;
    // Cleared before COMMIT so that the destructor does not roll back a second time.
    open_ = false;
    if (store_.Exec("COMMIT")) return true;
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN on this
    // shared connection fail.
    store_.Exec("ROLLBACK");
    return false;
  }

 private:
  Store& store_;
  bool open_;
};

namespace {

// Run in this order. The version is set last, so a creation that stops early leaves user_version
// at 0 and the file is not taken for a finished one. NOCASE on the email column covers both the
// UNIQUE check and the lookup by address.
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

// Best first: the higher score, then the earlier run, then the lower user id; the order of the
// runs_by_rank index.
bool RanksBefore(const Store::RankKey& a, const Store::RankKey& b) {
  // Within a track the user id is unique, so no two runs compare equal and a binary search with a
  // stored key lands exactly on its entry. With equal scores of 900, the run achieved at 10 ranks
  // before the one at 20.
  if (a.score != b.score) return a.score > b.score;
  if (a.achieved != b.achieved) return a.achieved < b.achieved;
  return a.userId < b.userId;
}

// The column order here and in the query by id is the order in which FindAccount fills the fields
// of Account; change all of them together.
constexpr const char* kAccountByEmail =
    "SELECT id, email, name, created, password_hash, save_data FROM accounts WHERE email = ?";
constexpr const char* kAccountById =
    "SELECT id, email, name, created, password_hash, save_data FROM accounts WHERE id = ?";

}  // namespace

Store::Store(sqlite3* db) : db_(db) {}

Store::~Store() {
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

// Needs no lock, since no other thread can have the store before it is returned. Each Query sits
// in its own block so that its statement is reset before the next step; the switch to write-ahead
// logging cannot happen while a read is open.
std::unique_ptr<Store> Store::Open(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Wrapped before the result is checked because SQLite usually hands out a handle even when
  // opening fails, and that handle has to be closed too.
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
    // The first real read of the file, so this is where a file that is not a database shows up.
    Query q(*store, "PRAGMA user_version");
    if (q.Step() != SQLITE_ROW)
      return failed(std::string("not a database this service can use: ") + sqlite3_errmsg(db));
    version = static_cast<int>(q.Int(0));
  }
  if (version > kSchemaVersion)
    return failed("made by a newer slipangle-server (schema " + std::to_string(version) + ", this one knows " +
                  std::to_string(kSchemaVersion) + ")");
  {
    Query q(*store, "PRAGMA journal_mode = WAL");
    if (q.Step() != SQLITE_ROW || q.Text(0) != "wal") return failed("cannot switch to write-ahead logging");
  }
  // SQLite keeps foreign keys off by default for each connection, and the ON DELETE CASCADE
  // clauses of the schema work only with them on.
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
    // Version 0 is also what a database of another program reports if it never set one; only a
    // file without any schema entries counts as new.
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

// The cache compares addresses, not text, so `sql` must be a literal or another constant that
// lives as long as the store. A string built at run time could reuse an address and get the wrong
// statement. Failures are not cached; the next call prepares again.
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

// Always returns false, so callers can return it directly or use it inside a condition. Call it
// before any other SQLite call, which could replace the message.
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
    // The id is chosen by SQLite and no bound text is NULL, so the unique e-mail address is the
    // constraint that can fail here. lastError_ stays as it was, since this is an ordinary answer.
    if (rc == SQLITE_CONSTRAINT) return Result::Conflict;
    if (rc != SQLITE_DONE) return Fail("new account"), Result::Failed;
  }
  // `id` is set before the commit and means something only when the result is Done.
  id = sqlite3_last_insert_rowid(db_);
  Query q(*this, "INSERT INTO tokens(token_hash, user_id, created) VALUES(?, ?, ?)");
  if (q.Bind(tokenHash).Bind(id).Bind(now).Step() != SQLITE_DONE) return Fail("new token"), Result::Failed;
  return tx.Commit() ? Result::Done : Result::Failed;
}

template <typename Key>
std::optional<Account> Store::FindAccount(const char* sql, const Key& key, const char* what, bool& failed) {
  std::lock_guard lock(mutex_);
  Query q(*this, sql);
  int rc = q.Bind(key).Step();
  // True only for a real error: a row or SQLITE_DONE stops the chain early, otherwise Fail records
  // the message and its false is negated. An empty result with `failed` false therefore means that
  // nothing matched.
  failed = rc != SQLITE_ROW && rc != SQLITE_DONE && !Fail(what);
  if (rc != SQLITE_ROW) return std::nullopt;
  return Account{q.Int(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4), q.Text(5)};
}

std::optional<Account> Store::FindByEmail(const std::string& email, bool& failed) {
  return FindAccount(kAccountByEmail, email, "account by e-mail", failed);
}

std::optional<Account> Store::FindById(std::int64_t id, bool& failed) {
  return FindAccount(kAccountById, id, "account by id", failed);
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
    // Runs after the insert, so the new token is counted: an account with 10 tokens briefly has
    // 11, and the one with the lowest `created` goes.
    Query q(*this,
            "DELETE FROM tokens WHERE user_id = ? AND token_hash NOT IN"
            " (SELECT token_hash FROM tokens WHERE user_id = ? ORDER BY created DESC LIMIT ?)");
    if (q.Bind(userId).Bind(userId).Bind(std::int64_t{kTokensPerUser}).Step() != SQLITE_DONE) return Fail("old tokens");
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

// An empty string is a value like any other and overwrites the column; only an absent optional
// leaves it. An id without an account changes no row and still returns true.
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

// Both writes share a transaction, so a pending temporary password cannot remain beside the newly
// set one.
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
  // user_id is the primary key of resets, so a second request replaces the first, and `excluded`
  // names the values of the refused insert.
  Query q(*this,
          "INSERT INTO resets(user_id, password_hash, created, expires) VALUES(?, ?, ?, ?)"
          " ON CONFLICT(user_id) DO UPDATE SET password_hash = excluded.password_hash,"
          " created = excluded.created, expires = excluded.expires");
  return q.Bind(userId).Bind(reset.passwordHash).Bind(reset.created).Bind(reset.expires).Step() == SQLITE_DONE ||
         Fail("reset");
}

// Expired rows are returned as well; comparing `expires` with the time is up to the caller.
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
  // The final WHERE belongs to the update: with 5000 stored, another 5000 changes nothing and
  // keeps its earlier time, while 5001 replaces every column including the ghost.
  Query q(*this,
          "INSERT INTO runs(track, user_id, score, achieved, tag, multiplier, ghost) VALUES(?, ?, ?, ?, ?, ?, ?)"
          " ON CONFLICT(track, user_id) DO UPDATE SET score = excluded.score, achieved = excluded.achieved,"
          " tag = excluded.tag, multiplier = excluded.multiplier, ghost = excluded.ghost"
          " WHERE excluded.score > runs.score");
  q.Bind(track).Bind(run.userId).Bind(std::int64_t{run.score}).Bind(run.achieved).Bind(run.tag).Bind(run.multiplier);
  if (q.Bind(run.ghost).Step() != SQLITE_DONE) return Fail("run");
  // Must follow the statement directly, as it counts the rows of the latest write: 1 for a first
  // or better run, 0 when the WHERE held the update back. On failure `stored` is left untouched.
  stored = sqlite3_changes(db_) > 0;
  if (stored) Rank(track, RankKey{run.score, run.achieved, run.userId});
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

// The ranking holds only keys, so name and tag are read from the file each time and a changed name
// shows at once. A missing row is an error here, because the key came from a stored run.
bool Store::RankedAt(std::int64_t track, const RankKey& key, int position, std::optional<RankedRun>& out) {
  Query q(*this,
          "SELECT r.tag, a.name FROM runs r JOIN accounts a ON a.id = r.user_id WHERE r.track = ? AND r.user_id = ?");
  if (q.Bind(track).Bind(key.userId).Step() != SQLITE_ROW) return Fail("ranked run");
  out = RankedRun{key.userId, key.score, position, q.Text(1), q.Text(0)};
  return true;
}

bool Store::LoadRanking(std::int64_t track) {
  if (ranking_.loaded && ranking_.track == track) return true;
  // Emptied before reading and marked as loaded only after SQLITE_DONE, so a read that breaks off
  // never passes for a full ranking. A track without runs does count as loaded.
  ranking_ = Ranking{};
  // This ORDER BY has to agree with RanksBefore: the rows are appended unsorted, and the later
  // binary searches rely on their order.
  Query q(*this, "SELECT score, achieved, user_id FROM runs WHERE track = ? ORDER BY score DESC, achieved, user_id");
  q.Bind(track);
  int rc;
  while ((rc = q.Step()) == SQLITE_ROW) {
    RankKey key{static_cast<std::int32_t>(q.Int(0)), q.Int(1), q.Int(2)};
    ranking_.order.push_back(key);
    ranking_.byUser.emplace(key.userId, key);
  }
  if (rc != SQLITE_DONE) {
    ranking_ = Ranking{};
    return Fail("ranking");
  }
  ranking_.track = track;
  ranking_.loaded = true;
  return true;
}

void Store::Rank(std::int64_t track, const RankKey& key) {
  if (!ranking_.loaded || ranking_.track != track) return;  // loaded from the file when next asked
  auto& order = ranking_.order;
  if (auto old = ranking_.byUser.find(key.userId); old != ranking_.byUser.end()) {
    // The old entry is found by its old key, so this must come before byUser is overwritten. With
    // scores 900, 700 and 500, a player going from 500 to 800 is erased at index 2 and inserted at
    // index 1, giving 900, 800, 700.
    auto at = std::lower_bound(order.begin(), order.end(), old->second, RanksBefore);
    if (at != order.end() && at->userId == key.userId) order.erase(at);
  }
  order.insert(std::upper_bound(order.begin(), order.end(), key, RanksBefore), key);
  ranking_.byUser[key.userId] = key;
}

// One lock covers the ranking and the lookups, so no run can be saved in between and shift the
// positions. Use `out` only when the result is true; a failure may leave it partly filled.
// topCount must not be negative, as the cast would turn it into a huge limit.
bool Store::ReadStandings(std::int64_t track, std::int64_t userId, int topCount, Standings& out) {
  std::lock_guard lock(mutex_);
  out = Standings{};
  if (!LoadRanking(track)) return false;
  const auto& order = ranking_.order;
  for (std::size_t i = 0; i < order.size() && i < static_cast<std::size_t>(topCount); ++i) {
    std::optional<RankedRun> run;
    if (!RankedAt(track, order[i], static_cast<int>(i) + 1, run)) return false;
    out.top.push_back(std::move(*run));
  }
  auto own = ranking_.byUser.find(userId);
  if (own == ranking_.byUser.end()) return true;
  auto at = std::lower_bound(order.begin(), order.end(), own->second, RanksBefore);
  int position = static_cast<int>(at - order.begin()) + 1;
  if (!RankedAt(track, own->second, position, out.own)) return false;
  // The leader is answered before `at - 1` is evaluated, which would point before the first entry.
  // A player at index 3 has position 4, and the run above is index 2 with position 3.
  return position == 1 || RankedAt(track, *(at - 1), position - 1, out.above);
}

}  // namespace slipserver
