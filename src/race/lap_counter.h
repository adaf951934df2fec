#pragma once
// The lap counter on the finish gate "Finish". Every track carries it disabled; the race
// clock enables it when the race counts laps, so in other races the first pass removes it.
// Forward through the gate adds a lap, backwards takes one off; the crossing after the last
// lap finishes the race.
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Text;
}

class LapCounter : public platform::Component {
 public:
  SA_COMPONENT(LapCounter)
  static LapCounter* Instance;  // the active counter; a newer one destroys the older

  int MaxLap = 3;  // laps to drive (the race's in a race)
  int lap = 0;     // never below 0
  platform::Ref<platform::Text> LapCounerText;  // the HUD's lap text

  int CurrentLap() const { return lap < 0 ? 0 : lap; }

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerExit(platform::Collider* other) override;
  bool ReceivesPhysicsWhenDisabled() const override { return true; }  // the first pass removes a dormant one

  // "1/3"
  std::string LapText() const;

 private:
  platform::Sequence Setup();
  void ShowLaps();
};
