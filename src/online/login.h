#pragma once
// The platform game service's sign-in: when "NeedLogin" is set as the object starts, it is
// cleared and the sign-in is asked for once; the result only goes to the log.
#include "platform/gameobject.h"

class Login : public platform::Component {
 public:
  SA_COMPONENT(Login)
  void Start() override;
};
