#pragma once
// The race scene's quality switch. When created: on phones it removes the desktop-only objects
// (`OnMobileOff`); on the desktop it applies the quality level (not in the Windows editor,
// where the scene stays as built).
//
// SetQuality first switches every component of `LowMode` on, then by the desktop quality level
// switches a set off: Hi the `HiMode` set, Medium `MedMode`, Low `LowMode`; Ultra keeps all.
// Sets that nest (HiMode within MedMode within LowMode) make every level undo the last one.
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"

class BuildSwichCamera : public platform::Component {
 public:
  SA_COMPONENT(BuildSwichCamera)
  static BuildSwichCamera* Instance;  // the race scene's switch, or null

  std::vector<platform::Ref<platform::GameObject>> OnMobileOff;  // removed on phones
  std::vector<platform::Ref<platform::Component>> HiMode;        // off from Hi down
  std::vector<platform::Ref<platform::Component>> MedMode;       // off from Medium down
  std::vector<platform::Ref<platform::Component>> LowMode;       // off at Low

  void Awake() override;
  void OnDestroy() override;
  // Applies GameEnvironment::PC_Setting (0 Ultra … 3 Low) to the scene.
  void SetQuality();
};
