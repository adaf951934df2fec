#pragma once
// The real game from its main menu, with the bot at the wheel and no frames drawn: a test
// starts a race (RaceLaunch) and watches it run on the real track and HUD.
#include "content/content.h"
#include "platform/render/render_module.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"

namespace slipangle_test {

class BotRaceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    platform::RenderModule::Get()->set_drawFrames(false);
    platform::LaunchOptions::Current().autopilot = true;
    platform::SceneManager::LoadScene("main_menu");
    Step(2);
  }
};

}  // namespace slipangle_test
