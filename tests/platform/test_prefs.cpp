// The preference store: types, persistence across restarts, and broken files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>

#include "platform/log.h"
#include "platform/prefs.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {
void Overwrite(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST_F(EngineTest, PrefsEveryTypeSurvivesARestart) {
  PlayerPrefs::SetInt("Player_Money", 12345);
  PlayerPrefs::SetFloat("MusicVolume", 0.1f);
  PlayerPrefs::SetString("Name", "漂移 \"quoted\" | piped");
  PlayerPrefs::SetInt("Doomed", 1);
  PlayerPrefs::DeleteKey("Doomed");
  EXPECT_EQ(PlayerPrefs::GetInt("Missing", 7), 7);
  RestartEngine();
  EXPECT_EQ(PlayerPrefs::LastLoadSource(), "main");
  EXPECT_EQ(PlayerPrefs::GetInt("Player_Money"), 12345);
  EXPECT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.1f);  // bit-exact
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "漂移 \"quoted\" | piped");
  EXPECT_FALSE(PlayerPrefs::HasKey("Doomed"));
  // Reading with another type gives the default, not garbage.
  EXPECT_EQ(PlayerPrefs::GetString("Player_Money", "x"), "x");
}

TEST_F(EngineTest, PrefsCorruptMainFileFallsBackToBackup) {
  PlayerPrefs::SetInt("Player_Money", 100);
  PlayerPrefs::Save();
  PlayerPrefs::SetInt("Player_Money", 200);
  PlayerPrefs::Save();  // the first file is now the backup
  Overwrite(dataDir() / "prefs.json", "{\"format\":1,\"entries\":[[\"Player_Mo");
  RestartEngine();
  EXPECT_EQ(PlayerPrefs::LastLoadSource(), "backup");
  EXPECT_EQ(PlayerPrefs::GetInt("Player_Money"), 100);
  // The next save writes a sound main file again and keeps the good backup.
  PlayerPrefs::Save();
  RestartEngine();
  EXPECT_EQ(PlayerPrefs::LastLoadSource(), "main");
  EXPECT_EQ(PlayerPrefs::GetInt("Player_Money"), 100);
}

TEST_F(EngineTest, PrefsBothFilesBrokenStartsEmptyAndSaysSo) {
  PlayerPrefs::SetInt("Player_Money", 100);
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  Overwrite(dataDir() / "prefs.json", "not json");
  Overwrite(dataDir() / "prefs.json.bak", "[1,2");
  std::vector<std::string> errors;
  Log::messageReceived().Add([&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Error) errors.push_back(m);
  });
  PlayerPrefs::Open(dataDir().string());
  EXPECT_EQ(PlayerPrefs::LastLoadSource(), "reset");
  EXPECT_FALSE(PlayerPrefs::HasKey("Player_Money"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("starting empty"), std::string::npos);
  // Loading touches nothing; the first save keeps both broken files before replacing them.
  EXPECT_EQ(Read(dataDir() / "prefs.json"), "not json");
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "prefs.json.broken"));
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(Read(dataDir() / "prefs.json.broken"), "not json");
  EXPECT_EQ(Read(dataDir() / "prefs.json.broken.2"), "[1,2");
  PlayerPrefs::Close();
  PlayerPrefs::Open(dataDir().string());
  EXPECT_EQ(PlayerPrefs::LastLoadSource(), "main");
}

TEST_F(EngineTest, PrefsSaveAFewSecondsAfterAChangeAndAtSceneLoads) {
  PlayerPrefs::SetInt("A", 1);
  EXPECT_TRUE(PlayerPrefs::Dirty());
  StepSeconds(1);
  EXPECT_TRUE(PlayerPrefs::Dirty());
  StepSeconds(3);
  EXPECT_FALSE(PlayerPrefs::Dirty());
  SceneManager::Register("prefs-scene", 50, [] {});
  PlayerPrefs::SetInt("B", 2);
  SceneManager::LoadScene("prefs-scene");
  Step();
  EXPECT_FALSE(PlayerPrefs::Dirty());
  PlayerPrefs::SetInt("C", 3);
  engine().ApplicationPause(true);
  EXPECT_FALSE(PlayerPrefs::Dirty());
}

namespace {

namespace fs = std::filesystem;

// The store on the fixture's data folder, with every log line kept.
class PrefsStore : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    logId_ = Log::messageReceived().Add([this](const std::string& m, const std::string&, LogType t) {
      logs.push_back(m);
      if (t == LogType::Error) errors.push_back(m);
    });
  }
  void TearDown() override {
    Log::messageReceived().Remove(logId_);
    EngineTest::TearDown();
  }
  fs::path File(const char* name = "prefs.json") const { return dataDir() / name; }
  void Reopen() {
    PlayerPrefs::Close();
    logs.clear();
    errors.clear();
    PlayerPrefs::Open(dataDir().string());
  }
  // A save holding `entries` (the members of "entries", as JSON text).
  void WriteSave(const char* name, const std::string& entries) {
    Overwrite(File(name), "{\"format\":1,\"entries\":[" + entries + "]}");
  }
  std::size_t LogsWith(const std::string& part) const {
    return std::count_if(logs.begin(), logs.end(),
                         [&](const std::string& m) { return m.find(part) != std::string::npos; });
  }
  std::vector<std::string> logs, errors;
  std::uint64_t logId_ = 0;
};

using Value = PlayerPrefs::Value;

// One bad entry must not cost the rest of a newer save: each entry is judged on its own.
TEST_F(PrefsStore, EachEntryOfASaveIsJudgedOnItsOwn) {
  struct Case {
    const char* entry;
    std::optional<Value> read;  // what the key "X" reads as; none when skipped
    bool altered;               // the file is kept aside at the next save
  } cases[] = {
      {R"(["X","I",20000.0])", 20000, false},  // a whole number written as a float
      {R"(["X","I",-7])", -7, false},
      {R"(["X","I",99999999999])", INT_MAX, true},
      {R"(["X","I",-99999999999])", INT_MIN, true},
      {R"(["X","I",18446744073709551615])", INT_MAX, true},
      {R"(["X","I",1e30])", INT_MAX, true},
      {R"(["X","F",1e300])", FLT_MAX, true},
      {R"(["X","F",-1e300])", -FLT_MAX, true},
      {R"(["X","F",3])", 3.0f, false},
      {R"(["X","I",1.5])", std::nullopt, true},
      {R"(["X","X",1])", std::nullopt, true},
      {R"(["X","S",5])", std::nullopt, true},
      {R"(["X","F","0.5"])", std::nullopt, true},
      {R"(["X","I"])", std::nullopt, true},
      {R"({"X":1})", std::nullopt, true},
      {R"(["X","I",1],["X","I",2])", 1, true},  // a repeated key: the first stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    std::error_code ec;
    for (const char* f : {"prefs.json.broken", "prefs.json.bak"}) fs::remove(File(f), ec);
    WriteSave("prefs.json", std::string(R"(["Before","S","kept"],)") + c.entry + R"(,["Player_Money","I",5000])");
    Reopen();
    EXPECT_EQ(PlayerPrefs::LastLoadSource(), "main");
    EXPECT_EQ(PlayerPrefs::GetString("Before"), "kept");
    EXPECT_EQ(PlayerPrefs::GetInt("Player_Money"), 5000);
    EXPECT_EQ(PlayerPrefs::Get("X"), c.read);
    EXPECT_EQ(LogsWith("could not be read as they are"), c.altered ? 1u : 0u);
    // The first save mends the file; a damaged one is kept aside, not rotated into the backup.
    const std::string before = Read(File());
    PlayerPrefs::SetInt("After", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Read(File("prefs.json.broken")), c.altered ? before : "");
    EXPECT_EQ(fs::exists(File("prefs.json.bak")), !c.altered);
    Reopen();
    EXPECT_EQ(PlayerPrefs::LastLoadSource(), "main");
    EXPECT_EQ(PlayerPrefs::Get("X"), c.read);
    EXPECT_EQ(LogsWith("could not be read as they are"), 0u);
  }
}

// A non-finite float cannot be written as JSON: it used to become null and make the whole file
// unreadable. It is refused instead, and reading a huge float as an int is clamped.
TEST_F(PrefsStore, FloatsStayFiniteAndIntReadsOfFloatsStayInRange) {
  PlayerPrefs::SetFloat("MusicVolume", 0.5f);
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (float f : bad) {
    PlayerPrefs::SetFloat("MusicVolume", f);
    PlayerPrefs::SetFloat("Fresh", f);
  }
  EXPECT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.5f);
  EXPECT_FALSE(PlayerPrefs::HasKey("Fresh"));
  EXPECT_EQ(LogsWith("refusing to store"), 2u);  // once per key and run
  PlayerPrefs::SetFloat("Big", 1e10f);
  PlayerPrefs::SetFloat("Small", -1e10f);
  PlayerPrefs::SetFloat("Money", 1234.9f);
  EXPECT_EQ(PlayerPrefs::GetInt("Big"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetInt("Small"), INT_MIN);
  EXPECT_EQ(PlayerPrefs::GetInt("Money"), 1234);
  EXPECT_EQ(LogsWith("beyond the int range"), 2u);
  PlayerPrefs::SetInt("Player_Money", 5000);
  RestartEngine();
  EXPECT_EQ(PlayerPrefs::LastLoadSource(), "main");
  EXPECT_EQ(PlayerPrefs::GetInt("Player_Money"), 5000);
  EXPECT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("Big"), 1e10f);
}

// The file is UTF-8 JSON. Text that is not UTF-8 used to abort the game at the save; it is
// stored with U+FFFD for each bad byte, and a key is found again by the same bytes.
TEST_F(PrefsStore, TextThatIsNotUtf8IsStoredWithReplacementCharacters) {
  struct Case {
    std::string text, stored;
  } cases[] = {
      {"Jos\xE9", "Jos\uFFFD"},                          // Latin-1
      {"a\xE6\xBC", "a\uFFFD\uFFFD"},                    // cut short
      {"\xC0\x80", "\uFFFD\uFFFD"},                      // overlong NUL
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\x80 and \xFF", "\uFFFD and \uFFFD"},
      {"0123456789\xE9", "0123456789\uFFFD"},        // after a whole word of ASCII
      {"漂移 \U0001F697 ok", "漂移 \U0001F697 ok"},  // valid: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(IsValidUtf8(c.text), c.text == c.stored);
    EXPECT_EQ(ToValidUtf8(c.text), c.stored);
    PlayerPrefs::SetString("Value " + c.stored, c.text);
    PlayerPrefs::SetInt("Key " + c.text, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Key " + c.text), 1);
  }
  EXPECT_TRUE(PlayerPrefs::Save());
  RestartEngine();
  EXPECT_EQ(PlayerPrefs::LastLoadSource(), "main");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(PlayerPrefs::GetString("Value " + c.stored), c.stored);
    EXPECT_TRUE(PlayerPrefs::HasKey("Key " + c.stored));
    EXPECT_EQ(PlayerPrefs::GetInt("Key " + c.text), 1);  // the same bytes find it in a later run
  }
}

// A main file that could not be read is not a damaged save: it is left exactly as it is and the
// run goes on in memory, on the backup where there is one.
TEST_F(PrefsStore, AMainFileThatCannotBeReadIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* source;  // where the run's values come from
  } cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "backup"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "backup"},
      {"larger than a save may be",
       [](const fs::path& p) {
         Overwrite(p, "{\"format\":1,\"entries\":[");
         fs::resize_file(p, PlayerPrefs::kMaxFileBytes + 1);
       },
       "backup"},
      {"of a newer format",
       [](const fs::path& p) { Overwrite(p, R"({"format":2,"entries":[["Player_Money","I",9]],"more":{}})"); },
       "reset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(File(), ec);
    WriteSave("prefs.json.bak", R"(["Player_Money","I",100])");
    c.make(File());
    const auto status = fs::symlink_status(File());
    const bool small = fs::is_regular_file(status) && fs::file_size(File()) < 4096;
    const std::string before = small ? Read(File()) : "";
    Reopen();
    EXPECT_EQ(PlayerPrefs::LastLoadSource(), c.source);
    EXPECT_NE(PlayerPrefs::MemoryOnlyReason(), "");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("Player_Money"), std::string(c.source) == "backup" ? 100 : 0);
    PlayerPrefs::SetInt("Player_Money", 5000);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(LogsWith("not saving"), 1u);
    StepSeconds(5);
    PlayerPrefs::Close();
    EXPECT_EQ(fs::symlink_status(File()).type(), status.type());
    if (small) {
      EXPECT_EQ(Read(File()), before);
    } else if (fs::is_regular_file(status)) {
      EXPECT_EQ(fs::file_size(File()), PlayerPrefs::kMaxFileBytes + 1);
    }
    EXPECT_EQ(Read(File("prefs.json.bak")), R"({"format":1,"entries":[["Player_Money","I",100]]})");
    EXPECT_FALSE(fs::exists(File("prefs.json.broken")));
  }
  fs::remove_all(File());
  PlayerPrefs::Open(dataDir().string());
}

// Permission to read is what is missing (the probe's EACCES). The store runs in a child that
// cannot read the file; as root it drops to an unprivileged user first.
TEST_F(PrefsStore, AMainFileWithoutReadPermissionIsLeftAlone) {
  WriteSave("prefs.json", R"(["Player_Money","I",5000])");
  WriteSave("prefs.json.bak", R"(["Player_Money","I",100])");
  fs::permissions(dataDir(), fs::perms::all);
  fs::permissions(File(), fs::perms::none);
  fs::permissions(File("prefs.json.bak"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = Read(File());
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    PlayerPrefs::Open(dataDir().string());
    int rc = 0;
    if (PlayerPrefs::MemoryOnlyReason().find(std::strerror(EACCES)) == std::string::npos) rc |= 1;
    if (PlayerPrefs::LastLoadSource() != "backup" || PlayerPrefs::GetInt("Player_Money") != 100) rc |= 2;
    PlayerPrefs::SetInt("Player_Money", 7);
    if (PlayerPrefs::Save()) rc |= 4;
    PlayerPrefs::Close();
    ::_exit(rc);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: errno not reported, 2: backup not used, 4: saved over the file";
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Read(File()), before);
  EXPECT_FALSE(fs::exists(File("prefs.json.broken")));
}

// Each incident keeps its own copy of the damaged file, up to five; then the oldest goes.
TEST_F(PrefsStore, DamagedMainFilesAreKeptAsideOnePerIncident) {
  PlayerPrefs::SetInt("Player_Money", 100);
  PlayerPrefs::Save();
  PlayerPrefs::SetInt("Selected_Car_ID", 1);
  PlayerPrefs::Save();  // the backup holds the money too
  std::vector<std::string> damage;
  for (int incident = 0; incident < 6; ++incident) {
    damage.push_back("{\"format\":1,\"entries\":[[\"Player_Money\",\"I\"," + std::to_string(incident));
    Overwrite(File(), damage.back());
    // Distinct times, so that "oldest" is well defined however coarse the clock.
    fs::last_write_time(File(), fs::file_time_type::clock::now() + std::chrono::seconds(incident));
    Reopen();
    EXPECT_EQ(PlayerPrefs::LastLoadSource(), "backup");
    EXPECT_EQ(PlayerPrefs::GetInt("Player_Money"), 100);
    StepSeconds(4);  // mended by the autosave
    EXPECT_FALSE(PlayerPrefs::Dirty());
  }
  std::multiset<std::string> kept;
  for (const char* name : {"prefs.json.broken", "prefs.json.broken.2", "prefs.json.broken.3", "prefs.json.broken.4",
                           "prefs.json.broken.5", "prefs.json.broken.6"})
    if (fs::exists(File(name))) kept.insert(Read(File(name)));
  EXPECT_EQ(kept, std::multiset<std::string>(damage.begin() + 1, damage.end()));
  Reopen();
  EXPECT_EQ(PlayerPrefs::LastLoadSource(), "main");
}

// A folder that refuses the save: a few attempts with growing delays, one line when the streak
// starts and one when it ends, and the change is saved once the folder takes it.
TEST_F(PrefsStore, FailingSavesBackOffAndSayItOncePerStreak) {
  fs::create_directory(File("prefs.json.tmp"));  // the temporary file cannot be created
  PlayerPrefs::SetInt("Player_Money", 5000);
  StepSeconds(60);
  EXPECT_TRUE(PlayerPrefs::Dirty());
  EXPECT_EQ(errors.size(), 1u);
  fs::remove(File("prefs.json.tmp"));
  ASSERT_TRUE(StepUntil([] { return !PlayerPrefs::Dirty(); }, 60 * 120));
  ASSERT_EQ(LogsWith("failed attempts"), 1u);
  const std::string& summary =
      *std::find_if(logs.begin(), logs.end(), [](auto& m) { return m.find("failed attempts") != std::string::npos; });
  const int attempts = std::stoi(summary.substr(summary.find(" after ") + 7));
  EXPECT_GE(attempts, 4);
  EXPECT_LE(attempts, 8);  // 1, 2, 4, 8, 16, 32 s apart, against one a frame before
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Player_Money"), 5000);
  // Still failing when the game quits: the loss is said once more.
  fs::create_directory(File("prefs.json.tmp"));
  PlayerPrefs::SetInt("Player_Money", 6000);
  StepSeconds(10);
  PlayerPrefs::Close();
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(LogsWith("are lost"), 1u);
  fs::remove(File("prefs.json.tmp"));
  PlayerPrefs::Open(dataDir().string());
}

TEST_F(PrefsStore, ADataFolderThatCannotBeCreatedIsReportedAtOpen) {
  Overwrite(File("not-a-folder"), "");
  PlayerPrefs::Close();
  PlayerPrefs::Open((File("not-a-folder") / "slipangle").string());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot be created"), std::string::npos);
  PlayerPrefs::SetInt("Player_Money", 1);
  EXPECT_FALSE(PlayerPrefs::Save());
  PlayerPrefs::Close();
  PlayerPrefs::Open(dataDir().string());
}

// Saving in a loop, watched and then killed (kill -9) at a random point: prefs.json is there
// at every instant, and whole after the kill with the last saved value or the one being saved.
TEST_F(PrefsStore, AKilledSaveLeavesTheMainFileWhole) {
  std::mt19937 random(20240611);
  const std::string padding(100, 'p');
  int missing = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const fs::path folder = dataDir() / ("trial" + std::to_string(trial));
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(acks[0]);
      PlayerPrefs::Open(folder.string());
      for (int k = 0; k < 200; ++k) PlayerPrefs::SetString("Pad" + std::to_string(k), padding);
      for (int i = 1;; ++i) {
        PlayerPrefs::SetInt("Counter", i);
        if (PlayerPrefs::Save() && ::write(acks[1], &i, sizeof i) != sizeof i) ::_exit(1);
      }
    }
    ::close(acks[1]);
    int acked = 0, got = 0;
    ASSERT_EQ(::read(acks[0], &acked, sizeof acked), static_cast<ssize_t>(sizeof acked));  // saved once
    // Until the kill, look for prefs.json as fast as possible.
    const auto killAt = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random));
    const fs::path main = folder / "prefs.json";
    while (std::chrono::steady_clock::now() < killAt) missing += ::access(main.c_str(), F_OK) != 0;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    while (::read(acks[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) acked = got;
    ::close(acks[0]);
    PlayerPrefs::Close();
    PlayerPrefs::Open(folder.string(), PlayerPrefs::Access::ReadOnly);
    ASSERT_EQ(PlayerPrefs::LastLoadSource(), "main") << "trial " << trial;
    const int counter = PlayerPrefs::GetInt("Counter");
    EXPECT_TRUE(counter == acked || counter == acked + 1) << counter << " after " << acked;
  }
  EXPECT_EQ(missing, 0) << "times prefs.json was seen missing";
  PlayerPrefs::Close();
  PlayerPrefs::Open(dataDir().string());
}

}  // namespace
