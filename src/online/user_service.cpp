/*
 * Carries the game's account, top list and ghost requests to the online service and hands the
 * answers out through static callback lists. A static request method finds the live instance,
 * builds the form or query and passes a success handler to Post or Get. Send waits for the answer,
 * and Complete checks it in stages before that handler sees it. Handlers return false when the
 * answer lacks something, which becomes an OnError like other failures. Token and track are shared
 * by the requests, so a login has to precede most of them and the setup has to precede a ghost.
 * Reading the date from time servers stands apart from all this.
 */
#include "online/user_service.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <unordered_map>

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "online/service_json.h"
#include "platform/engine.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/net/daytime.h"
#include "platform/net/rest_requeser.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/statics.h"

using namespace platform;
using nlohmann::json;

UserService* UserService::Instance = nullptr;
std::string UserService::Token;
std::string UserService::track = "1";
CallbackList<const std::string&> UserService::OnError;
CallbackList<const UserService::UserData&> UserService::OnRegister;
CallbackList<const UserService::UserData&> UserService::OnLogin;
CallbackList<const UserService::UserData&> UserService::OnChange;
CallbackList<> UserService::OnGetUserData;
CallbackList<> UserService::OnEMailRestore;
CallbackList<> UserService::OnSendTrack;
CallbackList<> UserService::OnGetOnlineSetup;
CallbackList<const std::vector<UserService::TopListItem>&> UserService::OnGetTopList;
CallbackList<const std::string&> UserService::OnGetGhost;

namespace {

// Puts each static back to its starting value. A static added above needs its line here too, or
// its value and subscribers survive the reset.
SA_STATIC_RESET(UserService, [] {
  UserService::Instance = nullptr;
  UserService::Token.clear();
  UserService::track = "1";
  UserService::OnError.Clear();
  UserService::OnRegister.Clear();
  UserService::OnLogin.Clear();
  UserService::OnChange.Clear();
  UserService::OnGetUserData.Clear();
  UserService::OnEMailRestore.Clear();
  UserService::OnSendTrack.Clear();
  UserService::OnGetOnlineSetup.Clear();
  UserService::OnGetTopList.Clear();
  UserService::OnGetGhost.Clear();
});

constexpr const char* kServerError = "AU.Err.Server";

// Keys a downloaded save never writes and an upload never carries: the registry itself and
// the account's own keys, which belong to this device's login.
bool IsAccountKey(const std::string& key) {
  using namespace ProgressKeys;
  return key == KeysList || key == ProgressKeys::Token || key == CurentPassword || key == CurentEmail;
}

// Saved control positions and the advert counter belong to this device: a download deletes them.
bool IsDeviceKey(const std::string& key) {
  // Matches the marker anywhere in the key, unlike IsAccountKey, which compares whole keys.
  return key.find(ProgressKeys::SetPosSuffix) != std::string::npos ||
         key.find(ProgressKeys::ShowCount) != std::string::npos;
}

// The shortest text that reads back as the same float ("1", "0.25", "1e+30").
std::string FloatText(float f) {
  // The shortest form of a float stays well under 32 characters, so to_chars cannot run out of
  // room and its error code is not tested.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

bool ParseWhole(const std::string& text, int& out) {
  // The whole text has to be used up: "-5" passes, while "12a", " 12", "+5" and a number too large
  // for int fail.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseFloat(const std::string& text, float& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars also accepts "inf" and "nan", hence the extra test for a finite value.
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

// The user record of a register or login answer; none without a token.
std::optional<UserService::UserData> LoginOf(const json& body, const char* what) {
  // Besides returning the record, this sets the shared Token, so it is in place before OnRegister
  // or OnLogin is raised. An answer without a token leaves the old one untouched.
  std::optional<UserService::GetData> got = online::GetDataOf(body, what);
  if (!got || got->data.token.empty()) return std::nullopt;
  UserService::Token = got->data.token;
  return got->data;
}

// A key from outside as it goes into a log line: at most 64 bytes, control characters as '?'.
std::string Shown(const std::string& key) {
  std::string out = key.substr(0, 64);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return key.size() > 64 ? out + "..." : out;
}

// Writes a downloaded saved game into the store, entry by entry.
void ApplySave(const UserService::SaveData& save) {
  std::unordered_map<std::string, std::string> registered;
  // The known types are collected once, before anything is written, so every entry is compared
  // with the store as it was before the download.
  for (const MyPlayerPrefs::PrefKey& k : MyPlayerPrefs::GetKeyList()) registered.emplace(k.Key, k.Type);
  for (const UserService::PrefVal& v : save.Data) {
    // One bad entry is logged and passed over; the rest of the save still applies.
    auto skip = [&](const std::string& why) {
      Log::Warning(Str("online service: the downloaded save's entry \"", Shown(v.Key), "\" is skipped: ", why));
    };
    if (v.Key.empty()) {
      skip("it has no key");
      continue;
    }
    if (IsDeviceKey(v.Key)) {
      if (PlayerPrefs::HasKey(v.Key)) PlayerPrefs::DeleteKey(v.Key);
      continue;
    }
    if (IsAccountKey(v.Key)) {
      skip("a saved game never sets it");
      continue;
    }
    auto known = registered.find(v.Key);
    // A key keeps the type it is registered with: one kept as "I" that arrives as "F" is skipped.
    // Keys not yet registered are taken with whichever of the three types they bring.
    if (known != registered.end() && known->second != v.Type) {
      skip(Str("it is kept as type ", known->second, ", not ", v.Type));
      continue;
    }
    if (v.Type == "I") {
      int i = 0;
      if (!ParseWhole(v.Val, i)) {
        skip("its value is not a whole number");
        continue;
      }
      MyPlayerPrefs::SetInt(v.Key, i);
    } else if (v.Type == "F") {
      float f = 0;
      if (!ParseFloat(v.Val, f)) {
        skip("its value is not a finite number");
        continue;
      }
      MyPlayerPrefs::SetFloat(v.Key, f);
    } else if (v.Type == "S") {
      MyPlayerPrefs::SetString(v.Key, v.Val);
    } else {
      skip(Str("its type \"", v.Type, "\" is none of I, F, S"));
    }
  }
}

// ---- network time ----

std::vector<std::string> Split(const std::string& text, char at) {
  // Empty pieces are kept, so positions count separators: two spaces in a row give an empty piece
  // between them, and an empty text gives one empty piece.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(at, start);
    pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace

// ---- lifecycle ----

void UserService::Awake() {
  // The game as shipped has no online service: the object goes at the end of its first frame.
  if (SelfRemove) Destroy(gameObject());
}

void UserService::Start() {
  // The first instance stays across scenes. A later one removes itself here, before it subscribes
  // to OnError, so messages are not logged twice.
  if (Instance && Instance != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
  OnError.Add(this, [](const std::string& message) { Log::Info("online service: " + message); });
}

void UserService::OnDestroy() {
  // A duplicate that is being destroyed must not clear the pointer to the instance that stays.
  if (Instance == this) Instance = nullptr;
  OnError.RemoveAll(this);
}

const std::vector<UserService::Endpoint>& UserService::Endpoints() {
  // Each row ties a setting's name to its member and its path. UseService fills the addresses by
  // walking this table, so a new address needs a row here.
  static const std::vector<Endpoint> all = {
      {"UrlRegister", &UserService::UrlRegister, "/register"},
      {"UrlLogin", &UserService::UrlLogin, "/login"},
      {"UrlChange", &UserService::UrlChange, "/change"},
      {"UrlGet", &UserService::UrlGet, "/get"},
      {"UrlRestore", &UserService::UrlRestore, "/restore"},
      {"UrlSendTrack", &UserService::UrlSendTrack, "/sendtrack"},
      {"UrlGetTrack", &UserService::UrlGetTrack, "/gettrack"},
      {"UrlGetTopList", &UserService::UrlGetTopList, "/toplist"},
      {"UrlGetSettings", &UserService::UrlGetSettings, "/settings"},
  };
  return all;
}

void UserService::UseService(const std::string& base) {
  std::string b = Url::ServiceBase(base);
  for (const Endpoint& e : Endpoints()) this->*e.url = b + e.path;
  // Awake reads this flag, so UseService has to be called before it; otherwise the object is
  // already marked for destruction.
  SelfRemove = false;
  // All the addresses share one base, so testing the first tells whether the others would be
  // refused too.
  if (std::string why = Url::Refusal(UrlRegister, AllowPlainHttp); !why.empty())
    Log::Warning(Str("online service at ", Url::WithoutQuery(b), ": ", why, "; its requests will fail"));
}

// ---- requests ----

std::string UserService::TokenValue() { return Token + GameEnvironment::ServerVersion(); }

UserService* UserService::Live(const char* operation) {
  // Without an instance the caller gets null and drops the request. No callback is raised, so a
  // screen that waits for an answer must test for the service itself.
  if (!Instance) Log::Info(Str("online service: there is none, so ", operation, " is not sent"));
  return Instance;
}

// Without a login the request is dropped without even a log line, and neither its own callback nor
// OnError follows.
UserService* UserService::LiveWithLogin(const char* operation) { return Token.empty() ? nullptr : Live(operation); }

UserService::Success UserService::Raising(CallbackList<>& list) {
  // The list is held by reference until the answer comes, which works because the lists passed in
  // are static. The body is not looked at: an error code of 0 is enough.
  return [&list](const json&) {
    list.Raise();
    return true;
  };
}

void UserService::Post(const std::string& url, const Url::Fields& form, Success success, Failure failed) {
  Send(RestRequeser::Post(url, form, RequestOptions()), std::move(success), std::move(failed));
}

void UserService::Get(const std::string& url, const Url::Fields& query, Success success, Failure failed) {
  Send(RestRequeser::Get(Url::WithQuery(url, query), RequestOptions()), std::move(success), std::move(failed));
}

WebRequestOptions UserService::RequestOptions() const {
  WebRequestOptions o;
  o.allowPlainHttp = AllowPlainHttp;
  o.maxBodyBytes = online::kMaxBodyBytes;
  return o;
}

void UserService::Register(const std::string& email, const std::string& pass, const std::string& name) {
  if (UserService* s = Live("register"))
    s->Post(s->UrlRegister, {{"name", name}, {"email", email}, {"password", pass}}, [](const json& body) {
      std::optional<UserData> d = LoginOf(body, "register answer");
      if (d) OnRegister.Raise(*d);
      return d.has_value();
    });
}

void UserService::Login(const std::string& email, const std::string& pass) {
  if (UserService* s = Live("login"))
    s->Post(s->UrlLogin, {{"email", email}, {"password", pass}}, [](const json& body) {
      std::optional<UserData> d = LoginOf(body, "login answer");
      if (!d) return false;
      // Written before OnLogin is raised, so subscribers already find the new login in the store.
      PlayerPrefs::SetString(ProgressKeys::CurentName, d->name);
      PlayerPrefs::SetString(ProgressKeys::Token, Token);
      OnLogin.Raise(*d);
      return true;
    });
}

void UserService::Restore(const std::string& email) {
  if (UserService* s = Live("restore")) s->Post(s->UrlRestore, {{"email", email}}, Raising(OnEMailRestore));
}

void UserService::GetUserData() {
  UserService* s = LiveWithLogin("get user data");
  if (!s) return;
  auto applied = [](const json& body) {
    std::optional<GetData> got = online::GetDataOf(body, "downloaded user record");
    if (!got) return false;
    std::optional<SaveData> save;
    // A record without save text is a valid answer: nothing is applied, yet OnGetUserData still
    // follows. A save that cannot be read fails here, before a single entry has been written.
    if (!got->data.data.empty()) {
      save = online::SaveDataFromText(got->data.data, "downloaded save");
      if (!save) return false;
    }
    if (save) ApplySave(*save);
    OnGetUserData.Raise();
    return true;
  };
  // Runs on each failure that Complete reports, a connection error included, and logs the player
  // out. A time-out goes through OnTimeOut instead and keeps the login.
  auto forgetLogin = [] {
    Token.clear();
    PlayerPrefs::SetString(ProgressKeys::CurentName, "Anonymous");
    PlayerPrefs::SetString(ProgressKeys::Token, "");
  };
  s->Get(s->UrlGet, {{"token", TokenValue()}}, applied, forgetLogin);
}

void UserService::Change(const std::string& name) {
  // The name and the whole saved game travel together, so a change of name also uploads the
  // progress. The token is not tested here; SaveData in the top bar does that before it calls.
  if (UserService* s = Live("change"))
    s->Post(s->UrlChange, {{"token", TokenValue()}, {"name", name}, {"data", GetStatus()}}, [](const json& body) {
      std::optional<GetData> got = online::GetDataOf(body, "change answer");
      if (got) OnChange.Raise(got->data);
      return got.has_value();
    });
}

void UserService::LoadOnLineSetup(int challenge_ID) {
  UserService* s = Live("the online setup request");
  if (!s) return;
  // Starts from the catalogue's race for this challenge, which the answer then partly overwrites.
  // OnlineSetup stays empty when the catalogue has none.
  s->OnlineSetup = GameEnvironment::GetRaceByIdx(challenge_ID);
  if (s->OnlineSetup) s->OnlineSetup->SceneName.clear();  // the service names the scene
  // The answer is nested: its "data" is an object whose own "data" is a text holding a second JSON
  // document, so that text is parsed separately.
  auto taken = [s](const json& body) {
    auto outer = body.find("data");
    if (outer == body.end() || !outer->is_object()) return false;
    online::MemberReader r{*outer};
    std::string setupText, bonus, id;
    r.String("data", setupText);
    r.String("bonus", bonus);
    r.String("id", id);
    std::string why;
    std::optional<json> inner = online::ParseServiceJson(setupText, why);
    // Nothing from the answer has been taken over yet, so a malformed one leaves no mixture
    // behind; the failure handler then empties OnlineSetup.
    if (r.wrongKinds || !inner || !inner->is_object()) return false;
    RaceSetup setup = RaceSetupFromJson(*inner);
    // Only the members assigned here come from the service; the race's other values stay those of
    // the catalogue.
    if (RaceSetup* o = s->OnlineSetup ? &*s->OnlineSetup : nullptr) {
      o->SceneName = setup.SceneName;
      o->AspirationFilter = setup.AspirationFilter;
      o->CarEraFilter = setup.CarEraFilter;
      o->CarIdFilters = setup.CarIdFilters;
      o->CarTypeFilter = setup.CarTypeFilter;
      o->Complicacy = setup.Complicacy;
      o->OriginFilter = setup.OriginFilter;
      o->OnlineBonus = bonus;
    } else {
      Log::Warning("online service: the catalogue has no race for the online setup");
    }
    // The current track changes only when the answer names one. SendTrack and GetGhost send this
    // value, so the setup has to be loaded before either of them.
    if (outer->contains("id")) track = id;
    OnGetOnlineSetup.Raise();
    return true;
  };
  s->Get(s->UrlGetSettings, {{"token", TokenValue()}, {"track", track}}, taken, [s] { s->OnlineSetup.reset(); });
}

void UserService::SendTrack(int Rate, const std::string& Base64) {
  UserService* s = Live("the ghost upload");
  if (!s) return;
  const CarManager* car = CarManager::Instance;
  if (!car) {
    // The multiplier is part of the run: without the car it cannot be told, so nothing goes.
    Log::Warning("online service: there is no current car, so the ghost upload is not sent");
    return;
  }
  // The multiplier belongs to the car that is current at this moment, so the upload has to go
  // before the player changes cars.
  s->Post(s->UrlSendTrack,
          {{"token", TokenValue()},
           {"track_id", track},
           {"score", std::to_string(Rate)},
           {"data", Base64},
           {"tag", GetTag()},
           {"multiplier", FloatText(car->Score_Multiplier)}},
          Raising(OnSendTrack));
}

void UserService::GetTopList() {
  if (UserService* s = LiveWithLogin("the top list request"))
    s->Get(s->UrlGetTopList, {{"token", TokenValue()}}, [](const json& body) {
      std::optional<std::vector<TopListItem>> items = online::TopListOf(body, "top list");
      // An empty list is still an answer and is raised as such; only one that cannot be read
      // counts as a failure.
      if (items) OnGetTopList.Raise(*items);
      return items.has_value();
    });
}

void UserService::GetGhost(int User) {
  UserService* s = LiveWithLogin("the ghost request");
  if (!s) return;
  s->Get(s->UrlGetTrack, {{"token", TokenValue()}, {"track", track}, {"user_id", std::to_string(User)}},
         [](const json& body) {
           // The ghost sits one level down, as a text in the outer object's "data". It is passed
           // on undecoded, and decoding is left to the subscriber.
           auto outer = body.find("data");
           if (outer == body.end() || !outer->is_object()) return false;
           auto ghost = outer->find("data");
           if (ghost == outer->end() || !ghost->is_string()) return false;
           OnGetGhost.Raise(ghost->get<std::string>());
           return true;
         });
}

// ---- answers ----

void UserService::Send(std::shared_ptr<WebRequest> request, Success success, Failure failed) {
  // Taken before the request is moved away, because the time-out handler is given no request to
  // describe.
  std::string what = request->Describe();
  StartSequence(RestRequeser::WaitForRequest(
      std::move(request),
      [this, success = std::move(success), failed = std::move(failed)](WebRequest& r) { Complete(r, success, failed); },
      [this, what] {
        Log::Warning(Str("online service: ", what, " had no answer in ", RestRequeser::kTimeoutSeconds, " s"));
        OnTimeOut();
      }));
}

void UserService::OnTimeOut() {
  // Any request that times out drops the setup, not just the one that loads it, so a race needs it
  // loaded again. The request's own failure handler is not called.
  OnlineSetup.reset();
  OnError.Raise(kTimeOutText);
}

void UserService::Complete(WebRequest& request, const Success& success, const Failure& failed) {
  // The failure handler runs before OnError is raised, so subscribers see the state already
  // undone, for example an empty Token or OnlineSetup.
  auto fail = [&](const std::string& key, const std::string& why) {
    Log::Warning(Str("online service: ", request.Describe(), " failed: ", why));
    if (failed) failed();
    OnError.Raise(GameEnvironment::LocalText(key));
  };
  // The stages build on each other: transport, readable JSON, error code, then content. The
  // success handler therefore runs only on a parsed answer with code 0.
  if (!request.error().empty()) return fail(kServerError, request.error());
  std::string why;
  std::optional<json> body = online::ParseServiceJson(request.text(), why);
  if (!body) return fail(kServerError, "the answer is not usable: " + why);
  std::optional<ErrorData> error = online::ErrorDataOf(*body);
  if (!error) return fail(kServerError, "the answer is not an object with a whole-number errorCode");
  // The service's own texts stay out of the log: only the code is told.
  if (error->errorCode != 0)
    return fail(Str("AU.Err.", error->errorCode), Str("the service answered error ", error->errorCode));
  // The handler returns false when the content is not usable, and the player sees the general
  // server error.
  if (!success(*body)) fail(kServerError, "the answer lacks what the request needs");
}

// ---- texts ----

std::string UserService::GetStatus() {
  SaveData save;
  for (const MyPlayerPrefs::PrefKey& k : MyPlayerPrefs::GetKeyList()) {
    // Account keys stay on the device, and a key that is registered but holds no value is left
    // out.
    if (IsAccountKey(k.Key) || !MyPlayerPrefs::HasKey(k.Key)) continue;
    std::string val;
    if (k.Type == "I")
      val = std::to_string(MyPlayerPrefs::GetInt(k.Key));
    else if (k.Type == "F")
      val = FloatText(MyPlayerPrefs::GetFloat(k.Key));
    else if (k.Type == "S")
      val = MyPlayerPrefs::GetString(k.Key);
    save.Data.push_back({k.Key, k.Type, val});
  }
  return online::SaveDataToText(save);
}

std::string UserService::GetTag() { return online::TagToText({GameEnvironment::GetPlatform()}); }

// ---- network time ----

std::optional<std::int64_t> UserService::ParseDaytime(const std::string& answer) {
  std::vector<std::string> pieces = Split(answer, ' ');
  // The date is read from piece 1, the time from piece 2, and piece 5 must be exactly "0". More
  // than five pieces are needed before any of them is touched.
  if (pieces.size() <= 5 || pieces[5] != "0") return std::nullopt;
  std::vector<std::string> date = Split(pieces[1], '-'), time = Split(pieces[2], ':');
  if (date.size() != 3 || time.size() != 3) return std::nullopt;
  int v[6] = {};
  for (int i = 0; i < 3; ++i)
    if (!ParseWhole(date[i], v[i]) || !ParseWhole(time[i], v[3 + i])) return std::nullopt;
  // Second 60 is let through for leap seconds; 23:59:60 comes out equal to 00:00:00 of the next
  // day.
  if (v[0] < 0 || v[0] > 99 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] < 0 || v[3] > 23 || v[4] < 0 ||
      v[4] > 59 || v[5] < 0 || v[5] > 60)
    return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year{2000 + v[0]}, month{static_cast<unsigned>(v[1])}, day{static_cast<unsigned>(v[2])}};
  if (!ymd.ok()) return std::nullopt;  // 31 April and the like
  // Widened before the multiplication, as seconds past January 2038 exceed 32 bits. For "00-01-02"
  // and "01:00:05" it gives 10958 * 86400 + 3605 = 946774805.
  return static_cast<std::int64_t>(sys_days{ymd}.time_since_epoch().count()) * 86400 + v[3] * 3600 + v[4] * 60 + v[5];
}

std::int64_t UserService::GetDate() {
  // The servers are read from the template, so the date can be asked for without a live service.
  const UserService* settings = Resources::Load<UserService>(kTemplate);
  if (!settings) {
    Log::Warning("GetDate: there is no \"UserService\" template to name the time servers");
    return 0;
  }
  return GetDate(settings->TimeServers, settings->TimeServerPort);
}

std::int64_t UserService::GetDate(std::vector<std::string> hosts, int port) {
  std::mt19937 rng{std::random_device{}()};
  // The list is a copy, so shuffling leaves the settings alone, and calls do not all begin with
  // the same server.
  std::shuffle(hosts.begin(), hosts.end(), rng);
  // At most five servers are asked, and the first accepted answer wins. A silent server or a
  // rejected answer moves on to the next.
  for (std::size_t i = 0; i < hosts.size() && i < 5; ++i) {
    std::optional<std::string> answer = Daytime::Ask(hosts[i], port);
    if (!answer) continue;
    if (std::optional<std::int64_t> utc = ParseDaytime(*answer)) return LocalTime::FromUnixSeconds(*utc);
    Log::Info(Str("time server ", hosts[i], ": the answer is not accepted"));
  }
  // Zero means that no time was obtained, also for an empty host list; callers must not take it
  // for a date.
  return 0;
}
