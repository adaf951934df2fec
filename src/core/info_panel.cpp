/*
 * Copies the message template, puts the text on its label, and destroys the whole panel object on
 * a click.
 */
#include "core/info_panel.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

using namespace platform;

InfoPanel* InfoPanel::NewPanel(const std::string& info) {
  GameObject* tmpl = Resources::Load(kTemplate);
  if (!tmpl) {
    Log::Error(Str("InfoPanel: the \"", kTemplate, "\" template is missing; message not shown: ", info));
    return nullptr;
  }
  InfoPanel* panel = Instantiate(tmpl)->GetComponent<InfoPanel>();
  if (!panel) {
    Log::Error(Str("InfoPanel: the \"", kTemplate, "\" template has no InfoPanel"));
    return nullptr;
  }
  // With Txt unset the panel is still returned, only without the message.
  if (Text* t = panel->Txt.get()) t->set_text(info);
  return panel;
}

void InfoPanel::OnPointerClick(PointerEventData&) { Destroy(gameObject()); }
