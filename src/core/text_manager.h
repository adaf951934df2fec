#pragma once
// Persistent fixer of the race HUD: on every scene load it finds the drift scorer and sets the
// score label to "漂移" and the lap counter's text size, whatever the language.
#include "platform/gameobject.h"
#include "platform/scene.h"

class TextManager : public platform::Component {
 public:
  SA_COMPONENT(TextManager)
  static constexpr const char* kScoreLabel = "漂移";
  static constexpr int kLapsFontSize = 21;

  void Awake() override;
  void OnDestroy() override;
  void OnSceneLoaded(platform::Scene scene, platform::LoadSceneMode mode);
  platform::Component* scorer() const { return ds.get(); }

 private:
  // The race scene's Drift_Score (found by its type name, so the HUD code stays its own).
  platform::Ref<platform::Component> ds;
};
