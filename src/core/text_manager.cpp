/*
 * Adjusts HUD texts after a scene load. Awake keeps the object across scenes and subscribes
 * OnSceneLoaded, which searches for an active scorer, remembers it in ds and looks for the labels
 * from the scorer's transform downwards. Without a scorer nothing changes, and ds keeps its
 * previous reference.
 */
#include "core/text_manager.h"

#include <cstring>

#include "platform/engine.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {
Component* FindScorer() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  for (GameObject* go : e->AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (const auto& c : go->components())
      if (std::strcmp(c->TypeName(), "Drift_Score") == 0) return c.get();
  }
  return nullptr;
}
Transform* FindSelfOrBelow(Transform* t, const char* name) {
  if (t->gameObject()->name() == name) return t;
  return t->FindDeep(name);
}
}  // namespace

void TextManager::Awake() {
  DontDestroyOnLoad(gameObject());
  SceneManager::sceneLoaded().Add(this, [this](Scene s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

// The handler captures this, so it has to be unsubscribed before the component is gone.
void TextManager::OnDestroy() { SceneManager::sceneLoaded().RemoveAll(this); }

void TextManager::OnSceneLoaded(Scene, LoadSceneMode) {
  Component* scorer = FindScorer();
  if (!scorer) return;
  ds = scorer;
  Transform* root = scorer->transform();
  if (Transform* label = FindSelfOrBelow(root, "Current_Score"))
    if (auto* text = label->gameObject()->GetComponent<Text>()) text->set_text(kScoreLabel);
  if (Transform* hud = FindSelfOrBelow(root, "Interface"))
    if (Transform* laps = hud->Find("Laps"))
      if (Transform* t = laps->Find("Text"))
        if (auto* text = t->gameObject()->GetComponent<Text>()) text->fontSize = kLapsFontSize;
}
