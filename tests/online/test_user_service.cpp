// The online service client against a scripted double of the service: what goes on the wire,
// what the answers do, and every way an answer can fail.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "garage/car_manager.h"
#include "online_fixture.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "replay/ghost_text.h"
#include "replay/record_file.h"

using namespace platform;
using slipangle_test::OnlineTest;
using slipangle_test::ServiceDouble;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// Drives the static calls of UserService against a scripted service and checks both ends: the
// request that arrived and the events that were raised, which the fixture gathers in heard. A test
// scripts the reply first, then makes the call, then steps the engine, because answers are handled
// only while frames run. Token, track, OnlineSetup and the stored preferences are shared state:
// calls read them and answers change them, so the order of calls inside a test matters. The small
// helpers build answer bodies and pull out field names, so that the order of the fields can be
// compared.
std::vector<std::string> Names(const Url::Fields& fields) {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f.first);
  return out;
}

// The save is itself JSON text and travels as a string inside the answer, so dump escapes it a
// second time. An empty save leaves the data member out altogether, as in the answers to register
// and login.
std::string UserAnswer(const std::string& token, const std::string& name, const std::string& save = "") {
  nlohmann::json d = {
      {"id", 12}, {"email", "ann@example.org"}, {"name", name}, {"token", token}, {"created", "2026-01-02"}};
  if (!save.empty()) d["data"] = save;
  return nlohmann::json{{"errorCode", 0}, {"data", d}}.dump();
}

std::string SaveText(const std::vector<UserService::PrefVal>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : entries) list.push_back({{"Key", e.Key}, {"Type", e.Type}, {"Val", e.Val}});
  return nlohmann::json{{"Data", list}}.dump();
}

// One account goes through register, login, upload and download. The text that /change receives is
// handed back unaltered by /get, so a fault in writing or in reading the save shows up in the
// values at the end.
TEST_F(OnlineTest, RegisterLoginChangeAndGetCarryTheSavedGameToAnotherDevice) {
  StartService();
  service.Script("/register", UserAnswer("tok-1", "Ann"));
  UserService::Register("ann@example.org", kSecretPassword, "Ann");
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.registered.size(), 1u);
  EXPECT_EQ(heard.registered[0].name, "Ann");
  EXPECT_EQ(UserService::Token, "tok-1");
  ServiceDouble::Received reg = service.last("/register");
  EXPECT_EQ(reg.method, "POST");
  // Form fields in the documented order; the password's '&', '=' and '?' survive the encoding.
  EXPECT_THAT(reg.form,
              ElementsAre(Pair("name", "Ann"), Pair("email", "ann@example.org"), Pair("password", kSecretPassword)));

  service.Script("/login", UserAnswer(kSecretToken, "Ann the Quick"));
  UserService::Login("ann@example.org", kSecretPassword);
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.loggedIn.size(), 1u);
  EXPECT_THAT(Names(service.last("/login").form), ElementsAre("email", "password"));
  EXPECT_EQ(UserService::Token, kSecretToken);
  // Login stores the token and the name in PlayerPrefs as well as in memory. Token holds for the
  // running session; the stored copy is what can be read back later.
  EXPECT_EQ(PlayerPrefs::GetString("Token"), kSecretToken);
  EXPECT_EQ(PlayerPrefs::GetString("CurentName"), "Ann the Quick");

  // The saved game: a key used once and deleted since is registered but not held.
  MyPlayerPrefs::SetInt("Player_Money", 1234);
  MyPlayerPrefs::SetFloat("GyroSens", 0.25f);
  // The space in the key and the quotes in the value have to survive the JSON of the save, the
  // form encoding of the upload and the JSON string of the download.
  MyPlayerPrefs::SetString("Car_ID5 Livery", "stripes \"blue\"");
  MyPlayerPrefs::SetInt("Sale_8", 1);
  PlayerPrefs::DeleteKey("Sale_8");
  service.Script("/change", UserAnswer(kSecretToken, "Ann the Quick"));
  UserService::Change("Ann the Quick");
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.changed.size(), 1u);
  ServiceDouble::Received change = service.last("/change");
  EXPECT_THAT(Names(change.form), ElementsAre("token", "name", "data"));
  // The suffix is added for the wire alone: Token still holds the plain value that the login
  // answer gave.
  EXPECT_EQ(change.Field("token"), std::string(kSecretToken) + "$a1.25");
  const std::string upload = change.Field("data");
  EXPECT_NE(upload.find(R"({"Key":"Player_Money","Type":"I","Val":"1234"})"), std::string::npos) << upload;
  EXPECT_NE(upload.find(R"({"Key":"GyroSens","Type":"F","Val":"0.25"})"), std::string::npos) << upload;
  // A key that is registered but no longer held must be left out. Uploaded with a default value,
  // it would come into being on the other device.
  EXPECT_EQ(upload.find("Sale_8"), std::string::npos) << upload;
  // Nothing has touched the preferences since Change, so a fresh status must give the same text,
  // with the keys in the same order.
  EXPECT_EQ(upload, UserService::GetStatus());

  // Another device: an empty store, then the download.
  MyPlayerPrefs::DeleteAll();
  // With a value already there, the download has to overwrite 5 with 1234 and not merely fill in
  // missing keys.
  MyPlayerPrefs::SetInt("Player_Money", 5);
  service.Script("/get", UserAnswer(kSecretToken, "Ann the Quick", upload));
  UserService::GetUserData();
  ASSERT_TRUE(StepUntilHeard());
  EXPECT_EQ(heard.gotUserData, 1);
  EXPECT_THAT(heard.errors, IsEmpty());
  EXPECT_EQ(service.last("/get").method, "GET");
  EXPECT_EQ(MyPlayerPrefs::GetInt("Player_Money"), 1234);
  EXPECT_FLOAT_EQ(MyPlayerPrefs::GetFloat("GyroSens"), 0.25f);
  EXPECT_EQ(MyPlayerPrefs::GetString("Car_ID5 Livery"), "stripes \"blue\"");
  EXPECT_FALSE(PlayerPrefs::HasKey("Sale_8"));
  // Equal text means that keys, type letters, values and order all came through the round trip.
  EXPECT_EQ(UserService::GetStatus(), upload);
}

TEST_F(OnlineTest, ADownloadedSaveNeverWritesDeviceOrAccountKeysAndSkipsValuesThatDoNotRead) {
  StartService();
  UserService::Token = kSecretToken;
  PlayerPrefs::SetString("Token", kSecretToken);
  PlayerPrefs::SetString("CurentEmail", "me@example.org");
  // Local values come first, so that a kept value can be told from one that was never written, and
  // a deletion can be seen. CurentPassword and Tutorial drift get none; for them the check is that
  // no key appears.
  MyPlayerPrefs::SetString("Control 2-Gas_setPOS", "1,2,3");
  PlayerPrefs::SetInt("ShowCount", 3);
  MyPlayerPrefs::SetInt("AdsShowCount", 2);
  MyPlayerPrefs::SetInt("Player_Money", 700);
  MyPlayerPrefs::SetFloat("GyroSens", 1.5f);
  MyPlayerPrefs::SetInt("Selected_Car_ID", 1);
  MyPlayerPrefs::SetString("Car_ID2 Livery", "plain");
  // The values that do not read fail in different ways: 12x has a character left over, nan is not
  // a usable number, and 99999999999 is above 2147483647, the largest int. The livery reads as a
  // number but is held here as a string, X is no known type, and one key is empty.
  service.Script("/get", UserAnswer(kSecretToken, "Ann",
                                    SaveText({
                                        {"Control 2-Gas_setPOS", "S", "9,9,9"},  // deleted here
                                        {"ShowCount", "I", "7"},                 // deleted here
                                        {"AdsShowCount", "I", "7"},              // contains ShowCount
                                        {"Token", "S", "stolen"},
                                        {"CurentPassword", "S", "x"},
                                        {"CurentEmail", "S", "them@example.org"},
                                        {"KeysList", "S", "garbage"},
                                        {"Player_Money", "I", "12x"},
                                        {"GyroSens", "F", "nan"},
                                        {"Selected_Car_ID", "I", "99999999999"},
                                        {"Car_ID2 Livery", "I", "4"},  // kept as a string here
                                        {"Tutorial drift", "X", "1"},
                                        {"", "I", "1"},
                                        {"Car_ID_3_Owned_State", "I", "1"},  // the one good entry
                                    })));
  UserService::GetUserData();
  ASSERT_TRUE(StepUntilHeard());
  // Bad entries do not fail the download: success is still raised once, and the good entry is
  // written.
  EXPECT_EQ(heard.gotUserData, 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("Control 2-Gas_setPOS"));
  EXPECT_FALSE(PlayerPrefs::HasKey("ShowCount"));
  EXPECT_FALSE(PlayerPrefs::HasKey("AdsShowCount"));
  EXPECT_EQ(PlayerPrefs::GetString("Token"), kSecretToken);
  EXPECT_FALSE(PlayerPrefs::HasKey("CurentPassword"));
  EXPECT_EQ(PlayerPrefs::GetString("CurentEmail"), "me@example.org");
  EXPECT_EQ(PlayerPrefs::GetString("KeysList").find("garbage"), std::string::npos);
  EXPECT_EQ(MyPlayerPrefs::GetInt("Player_Money"), 700);
  EXPECT_FLOAT_EQ(MyPlayerPrefs::GetFloat("GyroSens"), 1.5f);
  EXPECT_EQ(MyPlayerPrefs::GetInt("Selected_Car_ID"), 1);
  EXPECT_EQ(MyPlayerPrefs::GetString("Car_ID2 Livery"), "plain");
  EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial drift"));
  EXPECT_EQ(MyPlayerPrefs::GetInt("Car_ID_3_Owned_State"), 1);
  // Each skipped entry is said once.
  int skipped = 0;
  for (const std::string& line : logLines)
    if (line.find("is skipped") != std::string::npos) ++skipped;
  // Of the fourteen entries three delete their key and one is written, which leaves ten to be
  // skipped with a log line.
  EXPECT_EQ(skipped, 10);
}

TEST_F(OnlineTest, TopListReadsEveryEntryInOrderAndMarksTheCallersOwn) {
  StartService();
  UserService::Token = "abc";
  service.Script("/toplist", R"({"errorCode":0,"data":[
      {"user_id":7,"position":1,"score":900,"name":"Bea","i_am":false,"tag":"{\"Platform\":11}","bonus":"x2"},
      {"user_id":9,"position":2,"score":800,"name":"Ann","i_am":true,"tag":"{\"Platform\":8}","bonus":""},
      {"user_id":3,"position":3,"score":"lots","name":"Cy","tag":"not json"}]})");
  UserService::GetTopList();
  ASSERT_TRUE(StepUntilHeard());
  // The token travels as "abc" followed at once by the version text, percent-encoded.
  ServiceDouble::Received asked = service.last("/toplist");
  EXPECT_EQ(asked.method, "GET");
  // The raw target shows that the dollar sign left as %24; Field gives the decoded value, which
  // could not show that.
  EXPECT_EQ(asked.target, "/toplist?token=abc%24a1.25");
  EXPECT_EQ(asked.Field("token"), "abc$a1.25");
  ASSERT_EQ(heard.topLists.size(), 1u);
  const auto& top = heard.topLists[0];
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].UserId, 7);
  EXPECT_EQ(top[0].position, 1);
  EXPECT_EQ(top[0].score, 900);
  EXPECT_EQ(top[0].name, "Bea");
  EXPECT_FALSE(top[0].I_am);
  EXPECT_EQ(top[0].Tag.Platform, 11);
  EXPECT_EQ(top[0].Bonus, "x2");
  EXPECT_TRUE(top[1].I_am);
  EXPECT_EQ(top[1].Tag.Platform, 8);
  // Members of the wrong kind keep their defaults.
  EXPECT_EQ(top[2].UserId, 3);
  EXPECT_EQ(top[2].score, 0);
  // The tag is JSON text inside a string and is parsed separately. When that fails, Platform stays
  // 0 and the entry keeps its place in the list.
  EXPECT_EQ(top[2].Tag.Platform, 0);
}

TEST_F(OnlineTest, RequestsThatNeedALoginSendNothingWithoutOne) {
  StartService();
  UserService::GetTopList();
  UserService::GetGhost(9);
  UserService::GetUserData();
  // And a ghost upload without a current car: its multiplier cannot be told.
  UserService::Token = "abc";
  UserService::SendTrack(500, "AAAA");
  // No event is expected, so the test waits for the network to go quiet and not for something to
  // be heard. These refusals are silent: OnError is not raised either.
  StepUntilQuiet();
  EXPECT_THAT(service.received(), IsEmpty());
  EXPECT_EQ(heard.total(), 0u);
}

TEST_F(OnlineTest, AGhostSentWithTheCarsMultiplierComesBackAsTheSameRecordFile) {
  StartService();
  UserService::Token = "abc";
  Instantiate(Resources::Load("QM_Cars/Car_ID_1"));
  Step();  // the car's Start: the garage's current car
  ASSERT_NE(CarManager::Instance, nullptr);
  RecordHeader header;
  header.Scores = 877;
  header.Name = "Ann";
  header.CarId = 1;
  std::vector<RecPos> frames(3);
  frames[1].Pos = {1, 2, 3};
  frames[1].dt = 25;
  frames[2].Smoke = true;
  frames[2].Pos = {2, 2, 5};
  frames[2].dt = 26;
  const std::vector<std::uint8_t> file = WriteRecord(header, frames);
  // The record goes up as text, so the bytes in file are kept for comparison with what comes down
  // and is decoded.
  const std::string ghost = EncodeGhostText(file);

  service.Script("/sendtrack", R"({"errorCode":0})");
  UserService::SendTrack(877, ghost);
  ASSERT_TRUE(StepUntilHeard());
  EXPECT_EQ(heard.trackSent, 1);
  ServiceDouble::Received sent = service.last("/sendtrack");
  EXPECT_THAT(Names(sent.form), ElementsAre("token", "track_id", "score", "data", "tag", "multiplier"));
  EXPECT_EQ(sent.Field("track_id"), "1");
  EXPECT_EQ(sent.Field("score"), "877");
  EXPECT_EQ(sent.Field("data"), ghost);  // '+', '/' and '=' of Base64 arrive unharmed
  EXPECT_EQ(sent.Field("tag"), R"({"Platform":11})");
  // The caller passes a score and a ghost but no multiplier; it is taken from the current car,
  // which is why the car had to be created and stepped first.
  EXPECT_EQ(sent.Field("multiplier"), "1.1");

  // The reply carries the data field exactly as it arrived, so damage done on the way up would
  // show when the bytes are compared below.
  service.Script(
      "/gettrack",
      nlohmann::json{{"errorCode", 0}, {"data", {{"user_id", 9}, {"track", 1}, {"data", sent.Field("data")}}}}.dump());
  UserService::GetGhost(9);
  ASSERT_TRUE(StepUntilHeard());
  ServiceDouble::Received asked = service.last("/gettrack");
  // The same track is called track here and track_id in the upload; the two requests do not share
  // field names.
  EXPECT_THAT(Names(asked.query), ElementsAre("token", "track", "user_id"));
  EXPECT_EQ(asked.Field("user_id"), "9");
  ASSERT_EQ(heard.ghosts.size(), 1u);
  GhostTextBytes back = DecodeGhostText(heard.ghosts[0]);
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.bytes, file);
  RecordRead read = ReadRecord(back.bytes);
  EXPECT_EQ(read.status, RecordStatus::Ok);
  EXPECT_EQ(read.header.Scores, 877);
  EXPECT_EQ(read.frames.size(), 3u);
}

TEST_F(OnlineTest, TheOnlineSetupTakesScenesRestrictionsAndTargetsFromTheService) {
  UserService* s = StartService();
  nlohmann::json setup = {{"SceneName", "Track_Harbour"},
                          {"OriginFilter", 2},
                          {"CarIdFilters", {1, 4}},
                          {"Title", "not taken"},
                          {"Complicacy", {{{"Type", 1}, {"Score", 4000}, {"TimeSeconds", 120}, {"Credits", 0}}}}};
  service.Script(
      "/settings",
      nlohmann::json{{"errorCode", 0}, {"data", {{"data", setup.dump()}, {"bonus", "x3"}, {"id", "42"}}}}.dump());
  UserService::LoadOnLineSetup(40);
  // Checked before a single step: the call itself fills OnlineSetup from the catalogue, and the
  // empty SceneName tells that the service has not answered yet.
  ASSERT_TRUE(s->OnlineSetup.has_value());
  EXPECT_EQ(s->OnlineSetup->SceneName, "");  // cleared until the service names it
  ASSERT_TRUE(StepUntilHeard());
  EXPECT_EQ(heard.gotSetup, 1);
  ServiceDouble::Received asked = service.last("/settings");
  EXPECT_EQ(asked.Field("token"), "$a1.25");  // sent even without a login
  EXPECT_EQ(asked.Field("track"), "1");
  ASSERT_TRUE(s->OnlineSetup.has_value());
  // This reference points into the optional, so it must not be read after the failing request
  // below has emptied it.
  const RaceSetup& o = *s->OnlineSetup;
  EXPECT_EQ(o.Title, "Weekly Online Event");  // the catalogue keeps its title
  EXPECT_TRUE(o.OnLine);
  EXPECT_EQ(o.SceneName, "Track_Harbour");
  EXPECT_EQ(o.OriginFilter, static_cast<CarOrigin>(2));
  EXPECT_EQ(o.CarIdFilters, (std::vector<int>{1, 4}));
  // The service's list takes the place of the catalogue's targets and is not added to them.
  ASSERT_EQ(o.Complicacy.size(), 1u);
  EXPECT_EQ(o.Complicacy[0].Score, 4000);
  EXPECT_EQ(o.Complicacy[0].TimeSeconds, 120);
  EXPECT_EQ(o.OnlineBonus, "x3");
  EXPECT_EQ(UserService::track, "42");

  // The next request names the new track; a failed setup leaves none.
  service.Script("/settings", R"({"errorCode":-3})");
  UserService::LoadOnLineSetup(40);
  ASSERT_TRUE(StepUntilHeard());
  EXPECT_EQ(service.last("/settings").Field("track"), "42");
  EXPECT_THAT(heard.errors, ElementsAre(GameEnvironment::LocalText("AU.Err.-3")));
  EXPECT_FALSE(s->OnlineSetup.has_value());
}

// Every kind of bad answer raises OnError once with its text and never the success callback.
TEST_F(OnlineTest, BadAnswersRaiseOnErrorWithTheirKeyAndNeverSucceed) {
  StartService();
  UserService::Token = "abc";
  struct Case {
    const char* what;
    ServiceDouble::Reply reply;
    std::string key;
  };
  // A hundred arrays inside one another are well-formed JSON, so it is the depth that has to be
  // refused.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  // 9u << 20 is 9,437,184 characters, above the 8,388,608 of 8 MB. The JSON itself is well formed.
  const std::string huge = R"({"errorCode":0,"data":[")" + std::string(9u << 20, 'x') + R"("]})";
  // A numeric errorCode other than 0 becomes part of the key, as in AU.Err.400; the other failures
  // share AU.Err.Server. The reply with status 500 has a body that would pass on its own, so the
  // status has to count as well. A quoted "400" is not taken as the number.
  const Case cases[] = {
      {"service error 400", {200, R"({"errorCode":400,"errorText":"bad request"})"}, "AU.Err.400"},
      {"service error -3", {200, R"({"errorCode":-3,"errorText":"","errorInfo":""})"}, "AU.Err.-3"},
      {"not JSON", {200, "<html>busy</html>"}, "AU.Err.Server"},
      {"empty body", {200, ""}, "AU.Err.Server"},
      {"HTTP error status", {500, R"({"errorCode":0,"data":[]})"}, "AU.Err.Server"},
      {"errorCode as text", {200, R"({"errorCode":"400"})"}, "AU.Err.Server"},
      {"not an object", {200, "[1,2]"}, "AU.Err.Server"},
      {"nested absurdly deep", {200, R"({"errorCode":0,"data":)" + deep + "}"}, "AU.Err.Server"},
      {"larger than 8 MB", {200, huge}, "AU.Err.Server"},
      {"no list", {200, R"({"errorCode":0,"data":"none"})"}, "AU.Err.Server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset the error of the case before would still be in heard, and the list would
    // hold two.
    heard = {};
    service.Script("/toplist", c.reply);
    UserService::GetTopList();
    ASSERT_TRUE(StepUntilHeard());
    // The wait until the network is quiet gives a second error or a late success the chance to
    // appear before the counts are checked.
    StepUntilQuiet();
    EXPECT_THAT(heard.errors, ElementsAre(GameEnvironment::LocalText(c.key)));
    EXPECT_THAT(heard.topLists, IsEmpty());
  }
}

TEST_F(OnlineTest, AFailedDownloadForgetsTheLogin) {
  StartService();
  UserService::Token = kSecretToken;
  PlayerPrefs::SetString("Token", kSecretToken);
  PlayerPrefs::SetString("CurentName", "Ann");
  service.Script("/get", R"({"errorCode":400})");
  UserService::GetUserData();
  ASSERT_TRUE(StepUntilHeard());
  EXPECT_THAT(heard.errors, ElementsAre(GameEnvironment::LocalText("AU.Err.400")));
  EXPECT_EQ(heard.gotUserData, 0);
  EXPECT_EQ(UserService::Token, "");
  // The default tells an empty stored value from a missing key: the key stays and holds an empty
  // string, otherwise "unset" would come back.
  EXPECT_EQ(PlayerPrefs::GetString("Token", "unset"), "");
  EXPECT_EQ(PlayerPrefs::GetString("CurentName"), "Anonymous");
}

TEST_F(OnlineTest, AnAnswerAfterSixSecondsTimesOutOnceAndNeverCompletes) {
  UserService* s = StartService();
  UserService::Token = "abc";
  // A setup is put in place so that it can be seen to go: a timeout clears it, even though the
  // request was for the top list.
  s->OnlineSetup = RaceSetup{};
  service.Script("/toplist", ServiceDouble::Reply{200, R"({"errorCode":0,"data":[]})", /*held=*/true});
  UserService::GetTopList();
  const double started = Time::unscaledTimeAsDouble();
  // The request must have reached the service and be held there, so that what follows is a wait
  // for an answer and not for a connection.
  ASSERT_TRUE(StepNetwork([&] { return service.holding(); }));
  // The engine's clock runs on without the network: 4.9 s is still in time, 5 s is not.
  while (Time::unscaledTimeAsDouble() - started < 4.9) Step();
  EXPECT_THAT(heard.errors, IsEmpty());
  while (Time::unscaledTimeAsDouble() - started < 6.0) Step();
  // The limit was passed at about 5 s and the frames up to 6 s add no second error. The text is
  // compared as it stands, without LocalText.
  EXPECT_THAT(heard.errors, ElementsAre(UserService::kTimeOutText));
  EXPECT_FALSE(s->OnlineSetup.has_value());
  // The answer comes now; nobody hears it.
  service.Release();
  StepUntilQuiet();
  // The extra frames let a late answer be handled if anything were still waiting for it; the one
  // timeout must remain the only event.
  Step(30);
  EXPECT_THAT(heard.errors, ElementsAre(UserService::kTimeOutText));
  EXPECT_THAT(heard.topLists, IsEmpty());
}

TEST_F(OnlineTest, NoConnectionIsAServerError) {
  UserService* s = StartService();
  s->UseService("127.0.0.1:" + std::to_string(slipangle_test::ClosedPort()));
  // Plain http is allowed to loopback, so the error below comes from the failed connection and not
  // from the address rule.
  EXPECT_EQ(s->UrlRestore.rfind("http://127.0.0.1:", 0), 0u) << s->UrlRestore;
  UserService::Restore("ann@example.org");
  ASSERT_TRUE(StepUntilHeard());
  EXPECT_THAT(heard.errors, ElementsAre(GameEnvironment::LocalText("AU.Err.Server")));
  EXPECT_EQ(heard.mailSent, 0);
}

TEST_F(OnlineTest, PlainHttpToAHostThatIsNotLoopbackIsNeverSent) {
  UserService* s = StartService();
  s->UseService("http://192.0.2.1:8080");  // a documentation address: nothing answers there
  UserService::Restore("ann@example.org");
  Step();  // refused before it began: the first look at it fails
  EXPECT_THAT(heard.errors, ElementsAre(GameEnvironment::LocalText("AU.Err.Server")));
  // The refusal ends up as the same error as a failed connection; the count of zero shows that no
  // request is left with the web module.
  EXPECT_EQ(engine().GetModule<WebRequestModule>()->outstanding(), 0u);
}

TEST_F(OnlineTest, RequestsDieWithTheServiceObject) {
  UserService* s = StartService();
  UserService::Token = "abc";
  service.Script("/toplist", ServiceDouble::Reply{200, R"({"errorCode":0,"data":[]})", /*held=*/true});
  UserService::GetTopList();
  ASSERT_TRUE(StepNetwork([&] { return service.holding(); }));
  Destroy(s->gameObject());
  Step();
  EXPECT_EQ(UserService::Instance, nullptr);
  // The reply is still held at this point, so the count can only be zero because destroying the
  // object ended the request.
  EXPECT_EQ(engine().GetModule<WebRequestModule>()->outstanding(), 0u);
  service.Release();
  // Six seconds go past the 5 s limit, so a timeout that had outlived the object would be heard as
  // well as the released answer.
  StepSeconds(6);
  EXPECT_EQ(heard.total(), 0u);
}

}  // namespace
