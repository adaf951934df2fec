/*
 * Pays credits when the game regains focus after a link was pressed, and opens the deals screen
 * scrolled to the sale entry.
 */
#include "career/click_reward.h"

#include "garage/game_manager.h"
#include "garage/menu_manager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

using namespace platform;

ClickReward::ClickReward() {
  RegisterMessage("GiveReward", &ClickReward::GiveReward);
  RegisterMessage("GoToSale", &ClickReward::GoToSale);
}

void ClickReward::OnApplicationFocus(bool focused) {
  if (!focused || !giv) return;
  GameManager* gm = GameManager::Instance;
  if (!gm) {
    Log::Warning("ClickReward: no garage manager to pay the link's reward to");
    return;
  }
  gm->set_Player_Money(gm->Player_Money() + reward);
}

void ClickReward::GoToSale() {
  Menu_Manager* mm = Menu_Manager::Instance;
  if (!mm) {
    Log::Warning("ClickReward: no garage menus to open the deals screen with");
    return;
  }
  // The screen is opened before its list is looked up, so a missing list costs only the scrolling.
  mm->To_Deals_Screen();
  GameObject* deals = mm->Deals_Menu.get();
  ScrollRect* scroll = deals ? deals->GetComponentInChildren<ScrollRect>() : nullptr;
  RectTransform* content = scroll ? scroll->content.get() : nullptr;
  if (!content) {
    Log::Warning("ClickReward: the deals screen has no scrolling list to show the sale entry in");
    return;
  }
  // Only the horizontal place is set; the list keeps its current height. The negative x shifts the
  // content left.
  content->SetAnchoredPosition({kSaleEntryX, content->anchoredPosition().y});
}
