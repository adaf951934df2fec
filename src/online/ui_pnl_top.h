#pragma once
// The account part of the garage's top bar: the pilot name, the button that opens the account
// form, and the marks shown while there is no connection. It loads the login token at start
// and uploads the saved game (with the pilot name) at start, at every garage save, when the
// game goes to the background and after a registration: each time only with a token, a
// connection and a service.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/ui/graphic.h"

class UI_Pnl_Top : public platform::Component {
 public:
  SA_COMPONENT(UI_Pnl_Top)
  static UI_Pnl_Top* Instance;
  static constexpr const char* kAnonymous = "Anonymous";

  std::string LoginPref = "UI/Register";  // the account form's template
  platform::Ref<platform::Text> PilotName;
  platform::Ref<platform::GameObject> LoginBtn;
  std::vector<platform::Ref<platform::GameObject>> NoInternetObj;  // shown while there is no connection

  UI_Pnl_Top();
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void Show();
  void Hide();
  // The pilot name from the store and the connection marks from a fresh connectivity test.
  void UpdatePilot();
  // Uploads the saved game when logged in, connected and a service exists.
  void SaveData();
  // The online event entry's way in: the form, when there is a service to talk to.
  void Login();
  // The login button: opens the account form (one at a time).
  void ShowForm();

  // The stored pilot name, "Anonymous" when there is none.
  static std::string StoredPilotName();

 private:
  void ShowNoConnection(bool connected);
};
