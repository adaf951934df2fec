#pragma once
// A message panel that closes when it is clicked anywhere.
#include <string>

#include "platform/gameobject.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

class InfoPanel : public platform::Component, public platform::IPointerClickHandler {
 public:
  SA_COMPONENT(InfoPanel)
  static constexpr const char* kTemplate = "PanelInfo";
  platform::Ref<platform::Text> Txt;

  // A copy of the "PanelInfo" template showing `info`; null when the template is missing.
  static InfoPanel* NewPanel(const std::string& info);
  void OnPointerClick(platform::PointerEventData& e) override;
};
