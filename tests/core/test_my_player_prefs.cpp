#include <gmock/gmock.h>

#include "core/my_player_prefs.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/engine_fixture.h"

using platform::PlayerPrefs;
using slipangle_test::EngineTest;
using Key = MyPlayerPrefs::PrefKey;

namespace {

class MyPlayerPrefsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    logId_ = platform::Log::messageReceived().Add([this](const std::string& m, const std::string&, platform::LogType) {
      logs.push_back(m);
    });
  }
  void TearDown() override {
    platform::Log::messageReceived().Remove(logId_);
    EngineTest::TearDown();
  }
  std::string Registry() { return PlayerPrefs::GetString("KeysList", "<absent>"); }
  std::vector<std::string> logs;
  std::uint64_t logId_ = 0;
};

TEST_F(MyPlayerPrefsTest, FirstUseWritesTheRegistryTextExactly) {
  EXPECT_EQ(MyPlayerPrefs::GetInt("Player_Money", 0), 0);
  EXPECT_EQ(Registry(), R"({"Key":"Player_Money","Type":"I"})");
  MyPlayerPrefs::SetFloat("MusicVolume", 0.5f);
  EXPECT_EQ(Registry(), R"({"Key":"Player_Money","Type":"I"}|{"Key":"MusicVolume","Type":"F"})");
  MyPlayerPrefs::GetString("CurentCar");
  EXPECT_EQ(MyPlayerPrefs::GetKeyList(),
            (std::vector<Key>{{"Player_Money", "I"}, {"MusicVolume", "F"}, {"CurentCar", "S"}}));
  // A key that only was read is listed but not stored.
  EXPECT_FALSE(MyPlayerPrefs::HasKey("Player_Money"));
  EXPECT_FLOAT_EQ(MyPlayerPrefs::GetFloat("MusicVolume", 1), 0.5f);
}

TEST_F(MyPlayerPrefsTest, ReusingAKeyWithAnyTypeNeitherRewritesNorRetypes) {
  MyPlayerPrefs::SetInt("Player_Money", 10);
  PlayerPrefs::Save();
  const std::string before = Registry();
  MyPlayerPrefs::SetFloat("Player_Money", 2.5f);
  MyPlayerPrefs::GetString("Player_Money");
  MyPlayerPrefs::GetInt("Player_Money");
  EXPECT_EQ(Registry(), before);
  EXPECT_EQ(MyPlayerPrefs::GetKeyList(), (std::vector<Key>{{"Player_Money", "I"}}));
}

TEST_F(MyPlayerPrefsTest, HasKeyDoesNotRegister) {
  PlayerPrefs::SetInt("raw", 1);
  EXPECT_TRUE(MyPlayerPrefs::HasKey("raw"));
  EXPECT_FALSE(MyPlayerPrefs::HasKey("never"));
  EXPECT_TRUE(MyPlayerPrefs::GetKeyList().empty());
  EXPECT_EQ(Registry(), "<absent>");
}

TEST_F(MyPlayerPrefsTest, DeleteAllEmptiesTheRegistryAndStartsAfresh) {
  MyPlayerPrefs::SetInt("a", 1);
  MyPlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetString("AppVer", "1.0");
  MyPlayerPrefs::DeleteAll();
  EXPECT_TRUE(MyPlayerPrefs::GetKeyList().empty());
  EXPECT_FALSE(PlayerPrefs::HasKey("KeysList"));
  EXPECT_FALSE(PlayerPrefs::HasKey("AppVer"));
  MyPlayerPrefs::SetString("c", "x");
  EXPECT_EQ(Registry(), R"({"Key":"c","Type":"S"})");
}

TEST_F(MyPlayerPrefsTest, OrderOfFirstUseSurvivesARestart) {
  for (const char* k : {"zeta", "alpha", "Mid", "beta"}) MyPlayerPrefs::SetInt(k, 1);
  RestartEngine();
  MyPlayerPrefs::SetInt("gamma", 1);
  MyPlayerPrefs::SetInt("alpha", 5);
  EXPECT_EQ(MyPlayerPrefs::GetKeyList(),
            (std::vector<Key>{{"zeta", "I"}, {"alpha", "I"}, {"Mid", "I"}, {"beta", "I"}, {"gamma", "I"}}));
  EXPECT_EQ(PlayerPrefs::GetInt("alpha"), 5);
}

// The index grows as keys arrive; every key stays findable and reuse never appends.
TEST_F(MyPlayerPrefsTest, ThousandsOfKeysKeepOneEntryEach) {
  auto key = [](int i) {
    // Appended piece by piece: "literal" + std::string trips a false -Wrestrict in GCC 12 Release.
    std::string k = i % 3 ? "Car_ID_" : "k";
    k += std::to_string(i);
    if (i % 3) k += "_Paint";
    return k;
  };
  for (int i = 0; i < 1200; ++i) MyPlayerPrefs::SetInt(key(i), i);
  for (int i = 0; i < 1200; i += 7) MyPlayerPrefs::GetInt(key(i));
  EXPECT_EQ(MyPlayerPrefs::RegisteredCount(), 1200u);
  RestartEngine();
  for (int i = 1199; i >= 0; --i) MyPlayerPrefs::SetFloat(key(i), 1.0f);
  auto list = MyPlayerPrefs::GetKeyList();
  ASSERT_EQ(list.size(), 1200u);
  for (int i = 0; i < 1200; ++i) {
    ASSERT_EQ(list[i].Key, key(i));
    ASSERT_EQ(list[i].Type, "I");
  }
  EXPECT_FALSE(MyPlayerPrefs::IsRegistered("Car_ID_1201_Paint"));
}

TEST_F(MyPlayerPrefsTest, KeysNeedingJsonEscapesRoundTrip) {
  const std::string odd = "say \"hi\"\\ \xE6\xBC\x82 \t";
  MyPlayerPrefs::SetInt(odd, 3);
  MyPlayerPrefs::Forget();
  EXPECT_EQ(MyPlayerPrefs::GetKeyList(), (std::vector<Key>{{odd, "I"}}));
}

// Damaged registry text from an older or hand-edited save: the sound entries survive in
// order, each bad piece is skipped with a log line, and start-up goes on.
TEST_F(MyPlayerPrefsTest, MalformedPiecesAreSkippedAndTheRestKept) {
  struct Case {
    const char* text;
    std::vector<Key> kept;
  } cases[] = {
      {R"({"Key":"a","Type":"I"}|not json|{"Key":"b","Type":"F"})", {{"a", "I"}, {"b", "F"}}},
      {R"({"Key":"a","Type":"I"}||{"Key":"b","Type":"S"})", {{"a", "I"}, {"b", "S"}}},
      {R"({"Key":"a","Type":"I"}|{"Key":"b"})", {{"a", "I"}}},
      {R"({"Key":1,"Type":"I"}|{"Key":"b","Type":"Q"}|["b","I"]|{"Key":"c","Type":"I"})", {{"c", "I"}}},
      {R"({"Key":"a","Type":"I"}|{"Key":"a","Type":"S"}|)", {{"a", "I"}}},
      {R"({"Key":"a","Type":"I"},{"Key":"b","Type":"I"})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PlayerPrefs::SetString("KeysList", c.text);
    MyPlayerPrefs::Forget();
    logs.clear();
    EXPECT_EQ(MyPlayerPrefs::GetKeyList(), c.kept);
    EXPECT_THAT(logs, testing::Contains(testing::HasSubstr("malformed")));
    // Reading known keys leaves the text alone; the next new key writes a clean registry.
    EXPECT_EQ(Registry(), c.text);
    MyPlayerPrefs::SetInt("new", 1);
    std::vector<Key> expected = c.kept;
    expected.push_back({"new", "I"});
    EXPECT_EQ(MyPlayerPrefs::ParseText(Registry()), expected);
  }
}

// Older builds could leave a key many times over, and damage can leave many bad pieces: each
// key keeps its first entry (type and place), and each kind of damage is one log line.
TEST_F(MyPlayerPrefsTest, RepeatsAndDamageAtScaleLogOneLineEach) {
  std::string text = R"({"Key":"a","Type":"I"}|{"Key":"b","Type":"F"}|{"Key":"a","Type":"S"}|{"Key":"c","Type":"I"})";
  for (int i = 0; i < 20000; ++i) text += R"(|{"Key":"b","Type":"I"}|{"Key":)";
  PlayerPrefs::SetString("KeysList", text);
  MyPlayerPrefs::Forget();
  logs.clear();
  const std::vector<Key> kept{{"a", "I"}, {"b", "F"}, {"c", "I"}};
  EXPECT_EQ(MyPlayerPrefs::GetKeyList(), kept);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_THAT(logs, testing::Contains(testing::HasSubstr("skipping 20000 malformed entries")));
  EXPECT_THAT(logs, testing::Contains(testing::HasSubstr("dropping 20001 repeated entries")));
  MyPlayerPrefs::SetInt("d", 1);
  EXPECT_EQ(Registry(),
            R"({"Key":"a","Type":"I"}|{"Key":"b","Type":"F"}|{"Key":"c","Type":"I"}|{"Key":"d","Type":"I"})");
}

// A key built from text that is not UTF-8 is registered as the store keeps it (U+FFFD for the
// bad bytes), once, and found again by the same bytes in the next run.
TEST_F(MyPlayerPrefsTest, KeysThatAreNotUtf8AreRegisteredAsStored) {
  const std::string raw = "Tutorial Jos\xE9", stored = "Tutorial Jos\uFFFD";
  MyPlayerPrefs::SetInt(raw, 1);
  EXPECT_EQ(MyPlayerPrefs::GetInt(raw), 1);
  EXPECT_EQ(MyPlayerPrefs::GetKeyList(), (std::vector<Key>{{stored, "I"}}));
  EXPECT_TRUE(PlayerPrefs::HasKey(stored));
  RestartEngine();
  MyPlayerPrefs::SetInt(raw, 2);
  EXPECT_EQ(MyPlayerPrefs::GetInt(stored), 2);
  EXPECT_EQ(MyPlayerPrefs::GetKeyList(), (std::vector<Key>{{stored, "I"}}));
  EXPECT_EQ(MyPlayerPrefs::ParseText(Registry()), (std::vector<Key>{{stored, "I"}}));
}

TEST_F(MyPlayerPrefsTest, KeyWithBarIsStoredButNotRegistered) {
  MyPlayerPrefs::SetInt("a", 1);
  MyPlayerPrefs::SetInt("bad|key", 7);
  MyPlayerPrefs::SetInt("bad|key", 8);
  EXPECT_EQ(MyPlayerPrefs::GetInt("bad|key"), 8);
  EXPECT_EQ(MyPlayerPrefs::GetKeyList(), (std::vector<Key>{{"a", "I"}}));
  EXPECT_EQ(Registry(), R"({"Key":"a","Type":"I"})");
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](auto& m) { return m.find("bad|key") != std::string::npos; }), 1);
}

}  // namespace
