#pragma once
// A hardware key on a button: when `key` goes down (Escape, which is the Android back key and
// the desktop's Escape), the button on the same object is clicked. Objects meant for one kind
// of device remove themselves elsewhere: IPhoneOnly ones always (this build has no iPhone
// menus), PCOnly ones on phones.
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/object.h"

class AndroidButton : public platform::Component {
 public:
  SA_COMPONENT(AndroidButton)
  platform::KeyCode key = platform::KeyCode::Escape;
  bool AndroidOnly = false;
  bool IPhoneOnly = false;
  bool PCOnly = false;

  void Start() override;
  void Update() override;
};
