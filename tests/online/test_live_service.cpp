// The game's client against the real online service, both in this process: the service on an
// ephemeral loopback port with a fresh SQLite file and the example week, the client the game's
// own service object, frames stepped until the answers arrive.
#include <gmock/gmock.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "garage/car_manager.h"
#include "live_service_fixture.h"
#include "platform/prefs.h"
#include "replay/ghost_text.h"
#include "replay/record_file.h"
#include "support/player_process.h"

using namespace platform;
using slipangle_test::LiveServiceTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A run's record file with `score` in its header, as the results screen saves it.
std::vector<std::uint8_t> RunFile(int score, const std::string& name) {
  RecordHeader header;
  header.Scores = score;
  header.Name = name;
  header.CarId = 1;
  std::vector<RecPos> frames(12);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i].Pos = {static_cast<float>(i), 0.25f, static_cast<float>(i) * 1.5f};
    frames[i].dt = 25;
    frames[i].Smoke = i % 4 == 0;
  }
  return WriteRecord(header, frames);
}

TEST_F(LiveServiceTest, ASavedGameGoesUpFromOneDeviceAndDownOnAnother) {
  const UserService::UserData ann = SignUp("Ann", "ann@example.org");
  EXPECT_EQ(ann.name, "Ann");
  EXPECT_FALSE(UserService::Token.empty());

  // Logging in again, as on a second device: a token of its own, kept in the store.
  UserService::Login("ANN@example.org", kSecretPassword);
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.loggedIn.size(), 1u);
  secrets_.push_back(UserService::Token);
  EXPECT_EQ(PlayerPrefs::GetString("Token"), UserService::Token);
  EXPECT_EQ(PlayerPrefs::GetString("CurentName"), "Ann");

  MyPlayerPrefs::SetInt("Player_Money", 4321);
  MyPlayerPrefs::SetFloat("GyroSens", 0.75f);
  MyPlayerPrefs::SetString("Car_ID5 Livery", "stripes \"blue\" & more");
  MyPlayerPrefs::SetInt("Sale_8", 1);
  PlayerPrefs::DeleteKey("Sale_8");  // registered, but no longer held: not uploaded
  const std::string upload = UserService::GetStatus();
  UserService::Change("Ann the Quick");
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.changed.size(), 1u);
  EXPECT_EQ(heard.changed[0].name, "Ann the Quick");

  // The other device: a store of its own, then the download.
  MyPlayerPrefs::DeleteAll();
  MyPlayerPrefs::SetInt("Player_Money", 5);
  MyPlayerPrefs::SetInt("Sale_8", 3);
  UserService::GetUserData();
  ASSERT_TRUE(StepUntilHeard());
  EXPECT_EQ(heard.gotUserData, 1);
  EXPECT_THAT(heard.errors, IsEmpty());
  EXPECT_EQ(MyPlayerPrefs::GetInt("Player_Money"), 4321);
  EXPECT_FLOAT_EQ(MyPlayerPrefs::GetFloat("GyroSens"), 0.75f);
  EXPECT_EQ(MyPlayerPrefs::GetString("Car_ID5 Livery"), "stripes \"blue\" & more");
  EXPECT_EQ(MyPlayerPrefs::GetInt("Sale_8"), 3);  // the upload did not name it
  PlayerPrefs::DeleteKey("Sale_8");
  EXPECT_EQ(UserService::GetStatus(), upload);
}

TEST_F(LiveServiceTest, TheServicesRefusalsReachThePlayerAsTheirTexts) {
  SignUp("Ann", "ann@example.org");
  struct Case {
    const char* what;
    std::function<void()> request;
    const char* key;
  };
  const Case cases[] = {
      {"a wrong password", [] { UserService::Login("ann@example.org", "not it"); }, "AU.Err.-3"},
      {"an address without an account", [] { UserService::Login("bob@example.org", "pw"); }, "AU.Err.-3"},
      {"a taken address", [] { UserService::Register("Ann@Example.org", "pw", "Ann2"); }, "AU.Err.-2"},
      {"a name of 17 characters", [] { UserService::Register("cy@example.org", "pw", "Seventeen-letters"); },
       "AU.Err.400"},
      {"the ghost of a player without a run", [] { UserService::GetGhost(1); }, "AU.Err.400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t before = heard.total();
    c.request();
    const std::string shown = OnlyError(before);
    EXPECT_EQ(shown, GameEnvironment::LocalText(c.key));
    EXPECT_NE(shown, c.key) << "the player would see the bare key";
  }
  EXPECT_EQ(GameEnvironment::LocalText("AU.Err.-3"), "Wrong e-mail or password");

  // A token the service does not know: the download fails and the login is forgotten.
  UserService::Token = std::string(64, 'a');
  PlayerPrefs::SetString("CurentName", "Ann");
  std::size_t before = heard.total();
  UserService::GetUserData();
  EXPECT_EQ(OnlyError(before), GameEnvironment::LocalText("AU.Err.-3"));
  EXPECT_EQ(UserService::Token, "");
  EXPECT_EQ(PlayerPrefs::GetString("CurentName"), "Anonymous");
}

TEST_F(LiveServiceTest, TwoPlayersRaceTheWeekAndFetchEachOthersGhost) {
  // The week's race is asked for before anyone logs in.
  UserService* s = UserService::Instance;
  UserService::LoadOnLineSetup(40);
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.gotSetup, 1) << (heard.errors.empty() ? "" : heard.errors[0]);
  ASSERT_TRUE(s->OnlineSetup.has_value());
  EXPECT_EQ(s->OnlineSetup->Title, "Weekly Online Event");
  EXPECT_EQ(s->OnlineSetup->SceneName, "Track_City");
  ASSERT_EQ(s->OnlineSetup->Complicacy.size(), 1u);
  EXPECT_EQ(s->OnlineSetup->Complicacy[0].TimeSeconds, 180);
  EXPECT_EQ(s->OnlineSetup->Complicacy[0].Credits, 2000);
  EXPECT_EQ(s->OnlineSetup->OnlineBonus, "CarID_6");
  EXPECT_EQ(UserService::track, WeekTrack());

  Instantiate(Resources::Load("QM_Cars/Car_ID_1"));
  Step();  // the garage's current car, whose multiplier goes with each run
  ASSERT_NE(CarManager::Instance, nullptr);

  const UserService::UserData ann = SignUp("Ann", "ann@example.org");
  const std::vector<std::uint8_t> annRun = RunFile(9100, "Ann");
  UserService::SendTrack(9100, EncodeGhostText(annRun));
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.trackSent, 1) << (heard.errors.empty() ? "" : heard.errors[0]);

  const UserService::UserData bob = SignUp("Bob", "bob@example.org");
  UserService::SendTrack(4400, EncodeGhostText(RunFile(4400, "Bob")));
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.trackSent, 2) << (heard.errors.empty() ? "" : heard.errors[0]);

  UserService::GetTopList();
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.topLists.size(), 1u) << (heard.errors.empty() ? "" : heard.errors[0]);
  const std::vector<UserService::TopListItem>& top = heard.topLists[0];
  ASSERT_EQ(top.size(), 2u);
  struct Line {
    int user, position, score;
    const char* name;
    bool me;
    const char* bonus;
  };
  const Line expected[] = {{ann.id, 1, 9100, "Ann", false, "CarID_6"}, {bob.id, 2, 4400, "Bob", true, ""}};
  for (std::size_t i = 0; i < top.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(top[i].UserId, expected[i].user);
    EXPECT_EQ(top[i].position, expected[i].position);
    EXPECT_EQ(top[i].score, expected[i].score);
    EXPECT_EQ(top[i].name, expected[i].name);
    EXPECT_EQ(top[i].I_am, expected[i].me);
    EXPECT_EQ(top[i].Bonus, expected[i].bonus);
    EXPECT_EQ(top[i].Tag.Platform, 11);
  }

  // Bob races Ann's ghost: the same record file comes back.
  UserService::GetGhost(ann.id);
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.ghosts.size(), 1u) << (heard.errors.empty() ? "" : heard.errors[0]);
  GhostTextBytes back = DecodeGhostText(heard.ghosts[0]);
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.bytes, annRun);
  EXPECT_EQ(ReadRecord(back.bytes).header.Scores, 9100);
  EXPECT_THAT(heard.errors, IsEmpty());
}

// The built service program, as someone hosting it starts it, with the player pointed at it
// and the game's client talking to it.
class ServiceProgramTest : public slipangle_test::OnlineTest {
 protected:
  void TearDown() override {
    if (pid_ > 0) Stop();
    OnlineTest::TearDown();
  }
  // Starts slipangle-server on a free port; its address, or "" when it did not come up.
  std::string Start() {
    const std::string db = (dir_.path() / "online.db").string(), log = logPath();
    pid_ = ::fork();
    if (pid_ == 0) {
      std::freopen(log.c_str(), "w", stderr);
      ::execl(SLIPANGLE_SERVER_EXE, SLIPANGLE_SERVER_EXE, "--db", db.c_str(), "--port", "0", "--week-setup",
              SLIPANGLE_SERVER_EXAMPLE_WEEK, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Its first line names the port it took: "serving on http://127.0.0.1:PORT from FILE".
    const std::string serving = "serving on ";
    for (int i = 0; i < 400; ++i) {
      std::string text = Log();
      std::size_t at = text.find(serving), end = text.find(" from ", at);
      if (at != std::string::npos && end != std::string::npos)
        return text.substr(at + serving.size(), end - at - serving.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }
  // SIGTERM, as a host stops it; its exit code.
  int Stop() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() const {
    std::ifstream in(logPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int Accounts() const {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2((dir_.path() / "online.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT count(*) FROM accounts", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int(st, 0);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
  }
  std::string logPath() const { return (dir_.path() / "server.log").string(); }
  slipangle_test::TempDir dir_;

 private:
  pid_t pid_ = -1;
};

TEST_F(ServiceProgramTest, ThePlayerKeepsItsServiceAndTheGamesRequestsReachTheProgram) {
  const std::string address = Start();
  ASSERT_FALSE(address.empty()) << Log();

  // The player run at the program: its service object stays for the run.
  const std::string script = (dir_.path() / "service.txt").string();
  std::ofstream(script) << "wait 1\nexpect-component UserService\n";
  slipangle_test::PlayerOutcome player = slipangle_test::RunPlayer(
      "--headless --data-dir " + (dir_.path() / "data").string() + " --script " + script + " --service " + address);
  EXPECT_EQ(player.code, 0) << player.err;

  // The game's client: the week's race without a login, then an account.
  StartServiceAt(address);
  UserService::LoadOnLineSetup(40);
  ASSERT_TRUE(StepUntilHeard());
  EXPECT_EQ(heard.gotSetup, 1) << (heard.errors.empty() ? "" : heard.errors[0]);
  UserService::Register("ann@example.org", kSecretPassword, "Ann");
  ASSERT_TRUE(StepUntilHeard());
  ASSERT_EQ(heard.registered.size(), 1u) << (heard.errors.empty() ? "" : heard.errors[0]);
  const std::string token = UserService::Token;

  EXPECT_EQ(Stop(), 0) << Log();
  EXPECT_EQ(Accounts(), 1);
  const std::string log = Log();
  EXPECT_NE(log.find("new account 1"), std::string::npos) << log;
  EXPECT_NE(log.find("stopped"), std::string::npos) << log;
  EXPECT_EQ(log.find(token), std::string::npos) << "the log shows a token";
  EXPECT_EQ(log.find(kSecretPassword), std::string::npos) << "the log shows a password";
}

}  // namespace
