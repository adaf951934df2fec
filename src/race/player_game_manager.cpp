/*
 * Turns the drift angle of the object tagged "Player" into points on each frame. Update looks the
 * car up afresh, runs its angle through PointsFor, adds the result to Drift_Score and passes the
 * sound and text values on. Separately, a repeating message copies the running score into
 * Final_Drift_Score_Int.
 */
#include "race/player_game_manager.h"

#include <sstream>

#include "garage/vehicle_info.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;

// The registered name must match the string Start gives to InvokeRepeating.
Player_Game_Manager::Player_Game_Manager() { RegisterMessage("Snapshot", &Player_Game_Manager::Snapshot); }

void Player_Game_Manager::Start() { InvokeRepeating("Snapshot", 0.0f, 2.0f); }

void Player_Game_Manager::Snapshot() { Final_Drift_Score_Int = Drift_Score; }

int Player_Game_Manager::PointsFor(float d, float& volume, float& pitch) {
  struct Row {
    bool above;  // d > limit, else d < limit
    float limit;
    int points;
    float volume, pitch;  // pitch < 0: unchanged
  };
  // Matching rows add up, and the last match sets the sound, so the order matters. With d = 0.5
  // the first three rows match: 1 + 5 + 10 = 16 points, volume 1, pitch 1.05.
  static const Row rows[] = {
      {true, 0.25f, 1, 1, 1},      {true, 0.35f, 5, 1, 1.02f},   {true, 0.45f, 10, 1, 1.05f},
      {true, 0.65f, 10, 1, 1.1f},  {true, 0.85f, 10, 1, 1.15f},  {false, 0.25f, 1, 0, -1},
      {false, -0.25f, 1, 1, 1},    {false, -0.35f, 5, 1, 1.02f}, {false, -0.45f, 10, 1, 1.05f},
      {false, -0.65f, 10, 1, 1.1f}, {false, -0.85f, 10, 1, 1.15f},
  };
  int points = 0;
  pitch = -1;
  for (const Row& r : rows) {
    if (r.above ? d > r.limit : d < r.limit) {
      points += r.points;
      volume = r.volume;
      if (r.pitch >= 0) pitch = r.pitch;
      else pitch = -1;
    }
  }
  return points;
}

void Player_Game_Manager::Update() {
  GameObject* car = GameObject::FindWithTag("Player");
  Player_Car = car;
  if (!car) return;
  if (auto* info = car->GetComponent<Vehicle_Info>()) {
    Player_Car_ID = info->Car_ID;
    info->Mileage_Text = Mileage_Text;
  }
  auto* vc = car->GetComponent<VehicleController>();
  const float d = useTestAngle ? testAngle : (vc ? vc->driftAngle() : 0.0f);
  // Negative means no request, so the source keeps its own value.
  float volume = -1, pitch = -1;
  Drift_Score += PointsFor(d, volume, pitch);
  if (AudioSource* s = Score_Sound.get()) {
    if (volume >= 0) s->volume = volume;
    if (pitch >= 0) s->pitch = pitch;
  }
  if (Text* t = Drift_Score_Text.get()) t->text = std::to_string(Drift_Score) + " Pts.";
  if (Text* t = Current_Drift_Angle.get()) {
    std::ostringstream ss;
    ss << d;
    t->text = ss.str();
  }
}
