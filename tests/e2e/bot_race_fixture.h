#pragma once
// Races from the garage with the driving bot at the wheel, on the real tracks, HUD and results,
// headless as the player runs them (no frames drawn).
#include <nlohmann/json.hpp>

#include "career/challenge_level.h"
#include "content/content.h"
#include "platform/render/render_module.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "support/engine_fixture.h"

namespace slipangle_test {

class BotRaceTest : public EngineTest {
 protected:
  static constexpr double kRaceSeconds = 6.0;  // the race's own clock is cut to this
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    platform::RenderModule::Get()->set_drawFrames(false);
    platform::LaunchOptions::Current().autopilot = true;
    platform::SceneManager::LoadScene("main_menu");
    Step(2);
  }
  // From the go of a race just started to its results; the run report then (null when the
  // race never got going).
  nlohmann::json RunToTheFinish() {
    EXPECT_TRUE(StepUntil([] { return RaceEnvironment::isStart && Challenge_Level::Instance; }, 60 * 12));
    if (!Challenge_Level::Instance) return nullptr;
    Challenge_Level::Instance->TimeLeft = RaceTimeSpan::FromSeconds(kRaceSeconds);
    GameGUI* gui = GameGUI::Instance;
    EXPECT_TRUE(StepUntil([&] { return gui->FinishScreen() != nullptr; }, static_cast<int>(60 * (kRaceSeconds + 2))));
    return nlohmann::json::parse(platform::RunReport::ToJson());
  }
};

}  // namespace slipangle_test
