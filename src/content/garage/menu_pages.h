#pragma once
// The main menu's pages beyond its first: the career page, the special-event card and the
// online-event card. They lie on the main menu's sliding strip (`Menu_Manager::MainMenuObj`,
// 1280x720 reference pixels per screen): the strip slides to x -1900 for the career
// (`SlideCarrer`), -2900 for the events (`SlideEvents`), -3300 for the online event
// (`SlideOnlineEvents`), so the career page starts at strip x 1900, the events card at 2900 and
// the online card at 3300. Panels that cover the whole screen (a career tier, the online
// screen, a challenge panel) go under `newMenu`, over the strip.
#include <string>

#include "platform/gameobject.h"
#include "platform/ui/ui.h"

class RaceBlock;

namespace content::garage {

// A race block's look, the career tiers' and the weekend chain's: a button with the race's
// title, its three cups and, while locked, a shade with the padlock ("Locked", the block's
// `LockEasy`). The caller gives the block its race.
inline constexpr platform::Vector2 kRaceBlockSize{340, 130};
struct RaceBlockParts {
  RaceBlock* block = nullptr;
  platform::Text* title = nullptr;
};
RaceBlockParts BuildRaceBlock(const std::string& name, platform::Transform* parent, platform::Vector2 centre,
                              platform::Color fill);

void BuildCareerPage(platform::Transform* strip, platform::Transform* newMenu, platform::GameObject* menuManager);
void BuildEventsCard(platform::Transform* strip, platform::Transform* newMenu, platform::GameObject* menuManager);
void BuildOnlineCard(platform::Transform* strip, platform::Transform* newMenu, platform::GameObject* menuManager);

}  // namespace content::garage
