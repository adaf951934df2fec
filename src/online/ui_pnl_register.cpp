/*
 * Keeps one set of values (mail, password, name) behind three tabs and turns button presses into
 * UserService requests. A change in a field goes through a setter that copies it to its sibling
 * fields, so switching tabs loses nothing. The answers arrive through UserService's static
 * callback lists, joined in Start and left in OnDestroy. StartRequest holds back a second register
 * or login while one is under way, and OnError clears it. A login goes on to download the saved
 * game before the form closes.
 */
#include "online/ui_pnl_register.h"

#include "career/tracks.h"
#include "core/game_environment.h"
#include "core/progress_keys.h"
#include "garage/game_manager.h"
#include "garage/menu_buttons.h"
#include "garage/ui_pnl_new_car.h"
#include "online/ui_pnl_top.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/net/url.h"
#include "platform/prefs.h"
#include "platform/render/font.h"
#include "platform/secret_box.h"

using namespace platform;

namespace {

constexpr int kRegisterTab = 0, kLoginTab = 1, kRestoreTab = 2;
constexpr const char* kServerError = "AU.Err.Server";

// Counts code points, not bytes: a name of 16 Cyrillic letters takes 32 bytes in UTF-8 and still
// fits kMaxName.
std::size_t Characters(const std::string& text) { return DecodeUtf8(text).size(); }

// Null for an index outside the list, so a tab may lack a field or an error text.
template <typename T>
T* At(const std::vector<Ref<T>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
}

}  // namespace

UI_Pnl_Register::UI_Pnl_Register() {
  RegisterMessage("BtnRegisterTab", &UI_Pnl_Register::BtnRegisterTab);
  RegisterMessage("BtnLoginTab", &UI_Pnl_Register::BtnLoginTab);
  RegisterMessage("BtnRestoreTab", &UI_Pnl_Register::BtnRestoreTab);
  RegisterMessage("BtnRegister", &UI_Pnl_Register::BtnRegister);
  RegisterMessage("BtnLogin", &UI_Pnl_Register::BtnLogin);
  RegisterMessage("BtnRestore", &UI_Pnl_Register::BtnRestore);
  RegisterMessage("BtnClose", &UI_Pnl_Register::BtnClose);
  RegisterMessage("BtnPrivacy", &UI_Pnl_Register::BtnPrivacy);
  RegisterMessage("OnNameChange", &UI_Pnl_Register::OnNameChange);
  RegisterMessage("OnPasswordChange", &UI_Pnl_Register::OnPasswordChange);
  RegisterMessage("OnEmailChange", &UI_Pnl_Register::OnEmailChange);
}

// ---- the remembered password ----

std::string UI_Pnl_Register::RememberedPassword() {
  const std::string sealed = PlayerPrefs::GetString(ProgressKeys::CurentPassword, "");
  // An empty entry means that nothing is remembered; RememberPassword writes one for an empty
  // password or a failed seal.
  if (sealed.empty()) return "";
  return SecretBox::ForDataFolder().Open(sealed).value_or("");
}

void UI_Pnl_Register::RememberPassword(const std::string& password) {
  if (password.empty()) {
    PlayerPrefs::SetString(ProgressKeys::CurentPassword, "");
    return;
  }
  std::optional<std::string> sealed = SecretBox::ForDataFolder().Seal(password);
  // Without a key the password is not remembered: the player types it again next time.
  PlayerPrefs::SetString(ProgressKeys::CurentPassword, sealed.value_or(""));
}

// ---- lifecycle ----

void UI_Pnl_Register::Start() {
  ShowTab(kRegisterTab);
  // The callbacks hold `this` in lists that outlive the form, so each one added here needs its
  // RemoveAll in OnDestroy; otherwise an answer would call into a destroyed form.
  UserService::OnError.Add(this, [this](const std::string& text) { OnError(text); });
  UserService::OnRegister.Add(this, [this](const UserService::UserData& d) { OnRegister(d); });
  UserService::OnLogin.Add(this, [this](const UserService::UserData& d) { OnLogin(d); });
  UserService::OnChange.Add(this, [this](const UserService::UserData& d) { OnChange(d); });
  UserService::OnGetUserData.Add(this, [this] { OnGetUserData(); });
  UserService::OnEMailRestore.Add(this, [this] { OnEMailRestore(); });
  set_CurrentEmail(PlayerPrefs::GetString(ProgressKeys::CurentEmail, ""));
  set_CurrentName(PlayerPrefs::GetString(ProgressKeys::CurentName, ""));
  set_CurrentPassword(RememberedPassword());
  OnError("");
}

void UI_Pnl_Register::OnDestroy() {
  UserService::OnError.RemoveAll(this);
  UserService::OnRegister.RemoveAll(this);
  UserService::OnLogin.RemoveAll(this);
  UserService::OnChange.RemoveAll(this);
  UserService::OnGetUserData.RemoveAll(this);
  UserService::OnEMailRestore.RemoveAll(this);
}

// ---- the form's values ----

void UI_Pnl_Register::set_CurrentEmail(const std::string& value) {
  currentEmail = value;
  // Written without notification, so filling the fields does not come back through OnEmailChange.
  for (const Ref<InputField>& f : EMail)
    if (InputField* field = f.get()) field->SetTextWithoutNotify(value);
}

void UI_Pnl_Register::set_CurrentPassword(const std::string& value) {
  currentPassword = value;
  for (const Ref<InputField>& f : Pass)
    if (InputField* field = f.get()) field->SetTextWithoutNotify(value);
}

void UI_Pnl_Register::set_CurrentName(const std::string& value) {
  currentName = value;
  if (InputField* field = Name.get()) field->SetTextWithoutNotify(value);
}

void UI_Pnl_Register::OnNameChange() {
  if (InputField* field = Name.get()) set_CurrentName(field->text());
}

void UI_Pnl_Register::OnPasswordChange() {
  // Only the visible tab's field is read, since that is where the player types; the setter then
  // copies the text to the others.
  if (InputField* field = At(Pass, currentTab)) set_CurrentPassword(field->text());
}

void UI_Pnl_Register::OnEmailChange() {
  if (InputField* field = At(EMail, currentTab)) set_CurrentEmail(field->text());
}

// ---- tabs and errors ----

void UI_Pnl_Register::ShowTab(int tab) {
  currentTab = tab;
  const Ref<GameObject>* pages[] = {&ObjRegister, &ObjLogin, &ObjRestore};
  // At most one page stays active; a tab outside 0 to 2 would hide all three.
  for (int i = 0; i < 3; ++i)
    if (GameObject* page = pages[i]->get()) page->SetActive(i == tab);
}

void UI_Pnl_Register::BtnRegisterTab() { ShowTab(kRegisterTab); }
void UI_Pnl_Register::BtnLoginTab() { ShowTab(kLoginTab); }
void UI_Pnl_Register::BtnRestoreTab() { ShowTab(kRestoreTab); }

void UI_Pnl_Register::ShowErrorBox(int tab, bool shown) {
  Text* text = At(ObjError, tab);
  if (!text) return;
  // Climbs two levels from the text to its box. If either parent is missing, the text's own object
  // is switched instead.
  Transform* box = text->transform()->parent();
  if (box) box = box->parent();
  (box ? box->gameObject() : text->gameObject())->SetActive(shown);
}

void UI_Pnl_Register::OnError(const std::string& TextErr) {
  // Every box is hidden first, so a message shown on another tab does not linger after a tab
  // change.
  for (int tab = 0; tab < static_cast<int>(ObjError.size()); ++tab) ShowErrorBox(tab, false);
  if (!TextErr.empty()) {
    if (Text* text = At(ObjError, currentTab)) text->text = TextErr;
    ShowErrorBox(currentTab, true);
  }
  // Any call ends the outstanding request, even one with an empty text. Callers that clear the old
  // message must therefore do so before they set StartRequest.
  StartRequest = false;
}

bool UI_Pnl_Register::ServiceThere(const char* what) {
  if (UserService::Instance) return true;
  Log::Info(Str("account form: there is no online service, so ", what, " is refused"));
  OnError(GameEnvironment::LocalText(kServerError));
  return false;
}

// ---- requests ----

void UI_Pnl_Register::BtnRegister() {
  // A second press while a request is out is ignored, so one form does not register twice.
  if (StartRequest) return;
  OnError("");
  // The checks run in order and the first failure is the one shown: name present, name at most 16
  // characters, password 1 to 30. Nothing has been sent by then.
  if (currentName.empty()) return OnError(kEnterName);
  if (Characters(currentName) > kMaxName) return OnError(GameEnvironment::LocalText("AU.Err.Name"));
  if (currentPassword.empty() || Characters(currentPassword) > kMaxPassword)
    return OnError(GameEnvironment::LocalText("AU.Err.Password"));
  if (!ServiceThere("the registration")) return;
  StartRequest = true;
  UserService::Register(currentEmail, currentPassword, currentName);
}

void UI_Pnl_Register::BtnLogin() {
  if (currentPassword.empty() || Characters(currentPassword) > kMaxPassword)
    return OnError(GameEnvironment::LocalText("AU.Err.Password"));
  if (StartRequest) return;
  OnError("");
  if (!ServiceThere("the login")) return;
  // Set only after OnError("") and the service test, both of which can clear it.
  StartRequest = true;
  UserService::Login(currentEmail, currentPassword);
}

void UI_Pnl_Register::BtnRestore() {
  OnError("");
  if (!ServiceThere("the reset mail")) return;
  UserService::Restore(currentEmail);
}

void UI_Pnl_Register::BtnClose() { Destroy(gameObject()); }

void UI_Pnl_Register::BtnPrivacy() {
  // An empty address is tested for separately, so it is refused whatever Refusal says about it.
  // The warning leaves the address out of the log.
  if (std::string why = Url::Refusal(PrivacyUrl, true); !why.empty() || PrivacyUrl.empty()) {
    Log::Warning("account form: the privacy policy's address is not an http(s) address; nothing opens");
    return;
  }
  Application::OpenURL(PrivacyUrl);
}

// ---- answers ----

void UI_Pnl_Register::StoreAccount() {
  // UserService has already put the new token into Token when it raises OnRegister or OnLogin, so
  // the value stored here belongs to this account.
  PlayerPrefs::SetString(ProgressKeys::Token, UserService::Token);
  PlayerPrefs::SetString(ProgressKeys::CurentEmail, currentEmail);
  PlayerPrefs::SetString(ProgressKeys::CurentName, currentName);
  RememberPassword(currentPassword);
}

void UI_Pnl_Register::OnRegister(const UserService::UserData&) {
  // The order matters: the name is stored first, UpdatePilot then reads it into the top bar, and
  // SaveData uploads the name the bar shows.
  StoreAccount();
  if (UI_Pnl_Top* top = UI_Pnl_Top::Instance) top->UpdatePilot();
  Destroy(gameObject());
  // The new account starts with this device's saved game.
  if (UI_Pnl_Top* top = UI_Pnl_Top::Instance) top->SaveData();
  StartRequest = false;
}

void UI_Pnl_Register::OnLogin(const UserService::UserData& data) {
  // The service's name replaces whatever the form held, before StoreAccount writes it to the
  // store.
  set_CurrentName(data.name);
  StoreAccount();
  StartRequest = true;  // until the saved game is applied or fails
  StartSequence(GetUserDataLater());
}

Sequence UI_Pnl_Register::GetUserDataLater() {
  // The download starts one second after the login answer, as a separate request that needs the
  // token set by that answer.
  co_await RealSeconds(1);
  UserService::GetUserData();
}

void UI_Pnl_Register::OnGetUserData() {
  // UserService has written the save into the store before it raises this, so everything below
  // reads restored values. Settings are loaded before the garage is set up again.
  if (UI_Pnl_Top* top = UI_Pnl_Top::Instance) top->UpdatePilot();
  GameEnvironment::LoadSettings();
  // Money, cars, track locks and new-item marks show the restored save without a restart.
  if (GameManager* gm = GameManager::Instance) {
    // The car is spawned again only where there is a place for it: a set spawn position or an
    // object of that name in the scene.
    gm->Init();
    if (gm->Spawn_Position.get() || GameObject::Find("Car_Spawn_Position")) gm->Main_Menu_Car_Spawn();
  }
  // Start is called by hand to run the menu's setup a second time on the restored values.
  if (Menu_Buttons* menus = Menu_Buttons::Instance) menus->Start();
  for (Tracks* tracks : FindObjectsOfType<Tracks>()) tracks->Refresh();
  for (UI_Pnl_NewCar* mark : FindObjectsOfType<UI_Pnl_NewCar>()) mark->OnEnable();
  Destroy(gameObject());
  StartRequest = false;
}

void UI_Pnl_Register::OnEMailRestore() { Destroy(gameObject()); }

void UI_Pnl_Register::OnChange(const UserService::UserData& data) {
  // Stored before UpdatePilot, which takes the name from the store and not from this form.
  PlayerPrefs::SetString(ProgressKeys::CurentName, data.name);
  set_CurrentName(data.name);
  if (UI_Pnl_Top* top = UI_Pnl_Top::Instance) top->UpdatePilot();
}
