// The preference store: types, persistence across restarts, and broken files.
#include <gtest/gtest.h>

#include <fstream>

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
