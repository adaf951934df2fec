#pragma once
// The lap counter on the finish gate "Finish". Every track carries it disabled; the race
// clock enables it when the race counts laps, so in other races the first pass removes it.
// The car starts before the gate: its first crossing begins lap 1. Forward through the gate
// adds a lap, backwards takes one off; the crossing that would begin lap MaxLap + 1 finishes
// the race.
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
  int lap = 0;     // the lap under way (0 before the first crossing), never below 0
  platform::Ref<platform::Text> LapCounerText;  // the HUD's lap text

  int CurrentLap() const { return lap < 0 ? 0 : lap; }
  // Laps driven to the end: the one under way does not count.
  int LapsDone() const { return CurrentLap() > 0 ? CurrentLap() - 1 : 0; }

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
