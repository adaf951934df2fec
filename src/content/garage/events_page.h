#pragma once
// The events page's own content: the rotation table of the special event and the sale banner.
#include <string>
#include <vector>

namespace content::garage {

inline constexpr const char* kSpecialEventsFile = "events/special.json";

// The rotation table of content/events/special.json, week after week, seven races a week. A
// week that is not seven race numbers is left out (with an error line).
std::vector<int> ReadDayEvent();
// The "Sale banner" template.
void RegisterEventsTemplates();

}  // namespace content::garage
