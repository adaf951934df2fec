/*
 * Drives the two dots of a garage button from saved state and the race filter. Start makes the
 * dots the scene did not supply, then Refresh decides which of them show. A click runs Mark, which
 * writes 0 to the item's show-state key and refreshes. Enabling the button again also refreshes,
 * so a key or filter changed meanwhile shows up then.
 */
#include "garage/ui_pnl_new_car.h"

#include <charconv>

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui/widgets.h"
#include "race/race_catalogue.h"

using namespace platform;

namespace {

// A dot from its template, laid over the button.
Ref<GameObject> MakeDot(const char* templateName, Transform* parent) {
  GameObject* original = Resources::Load(templateName);
  if (!original) {
    Log::Warning(Str("UI_Pnl_NewCar: no \"", templateName, "\" template; the button shows no dot"));
    return {};
  }
  GameObject* dot = Instantiate(original, parent, false);
  dot->transform()->SetLocalPosition({0, 0, 0});
  dot->transform()->SetLocalScale({1, 1, 1});
  return Ref<GameObject>(dot);
}

// The car number of a "Car_ID_<n>" marker, or -1.
int CarNumber(const std::string& id) {
  static constexpr std::string_view prefix = "Car_ID_";
  if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0) return -1;
  int n = -1;
  const char* first = id.data() + prefix.size();
  const char* last = id.data() + id.size();
  // The number must fill the rest of the id: "Car_ID_5" gives 5, but "Car_ID_5x" stops before the
  // end and gives -1.
  auto [end, ec] = std::from_chars(first, last, n);
  return ec == std::errc() && end == last ? n : -1;
}

}  // namespace

void UI_Pnl_NewCar::Start() {
  if (Button* button = GetComponent<Button>()) {
    // The listener holds a Ref, not `this`, so a click after the marker is gone does nothing.
    Ref<UI_Pnl_NewCar> self(this);
    button->onClick.AddListener([self] {
      if (UI_Pnl_NewCar* marker = self.get()) marker->Mark();
    });
  }
  if (FilterCar && !FilterObj) FilterObj = MakeDot(kGreenDot, transform());
  if (!ActivateObj) ActivateObj = MakeDot(kRedDot, transform());
  started_ = true;
  Refresh();
}

void UI_Pnl_NewCar::OnEnable() {
  // Before Start the dots may not exist yet; Start does the first refresh itself.
  if (started_) Refresh();
}

void UI_Pnl_NewCar::Refresh() {
  if (GameObject* red = ActivateObj.get()) red->SetActive(MyPlayerPrefs::GetInt(ProgressKeys::ShowState(Id), 0) == 1);
  GameObject* green = FilterCar ? FilterObj.get() : nullptr;
  if (!green) return;
  // Off first, so the early returns below leave the green dot hidden.
  green->SetActive(false);
  if (!CarFilter::Use) return;
  const int car = CarNumber(Id);
  const CarManager* manager = car >= 0 ? GameEnvironment::GetCarByIdx(car) : nullptr;
  if (!manager) {
    Log::Warning(Str("UI_Pnl_NewCar: \"", Id, "\" names no car of the garage"));
    return;
  }
  green->SetActive(CarFilter::IsEligible(manager->Traits()));
}

void UI_Pnl_NewCar::Mark() {
  MyPlayerPrefs::SetInt(ProgressKeys::ShowState(Id), 0);
  Refresh();
}
