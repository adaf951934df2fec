/*
 * Blanks its widgets at start, passes button presses on to the online screen, and switches the
 * buttons and platform marks on request.
 */
#include "online/ui_online_line.h"

#include "online/ui_online.h"
#include "platform/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

using namespace platform;

void UI_Online_Line::Start() {
  for (Text* t : {Nom.get(), Name.get(), Score.get()})
    if (t) t->text.clear();
  if (GameObject* me = Me.get()) me->SetActive(false);
  // UserId is read when the button is pressed, so the line can be given another pilot without
  // wiring it again.
  if (Button* view = View.get()) view->onClick.AddListener([this] {
      if (UI_Online* screen = UI_Online::Instance) screen->StartView(UserId);
    });
  if (Button* race = Race.get()) race->onClick.AddListener([this] {
      if (UI_Online* screen = UI_Online::Instance) screen->StartRace(UserId);
    });
}

void UI_Online_Line::ShowButtons(bool shown) {
  for (Button* b : {View.get(), Race.get()})
    if (b) b->gameObject()->SetActive(shown);
}

void UI_Online_Line::ShowPlatform(int platformCode, bool device) {
  // No index equals -1, so an unlisted code such as 0 hides every mark; code 1 with `device` set
  // does the same.
  int mark = -1;
  if (platformCode == 8 || (platformCode == 1 && !device))
    mark = 0;
  else if (platformCode == 11)
    mark = 1;
  else if (platformCode == 1000)
    mark = 2;
  for (std::size_t i = 0; i < Platform.size(); ++i)
    if (GameObject* go = Platform[i].get()) go->SetActive(static_cast<int>(i) == mark);
}

void UI_Online_Line::HidePlatforms() { ShowPlatform(0); }
