// Keyboard and gamepad navigation through the game's own screens, built by the real HUD and
// templates on the test track: driving keys leave the HUD alone, the pause menu is reached by
// Escape and left by arrows and Enter, the results screen's way to the menu answers Escape,
// the layout editor and the replay viewer take the cursor, and a script navigates too.
#include <gtest/gtest.h>

#include <string>

#include "content/hud/pause_menus.h"
#include "content/replay/replay_viewer.h"
#include "controls/ui_position_setting.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/script/script_runner.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "race/game_pause.h"
#include "race/game_pause_pc.h"
#include "race/race_finish.h"
#include "race/race_hud_fixture.h"
#include "replay/ui_replay.h"
#include "ui/navigation_keys.h"

using namespace platform;

namespace {

class ContentNavigationTest : public ui_test::NavigationKeys<slipangle_test::RaceHudTest> {
 protected:
  // Presses `key` until the cursor is on `name` (at most `tries` times).
  bool MoveTo(KeyCode key, const std::string& name, int tries = 12) {
    for (int i = 0; i < tries && SelectedName() != name; ++i) {
      Tap(key);
      path += " " + SelectedName();
    }
    return SelectedName() == name;
  }
  std::string path;  // where MoveTo went
};

TEST_F(ContentNavigationTest, DrivingKeysLeaveTheHudAloneAndThePauseMenuIsLeftByArrowsAndEnter) {
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  // Arrows steer and Space holds the hand brake: no cursor, no press of the HUD's buttons.
  Tap(KeyCode::UpArrow);
  Tap(KeyCode::LeftArrow);
  Tap(KeyCode::Space);
  Tap(KeyCode::Return);
  EXPECT_EQ(nav().selected(), nullptr);
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_EQ(gui->PauseMenu(), nullptr);

  Tap(KeyCode::Escape);
  ASSERT_NE(gui->PauseMenu(), nullptr) << "Escape pauses as before";
  auto* menu = gui->PauseMenu()->GetComponent<GamePausePC>();
  ASSERT_NE(menu, nullptr);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "Sound") << "the first key shows the cursor on the menu's first control";
  // The volume slider follows left and right.
  const float volume = menu->Sound->value();
  Tap(KeyCode::LeftArrow);
  EXPECT_LT(menu->Sound->value(), volume);
  EXPECT_EQ(GameEnvironment::SoundVolume, menu->Sound->value());
  // Down the column: the quality segment over the checkbox, then the button under it.
  ASSERT_TRUE(MoveTo(KeyCode::DownArrow, "RestartBtn")) << path;
  EXPECT_EQ(path, " Music Resolution WinMode Hi RestartBtn");
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(SelectedName(), "ResumeBtn");
  Tap(KeyCode::Return);
  EXPECT_EQ(gui->PauseMenu(), nullptr);
  EXPECT_FALSE(GameGUI::Pause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(nav().selected(), nullptr) << "the menu took the cursor with it";
  // And Escape still pauses and resumes on its own.
  Tap(KeyCode::Escape);
  ASSERT_NE(gui->PauseMenu(), nullptr);
  Tap(KeyCode::Escape);
  EXPECT_EQ(gui->PauseMenu(), nullptr);
  EXPECT_FALSE(GameGUI::Pause);
}

TEST_F(ContentNavigationTest, AScriptNavigatesThePauseMenuWithKeys) {
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  Script script = Script::Parse(
      "key Escape\n"
      "frames 2\n"
      "expect-component GamePausePC\n"
      "key Down\n"
      "key Down\n"
      "key Down\n"
      "key Down\n"
      "key Down\n"
      "key Down\n"
      "key Left\n"
      "key Enter\n"
      "frames 2\n");
  ASSERT_TRUE(script.ok());
  auto* runner = engine().AddModule<ScriptRunner>(std::move(script));
  ASSERT_TRUE(StepUntil([&] { return runner->finished(); }, 600));
  EXPECT_FALSE(runner->failed()) << runner->failure();
  EXPECT_EQ(gui->PauseMenu(), nullptr) << "five down from the first control and one left is Resume; at "
                                       << SelectedName();
  EXPECT_FALSE(GameGUI::Pause);
}

TEST_F(ContentNavigationTest, TheResultsScreenLeavesForTheMenuOnEscapeAndItsWaysOutAreReachable) {
  Race(100, 0, 0);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  gui->Finish();
  ASSERT_NE(gui->FinishScreen(), nullptr);
  auto* results = gui->FinishScreen()->GetComponent<RaceFinish>();
  ASSERT_NE(results, nullptr);
  StepSeconds(2);  // shown in full
  Tap(KeyCode::DownArrow);
  ASSERT_TRUE(MoveTo(KeyCode::DownArrow, "RestartBtn") || MoveTo(KeyCode::LeftArrow, "RestartBtn")) << SelectedName();
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(SelectedName(), "ReplayBtn");
  EXPECT_FALSE(results->Paid()) << "moving pays nothing";
  Tap(KeyCode::Escape);
  EXPECT_TRUE(results->Paid()) << "Escape is the way to the menu";
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
}

TEST_F(ContentNavigationTest, TheLayoutEditorOverThePhoneMenuTakesTheCursorAndGivesItBack) {
  Application::set_platform(RuntimePlatform::Android);
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  gui->ButtonPause();
  Step();
  auto* menu = gui->PauseMenu() ? gui->PauseMenu()->GetComponent<GamePause>() : nullptr;
  ASSERT_NE(menu, nullptr);
  Tap(KeyCode::DownArrow);
  ASSERT_TRUE(MoveTo(KeyCode::DownArrow, "LayoutBtn")) << SelectedName();
  Tap(KeyCode::Return);
  ASSERT_FALSE(menu->PausePanel->activeSelf()) << "the editor opened";
  Tap(KeyCode::DownArrow);
  const std::string first = SelectedName();
  EXPECT_TRUE(first == "DefaultBtn" || first == "DoneBtn") << "the cursor is in the editor: " << first;
  ASSERT_TRUE(MoveTo(KeyCode::RightArrow, "DoneBtn"));
  Tap(KeyCode::Return);
  EXPECT_TRUE(menu->PausePanel->activeSelf()) << "Done closed the editor";
  EXPECT_NE(gui->PauseMenu(), nullptr);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(SelectedName(), "LayoutBtn") << "back where it was";
}

TEST_F(ContentNavigationTest, TheReplayViewersSliderAndExitAnswerTheKeys) {
  ASSERT_NO_FATAL_FAILURE(StartRunning());
  // What a replay does to the race: the HUD goes, the viewer comes over a frozen game.
  gui->gameObject()->SetActive(false);
  Time::set_timeScale(0);
  Instantiate(Resources::Load(content::kReplayViewerTemplate))->set_name("ReplayViewer");
  Step(2);
  UIReplay* viewer = UIReplay::Instance;
  ASSERT_NE(viewer, nullptr);
  Tap(KeyCode::DownArrow);
  ASSERT_TRUE(MoveTo(KeyCode::DownArrow, "Video") || MoveTo(KeyCode::RightArrow, "Video")) << SelectedName();
  const float at = viewer->Video->value();
  Tap(KeyCode::RightArrow);
  EXPECT_GT(viewer->Video->value(), at);
  Tap(KeyCode::Escape);
  EXPECT_EQ(UIReplay::Instance, nullptr) << "Escape is the viewer's way out";
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "main_menu"; }, 60 * 5));
}

}  // namespace
