#include "garage/game_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/statics.h"

using namespace platform;

GameManager* GameManager::Instance = nullptr;

namespace {
SA_STATIC_RESET(GameManager, [] { GameManager::Instance = nullptr; });
}  // namespace

GameManager* GameManager::Create() {
  GameObject* go = GameObject::Create("GameManager");
  return go->AddComponent<GameManager>();
}

void GameManager::Awake() {
  if (Instance && Instance != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
  AudioListener* l = GetComponent<AudioListener>();
  AL = l ? l : gameObject()->AddComponent<AudioListener>();
}

void GameManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GameManager::SetListenerEnabled(bool on) {
  if (AudioListener* l = AL.get()) l->set_enabled(on);
}

bool GameManager::ListenerEnabled() const {
  AudioListener* l = AL.get();
  return l && l->enabled();
}
