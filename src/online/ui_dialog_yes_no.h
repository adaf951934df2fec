#pragma once
// A yes/no question over everything, made from the "DialogYN" template. Yes runs `OnYes` once
// and closes; No only closes.
#include "platform/gameobject.h"
#include "platform/ui/graphic.h"

class UI_Dialog_YesNo : public platform::Component {
 public:
  SA_COMPONENT(UI_Dialog_YesNo)
  static constexpr const char* kTemplate = "DialogYN";

  platform::EventList<> OnYes;
  platform::Ref<platform::Text> Txt;  // the question

  // A new dialog from the template; null (logged) without it.
  static UI_Dialog_YesNo* Show();

  UI_Dialog_YesNo();
  void Yes();
  void No();
  void Close();

 private:
  bool closed_ = false;  // a second press in the same frame does nothing
};
