// The database file (made on the first start, reopened on the next, refused when it is not
// the service's), the week setup file, the week number and the form decoder.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <fstream>

#include "form.h"
#include "service_fixture.h"
#include "week_setup.h"

namespace slipangle_test {
namespace {

using ::testing::HasSubstr;

// The first value of a one-row query, run straight on the file.
std::string Pragma(const std::string& path, const char* sql) {
  // Opened read-only, so a missing file is not created by the check. If the query cannot be
  // prepared or gives no row, the result is "<failed>", which matches no expected value.
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::string out = "<failed>";
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  // The column text belongs to the statement, so it is copied into out before this. The statement
  // must go before the connection, since sqlite3_close refuses to close while one is still open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// Runs the service twice on one file. Account, password, token and run must all come through the
// restart.
TEST_F(ServiceTest, TheSchemaIsMadeOnTheFirstStartAndKeptOnTheNext) {
  Pilot pilot = Register("Keeper", "keeper@example.org", "pw");
  SendTrack(pilot.token, 777);
  // The service is stopped first, so the file is inspected with no server working on it.
  StopService();
  EXPECT_EQ(Pragma(dbPath(), "PRAGMA user_version"), "1");
  // WAL mode is recorded in the database file, which is why a separate connection can see it.
  EXPECT_EQ(Pragma(dbPath(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Pragma(dbPath(),
                   "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema"
                   " WHERE type = 'table' ORDER BY name)"),
            "accounts resets runs tokens");

  StartService();
  // Logging in needs both the account and its password to have been kept, while the top list below
  // uses the old token.
  EXPECT_EQ(Post("/login", {{"email", "keeper@example.org"}, {"password", "pw"}})["data"]["name"], "Keeper");
  json top = TopList(pilot.token);  // the token of the first run still works
  ASSERT_EQ(top["data"].size(), 1u) << top.dump();
  EXPECT_EQ(top["data"][0]["score"], 777);
}

// The second service gets a database of its own, so the port is the only thing the two can clash
// over.
TEST_F(ServiceTest, ASecondServiceCannotTakeThePortOfTheFirst) {
  TempDir other;
  slipserver::ServerOptions options;
  options.dbPath = (other.path() / "other.db").string();
  options.port = port();
  options.service.week = TestWeek();
  options.service.log = [](const std::string&) {};
  std::string error;
  // A failed start returns null and puts the reason in error.
  EXPECT_EQ(slipserver::OnlineServer::Start(options, error), nullptr);
  EXPECT_THAT(error, HasSubstr("cannot listen on 127.0.0.1:" + std::to_string(port())));
  Register("Still", "still@example.org");  // the first one still answers
}

// Returns void because gtest's ASSERT macros need that. A failed one leaves only this helper, not
// the test that called it.
void MakeDatabase(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// A refused file must keep its size, and the message must name both the reason and the path.
TEST(ServiceDatabase, AFileTheServiceCannotUseIsRefusedAndLeftAlone) {
  TempDir dir;
  struct Case {
    const char* what;
    const char* sql;  // nullptr: a text file
    const char* error;
  };
  // The second file has a schema number above the service's own 1 and no tables. The third keeps
  // SQLite's default number 0, so only its foreign table gives it away.
  for (const Case& c : {
           Case{"a text file", nullptr, "not a database"},
           Case{"a newer schema", "PRAGMA user_version = 7", "newer slipangle-server (schema 7"},
           Case{"another program's tables", "CREATE TABLE notes(t TEXT)", "tables of another program"},
       }) {
    SCOPED_TRACE(c.what);
    std::string path = (dir.path() / (std::string(c.what) + ".db")).string();
    if (c.sql)
      MakeDatabase(path, c.sql);
    else
      std::ofstream(path) << "hello, this is not SQLite, but it is long enough to be mistaken for a header\n";
    // Taken once the file is complete: the temporary stream above closes, and so flushes, at the
    // end of its statement.
    auto before = std::filesystem::file_size(path);
    slipserver::ServerOptions options;
    options.dbPath = path;
    options.service.week = TestWeek();
    options.service.log = [](const std::string&) {};
    std::string error;
    EXPECT_EQ(slipserver::OnlineServer::Start(options, error), nullptr);
    EXPECT_THAT(error, HasSubstr(c.error));
    EXPECT_THAT(error, HasSubstr(path));
    EXPECT_EQ(std::filesystem::file_size(path), before);
  }
}

// Each bad text has one thing wrong, and the error must name the member by its path, with levels
// counted from 0 as in race.Complicacy[1].Score.
TEST(WeekSetup, AFileTheGameCouldNotRaceIsRefusedByItsMember) {
  const std::string level = R"({"Type": 1, "Score": 2000, "TimeSeconds": 120})";
  // The members go in front of race, so they must end with a comma: "track": 0, gives {"track": 0,
  // "race": ...}.
  auto with = [&](const std::string& members, const std::string& race) {
    return "{" + members + R"("race": )" + race + "}";
  };
  const std::string race = R"({"SceneName": "Track_City", "Complicacy": [)" + level + "]}";
  struct Case {
    std::string text;
    const char* error;  // "" passes
  };
  // A level list may be neither empty nor four long. Numbers must be JSON numbers, so a track of
  // 12 passes and "12" does not.
  for (const Case& c : {
           Case{with("", race), ""},
           Case{with(R"("track": 12, "bonus": "CarID_3", "prize_places": 3, )", race), ""},
           Case{"[1]", "one JSON object"},
           Case{"{", "not JSON"},
           Case{"{}", "race is missing"},
           Case{with("", R"({"Complicacy": [{}]})"), "race.SceneName"},
           Case{with("", R"({"SceneName": "Track_City", "Complicacy": []})"), "race.Complicacy"},
           Case{with("", R"({"SceneName": "Track_City", "Complicacy": [{}, {}, {}, {}]})"), "race.Complicacy"},
           Case{with("", R"({"SceneName": "T", "OriginFilter": 9, "Complicacy": [{}]})"), "race.OriginFilter"},
           Case{with("", R"({"SceneName": "T", "CarIdFilters": [1, "2"], "Complicacy": [{}]})"), "race.CarIdFilters"},
           Case{with("", R"({"SceneName": "T", "Complicacy": [{"Type": 3}]})"), "race.Complicacy[0].Type"},
           Case{with("", R"({"SceneName": "T", "Complicacy": [{}, {"Score": 1.5}]})"), "race.Complicacy[1].Score"},
           Case{with(R"("track": 0, )", race), "track"},
           Case{with(R"("track": "12", )", race), "track"},
           Case{with(R"("bonus": "Car 17", )", race), "bonus"},
           Case{with(R"("bonus": "CarID_x", )", race), "bonus"},
           Case{with(R"("prize_places": -1, )", race), "prize_places"},
       }) {
    SCOPED_TRACE(c.text);
    slipserver::WeekSetup setup;
    std::string error;
    bool ok = slipserver::ParseWeekSetup(c.text, setup, error);
    // An empty expected error means the text must parse; every other case must fail.
    EXPECT_EQ(ok, std::string(c.error).empty()) << error;
    if (!ok) {
      EXPECT_THAT(error, HasSubstr(c.error));
    }
  }
  slipserver::WeekSetup setup;
  std::string error;
  ASSERT_TRUE(slipserver::ParseWeekSetup(with(R"("track": 12, "bonus": "CarID_3", )", race), setup, error));
  EXPECT_EQ(setup.track, 12);
  EXPECT_EQ(setup.bonus, "CarID_3");
  // prize_places was not in the text, so this is its default.
  EXPECT_EQ(setup.prizePlaces, 1);
  EXPECT_EQ(nlohmann::json::parse(setup.raceText)["Complicacy"][0]["Score"], 2000);
}

// Also covers a path that does not exist: reading fails and the error names the path.
TEST(WeekSetup, TheExampleFileIsAWeekSetup) {
  slipserver::WeekSetup setup;
  std::string error;
  EXPECT_TRUE(slipserver::ReadWeekSetupFile(SLIPANGLE_SERVER_EXAMPLE_WEEK, setup, error)) << error;
  EXPECT_FALSE(slipserver::ReadWeekSetupFile("/nonexistent/week.json", setup, error));
  EXPECT_THAT(error, HasSubstr("/nonexistent/week.json"));
}

// Week 1 runs from Monday the 11th to Sunday the 17th.
TEST(WeekSetup, WeeksCountFromMondayTheEleventhOfDecember2017) {
  using namespace std::chrono;
  struct Case {
    year_month_day day;
    int week;
  };
  // January 1 is 21 days after the start, so 21 / 7 + 1 = 4; the last date is 3304 days after it,
  // giving 472 + 1 = 473. The day before the start must give 0, which needs rounding down: plain
  // integer division turns -1 / 7 into 0 and would give week 1.
  for (Case c : {Case{2017y / December / 11, 1}, Case{2017y / December / 17, 1}, Case{2017y / December / 18, 2},
                 Case{2018y / January / 1, 4}, Case{2017y / December / 10, 0}, Case{2026y / December / 28, 473}}) {
    // Shows the date as one number in a failure, such as 20171211.
    SCOPED_TRACE(static_cast<int>(c.day.year()) * 10000 + static_cast<unsigned>(c.day.month()) * 100 +
                 static_cast<unsigned>(c.day.day()));
    EXPECT_EQ(slipserver::WeekNumber(c.day), c.week);
  }
}

TEST(Form, DecodesTheWayBrowsersAndTheGameEncode) {
  struct Case {
    const char* body;
    bool ok;
    slipserver::Fields fields;
  };
  // A bare plus is a space, so Base64 text must send its plus signs as %2B. Hex digits may be in
  // either case. Of two fields with the same name the first wins, an empty pair is skipped, and a
  // name without "=" gets an empty value.
  for (const Case& c : {
           Case{"a=1&b=two", true, {{"a", "1"}, {"b", "two"}}},
           Case{"name=Kei+Co%20%26%3D%2B%25", true, {{"name", "Kei Co &=+%"}}},
           Case{"data=Zm9v%2Bbar%2F%3D%3D", true, {{"data", "Zm9v+bar/=="}}},
           Case{"u=%C3%BC%e3%83%89", true, {{"u", "üド"}}},
           Case{"a=1&a=2&&flag&empty=", true, {{"a", "1"}, {"flag", ""}, {"empty", ""}}},
           Case{"", true, {}},
           Case{"a=%2", false, {}},
           Case{"a=%zz", false, {}},
           Case{"a=1&b=%", false, {{"a", "1"}}},
       }) {
    SCOPED_TRACE(c.body);
    slipserver::Fields fields;
    EXPECT_EQ(slipserver::ParseForm(c.body, fields), c.ok);
    // Checked after a failure too: fields read before the broken escape stay, so "a=1&b=%" fails
    // but leaves a.
    EXPECT_EQ(fields, c.fields);
  }
}

}  // namespace
}  // namespace slipangle_test
