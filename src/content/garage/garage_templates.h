#pragma once
// The garage's small templates: the new-item and eligible-car dots of the garage buttons, the
// full-screen notices of a won car or wheel, and the balance display over a money text.
#include "platform/gameobject.h"
#include "platform/ui/graphic.h"

namespace content {

void RegisterGarageTemplates();
// The career's challenge panel ("UI/ChallengePanel") and restriction panel ("UI/RestrictionPanel").
void RegisterCareerTemplates();
// Lays the balance display over `moneyText` (same place, same style) and returns its object.
platform::GameObject* AddBalanceDisplay(platform::Text* moneyText);

}  // namespace content
