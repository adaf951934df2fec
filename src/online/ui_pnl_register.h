#pragma once
// The account form: three tabs (register, log in, ask for a password-reset mail), the checks
// a register or login passes before anything is sent, and what each answer of the service
// does: the login remembered (the password sealed, never plain in the store), the downloaded
// saved game applied to the garage at once. Without a service the buttons refuse with the
// service's failure text instead of pretending.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "online/user_service.h"
#include "platform/gameobject.h"
#include "platform/sequence.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

class UI_Pnl_Register : public platform::Component {
 public:
  SA_COMPONENT(UI_Pnl_Register)
  static constexpr const char* kEnterName = "Enter pilot name!";
  static constexpr std::size_t kMaxName = 16;      // characters
  static constexpr std::size_t kMaxPassword = 30;  // characters

  platform::Ref<platform::GameObject> ObjRegister, ObjLogin, ObjRestore;  // the tab pages
  // One error text per tab (register, login, restore), each two levels inside its error box.
  std::vector<platform::Ref<platform::Text>> ObjError;
  std::vector<platform::Ref<platform::InputField>> EMail, Pass;  // the tabs' fields
  platform::Ref<platform::InputField> Name;                      // the register tab's pilot name
  std::string PrivacyUrl;  // the publisher's privacy policy (a setting; http or https only)

  UI_Pnl_Register();
  void Start() override;
  void OnDestroy() override;

  const std::string& CurrentEmail() const { return currentEmail; }
  const std::string& CurrentPassword() const { return currentPassword; }
  const std::string& CurrentName() const { return currentName; }
  // Each writes the value into every field of its kind, so all tabs show the same.
  void set_CurrentEmail(const std::string& value);
  void set_CurrentPassword(const std::string& value);
  void set_CurrentName(const std::string& value);
  int currentTabIndex() const { return currentTab; }
  bool requestOutstanding() const { return StartRequest; }

  void BtnRegisterTab();
  void BtnLoginTab();
  void BtnRestoreTab();
  void BtnRegister();
  void BtnLogin();
  void BtnRestore();
  void BtnClose();
  void BtnPrivacy();
  void OnNameChange();
  void OnPasswordChange();
  void OnEmailChange();

  // An error in the current tab's box; an empty text hides every box.
  void OnError(const std::string& TextErr);

  // The remembered password, sealed in the preference store ("" when none or it does not open).
  static std::string RememberedPassword();
  static void RememberPassword(const std::string& password);

 private:
  void ShowTab(int tab);
  void ShowErrorBox(int tab, bool shown);
  // False (with the service's failure text shown) when there is no service to ask.
  bool ServiceThere(const char* what);
  void StoreAccount();
  void OnRegister(const UserService::UserData& data);
  void OnLogin(const UserService::UserData& data);
  void OnChange(const UserService::UserData& data);
  void OnGetUserData();
  void OnEMailRestore();
  platform::Sequence GetUserDataLater();

  int currentTab = 0;
  std::string currentEmail, currentPassword, currentName;
  bool StartRequest = false;
};
