/*
 * Brings the persistent services into being before the timed change to the main menu, and gives
 * other scenes small keep-alive and waiting components.
 */
#include "core/boot.h"

#include "ads/adss.h"
#include "core/text_manager.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;

void Loading_The_Game::Init() {
  EnsurePersistent<ADSS>("ADSS");
  EnsurePersistent<TextManager>("TextManager");
}

void Loading_The_Game::Start() {
  Init();
  StartSequence(LoadMainMenu());
}

Sequence Loading_The_Game::LoadMainMenu() {
  co_await Seconds(kWaitSeconds);
  SceneManager::LoadSceneAsync(kNextScene);  // nothing waits for it
}

void Dont_Destroy::Awake() { DontDestroyOnLoad(gameObject()); }

void WaitLoadingScreen::Update() {
  // Unscaled, so the wait also ends while the game's time is stopped.
  t += Time::unscaledDeltaTime();
  if (t >= WaitTime) OnEndWait.Invoke();
}
