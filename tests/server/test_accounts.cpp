// Accounts over HTTP: register, log in, upload and download the saved game; the checks on
// every field, wrong logins, bad tokens, other players' saves, SQL-looking text, oversized
// bodies and the password-reset mail.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "service_fixture.h"

namespace slipangle_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Key, type and value as the game writes them; the value needs escaping in a form.
const std::string kSave =
    R"({"Data":[{"Key":"Player_Money","Type":"I","Val":"20000"},{"Key":"MusicVolume","Type":"F","Val":"0.5"},)"
    R"({"Key":"Car_Name","Type":"S","Val":"Kei & Co = 100% + ü"}]})";

TEST_F(ServiceTest, RegisterLoginChangeAndGetCarryTheSavedGame) {
  Pilot first = Register("Drifter", "drifter@example.org", "pw-123");
  EXPECT_TRUE(std::regex_match(first.token, std::regex("[0-9a-f]{64}"))) << first.token;

  // The address is found whatever its letter case; the answer never carries the password.
  json login = Post("/login", {{"email", "Drifter@Example.org"}, {"password", "pw-123"}});
  ASSERT_EQ(login["errorCode"], 0) << login.dump();
  EXPECT_EQ(login["data"]["name"], "Drifter");
  EXPECT_EQ(login["data"]["password"], "");
  std::string second = login["data"]["token"];
  EXPECT_NE(second, first.token);

  json change = Post("/change", {{"token", T(second)}, {"name", "Sideways"}, {"data", kSave}});
  ASSERT_EQ(change["errorCode"], 0) << change.dump();
  EXPECT_EQ(change["data"]["name"], "Sideways");

  // The token of the first device still works: that is how a save moves to another one.
  json got = Get("/get?token=" + T(first.token));
  ASSERT_EQ(got["errorCode"], 0) << got.dump();
  EXPECT_EQ(got["data"]["data"], kSave);
  EXPECT_EQ(got["data"]["name"], "Sideways");
  EXPECT_EQ(got["data"]["id"], first.id);

  // A change without data keeps the save; an empty name keeps the name.
  Post("/change", {{"token", T(first.token)}, {"name", ""}});
  got = Get("/get?token=" + T(first.token));
  EXPECT_EQ(got["data"]["data"], kSave);
  EXPECT_EQ(got["data"]["name"], "Sideways");

  // A save the game could not read back is refused.
  json bad = Post("/change", {{"token", T(first.token)}, {"data", "[1,2]"}});
  EXPECT_EQ(bad["errorCode"], 400);
  EXPECT_EQ(Get("/get?token=" + T(first.token))["data"]["data"], kSave);
}

TEST_F(ServiceTest, RegistrationFieldsAreChecked) {
  struct Case {
    const char* what;
    std::string name, email, password;
    int code;
  };
  const std::string sixteen = "ABCDEFGHIJKLMNOP", thirty(30, 'p');
  int n = 0;
  for (const Case& c : {
           Case{"16-character name", sixteen, "", "pw", 0},
           Case{"17-character name", sixteen + "Q", "", "pw", 400},
           Case{"16 characters of 3 bytes", "ドリフト王ドリフト王ドリフト王ド", "", "pw", 0},
           Case{"empty name", "", "", "pw", 400},
           Case{"control character in the name", "tab\there", "", "pw", 400},
           Case{"name that is not UTF-8", "bad\xff", "", "pw", 400},
           Case{"30-character password", "Pilot", "", thirty, 0},
           Case{"31-character password", "Pilot", "", thirty + "x", 400},
           Case{"empty password", "Pilot", "", "", 400},
           Case{"address without @", "Pilot", "nobody.example.org", "pw", 400},
           Case{"address ending in @", "Pilot", "nobody@", "pw", 400},
           Case{"empty address", "Pilot", "-", "pw", 400},
       }) {
    SCOPED_TRACE(c.what);
    std::string email = c.email.empty() ? "p" + std::to_string(++n) + "@example.org" : c.email == "-" ? "" : c.email;
    json answer = Post("/register", {{"name", c.name}, {"email", email}, {"password", c.password}});
    EXPECT_EQ(answer["errorCode"], c.code) << answer.dump();
    if (c.code != 0) {
      EXPECT_FALSE(answer.value("errorText", "").empty());
    }
  }
  json missing = Post("/register", {{"email", "q@example.org"}, {"password", "pw"}});
  EXPECT_EQ(missing["errorCode"], 400);
}

TEST_F(ServiceTest, WrongLoginIsMinusThreeAndATakenAddressIsRefused) {
  Register("Drifter", "drifter@example.org", "right");
  EXPECT_EQ(Post("/login", {{"email", "drifter@example.org"}, {"password", "wrong"}})["errorCode"], -3);
  EXPECT_EQ(Post("/login", {{"email", "nobody@example.org"}, {"password", "right"}})["errorCode"], -3);
  EXPECT_EQ(Post("/login", {{"email", "drifter@example.org"}})["errorCode"], 400);
  json again = Post("/register", {{"name", "Other"}, {"email", "DRIFTER@example.org"}, {"password", "x"}});
  EXPECT_EQ(again["errorCode"], -2) << again.dump();
  EXPECT_EQ(Post("/login", {{"email", "drifter@example.org"}, {"password", "right"}})["data"]["name"], "Drifter");
}

TEST_F(ServiceTest, EveryRequestWithATokenRefusesABadOne) {
  Pilot pilot = Register("Drifter", "drifter@example.org");
  SendTrack(pilot.token, 100);
  const std::string unknown(64, 'a');
  const std::string upper = [&] {
    std::string s = pilot.token;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }();
  for (const std::string& token :
       {std::string("<absent>"), std::string(""), std::string(kVersion), std::string("' OR '1'='1"), unknown + kVersion,
        upper + kVersion, pilot.token.substr(1) + kVersion}) {
    SCOPED_TRACE("token " + token);
    bool absent = token == "<absent>";
    std::string query = absent ? "?x=1" : "?token=" + httplib::detail::encode_query_param(token);
    // Settings are public: without a token (or with the version text alone) they are a read
    // for anyone, but a token that is there must be a known one.
    bool none = absent || token.empty() || token == kVersion;
    for (const char* get : {"/get", "/toplist", "/settings"}) {
      if (none && std::string(get) == "/settings") continue;
      json answer = Get(std::string(get) + query + "&track=460&user_id=" + std::to_string(pilot.id));
      EXPECT_EQ(answer["errorCode"], -3) << get << ": " << answer.dump();
      EXPECT_FALSE(answer.contains("data")) << get;
    }
    json ghost = Get("/gettrack" + query + "&track=460&user_id=" + std::to_string(pilot.id));
    EXPECT_EQ(ghost["errorCode"], -3) << ghost.dump();
    httplib::Params form = {
        {"name", "Thief"}, {"data", "{}"}, {"track_id", "460"}, {"score", "999"}, {"data", GhostText(999)}};
    if (!absent) form.emplace("token", token);
    EXPECT_EQ(Post("/change", form)["errorCode"], -3);
    EXPECT_EQ(Post("/sendtrack", form)["errorCode"], -3);
  }
  // Nothing changed, and the real token works with or without the version text.
  EXPECT_EQ(Get("/get?token=" + pilot.token)["data"]["name"], "Drifter");
  EXPECT_EQ(TopList(pilot.token)["data"][0]["score"], 100);
}

TEST_F(ServiceTest, APlayerChangesOnlyTheirOwnSave) {
  Pilot a = Register("Alpha", "a@example.org"), b = Register("Bravo", "b@example.org");
  Post("/change", {{"token", T(a.token)}, {"data", kSave}});
  // Naming the other account in extra fields changes nothing: the token alone says whose save it is.
  std::string other = std::to_string(a.id);
  json answer = Post("/change", {{"token", T(b.token)},
                                 {"id", other},
                                 {"user_id", other},
                                 {"email", "a@example.org"},
                                 {"name", "Hijack"},
                                 {"data", R"({"Data":[]})"}});
  EXPECT_EQ(answer["data"]["id"], b.id);
  json alpha = Get("/get?token=" + T(a.token) + "&id=" + std::to_string(b.id));
  EXPECT_EQ(alpha["data"]["name"], "Alpha");
  EXPECT_EQ(alpha["data"]["data"], kSave);
  EXPECT_EQ(Get("/get?token=" + T(b.token))["data"]["name"], "Hijack");
}

TEST_F(ServiceTest, SqlLookingTextIsStoredVerbatim) {
  const std::vector<std::string> names = {"'; DROP TABLE--", "x' OR '1'='1", "Robert\"); --", "%27%3B *"};
  std::vector<Pilot> pilots;
  for (std::size_t i = 0; i < names.size(); ++i) {
    pilots.push_back(Register(names[i], "o'hara" + std::to_string(i) + "@example.org", "p' OR 1=1 --"));
    SendTrack(pilots.back().token, 1000 - static_cast<int>(i));
  }
  json top = TopList(pilots[0].token);
  ASSERT_EQ(top["data"].size(), names.size()) << top.dump();
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(top["data"][i]["name"], names[i]);
  json login = Post("/login", {{"email", "o'hara0@example.org"}, {"password", "p' OR 1=1 --"}});
  EXPECT_EQ(login["data"]["name"], names[0]);
  EXPECT_EQ(Post("/login", {{"email", "o'hara0@example.org' --"}, {"password", "x"}})["errorCode"], -3);
}

TEST_F(ServiceTest, AnOversizedOrMisshapenBodyIsRefused) {
  Pilot pilot = Register("Drifter", "drifter@example.org");
  Post("/change", {{"token", T(pilot.token)}, {"data", kSave}});
  std::string huge = R"({"Data":[{"Key":"K","Type":"S","Val":")" + std::string(1200 * 1024, 'x') + "\"}]}";
  auto res = Client().Post("/change", httplib::Params{{"token", T(pilot.token)}, {"data", huge}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413) << res->body;
  // A body in another shape than a form, and a broken escape.
  res = Client().Post("/change", R"({"token":")" + T(pilot.token) + R"("})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["errorCode"], 400);
  res = Client().Post("/change", "token=" + T(pilot.token) + "&data=%zz", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["errorCode"], 400);
  EXPECT_EQ(Get("/get?token=" + T(pilot.token))["data"]["data"], kSave);
}

TEST_F(ServiceTest, ABurstOfLoginsPastTheHashingLimitIsTurnedAwayAtOnce) {
  StopService();
  StartService(TestWeek(), 1);  // one hash at a time, one more waiting
  Register("Drifter", "drifter@example.org", "pw");
  std::vector<std::thread> burst;
  std::atomic<int> ok{0}, busy{0}, other{0};
  for (int i = 0; i < 8; ++i)
    burst.emplace_back([&] {
      auto res = Client().Post("/login", httplib::Params{{"email", "drifter@example.org"}, {"password", "pw"}});
      if (res && res->status == 503 && json::parse(res->body)["errorCode"] == 503)
        ++busy;
      else if (res && res->status == 200 && json::parse(res->body)["errorCode"] == 0)
        ++ok;
      else
        ++other;
    });
  for (std::thread& t : burst) t.join();
  EXPECT_GE(ok, 1);
  EXPECT_GE(busy, 1);
  EXPECT_EQ(other, 0);
  // Once the burst is over, logins go through again.
  EXPECT_EQ(Post("/login", {{"email", "drifter@example.org"}, {"password", "pw"}})["errorCode"], 0);
}

std::vector<std::filesystem::path> Mails(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("reset-", 0) == 0) out.push_back(e.path());
  return out;
}

std::string TemporaryPassword(const std::filesystem::path& mail) {
  std::ifstream in(mail);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch m;
  EXPECT_TRUE(std::regex_search(text, m, std::regex("within 24 hours:\n\n    ([a-z0-9]+)\n"))) << text;
  return m.size() > 1 ? m[1].str() : "";
}

TEST_F(ServiceTest, PasswordResetMailsATemporaryPasswordThatTheLogNeverShows) {
  Pilot pilot = Register("Bob", "bob@example.org", "old-pass");
  EXPECT_EQ(Post("/restore", {{"email", "bob@example.org"}}), json({{"errorCode", 0}}));
  // An address without an account gets the same answer and no mail.
  EXPECT_EQ(Post("/restore", {{"email", "nobody@example.org"}}), json({{"errorCode", 0}}));
  EXPECT_EQ(Post("/restore", {})["errorCode"], 400);
  auto mails = Mails(dir());
  ASSERT_EQ(mails.size(), 1u);
  struct stat st {};
  ASSERT_EQ(::stat(mails[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string temporary = TemporaryPassword(mails[0]);
  ASSERT_EQ(temporary.size(), 12u);

  // Asked again at once: no second mail.
  Post("/restore", {{"email", "bob@example.org"}});
  EXPECT_EQ(Mails(dir()).size(), 1u);

  // The old password works until the temporary one is used; then the temporary one is the password.
  EXPECT_EQ(Post("/login", {{"email", "bob@example.org"}, {"password", "old-pass"}})["errorCode"], 0);
  json login = Post("/login", {{"email", "bob@example.org"}, {"password", temporary}});
  ASSERT_EQ(login["errorCode"], 0) << login.dump();
  EXPECT_EQ(Post("/login", {{"email", "bob@example.org"}, {"password", "old-pass"}})["errorCode"], -3);
  EXPECT_EQ(Post("/login", {{"email", "bob@example.org"}, {"password", temporary}})["errorCode"], 0);

  // A temporary password not used within a day is dead.
  AdvanceClock(std::chrono::minutes(2));
  Post("/restore", {{"email", "bob@example.org"}});
  mails = Mails(dir());
  ASSERT_EQ(mails.size(), 2u);
  std::string later;
  for (const auto& mail : mails)
    if (std::string pw = TemporaryPassword(mail); pw != temporary) later = pw;
  ASSERT_EQ(later.size(), 12u);
  AdvanceClock(std::chrono::hours(25));
  EXPECT_EQ(Post("/login", {{"email", "bob@example.org"}, {"password", later}})["errorCode"], -3);

  // The log has the mail, but no password or token of anyone.
  std::string log;
  for (const std::string& line : Log()) log += line + "\n";
  EXPECT_THAT(log, HasSubstr("To: bob@example.org"));
  EXPECT_THAT(log, HasSubstr("withheld from the log"));
  for (const std::string& secret :
       {temporary, later, std::string("old-pass"), pilot.token, login["data"]["token"].get<std::string>()})
    EXPECT_THAT(log, Not(HasSubstr(secret)));
}

}  // namespace
}  // namespace slipangle_test
