/*
 * Counts laps at a trigger gate and ends the race through the HUD. Setup waits for the HUD, takes
 * the lap limit from RaceEnvironment in a race and borrows the HUD's lap text; after that a car
 * leaving the trigger moves the count by one, up or down by its direction.
 */
#include "race/lap_counter.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/statics.h"
#include "platform/ui/graphic.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"

using namespace platform;

LapCounter* LapCounter::Instance = nullptr;
SA_STATIC_RESET(LapCounter, [] { LapCounter::Instance = nullptr; });

std::string LapCounter::LapText() const { return std::to_string(CurrentLap()) + "/" + std::to_string(MaxLap); }

void LapCounter::Start() {
  // The older counter goes at once, so its OnDisable clears Instance before the next line sets it.
  if (Instance && Instance != this) platform::DestroyImmediate(Instance->gameObject());
  Instance = this;
  StartSequence(Setup());
}

Sequence LapCounter::Setup() {
  while (!GameGUI::Instance) co_await NextFrame();
  if (RaceEnvironment::isRace) MaxLap = RaceEnvironment::Laps;
  if (MaxLap <= 0) {  // no lap counting in this race
    platform::Destroy(gameObject());
    co_return;
  }
  if (GameGUI* hud = GameGUI::Instance) {
    LapCounerText = hud->Laps;
    if (Text* t = LapCounerText.get())
      if (Transform* panel = t->transform()->parent()) panel->gameObject()->SetActive(true);
  }
  ShowLaps();
}

void LapCounter::ShowLaps() {
  if (Text* t = LapCounerText.get()) t->text = LapText();
}

void LapCounter::OnDisable() {
  if (Instance == this) Instance = nullptr;
}

void LapCounter::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void LapCounter::OnTriggerExit(Collider* other) {
  if (!enabled()) {
    platform::Destroy(this);
    return;
  }
  if (!other || other->gameObject()->layer() != kLayerCar) return;
  Rigidbody* rb = other->transform()->root()->gameObject()->GetComponent<Rigidbody>();
  const Vector3 v = rb ? rb->velocity() : Vector3(0);
  // Velocity turned into the gate's own axes: for a gate facing world +X, a car moving at (20, 0,
  // 0) gives 20 here and counts up.
  const float along = transform()->InverseTransformDirection(v).z;
  lap += along >= 0 ? 1 : -1;  // the gate's forward axis is +1; a zero component counts as forward
  // Backing through the gate takes a lap off: 2 becomes 1, while 0 stays 0.
  lap = std::max(0, lap);
  ShowLaps();
  if (GameGUI* hud = GameGUI::Instance) Log::Info(Str("lap ", LapText(), " at ", hud->ElapsetTime, " s"));
  // The crossing that would start lap MaxLap + 1 ends the race.
  if (lap > MaxLap)
    if (GameGUI* hud = GameGUI::Instance) hud->Finish();
}
