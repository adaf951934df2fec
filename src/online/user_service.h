#pragma once
// The game's client of its online service: accounts, the saved game up and down, the weekly
// online race's setup, ghost upload, the top list and other players' ghosts. Each request runs
// as a timed sequence on the service object; outcomes go out through the static callback lists
// the screens subscribe to. docs/online-protocol.md describes what travels on the wire.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/gameobject.h"
#include "platform/net/url.h"
#include "race/race_catalogue.h"

namespace platform {
class WebRequest;
struct WebRequestOptions;
}  // namespace platform

class UserService : public platform::Component {
 public:
  SA_COMPONENT(UserService)
  static constexpr const char* kTemplate = "UserService";
  static constexpr const char* kTimeOutText = "Time out error :(";

  // ---- records of the wire (field names are the JSON member names) ----
  struct ErrorData {
    int errorCode = 0;  // 0 or absent: no error
    std::string errorText;
    std::string errorInfo;
  };
  struct UserData {
    int id = 0;
    std::string email, password, name, created;
    int rate1 = 0, rate2 = 0, rate3 = 0, rate4 = 0, rate5 = 0;
    std::string data;  // the saved game text (SaveData as JSON)
    std::string token;
  };
  struct GetData {
    int errorCode = 0;
    UserData data;
  };
  struct PrefVal {
    std::string Key;
    std::string Type;  // "I", "F" or "S"
    std::string Val;
  };
  struct SaveData {
    std::vector<PrefVal> Data;
  };
  struct TagData {
    int Platform = 0;  // GameEnvironment::GetPlatform(): 11 Android, 8 iPhone, 1 macOS
  };
  struct TopListItem {
    int UserId = 0;
    int score = 0;
    int position = 0;
    std::string name;
    bool I_am = false;  // this entry is the caller's
    TagData Tag;
    std::string Bonus;
  };
  struct GhostData {  // the ghost answer's shape; the ghost itself is read straight from it
    int user_id = 0;
    int track = 0;
    std::string data;
  };

  // ---- state of the run ----
  static UserService* Instance;  // the live service object, or none
  static std::string Token;      // the login token; empty when nobody is logged in
  static std::string track;      // the service's id of the current online track ("1" at start)

  static platform::CallbackList<const std::string&> OnError;  // every failure, as shown text
  static platform::CallbackList<const UserData&> OnRegister, OnLogin, OnChange;
  static platform::CallbackList<> OnGetUserData, OnEMailRestore, OnSendTrack, OnGetOnlineSetup;
  static platform::CallbackList<const std::vector<TopListItem>&> OnGetTopList;
  static platform::CallbackList<const std::string&> OnGetGhost;  // a ghost as Base64 text

  // ---- settings of the service object (the template reads them from content/online) ----
  std::string UrlRegister, UrlLogin, UrlChange, UrlGet, UrlRestore, UrlSendTrack, UrlGetTrack, UrlGetTopList,
      UrlGetSettings;
  // The shipped game has no service: the object removes itself at the end of its first frame.
  bool SelfRemove = true;
  // Plain http to a host that is not loopback (off: such requests fail as transport errors).
  bool AllowPlainHttp = false;
  std::vector<std::string> TimeServers;  // Daytime hosts for GetDate
  int TimeServerPort = 13;

  // The online race as the service set it up; none until LoadOnLineSetup succeeds.
  std::optional<RaceSetup> OnlineSetup;

  // The nine endpoints: the setting (the field's name), the field, the path below a service
  // address.
  struct Endpoint {
    const char* setting;
    std::string UserService::*url;
    const char* path;
  };
  static const std::vector<Endpoint>& Endpoints();
  // Every endpoint at `base` + its path ("/register", "/login", ...) and self-removal off.
  void UseService(const std::string& base);

  // ---- requests (through Instance; without a service nothing is sent) ----
  static void Register(const std::string& email, const std::string& pass, const std::string& name);
  static void Login(const std::string& email, const std::string& pass);
  static void Restore(const std::string& email);
  static void GetUserData();  // needs a Token
  static void Change(const std::string& name);
  static void LoadOnLineSetup(int challenge_ID);
  static void SendTrack(int Rate, const std::string& Base64);
  static void GetTopList();        // needs a Token
  static void GetGhost(int User);  // needs a Token

  // The saved game of the preference store as the upload text.
  static std::string GetStatus();
  // {"Platform":<GameEnvironment::GetPlatform()>}.
  static std::string GetTag();
  // Network time from the Daytime servers of the "UserService" template, as local date-time
  // ticks (100 ns since 0001-01-01 00:00); 0, the smallest date, when no server gave an
  // accepted answer. Blocks for as long as the connections take; nothing in the game uses it.
  static std::int64_t GetDate();
  static std::int64_t GetDate(std::vector<std::string> hosts, int port);
  // A Daytime answer's moment as universal time (seconds since 1970), when it is accepted:
  // more than five pieces split at single blanks, the health flag (sixth piece) exactly "0".
  static std::optional<std::int64_t> ParseDaytime(const std::string& answer);

  // The value sent as "token": Token followed at once by GameEnvironment::ServerVersion().
  static std::string TokenValue();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  using Success = std::function<bool(const nlohmann::json& body)>;  // false: the body is unusable
  using Failure = std::function<void()>;                            // the request's own failure effects
  // The request as a timed sequence on this object; the common answer handling runs `success`
  // or, on any failure, `failed` before OnError.
  void Send(std::shared_ptr<platform::WebRequest> request, Success success, Failure failed);
  void Post(const std::string& url, const platform::Url::Fields& form, Success success, Failure failed = {});
  void Get(const std::string& url, const platform::Url::Fields& query, Success success, Failure failed = {});
  void Complete(platform::WebRequest& request, const Success& success, const Failure& failed);
  void OnTimeOut();
  platform::WebRequestOptions RequestOptions() const;
  static Success Raising(platform::CallbackList<>& list);  // a success that only raises `list`
  static UserService* Live(const char* operation);
  static UserService* LiveWithLogin(const char* operation);  // none, silently, without a Token
};
