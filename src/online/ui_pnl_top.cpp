/*
 * Connects the stored login with the rest of the garage. Start publishes the instance, loads the
 * token into UserService and joins the connectivity callback before it refreshes the bar and tries
 * a first upload. The account form and other screens reach the bar through Instance, and each
 * upload passes the same tests in SaveData.
 */
#include "online/ui_pnl_top.h"

#include "core/game_environment.h"
#include "core/progress_keys.h"
#include "online/online_event.h"
#include "online/ui_pnl_register.h"
#include "online/user_service.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/statics.h"

using namespace platform;

UI_Pnl_Top* UI_Pnl_Top::Instance = nullptr;

namespace {
SA_STATIC_RESET(UI_Pnl_Top, [] { UI_Pnl_Top::Instance = nullptr; });
}  // namespace

UI_Pnl_Top::UI_Pnl_Top() {
  RegisterMessage("Show", &UI_Pnl_Top::Show);
  RegisterMessage("Hide", &UI_Pnl_Top::Hide);
  RegisterMessage("UpdatePilot", &UI_Pnl_Top::UpdatePilot);
  RegisterMessage("SaveData", &UI_Pnl_Top::SaveData);
  RegisterMessage("Login", &UI_Pnl_Top::Login);
  RegisterMessage("ShowForm", &UI_Pnl_Top::ShowForm);
}

std::string UI_Pnl_Top::StoredPilotName() {
  std::string name = PlayerPrefs::GetString(ProgressKeys::CurentName, kAnonymous);
  // The default covers only a missing key; a name stored as an empty text needs this second test.
  return name.empty() ? kAnonymous : name;
}

void UI_Pnl_Top::Start() {
  Instance = this;
  // Must come before SaveData below, which sends nothing while the token is empty.
  UserService::Token = PlayerPrefs::GetString(ProgressKeys::Token, "");
  // Joined before UpdatePilot, whose connection test reports its result through this callback.
  GameEnvironment::OnInternetChecked.Add(this, [this](bool connected) { ShowNoConnection(connected); });
  UpdatePilot();
  SaveData();
}

void UI_Pnl_Top::OnDestroy() {
  GameEnvironment::OnInternetChecked.RemoveAll(this);
  // A newer bar may already have taken Instance, and then it keeps it.
  if (Instance == this) Instance = nullptr;
}

void UI_Pnl_Top::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

void UI_Pnl_Top::Show() { gameObject()->SetActive(true); }
void UI_Pnl_Top::Hide() { gameObject()->SetActive(false); }

void UI_Pnl_Top::UpdatePilot() {
  // The online event entry tests the connection and the login again.
  if (OnlineEvent* entry = OnlineEvent::Instance) entry->Refresh();
  if (Text* name = PilotName.get()) name->text = StoredPilotName();
  GameEnvironment::InternetConnect();  // its result shows or hides the marks
}

void UI_Pnl_Top::ShowNoConnection(bool connected) {
  for (const Ref<GameObject>& mark : NoInternetObj)
    if (GameObject* go = mark.get()) go->SetActive(!connected);
}

void UI_Pnl_Top::SaveData() {
  // The cheap tests come first, so the connection is not tested for a player without a login.
  if (UserService::Token.empty() || !UserService::Instance) return;
  if (!GameEnvironment::InternetConnect()) return;
  // The name shown in the bar is the one sent; the stored name serves only when the bar has no
  // text object.
  const Text* name = PilotName.get();
  UserService::Change(name ? name->text : StoredPilotName());
}

void UI_Pnl_Top::Login() {
  if (UserService::Instance) ShowForm();
}

void UI_Pnl_Top::ShowForm() {
  if (FindObjectOfType<UI_Pnl_Register>()) return;  // already open
  GameObject* form = Resources::Load(LoginPref);
  if (!form) {
    Log::Warning(Str("UI_Pnl_Top: there is no \"", LoginPref, "\" template; the account form cannot open"));
    return;
  }
  Instantiate(form);
}
