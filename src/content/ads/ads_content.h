#pragma once
// The advert bridge's content: the advert plan and the publisher's settings (content/ads),
// the rate prompt, and the advert button of the garage.
#include "platform/gameobject.h"

namespace content {

void RegisterAdsContent();
// The rewarded-credit advert button with its timer block and reward label, under `parent`.
platform::GameObject* AddCreditAdvertButton(platform::Transform* parent, platform::Vector2 anchor);

}  // namespace content
