#pragma once
// The full-screen notice of a won car or wheel: its picture over the screen, closed by a tap.
#include <string>

#include "platform/gameobject.h"
#include "platform/render/texture.h"
#include "platform/sequence.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

class NewItemShow : public platform::Component, public platform::IPointerClickHandler {
 public:
  SA_COMPONENT(NewItemShow)
  static constexpr const char* kCarTemplate = "ShowNewCar";
  static constexpr const char* kWheelTemplate = "ShowNewWheel";

  platform::Ref<platform::Image> Pic;  // the won item's picture; a tap on it closes the notice

  // Make the notice from its template and return it (null without the template). `txt` is
  // not shown: the template carries its own title.
  static NewItemShow* ShowCar(const std::string& txt, platform::Sprite* img);
  static NewItemShow* ShowWheel(const std::string& txt, platform::Sprite* img);

  void OnPointerClick(platform::PointerEventData& data) override;
  bool closing() const { return closing_; }

 private:
  static NewItemShow* Show(const char* templateName, platform::Sprite* img);
  platform::Sequence CloseLater();
  bool closing_ = false;
  platform::Ref<platform::GameObject> notice_;  // the whole notice, made from its template
};
