#include <nlohmann/json.hpp>

#include "career/tracks.h"
#include "content/content_files.h"
#include "content/garage/garage_panels.h"
#include "content/garage/garage_style.h"
#include "content/tracks/tracks.h"
#include "core/text_format.h"
#include "platform/log.h"

using namespace platform;
using namespace content::ui;

namespace content::garage {

namespace {

constexpr const char* kPricesFile = "tracks/unlocks.json";
constexpr Vector2 kCell{240, 78};
// Rects are placed with their pivot at their anchor, so a column at 0.02 or 0.98 lies along
// the screen's edge, and rows kRowStep apart stand 86 px apart on the 720 px screen.
constexpr float kLeft = 0.02f, kRight = 0.98f, kTopRow = 0.826f, kRowStep = 0.134f;

// The prices of tracks 2 to 11 from the content file; a track without a usable price keeps 0,
// which the shop refuses to sell.
std::array<int, Tracks::kCount + 1> ReadPrices() {
  std::array<int, Tracks::kCount + 1> prices{};
  nlohmann::json file = ReadContentJson(kPricesFile);
  const nlohmann::json* list = file.is_object() && file.contains("prices") ? &file["prices"] : nullptr;
  int last = 0;
  for (int n = 2; n <= Tracks::kCount; ++n) {
    const std::string key = std::to_string(n);
    if (!list || !list->is_object() || !list->contains(key) || !(*list)[key].is_number_integer() ||
        (*list)[key].get<long long>() <= 0 || (*list)[key].get<long long>() > 1'000'000'000) {
      Log::Error(Str("content: ", kPricesFile, " has no usable price for track ", n, "; it cannot be bought"));
      continue;
    }
    prices[n] = (*list)[key].get<int>();
    if (prices[n] < last) Log::Warning(Str("content: ", kPricesFile, ": track ", n, " costs less than the one before"));
    last = prices[n];
  }
  return prices;
}

// Track `n`'s cell: the practice button and, for tracks 2 to 11, the blocker laid over it
// (greyed, the lock, the price and the buy button), which takes every tap while it is shown.
void TrackCell(Tracks& tracks, int n, const std::string& scene, Transform* panel, Vector2 anchor,
               GameObject* menuButtons) {
  const std::string id = "Track_" + std::to_string(n);
  GameObject* cell = UIObject(id + "_Cell", panel);
  RectOf(cell)->Place(anchor, kCell);
  Button* button = GarageButton(id, cell->transform(), {0.5f, 0.5f}, kCell, Str(n, "  ", TrackLabel(scene)), false,
                                menuButtons, "Load_Track", scene);
  tracks.Track[n] = button->gameObject();
  if (n == 1) return;

  GameObject* blocker = UIObject(id + "_Blocker", cell->transform());
  RectOf(blocker)->Stretch();
  // Opaque, so the practice button's own label does not show through.
  blocker->AddComponent<Image>()->color = Color(0.2f, 0.21f, 0.24f, 1);
  LockMark(blocker->transform(), {0.05f, 0.5f});
  GarageText("Name", blocker->transform(), Str(n, "  ", TrackLabel(scene)), false, 16, {0.35f, 0.85f}, {120, 26}, kDim);
  GarageText("Price", blocker->transform(), GroupThousands(tracks.Track_Price[n]) + " Cr.", false, 17, {0.35f, 0.15f},
             {120, 26}, kAccent);
  GarageButton("Buy", blocker->transform(), {0.955f, 0.5f}, {64, 54}, "Tracks.Buy", true, tracks.gameObject(),
               "buy_track_" + std::to_string(n), std::nullopt, true);
  tracks.Track_Blocker[n] = blocker;
}

}  // namespace

void BuildTrackPanel(Transform* panel, GameObject* menuManager, GameObject* menuButtons) {
  GameObject* holder = UIObject("Tracks", panel);
  RectOf(holder)->Stretch();
  auto* tracks = holder->AddComponent<Tracks>();
  tracks->Track_Price = ReadPrices();

  const std::vector<std::string>& scenes = content::RaceTrackScenes();
  if (scenes.size() < static_cast<std::size_t>(Tracks::kCount))
    Log::Error(
        Str("content: only ", scenes.size(), " race tracks for the ", Tracks::kCount, " places of the track screen"));
  // Six tracks down the left side, the title and five down the right: the car stays in view.
  GarageText("Title", holder->transform(), "Tracks.Title", true, 28, {kRight, kTopRow}, kCell, kAccent);
  for (int n = 1; n <= Tracks::kCount && n <= static_cast<int>(scenes.size()); ++n) {
    const bool left = n <= 6;
    const int row = left ? n - 1 : n - 6;
    TrackCell(*tracks, n, scenes[static_cast<std::size_t>(n - 1)], holder->transform(),
              {left ? kLeft : kRight, kTopRow - kRowStep * static_cast<float>(row)}, menuButtons);
  }

  Button* back = GarageButton("Back", holder->transform(), {0.08f, 0.06f}, {170, 52}, "Garage.Back", true, menuManager,
                              "To_Main_Menu_Screen");
  back->isBackButton = true;
}

}  // namespace content::garage
