#pragma once
// A simple per-frame drift counter with its own read-outs (points, drift angle, mileage)
// and a score sound whose pitch rises with the slide.
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class AudioSource;
class Text;
}  // namespace platform

class Player_Game_Manager : public platform::Component {
 public:
  SA_COMPONENT(Player_Game_Manager)
  platform::Ref<platform::GameObject> Player_Car;
  int Player_Car_ID = 0;
  int Level_ID = 0;
  int Drift_Score = 0;  // points
  platform::Ref<platform::AudioSource> Score_Sound;
  platform::Ref<platform::Text> Drift_Score_Text;
  platform::Ref<platform::Text> Current_Drift_Angle;
  int Final_Drift_Score_Int = 0;
  platform::Ref<platform::Text> Mileage_Text;

  // Test hook: the signed drift angle to use instead of the car's.
  bool useTestAngle = false;
  float testAngle = 0;

  Player_Game_Manager();
  void Start() override;
  void Update() override;
  void Snapshot();  // every 2 s: Final_Drift_Score_Int = Drift_Score
  // One frame's points for the signed drift angle d (the table of thresholds), with the
  // sound's volume and pitch it asks for (pitch < 0: unchanged).
  static int PointsFor(float d, float& volume, float& pitch);
};
