// The desktop quality preset of a first start follows the renderer (Low on a software one, so
// the first race is smooth there), a stored choice always wins, and the resolution text of the
// save and the pause menu is read one way.
#include <gtest/gtest.h>

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/application.h"
#include "platform/prefs.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

class DesktopSettingsTest : public slipangle_test::EngineTest {};

TEST_F(DesktopSettingsTest, FirstStartPresetFollowsTheRendererAndAStoredChoiceWins) {
  struct Case {
    const char* renderer;
    int stored;  // "PCSettings"; -1: a first start
    PCQSettings expected;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", -1, PCQSettings::Low},
      {"softpipe", -1, PCQSettings::Low},
      {"Gallium 0.4 on LLVMPIPE (LLVM 3.4, 128 bits)", -1, PCQSettings::Low},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", -1, PCQSettings::Ultra},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", -1, PCQSettings::Ultra},
      {"", -1, PCQSettings::Ultra},  // nothing draws (headless)
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 0, PCQSettings::Ultra},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, PCQSettings::Medium},
      {"AMD Radeon RX 6600", 3, PCQSettings::Low},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.renderer << "\", stored " << c.stored);
    RestartEngine();
    SystemInfo::set_graphicsDeviceName(c.renderer);
    if (c.stored >= 0)
      MyPlayerPrefs::SetInt(ProgressKeys::PCSettings, c.stored);
    else
      PlayerPrefs::DeleteKey(ProgressKeys::PCSettings);
    GameEnvironment::Init();
    EXPECT_EQ(GameEnvironment::PC_Setting, c.expected);
    EXPECT_EQ(MyPlayerPrefs::HasKey(ProgressKeys::PCSettings), c.stored >= 0) << "the default is not stored";
  }
  // Low as a first-start preset is the whole preset: no multisampling, a quarter of the smoke.
  EXPECT_EQ(QualitySettings::antiAliasing(), 0);
  EXPECT_FLOAT_EQ(GameEnvironment::ParticleSettings, 0.25f);
}

TEST_F(DesktopSettingsTest, ResolutionTextIsTwoPositiveNumbersJoinedByX) {
  struct Case {
    const char* text;
    int width, height;  // 0: not a resolution
  };
  const Case cases[] = {
      {"1920x1080", 1920, 1080},
      {"800x600x60", 800, 600},
      {"1x1", 1, 1},
      {"", 0, 0},
      {"1920", 0, 0},
      {"x1080", 0, 0},
      {"1920x", 0, 0},
      {"1920X1080", 0, 0},
      {"0x1080", 0, 0},
      {"1920x-1", 0, 0},
      {"+1920x1080", 0, 0},
      {" 1920x1080", 0, 0},
      {"1920 x 1080", 0, 0},
      {"1920x1080p", 0, 0},
      {"4294967297x1080", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<Resolution> r = GameEnvironment::ParseResolution(c.text);
    if (c.width == 0) {
      EXPECT_FALSE(r.has_value());
    } else {
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->width, c.width);
      EXPECT_EQ(r->height, c.height);
    }
  }
}

}  // namespace
