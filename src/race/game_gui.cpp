#include "race/game_gui.h"

#include "platform/statics.h"
#include "platform/ui/graphic.h"

using namespace platform;

GameGUI* GameGUI::Instance = nullptr;
bool GameGUI::Pause = false;

namespace {
SA_STATIC_RESET(GameGUI, [] {
  GameGUI::Instance = nullptr;
  GameGUI::Pause = false;
});
}  // namespace

GameGUI::GameGUI() {}
void GameGUI::Awake() { Instance = this; }
void GameGUI::Start() {}
void GameGUI::Update() {}
void GameGUI::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
void GameGUI::Win() {}
void GameGUI::Finish() {}
void GameGUI::ShowDrift(int) {}
void GameGUI::ShowDrift(int, Color, int) {}
void GameGUI::ShowOveralScore() {}
void GameGUI::SetQuality() {}
void GameGUI::ButtonPause() {}
void GameGUI::ButtonRestart() {}
void GameGUI::ButtonToMainMenu() {}
void GameGUI::ButtonChangeCamera() {}
Sequence GameGUI::StartRace() { co_return; }
Sequence GameGUI::CountDown() { co_return; }
Sequence GameGUI::HandBrake() { co_return; }
Sequence GameGUI::DriftFlash(Color, int) { co_return; }
Sequence GameGUI::ScoreFlash() { co_return; }
