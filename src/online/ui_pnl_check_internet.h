#pragma once
// Shows its objects only while there is a connection, tested each time it is enabled.
#include <vector>

#include "platform/gameobject.h"

class UI_Pnl_CheckInternet : public platform::Component {
 public:
  SA_COMPONENT(UI_Pnl_CheckInternet)
  std::vector<platform::Ref<platform::GameObject>> NeedInternet;
  void OnEnable() override;
};
