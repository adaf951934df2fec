#include "garage/menu_buttons.h"

#include "platform/statics.h"

Menu_Buttons* Menu_Buttons::Instance = nullptr;
SA_STATIC_RESET(Menu_Buttons, [] { Menu_Buttons::Instance = nullptr; });

void Menu_Buttons::Start() { Instance = this; }
void Menu_Buttons::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
