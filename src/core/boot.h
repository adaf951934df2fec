#pragma once
// Start-up pieces of the boot scene and the keep-alive helpers.
#include <string>

#include "platform/engine.h"
#include "platform/gameobject.h"

// The boot scene's loader: makes the persistent services exist, waits 3 s, loads "main_menu".
class Loading_The_Game : public platform::Component {
 public:
  SA_COMPONENT(Loading_The_Game)
  static constexpr double kWaitSeconds = 3.0;
  static constexpr const char* kNextScene = "main_menu";

  // Makes sure one of each persistent service exists (creates the missing ones).
  static void Init();
  void Start() override;

  // The object named `name` with a T, made persistent, unless a T already runs somewhere.
  template <typename T>
  static T* EnsurePersistent(const std::string& name) {
    if (T* existing = platform::FindObjectOfType<T>()) return existing;
    platform::GameObject* go = platform::GameObject::Create(name);
    platform::DontDestroyOnLoad(go);
    return go->AddComponent<T>();
  }

 private:
  static platform::Sequence LoadMainMenu();
};

// Its object survives scene changes.
class Dont_Destroy : public platform::Component {
 public:
  SA_COMPONENT(Dont_Destroy)
  void Awake() override;
};

// A wait screen: once WaitTime seconds of real time went by, raises OnEndWait every frame
// until the bound reaction ends it.
class WaitLoadingScreen : public platform::Component {
 public:
  SA_COMPONENT(WaitLoadingScreen)
  float WaitTime = 10;
  platform::EventList<> OnEndWait;
  void Update() override;
  float elapsed() const { return t; }

 private:
  float t = 0;
};
