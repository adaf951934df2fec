#pragma once
// A small race scene for the HUD and race-clock tests: a loop of track with its start point
// (CarSpawn), the race HUD, and the selected car spawned by the garage manager as in a race.
#include <string>

#include "career/challenge_level.h"
#include "content/content.h"
#include "content/hud/race_hud.h"
#include "content/track/track_builder.h"
#include "core/game_environment.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/car_spawn.h"
#include "race/drift_score.h"
#include "race/game_gui.h"
#include "race/lap_counter.h"
#include "race/race_catalogue.h"
#include "support/engine_fixture.h"

namespace slipangle_test {

class RaceHudTest : public EngineTest {
 protected:
  static constexpr const char* kScene = "HudTestTrack";

  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    GameEnvironment::Init();  // what the boot does; it resets the race state, so it comes first
    platform::SceneManager::Register(kScene, -1, [] {
      platform::PhysicsModule::Require();
      content::TrackSpec spec;
      spec.name = "Test Track";
      spec.controlPoints = {{0, 0, -40}, {40, 0, -20}, {40, 0, 20}, {0, 0, 40}, {-40, 0, 20}, {-40, 0, -20}};
      spec.cones = 0;
      content::BuildTrack(spec);
      if (platform::GameObject* spawn = platform::GameObject::Find("Test Track/Car_Spawn_Position"))
        spawn->AddComponent<CarSpawn>();
      // As on every track: the gate carries a disabled lap counter for the race clock to wake.
      if (platform::GameObject* gate = platform::GameObject::Find("Test Track/Finish"))
        gate->AddComponent<LapCounter>()->set_enabled(false);
      content::AddRaceHud();
    });
  }

  // Loads the test track directly (no scene change under way) and steps until the HUD has
  // seen the car and started the count-down. Set up RaceEnvironment before calling.
  void OpenRace() {
    if (!GameManager::Instance) GameManager::Create();
    platform::SceneManager::LoadScene(kScene);
    ASSERT_TRUE(StepUntil([] { return GameGUI::Instance && GameGUI::Instance->Prepared(); }, 600));
    gui = GameGUI::Instance;
    scorer = Drift_Score::Instance;
    ASSERT_NE(scorer, nullptr);
    ASSERT_NE(CarManager::Instance, nullptr);
    vc = CarManager::Instance->GetComponent<platform::VehicleController>();
    ASSERT_NE(vc, nullptr) << "the car template has no vehicle";
  }
  // Through the count-down: the race is running afterwards.
  void StartRunning() {
    ASSERT_NO_FATAL_FAILURE(OpenRace());
    ASSERT_TRUE(StepUntil([] { return RaceEnvironment::isStart; }, 60 * 6));
  }

  // A race set up as the challenge panel would (race 1 of a made-up catalogue entry).
  static ChallengeChoice Choice(int score, int timeSeconds, int laps, bool online = false) {
    ChallengeChoice c;
    c.Challenge_ID = 7;
    c.Race.Challenge_ID = 7;
    c.Race.OnLine = online;
    c.Challenge.Score = score;
    c.Challenge.TimeSeconds = timeSeconds;
    c.Challenge.Laps = laps;
    c.Race.Complicacy = {c.Challenge};
    return c;
  }
  static void Race(int score, int timeSeconds, int laps, bool online = false) {
    ChallengeChoice c = Choice(score, timeSeconds, laps, online);
    RaceEnvironment::Init(&c);
  }

  static std::string TextOf(const platform::Ref<platform::Text>& t) { return t.get() ? t->text : "<none>"; }
  static bool Shown(const platform::Ref<platform::GameObject>& go) { return go.get() && go->activeSelf(); }

  GameGUI* gui = nullptr;
  Drift_Score* scorer = nullptr;
  platform::VehicleController* vc = nullptr;
};

}  // namespace slipangle_test
