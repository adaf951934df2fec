/*
 * Keeps a wheel's hidden flag in the save keys and loads its model on demand.
 */
#include "garage/wheel.h"

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/engine.h"
#include "platform/scene.h"

using namespace platform;

bool Wheel::GetHide() const { return MyPlayerPrefs::GetInt(ProgressKeys::WheelHide(Id), Hide ? 1 : 0) == 1; }

void Wheel::SetHide(bool val) {
  Hide = val;
  MyPlayerPrefs::SetInt(ProgressKeys::WheelHide(Id), val ? 1 : 0);
}

GameObject* Wheel::GetModel() {
  if (GameObject* m = Model.get()) return m;
  if (ModelPath.empty()) return nullptr;
  GameObject* m = Resources::Load(ModelPath);
  // Kept, so later calls skip the load while the template lives.
  Model = m;
  return m;
}
