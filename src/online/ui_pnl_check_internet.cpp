/*
 * Sets each listed object by its own connection test; unset references are skipped.
 */
#include "online/ui_pnl_check_internet.h"

#include "core/game_environment.h"

void UI_Pnl_CheckInternet::OnEnable() {
  for (const platform::Ref<platform::GameObject>& obj : NeedInternet)
    if (platform::GameObject* go = obj.get()) go->SetActive(GameEnvironment::InternetConnect());
}
