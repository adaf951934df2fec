#pragma once
// The account panels' content: the top bar's account part (`UI_Pnl_Top`: pilot name, login
// button, no-connection marks), the account form template "UI/Register" (`UI_Pnl_Register`)
// and the yes/no dialog template "DialogYN" (`UI_Dialog_YesNo`).
#include "platform/gameobject.h"

namespace content {

// Registers "UI/Register" and "DialogYN".
void RegisterAccountTemplates();
// Fills `bar` (the garage's top bar, right half free) with the account top panel.
void BuildTopPanel(platform::Transform* bar);

}  // namespace content
