#pragma once
// The garage manager's persistent object. For now it is the object that survives every scene
// load, carries scene-change sequences (GameEnvironment::LoadLevel) and holds the audio
// listener that is on in the garage only; money, cars and spawning come with the garage.
#include "platform/gameobject.h"

namespace platform {
class AudioListener;
}

class GameManager : public platform::Component {
 public:
  SA_COMPONENT(GameManager)
  static GameManager* Instance;  // the first one; a later copy destroys itself

  // A new persistent "GameManager" object (its Awake makes it the instance).
  static GameManager* Create();

  void Awake() override;
  void OnDestroy() override;

  // The garage listener: on only in the main menu.
  void SetListenerEnabled(bool on);
  bool ListenerEnabled() const;

  int Default_Player_Money = 20000;             // credits of a fresh installation
  platform::Ref<platform::AudioListener> AL;  // the listener on this object
};
