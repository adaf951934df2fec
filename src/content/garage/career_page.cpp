#include "content/garage/menu_pages.h"

namespace content::garage {

// Empty until the page exists.
void BuildCareerPage(platform::Transform*, platform::Transform*, platform::GameObject*) {}

}  // namespace content::garage
