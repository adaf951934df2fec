/*
 * Answers the online requests: each endpoint takes the decoded form fields, checks them, works on
 * the store and returns an HTTP status with a JSON body. Endpoints for logged-in players start
 * with Authenticate, which turns the token into an account id or a ready refusal, and go no
 * further on a refusal. Register and Login hand out tokens, of which the store gets only the hash.
 * Password hashing is slow and heavy on memory, so it goes through HashTurn, which limits how many
 * requests hash or wait at once. The current track comes from the same CurrentTrack call in
 * SendTrack, TopList and Settings, so they agree on the week's race.
 */
#include "service.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <sstream>

#include "replay/ghost_text.h"
#include "replay/record_file.h"

namespace slipserver {

namespace {

using nlohmann::ordered_json;

// The replace handler puts a substitution character where a string holds broken UTF-8; the default
// handler would throw and turn the whole answer into a failure.
std::string Json(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

// Refusals such as a bad form or a wrong login travel with HTTP 200 and are told apart by
// errorCode. Only trouble in the service itself passes another status, 500 or 503.
Reply Error(int code, const std::string& text, int status = 200) {
  return Reply{status, Json(ordered_json{{"errorCode", code}, {"errorText", text}})};
}

Reply BadForm(const std::string& text) { return Error(kBadForm, text); }

Reply Ok(ordered_json data) { return Reply{200, Json(ordered_json{{"errorCode", 0}, {"data", std::move(data)}})}; }

std::int64_t UnixSeconds(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::int64_t UnixMicros(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// Called from several worker threads, hence gmtime_r with a local tm instead of gmtime and its
// shared buffer. The longest format used here gives 20 characters for a four-digit year, which
// fits the 32 bytes with the terminator.
std::string UtcText(std::int64_t unixSeconds, const char* format) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, format, &utc);
  return buf;
}

std::string Hex(const unsigned char* bytes, std::size_t n) {
  // sodium_bin2hex also writes a terminating NUL and needs room for it: 32 bytes take 65
  // characters, and pop_back then leaves the 64 digits.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}

// Tokens are kept as their hash, so the database alone does not let anyone log in.
std::string TokenHash(std::string_view token) {
  unsigned char digest[crypto_generichash_BYTES];
  // Without a key or salt the same token gives the same hash every time, which is what lets
  // Authenticate look it up. A fast hash is enough because a token is 32 random bytes, not
  // something a person chose.
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                     0);
  return Hex(digest, sizeof digest);
}

// Random bytes per token; as text it is twice as long, 64 hex digits. TokenOf refuses every other
// length, so changing this logs out everyone who holds a token of the old size.
constexpr std::size_t kTokenBytes = 32;

// The game sends its token with the version text right behind it ("<token>$a1.25").
std::optional<std::string_view> TokenOf(const Fields& f) {
  auto field = Field(f, "token");
  if (!field) return std::nullopt;
  // Without a '$' find gives npos and substr keeps the whole field, so a bare token works too.
  std::string_view token = field->substr(0, field->find('$'));
  if (token.size() != kTokenBytes * 2) return std::nullopt;
  // Only lower-case digits pass, as Hex writes them. The hash is taken over the text, so an
  // upper-case copy would not match the stored one anyway.
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  return token;
}

// The account as the game reads it. The password field is always blank, the rates are fixed at 0,
// and the saved game goes along only when withSave is set, which Get alone asks for.
ordered_json UserData(const Account& a, const std::string& token, bool withSave) {
  return ordered_json{{"id", a.id},
                      {"email", a.email},
                      {"password", ""},
                      {"name", a.name},
                      {"created", a.created},
                      {"rate1", 0},
                      {"rate2", 0},
                      {"rate3", 0},
                      {"rate4", 0},
                      {"rate5", 0},
                      {"data", withSave ? a.saveData : std::string()},
                      {"token", token}};
}

// "" when the text passes, else what is wrong with it.
std::string CheckText(const char* what, std::optional<std::string_view> text, std::size_t max) {
  // An absent field and an empty one count the same here, so after a pass the caller may
  // dereference the optional. The limit is in characters, not bytes, and a text of exactly max
  // characters passes.
  if (!text || text->empty()) return std::string(what) + " is missing";
  auto length = PrintableLength(*text);
  if (!length) return std::string(what) + " must be UTF-8 text without control characters";
  if (*length > max) return std::string(what) + " is longer than " + std::to_string(max) + " characters";
  return "";
}

std::string CheckEmail(std::optional<std::string_view> email) {
  std::string problem = CheckText("email", email, Service::kEmailMax);
  if (!problem.empty()) return problem;
  // CheckText has passed by now, so email holds a value. "a@b" is accepted, while "@b", "a@", "ab"
  // and anything with a space are refused.
  std::size_t at = email->find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 == email->size() || email->find(' ') != std::string_view::npos)
    return "email must be an address (name@host)";
  return "";
}

// The saved game is the game's own text; the service only makes sure the game can read it back.
bool IsSaveText(std::string_view text) {
  if (text.empty()) return true;
  // The false turns exceptions off: text that is not JSON comes back as a discarded value, to be
  // tested below. An object without a Data member passes; one whose Data is not a list does not.
  ordered_json j = ordered_json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  auto data = j.find("Data");
  return data == j.end() || data->is_array();
}

// The platform tag as the game sends it ({"Platform": 11}), normalised; "" for none.
std::optional<std::string> TagOf(std::optional<std::string_view> text) {
  // An empty string means that no tag was sent, nullopt that a bad one was; SendTrack refuses only
  // the latter. Other members are dropped: {"Platform": 11, "x": 1} becomes {"Platform":11}.
  if (!text || text->empty()) return std::string();
  ordered_json j = ordered_json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto platform = j.find("Platform");
  if (platform == j.end() || !platform->is_number_integer()) return std::nullopt;
  return Json(ordered_json{{"Platform", platform->get<long long>()}});
}

// A float in the platform's default text, which may have a decimal comma.
std::optional<double> MultiplierOf(std::optional<std::string_view> text) {
  if (!text || text->empty()) return 0.0;
  std::string number(*text);
  std::replace(number.begin(), number.end(), ',', '.');
  double value = 0;
  // from_chars ignores the locale and reads only a point, hence the replacement above. "1,5" gives
  // 1.5; "1,234.5" becomes "1.234.5", where reading stops at the second point, so it is refused,
  // as is any trailing text. "inf" does parse, which is why isfinite is asked.
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value) || value < 0)
    return std::nullopt;
  return value;
}

constexpr std::int64_t kTrackMax = 999999999;

}  // namespace

LogSink StderrLog() {
  // A mutex cannot be copied but the sink may be, so the copies share one through the pointer. It
  // keeps a line and its flush together when several workers log at once.
  auto mutex = std::make_shared<std::mutex>();
  return [mutex](const std::string& line) {
    std::string stamp = UtcText(UnixSeconds(std::chrono::system_clock::now()), "%Y-%m-%dT%H:%M:%SZ");
    std::lock_guard lock(*mutex);
    std::fprintf(stderr, "%s %s\n", stamp.c_str(), line.c_str());
    std::fflush(stderr);
  };
}

// Keeps a reference to the store, which must outlive the service. hashSlotCount_ is clamped from
// the moved-in options_ and has to be declared before hashSlots_, which is sized from it. At least
// one slot is needed: with 0, HashTurn would grant nobody a turn.
Service::Service(Store& store, ServiceOptions options)
    : store_(store),
      options_(std::move(options)),
      hashSlotCount_(std::clamp(options_.hashSlots, 1, 64)),
      hashSlots_(hashSlotCount_) {
  // Both are called without a check later on, and calling an empty std::function throws, so they
  // get their defaults here. A caller can set its own clock to fix the time.
  if (!options_.clock) options_.clock = [] { return std::chrono::system_clock::now(); };
  if (!options_.log) options_.log = StderrLog();
}

// The store's own message goes to the log only; the client gets a general text with HTTP 500. Call
// it right after the failed store call, before another one can change LastError.
Reply Service::Failed(const std::string& what) {
  Log("error: " + what + ": " + store_.LastError());
  return Error(kServiceFailed, "the service failed; try again later", 500);
}

Reply Service::Busy() { return Error(kBusy, "the service is busy; try again in a moment", 503); }

Service::HashTurn::HashTurn(Service& service) : service_(service) {
  // The counter includes those hashing and those waiting. With 4 slots the first 8 callers are
  // granted a turn, 4 hashing and 4 blocked in acquire, and a ninth is refused at once instead of
  // tying up its worker thread.
  granted_ = service_.hashers_.fetch_add(1) < 2 * service_.hashSlotCount_;
  if (granted_) service_.hashSlots_.acquire();
}

Service::HashTurn::~HashTurn() {
  // Refused callers were counted as well, so the counter goes down in both cases, but only a
  // granted turn has a slot to give back.
  if (granted_) service_.hashSlots_.release();
  --service_.hashers_;
}

// Nullopt has two meanings: with busy set there was no turn, otherwise the hashing itself failed,
// normally for want of memory. The turn lasts until the function returns, so the slot is held for
// the whole computation.
std::optional<std::string> Service::HashPassword(std::string_view password, bool& busy) {
  HashTurn turn(*this);
  busy = !turn.granted();
  char hash[crypto_pwhash_STRBYTES];
  if (busy || crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  return std::string(hash);
}

Service::Check Service::VerifyPassword(const std::string& hash, std::string_view password) {
  HashTurn turn(*this);
  if (!turn.granted()) return Check::Busy;
  // The stored string carries its own salt and cost limits, so nothing else is needed to check it,
  // and hashes made with older limits still verify.
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0 ? Check::Match : Check::Mismatch;
}

// Made once, by the first login that needs it, even when several arrive together. Its cost limits
// must stay the same as in HashPassword, or checking against it would take a different time from
// checking a real password.
const std::string& Service::StandInHash() {
  std::call_once(standInOnce_, [this] {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, "stand-in", 8, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0)
      standInHash_ = hash;
  });
  return standInHash_;
}

// The token itself goes to the client and its hash to the store; nothing here can turn the hash
// back into the token. The raw bytes are wiped once they are hex text.
bool Service::IssueToken(std::string& token, std::string& tokenHash) {
  unsigned char bytes[kTokenBytes];
  randombytes_buf(bytes, sizeof bytes);
  token = Hex(bytes, sizeof bytes);
  sodium_memzero(bytes, sizeof bytes);
  tokenHash = TokenHash(token);
  return true;
}

// Either refusal holds the answer to send or id is valid, never both, so callers must look at
// refusal before they use id. A malformed token is refused without asking the store, and a store
// failure is kept apart from an unknown token.
Service::Caller Service::Authenticate(const Fields& f) {
  Caller caller;
  auto token = TokenOf(f);
  if (!token) {
    caller.refusal = Error(kWrongLogin, "not logged in: the token is missing or malformed");
    return caller;
  }
  bool failed = false;
  auto id = store_.UserOfToken(TokenHash(*token), failed);
  if (failed)
    caller.refusal = Failed("token");
  else if (!id)
    caller.refusal = Error(kWrongLogin, "not logged in: the service does not know this token");
  else
    caller.id = *id;
  return caller;
}

Reply Service::Register(const Fields& f) {
  auto name = Field(f, "name"), email = Field(f, "email"), password = Field(f, "password");
  // All three are checked before the costly hash, so a bad form never takes a hashing turn. The
  // first problem in the order name, email, password is the one reported.
  for (const std::string& problem :
       {CheckText("name", name, kNameMax), CheckEmail(email), CheckText("password", password, kPasswordMax)})
    if (!problem.empty()) return BadForm(problem);
  bool busy = false;
  auto hash = HashPassword(*password, busy);
  if (busy) return Busy();
  if (!hash) {
    Log("error: no memory for a password hash");
    return Error(kServiceFailed, "the service failed; try again later", 500);
  }
  auto now = options_.clock();
  Account account{0, std::string(*email), std::string(*name), UtcText(UnixSeconds(now), "%Y-%m-%d %H:%M:%S"), *hash,
                  ""};
  std::string token, tokenHash;
  IssueToken(token, tokenHash);
  // There is no lookup beforehand: the store itself reports an address that is taken. The account
  // goes in with id 0, and its id field is passed along to receive the new one, which the log and
  // the reply use.
  switch (store_.CreateAccount(account, tokenHash, UnixSeconds(now), account.id)) {
    case Store::Result::Conflict:
      return Error(kEmailTaken, "this e-mail address has an account already");
    case Store::Result::Failed:
      return Failed("new account");
    case Store::Result::Done:
      break;
  }
  Log("new account " + std::to_string(account.id));
  return Ok(UserData(account, token, false));
}

Reply Service::Login(const Fields& f) {
  auto email = Field(f, "email"), password = Field(f, "password");
  // Only presence is checked, not the form of the address: a malformed one simply finds no account
  // and gets the same answer as a wrong password.
  if (!email || email->empty()) return BadForm("email is missing");
  if (std::string problem = CheckText("password", password, kPasswordMax); !problem.empty()) return BadForm(problem);
  bool failed = false;
  auto account = store_.FindByEmail(std::string(*email), failed);
  if (failed) return Failed("login");
  if (!account) {
    // As long as a wrong password takes, so that the time tells nobody which addresses exist.
    if (VerifyPassword(StandInHash(), *password) == Check::Busy) return Busy();
    return Error(kWrongLogin, "wrong e-mail address or password");
  }
  Check check = VerifyPassword(account->passwordHash, *password);
  if (check == Check::Busy) return Busy();
  if (check == Check::Mismatch) {
    // The account's password did not match, so a pending temporary one gets its chance. Without
    // one, or from the second it expires, check stays at Mismatch and the refusal below is sent.
    auto reset = store_.FindReset(account->id, failed);
    if (failed) return Failed("login");
    std::int64_t now = UnixSeconds(options_.clock());
    if (reset && now < reset->expires) check = VerifyPassword(reset->passwordHash, *password);
    if (check == Check::Busy) return Busy();
    if (check == Check::Mismatch) return Error(kWrongLogin, "wrong e-mail address or password");
    // Getting here means the temporary password matched, so reset holds a value. Its hash is taken
    // over as it is, with no further hashing turn.
    if (!store_.SetPassword(account->id, reset->passwordHash)) return Failed("password from reset");
    Log("user " + std::to_string(account->id) + " logged in with the temporary password, which is their password now");
  }
  std::string token, tokenHash;
  IssueToken(token, tokenHash);
  // Runs after either kind of password. Each login makes a new token, and the client gets it only
  // once the store has its hash.
  if (!store_.AddToken(account->id, tokenHash, UnixSeconds(options_.clock()))) return Failed("login token");
  return Ok(UserData(*account, token, false));
}

Reply Service::Restore(const Fields& f) {
  auto email = Field(f, "email");
  if (!email || email->empty()) return BadForm("email is missing");
  bool failed = false;
  auto account = store_.FindByEmail(std::string(*email), failed);
  if (failed) return Failed("reset");
  // The answer is the same with or without an account, so that it tells nobody which
  // addresses have one.
  if (!account) {
    Log("password reset asked for an address without an account; no mail");
    return Reply{200, Json(ordered_json{{"errorCode", 0}})};
  }
  std::int64_t now = UnixSeconds(options_.clock());
  auto pending = store_.FindReset(account->id, failed);
  if (failed) return Failed("reset");
  // The age is counted from the last reset that was stored. When SendResetMail gave up before
  // storing one, the player can ask again at once.
  if (pending && now - pending->created < kResetRepeatSeconds) {
    Log("password reset for user " + std::to_string(account->id) + " asked again within a minute; no new mail");
    return Reply{200, Json(ordered_json{{"errorCode", 0}})};
  }
  SendResetMail(*account, now);
  return Reply{200, Json(ordered_json{{"errorCode", 0}})};
}

// Returns nothing on purpose: whatever goes wrong ends up in the log, and Restore answers the same
// in every case.
void Service::SendResetMail(const Account& account, std::int64_t now) {
  // A temporary password that works beside the old one for a day: asking for a reset of
  // someone else's address locks nobody out. No tenth request is needed to use it.
  constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";  // no 0/o, 1/l/i to misread
  std::string password(12, ' ');
  // sizeof counts the closing NUL, so the - 1 keeps it out: 31 characters, drawn as indexes 0 to
  // 30. randombytes_uniform gives each the same chance, which a plain remainder would not.
  for (char& c : password) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  bool busy = false;
  auto hash = HashPassword(password, busy);
  if (busy) {
    Log("password reset for user " + std::to_string(account.id) + ": the service is busy, no mail");
    return;
  }
  // Stored before the mail is written, so the password already works when someone reads it. Failed
  // is called for its log line; its reply has nowhere to go and is dropped.
  if (!hash || !store_.SetReset(account.id, PendingReset{*hash, now, now + kResetSeconds})) {
    Failed("reset");
    return;
  }
  // Builds the text twice from one template: with the real password for the file, and with a
  // placeholder for the log.
  auto mail = [&](const std::string& secret) {
    return "To: " + account.email + "\nSubject: Your slipangle password\n\nHello " + account.name +
           ",\n\nsomeone asked to reset the password of the slipangle account of this address.\n"
           "Log in with this temporary password within 24 hours:\n\n    " +
           secret +
           "\n\nIt becomes your password when you log in with it. Your old password keeps working until then;\n"
           "if you did not ask for a new one, ignore this mail.\n";
  };
  std::string where = "no --mail-dir, so the temporary password went nowhere";
  if (!options_.mailDir.empty()) {
    std::string path = options_.mailDir + "/reset-" + std::to_string(account.id) + "-" + std::to_string(now) + ".txt";
    std::string text = mail(password);
    // O_EXCL refuses to write over or through a file that is already there, and 0600 lets only the
    // service's own user read the password. User 7 at second 1000 gets "reset-7-1000.txt".
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A short write counts as a failure too, so the log never calls half a mail the whole one.
    bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    where = written ? "the whole mail is in " + path : "error: the mail could not be written to " + path;
    sodium_memzero(text.data(), text.size());
  }
  sodium_memzero(password.data(), password.size());
  Log("password reset mail for user " + std::to_string(account.id) + " (" + where + "):");
  std::istringstream lines(mail("[temporary password withheld from the log]"));
  // One log call for each line, so that every line of the mail gets its own time stamp.
  for (std::string line; std::getline(lines, line);) Log("  | " + line);
}

Reply Service::Get(const Fields& f) {
  Caller caller = Authenticate(f);
  if (caller.refusal) return *caller.refusal;
  return AccountReply(caller.id, true);
}

Reply Service::AccountReply(std::int64_t id, bool withSave) {
  bool failed = false;
  auto account = store_.FindById(id, failed);
  // The id comes from a token that was just accepted, so a missing account is a fault of the
  // service and not of the request.
  if (failed || !account) return Failed("account");
  return Ok(UserData(*account, "", withSave));
}

Reply Service::Change(const Fields& f) {
  Caller caller = Authenticate(f);
  if (caller.refusal) return *caller.refusal;
  // Nullopt means that the field stays as it is. Both fields are checked before the single update,
  // so a bad saved game also leaves the name unchanged.
  std::optional<std::string> name, save;
  // An empty name keeps the one the account has: the game sends whatever its pilot label shows.
  if (auto field = Field(f, "name"); field && !field->empty()) {
    if (std::string problem = CheckText("name", field, kNameMax); !problem.empty()) return BadForm(problem);
    name = std::string(*field);
  }
  if (auto field = Field(f, "data")) {
    if (!IsSaveText(*field)) return BadForm("data must be the game's saved-game JSON (an object with a Data list)");
    save = std::string(*field);
  }
  if ((name || save) && !store_.UpdateAccount(caller.id, name, save)) return Failed("change");
  // Reads the account back from the store, so the reply shows the stored name even when nothing
  // was sent to change.
  return AccountReply(caller.id, false);
}

Reply Service::SendTrack(const Fields& f) {
  Caller caller = Authenticate(f);
  if (caller.refusal) return *caller.refusal;
  auto trackField = Field(f, "track_id"), scoreField = Field(f, "score"), ghost = Field(f, "data");
  // The cheap checks on track and score come first; decoding and reading the ghost, which can be
  // large, waits until they have passed.
  auto track = trackField ? ParseInteger(*trackField, 1, kTrackMax) : std::nullopt;
  if (!track) return BadForm("track_id must be a track number");
  std::int64_t week = CurrentTrack(options_.week, options_.clock());
  if (*track != week) return BadForm("runs are taken for this week's track " + std::to_string(week) + " only");
  // The upper limit is the largest 32-bit signed integer, so the cast to int32_t for the run below
  // loses nothing.
  auto score = scoreField ? ParseInteger(*scoreField, 0, 2147483647) : std::nullopt;
  if (!score) return BadForm("score must be a whole number from 0 up");
  if (!ghost || ghost->empty()) return BadForm("data (the ghost) is missing");
  GhostTextBytes bytes = DecodeGhostText(*ghost);
  if (!bytes.ok) return BadForm("data is not ghost text: " + bytes.error);
  RecordRead record = ReadRecord(bytes.bytes);
  if (record.status != RecordStatus::Ok)
    return BadForm("data is not a sound record: " +
                   (record.status == RecordStatus::HeaderOnly ? std::string("it has no frames") : record.reason));
  // The ghost's own score is what a race against it must beat; it has to be the listed one.
  if (record.header.Scores != *score)
    return BadForm("score " + std::to_string(*score) + " is not the score in the ghost (" +
                   std::to_string(record.header.Scores) + ")");
  auto tag = TagOf(Field(f, "tag"));
  if (!tag) return BadForm("tag must be a JSON object with a whole-number Platform");
  auto multiplier = MultiplierOf(Field(f, "multiplier"));
  if (!multiplier) return BadForm("multiplier must be a number from 0 up");
  // The time is in microseconds, unlike the seconds used for accounts and tokens. The ghost is
  // kept as the text that was sent, not as decoded bytes, so GetTrack can return it unchanged.
  Run run{caller.id,          static_cast<std::int32_t>(*score), UnixMicros(options_.clock()), *tag, *multiplier,
          std::string(*ghost)};
  bool stored = false;
  // A run that the store did not keep is no error: the reply is a success with stored set to
  // false.
  if (!store_.SaveRun(*track, run, stored)) return Failed("run");
  return Ok(ordered_json{{"stored", stored}});
}

// Any logged-in player may fetch any player's run, and from any track, not only this week's.
Reply Service::GetTrack(const Fields& f) {
  Caller caller = Authenticate(f);
  if (caller.refusal) return *caller.refusal;
  auto trackField = Field(f, "track"), userField = Field(f, "user_id");
  auto track = trackField ? ParseInteger(*trackField, 1, kTrackMax) : std::nullopt;
  if (!track) return BadForm("track must be a track number");
  auto user = userField ? ParseInteger(*userField, 1, INT64_MAX) : std::nullopt;
  if (!user) return BadForm("user_id must be a player number");
  bool failed = false;
  auto run = store_.FindRun(*track, *user, failed);
  if (failed) return Failed("ghost");
  // The game takes this code for "no ghost yet" when it asks for the player's own run.
  if (!run) return BadForm("that player has no run on that track");
  return Ok(ordered_json{{"user_id", *user}, {"track", *track}, {"data", run->ghost}});
}

Reply Service::TopList(const Fields& f) {
  Caller caller = Authenticate(f);
  if (caller.refusal) return *caller.refusal;
  std::int64_t track = CurrentTrack(options_.week, options_.clock());
  Store::Standings standings;
  if (!store_.ReadStandings(track, caller.id, kTopListSize, standings)) return Failed("top list");
  // Six lines: the leaders, and when the player is further down, the player with the one just
  // above (the opponent the play button picks).
  std::vector<RankedRun> rows = standings.top;
  // No run this week: the player is added below at most five leaders with position 0 and score 0.
  // The size is tested first because resize on a shorter list would add blank rows.
  if (!standings.own) {
    bool failed = false;
    auto account = store_.FindById(caller.id, failed);
    if (failed || !account) return Failed("top list");
    if (rows.size() > kTopListSize - 1) rows.resize(kTopListSize - 1);
    rows.push_back(RankedRun{caller.id, 0, 0, account->name, ""});
  } else if (standings.own->position > kTopListSize) {
    rows.resize(kTopListSize - 2);
    rows.push_back(*standings.above);
    rows.push_back(*standings.own);
  }
  ordered_json list = ordered_json::array();
  for (const RankedRun& r : rows) {
    // Position 0 marks the added row of a player without a run, so it can never show a prize.
    // Neither can a score of 0, however high it is placed.
    bool prize = r.position >= 1 && r.position <= options_.week.prizePlaces && r.score > 0;
    list.push_back(ordered_json{{"user_id", r.userId},
                                {"position", r.position},
                                {"score", r.score},
                                {"name", r.name},
                                {"i_am", r.userId == caller.id},
                                {"tag", r.tag},
                                {"bonus", prize ? options_.week.bonus : std::string()}});
  }
  return Ok(std::move(list));
}

Reply Service::Settings(const Fields& f) {
  // The week's race is public: the game asks for it whether or not anyone is logged in, and
  // then sends its version text alone ("$a1.25"). A token that comes along is still checked.
  auto field = Field(f, "token");
  // For "$a1.25" the part before the '$' is empty, so the caller counts as anonymous. Anything
  // else in front of it must be a valid token: a stale one is refused, not treated as anonymous.
  bool anonymous = !field || field->substr(0, field->find('$')).empty();
  if (!anonymous) {
    Caller caller = Authenticate(f);
    if (caller.refusal) return *caller.refusal;
  }
  // The game's own week number comes along as "track"; the service decides the week's race.
  std::int64_t track = CurrentTrack(options_.week, options_.clock());
  // The id is the same number that SendTrack accepts as track_id, but it is sent as a string here.
  return Ok(
      ordered_json{{"data", options_.week.raceText}, {"bonus", options_.week.bonus}, {"id", std::to_string(track)}});
}

}  // namespace slipserver
