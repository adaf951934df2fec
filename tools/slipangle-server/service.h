#pragma once
// The nine requests of the online service, from the request's fields to the JSON answer.
// docs/online-protocol.md describes what each one takes and answers.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>

#include "form.h"
#include "store.h"
#include "week_setup.h"

namespace slipserver {

using Clock = std::function<std::chrono::system_clock::time_point()>;
using LogSink = std::function<void(const std::string& line)>;

// Writes each line to stderr behind a UTC time stamp; safe from any thread.
LogSink StderrLog();

struct ServiceOptions {
  WeekSetup week;
  std::string mailDir;  // where reset mails are written in full ("" nowhere); the log never has the secret
  Clock clock;          // none: the system clock
  LogSink log;          // none: StderrLog()
  int hashSlots = 4;    // password hashes at once (each takes 64 MiB while it runs)
};

struct Reply {
  int status = 200;  // the service's own errors travel as 200 with an errorCode; see the protocol
  std::string body;
};

// The codes of errorCode.
inline constexpr int kBadForm = 400;    // a field is missing or does not pass its check
inline constexpr int kWrongLogin = -3;  // wrong e-mail or password, or a token the service does not know
inline constexpr int kEmailTaken = -2;  // registering an address that has an account
inline constexpr int kServiceFailed = 500;
inline constexpr int kBusy = 503;  // too many password hashes at once (HTTP 503 as well)

class Service {
 public:
  static constexpr std::size_t kNameMax = 16, kPasswordMax = 30, kEmailMax = 254;
  static constexpr int kTopListSize = 6;  // the lines of the game's online screen
  static constexpr std::int64_t kResetSeconds = 24 * 3600, kResetRepeatSeconds = 60;

  Service(Store& store, ServiceOptions options);

  Reply Register(const Fields& f);
  Reply Login(const Fields& f);
  Reply Restore(const Fields& f);
  Reply Get(const Fields& f);
  Reply Change(const Fields& f);
  Reply SendTrack(const Fields& f);
  Reply GetTrack(const Fields& f);
  Reply TopList(const Fields& f);
  Reply Settings(const Fields& f);

  void Log(const std::string& line) const { options_.log(line); }

 private:
  struct Caller {
    std::int64_t id = 0;
    std::optional<Reply> refusal;  // set when the token does not name an account
  };
  Caller Authenticate(const Fields& f);
  Reply Failed(const std::string& what);
  // The account's UserData (without a token), with its saved game or without.
  Reply AccountReply(std::int64_t id, bool withSave);
  Reply Busy();

  // A turn at password hashing: at most hashSlots hashes run at once and as many again may
  // wait; past that a request is turned away at once (busy), so that a burst of logins cannot
  // hold every worker thread while the other requests queue behind it.
  class HashTurn {
   public:
    explicit HashTurn(Service& service);
    ~HashTurn();
    bool granted() const { return granted_; }

   private:
    Service& service_;
    bool granted_ = false;
  };
  enum class Check { Match, Mismatch, Busy };
  // None when busy (`busy`) or out of memory.
  std::optional<std::string> HashPassword(std::string_view password, bool& busy);
  Check VerifyPassword(const std::string& hash, std::string_view password);
  const std::string& StandInHash();
  bool IssueToken(std::string& token, std::string& tokenHash);
  void SendResetMail(const Account& account, std::int64_t now);

  Store& store_;
  ServiceOptions options_;
  const int hashSlotCount_;
  std::counting_semaphore<64> hashSlots_;
  std::atomic<int> hashers_{0};  // running and waiting
  std::once_flag standInOnce_;
  std::string standInHash_;  // checked against for an unknown address
};

}  // namespace slipserver
