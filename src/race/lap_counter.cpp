#include "race/lap_counter.h"

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/statics.h"
#include "platform/ui/graphic.h"
#include "race/race_catalogue.h"

using namespace platform;

LapCounter* LapCounter::Instance = nullptr;
SA_STATIC_RESET(LapCounter, [] { LapCounter::Instance = nullptr; });

std::string LapCounter::LapText() const { return std::to_string(CurrentLap()) + "/" + std::to_string(MaxLap); }

void LapCounter::Start() {
  if (Instance && Instance != this) platform::DestroyImmediate(Instance->gameObject());
  Instance = this;
  StartSequence(Setup());
}

Sequence LapCounter::Setup() {
  if (RaceEnvironment::isRace) MaxLap = RaceEnvironment::Laps;
  if (MaxLap <= 0) {
    platform::Destroy(gameObject());
    co_return;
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
  const float along = transform()->InverseTransformDirection(v).z;
  lap += along >= 0 ? 1 : -1;  // the gate's forward axis is +1; a zero component counts as forward
  lap = std::max(0, lap);
  ShowLaps();
}
