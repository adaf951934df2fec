// The service object's life: the shipped game removes it at once and plays offline; a service
// address keeps it for the run. Its settings, the address rules and the command line.
#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/online/service_template.h"
#include "online_fixture.h"
#include "support/player_process.h"

using namespace platform;
using slipangle_test::OnlineTest;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Follows the service object from the boot scene to its end: with the shipped settings it goes
// away and calls to it send nothing, while a base address makes it build its endpoints and outlive
// scene loads. Further tests apply settings from JSON, run the Url helpers through tables of input
// and result, and start the player as a process of its own. The launch option has to be set before
// the boot scene loads, and settings have to be applied before the object becomes active.
std::vector<UserService*> Services() { return FindObjectsOfType<UserService>(); }

TEST_F(OnlineTest, AsShippedTheServiceRemovesItselfAfterItsFirstFrameAndTheGameGoesOnOffline) {
  std::size_t inItsFirstFrame = 0;
  // The count is taken inside the callback because the object is gone again by the time Step
  // returns. Later loads run the callback too and overwrite the count, so it is checked before the
  // menu comes up.
  SceneManager::sceneLoaded().Add([&](Scene, LoadSceneMode) { inItsFirstFrame = Services().size(); });
  SceneManager::LoadScene(0);
  Step();
  EXPECT_EQ(inItsFirstFrame, 1u);  // the boot scene has one
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
  EXPECT_THAT(Services(), IsEmpty());
  EXPECT_EQ(GameObject::Find("UserService"), nullptr);
  EXPECT_EQ(UserService::Instance, nullptr);
  // Screens that call it find nothing to send through.
  UserService::Token = "abc";
  // A token is set, so a missing login cannot be what holds these calls back; with Instance null
  // they return without a request and without an error event.
  UserService::GetTopList();
  UserService::Register("ann@example.org", kSecretPassword, "Ann");
  StepSeconds(3.2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
  EXPECT_EQ(UserService::Instance, nullptr);
  EXPECT_THAT(service.received(), IsEmpty());
  EXPECT_EQ(heard.total(), 0u);
  // The template keeps the shipped settings: self-removal on, https endpoints, ten time servers.
  const UserService* settings = Resources::Load<UserService>(UserService::kTemplate);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->SelfRemove);
  for (const std::string* url :
       {&settings->UrlRegister, &settings->UrlLogin, &settings->UrlChange, &settings->UrlGet, &settings->UrlRestore,
        &settings->UrlSendTrack, &settings->UrlGetTrack, &settings->UrlGetTopList, &settings->UrlGetSettings})
    EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
  EXPECT_EQ(settings->TimeServers.size(), 10u);
  EXPECT_EQ(settings->TimeServerPort, 13);
}

TEST_F(OnlineTest, WithAServiceAddressTheBootSceneKeepsOneServiceForTheRun) {
  // The extra slash at the end has to be dropped, or the endpoints below would come out with a
  // doubled one, as in //register.
  LaunchOptions::Current().service = service.base() + "/";
  SceneManager::LoadScene(0);
  Step(2);
  UserService* s = UserService::Instance;
  ASSERT_NE(s, nullptr);
  // The object must leave the boot scene for this one, which scene loads do not unload; otherwise
  // it would go when main_menu loads.
  EXPECT_EQ(s->gameObject()->sceneData()->name, "DontDestroyOnLoad");
  const std::string b = service.base();
  EXPECT_EQ(s->UrlRegister, b + "/register");
  EXPECT_EQ(s->UrlLogin, b + "/login");
  EXPECT_EQ(s->UrlChange, b + "/change");
  EXPECT_EQ(s->UrlGet, b + "/get");
  EXPECT_EQ(s->UrlRestore, b + "/restore");
  EXPECT_EQ(s->UrlSendTrack, b + "/sendtrack");
  EXPECT_EQ(s->UrlGetTrack, b + "/gettrack");
  EXPECT_EQ(s->UrlGetTopList, b + "/toplist");
  EXPECT_EQ(s->UrlGetSettings, b + "/settings");
  StepSeconds(3.2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "main_menu");
  EXPECT_EQ(UserService::Instance, s);
  // Back to the boot scene: its new service object gives way to the one that runs.
  SceneManager::LoadScene(0);
  Step(3);
  EXPECT_EQ(Services().size(), 1u);
  // A count of one would also hold if the newcomer had replaced the running object, so the pointer
  // is compared too.
  EXPECT_EQ(UserService::Instance, s);
  // Its own OnError handler writes to the log (and so to the console).
  UserService::OnError.Raise("AU.Err.400");
  EXPECT_THAT(logLines.back(), HasSubstr("AU.Err.400"));
  Destroy(s->gameObject());
  Step();
  EXPECT_EQ(UserService::Instance, nullptr);
  // OnError outlives the object, so the handler must come off on destruction; left in place it
  // would log this text.
  UserService::OnError.Raise("after");
  EXPECT_THAT(logLines.back(), Not(HasSubstr("after")));
}

TEST_F(OnlineTest, SettingsFromTheDataFile) {
  GameObject* go = GameObject::Create("Settings");
  go->SetActive(false);  // settings first, then it wakes
  auto* s = go->AddComponent<UserService>();
  // The text "no" is the one value of the wrong kind, hence the 1 in the log line. UrlLogin is
  // absent, which is no error: it stays empty and is not counted.
  content::ApplyServiceSettings(*s, nlohmann::json::parse(R"({
      "SelfRemove": "no", "AllowPlainHttp": true, "UrlGet": "https://a.example/get",
      "TimeServers": ["t1"], "TimeServerPort": 1313})"));
  EXPECT_TRUE(s->SelfRemove);  // the wrong kind keeps the default
  EXPECT_TRUE(s->AllowPlainHttp);
  EXPECT_EQ(s->UrlGet, "https://a.example/get");
  EXPECT_EQ(s->UrlLogin, "");
  EXPECT_EQ(s->TimeServers, std::vector<std::string>{"t1"});
  EXPECT_EQ(s->TimeServerPort, 1313);
  EXPECT_THAT(logLines, Contains(HasSubstr("1 setting(s) of the wrong kind keep their defaults")));
  // An address, as from --service: every endpoint below it, and the object stays.
  content::ApplyServiceSettings(*s, nlohmann::json::parse(R"({"ServiceUrl": "service.example:8443/api"})"));
  // No scheme is given and the host is not loopback, so https is put in front; the path /api stays
  // and /settings follows it. ServiceUrl also turns SelfRemove off, though this JSON does not
  // mention it, and that keeps the object alive through the step below.
  EXPECT_EQ(s->UrlGetSettings, "https://service.example:8443/api/settings");
  EXPECT_FALSE(s->SelfRemove);
  go->SetActive(true);
  Step();
  EXPECT_EQ(UserService::Instance, s);
}

TEST(UrlRules, EncodingAddressesAndRefusals) {
  struct Encoded {
    std::string value, sent;
  };
  // Rows are checked in both directions. A space is sent as %20 and a plus as %2B, so the two
  // cannot be confused, and a character of two UTF-8 bytes is escaped byte by byte.
  for (const Encoded& e : std::vector<Encoded>{{"abc$a1.25", "abc%24a1.25"},
                                               {"a b+c", "a%20b%2Bc"},
                                               {"&=?/#%", "%26%3D%3F%2F%23%25"},
                                               {"AZaz09-._~", "AZaz09-._~"},
                                               {"\xC3\xA9", "%C3%A9"},
                                               {"", ""}}) {
    EXPECT_EQ(Url::Encode(e.value), e.sent);
    EXPECT_EQ(Url::Decode(e.sent), e.value);
  }
  // Values are encoded as they are added, and the first separator depends on the address: ? when
  // it has no query yet, & when it has one.
  EXPECT_EQ(Url::WithQuery("https://h/x", {{"token", "t$"}, {"track", "1"}}), "https://h/x?token=t%24&track=1");
  EXPECT_EQ(Url::WithQuery("https://h/x?v=2", {{"token", "t"}}), "https://h/x?v=2&token=t");
  EXPECT_EQ(Url::WithoutQuery("https://h/x?token=secret#f"), "https://h/x");

  struct Base {
    std::string typed, base;
  };
  // A typed scheme is kept. Without one, loopback hosts get http and the named host gets https.
  // Slashes at the end are cut, both of them in the last row.
  for (const Base& b : std::vector<Base>{{"service.example", "https://service.example"},
                                         {"127.0.0.1:8080/", "http://127.0.0.1:8080"},
                                         {"localhost:9", "http://localhost:9"},
                                         {"[::1]:9", "http://[::1]:9"},
                                         {"http://10.0.0.5:80", "http://10.0.0.5:80"},
                                         {"https://s.example/api//", "https://s.example/api"}})
    EXPECT_EQ(Url::ServiceBase(b.typed), b.base) << b.typed;

  struct Rule {
    std::string url;
    bool allowPlain;
    bool refused;
  };
  // Without the flag, plain http passes for loopback alone, which takes in other addresses
  // starting with 127 and ignores letter case; one starting with 128 is already outside. The flag
  // opens plain http to other hosts but does not admit ftp or file, and a scheme without a host is
  // refused like an empty address.
  for (const Rule& r : std::vector<Rule>{{"https://s.example/get", false, false},
                                         {"http://127.0.0.1:5/get", false, false},
                                         {"http://127.8.9.10/get", false, false},
                                         {"http://[::1]:5/get", false, false},
                                         {"http://LOCALHOST/get", false, false},
                                         {"http://s.example/get", false, true},
                                         {"http://s.example/get", true, false},
                                         {"http://128.0.0.1/get", false, true},
                                         {"ftp://s.example/get", true, true},
                                         {"file:///etc/passwd", true, true},
                                         {"", false, true},
                                         {"https://", false, true}})
    EXPECT_EQ(!Url::Refusal(r.url, r.allowPlain).empty(), r.refused) << r.url;
}

// The player's --service: refused when it is no web address, and the service object is there
// for the run when it is one.
TEST(ServiceCommandLine, TheServiceOptionKeepsTheServiceObject) {
  slipangle_test::PlayerOutcome bad = slipangle_test::RunPlayer("--headless --service ftp://files.example");
  EXPECT_EQ(bad.code, 2);
  EXPECT_THAT(bad.err, HasSubstr("--service takes the address of a web service"));

  slipangle_test::TempDir dir;
  std::string script = (dir.path() / "service.txt").string();
  // The wait gives an object with the shipped settings time to remove itself before the script
  // looks for it. That is why the run without --service ends with code 1, a failed expectation,
  // while a refused option ends with 2.
  std::ofstream(script) << "wait 1\nexpect-component UserService\n";
  std::string common = "--headless --data-dir " + (dir.path() / "data").string() + " --script " + script;
  slipangle_test::PlayerOutcome with = slipangle_test::RunPlayer(common + " --service 127.0.0.1:9");
  EXPECT_EQ(with.code, 0) << with.err;
  slipangle_test::PlayerOutcome without = slipangle_test::RunPlayer(common);
  EXPECT_EQ(without.code, 1) << without.err;
}

}  // namespace
