/*
 * Fills the card once at start: it decides between the player and the recorded pilot, then looks
 * up that pilot's entry in the last top list for the figures.
 */
#include "online/ui_online_player.h"

#include "core/game_environment.h"
#include "garage/car_manager.h"
#include "online/ui_pnl_top.h"
#include "platform/ui/graphic.h"
#include "race/race_finish.h"
#include "replay/race_recorder.h"

using namespace platform;

namespace {
// Returns null for an index outside the list. The pointer leads into LastTop itself, so it must
// not outlive a change of that list.
const UserService::TopListItem* EntryAt(int idx) {
  const auto& top = RaceFinish::LastTop;
  return idx >= 0 && idx < static_cast<int>(top.size()) ? &top[static_cast<std::size_t>(idx)] : nullptr;
}
}  // namespace

void UI_OnlinePlayer::Start() {
  const RaceRecorder* rec = RaceRecorder::Current();
  const bool player = Local || !rec || rec->Name.empty();
  const UserService::TopListItem* entry = nullptr;
  int carId = -1;
  if (player) {
    SetText(Name, UI_Pnl_Top::StoredPilotName());
    entry = EntryAt(RaceFinish::MeTopIdx);
    if (const CarManager* car = CarManager::Instance) carId = car->Car_ID;
  } else {
    SetText(Name, rec->Name);
    entry = EntryAt(RaceFinish::RaceTopIdx);
    carId = rec->CarId;
  }
  if (!entry) return;  // not on the last list: the card keeps its texts
  SetText(Scores, std::to_string(entry->score) + " Pt.");
  if (Image* pic = CarPic.get())
    if (const CarManager* car = carId >= 0 ? GameEnvironment::GetCarByIdx(carId) : nullptr)
      pic->sprite = car->CarPicSprite;
  // Half the score, rounded down below zero too: 7 gives 3, and -7 gives -((7 + 1) / 2) = -4,
  // where plain division would give -3.
  const int credits = entry->score >= 0 ? entry->score / 2 : -((-entry->score + 1) / 2);
  SetText(Credits, std::to_string(credits) + " Cr .");
  SetText(Position, std::to_string(entry->position));
}
