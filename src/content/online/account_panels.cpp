/*
 * Builds the account interface in code: a form with register, login and restore pages, a yes/no
 * dialog, and the account part of the garage's top bar. Each builder puts a controller component
 * on its root or holder object and stores in it references to the widgets it has to reach later.
 * Control comes back by name: buttons and fields are wired to that same object with a method's
 * name as text. The form and the dialog are registered as templates, while the top bar's part is
 * built straight into the bar it is given.
 */
#include "content/online/account_panels.h"

#include <nlohmann/json.hpp>

#include "content/content_files.h"
#include "content/garage/garage_style.h"
#include "online/login.h"
#include "online/ui_dialog_yes_no.h"
#include "online/ui_pnl_register.h"
#include "online/ui_pnl_top.h"
#include "platform/log.h"
#include "platform/net/url.h"

using namespace platform;
using namespace content::ui;
using namespace content::garage;

namespace content {

namespace {

constexpr const char* kSettingsFile = "online/account.json";
const Color kField(0.06f, 0.07f, 0.1f, 0.95f);

// The privacy policy's address from the settings; only an http(s) address is kept.
std::string PrivacyUrl() {
  nlohmann::json settings = ReadContentJson(kSettingsFile);
  auto url = settings.is_object() ? settings.find("PrivacyUrl") : settings.end();
  // The object test comes first and the string test last, so the iterator is only dereferenced
  // once the member is known to exist. A number or null under the name counts as missing.
  if (!settings.is_object() || url == settings.end() || !url->is_string()) {
    Log::Warning(Str("content: ", kSettingsFile, " names no PrivacyUrl; the privacy button opens nothing"));
    return "";
  }
  std::string text = url->get<std::string>();
  // Refusal gives a reason as text, so an empty result means the address was accepted.
  if (!Url::Refusal(text, true).empty()) {
    Log::Warning(
        Str("content: ", kSettingsFile, ": PrivacyUrl is not an http(s) address; the privacy button opens nothing"));
    return "";
  }
  return text;
}

// A full-screen canvas over the garage with a dimmed screen (which takes the taps meant for
// what lies under it) and a glass box in the middle.
Transform* ModalBox(GameObject& root, int sortingOrder, Vector2 size) {
  AddGarageCanvas(&root, sortingOrder);  // the whole box on a phone too
  GameObject* dim = UIObject("Dim", root.transform());
  RectOf(dim)->Stretch();
  dim->AddComponent<Image>()->color = Color(0, 0, 0, 0.7f);
  GameObject* box = GarageBox("Box", root.transform(), {0.5f, 0.5f}, size);
  return box->transform();
}

// A text field with a localised placeholder; every change reaches `form` as `onChange`.
InputField* Field(const std::string& name, Transform* parent, float y, const std::string& placeholderKey,
                  InputField::ContentType type, GameObject* form, const std::string& onChange) {
  GameObject* go = UIObject(name, parent);
  RectOf(go)->Place({0.5f, y}, {440, 44});
  go->AddComponent<Image>()->color = kField;
  auto* field = go->AddComponent<InputField>();
  field->contentType = type;
  field->characterLimit = 64;  // room to type past the form's own limits, so its checks speak
  Text* text = MakeText("Text", go->transform(), "", 20, {0.5f, 0.5f}, {420, 40});
  text->alignment = TextAnchor::MiddleLeft;
  text->color = kWhite;
  // Text and placeholder both let taps through, so a tap anywhere in the 440 by 44 box lands on
  // the field's own image.
  text->raycastTarget = false;
  Text* hint = GarageText("Placeholder", go->transform(), placeholderKey, true, 20, {0.5f, 0.5f}, {420, 40}, kDim);
  hint->alignment = TextAnchor::MiddleLeft;
  hint->raycastTarget = false;
  field->textComponent = text;
  field->placeholder = Ref<Graphic>(hint);
  // The handler is bound by its name at run time, so renaming it in the panel class needs the same
  // change in the calls below; the compiler won't notice a mismatch.
  field->onValueChanged.AddPersistent(form, onChange);
  return field;
}

// The tab's error: a red box holding a frame holding the text (the form shows and hides the
// box two levels up from the text).
Text* ErrorBox(Transform* page, float y) {
  GameObject* box = UIObject("ErrorBox", page);
  RectOf(box)->Place({0.5f, y}, {560, 48});
  box->AddComponent<Image>()->color = Color(0.35f, 0.05f, 0.05f, 0.85f);
  // The depth matters: Text sits in Frame and Frame in ErrorBox. Adding or dropping a level would
  // make the form toggle the wrong object.
  GameObject* frame = UIObject("Frame", box->transform());
  RectOf(frame)->Stretch();
  Text* text = MakeText("Text", frame->transform(), "", 17, {0.5f, 0.5f}, {540, 44});
  text->color = kRed;
  box->SetActive(false);
  return text;
}

// A page fills the whole box, so positions on it are fractions of the box: on the 520 high form, y
// = 0.68 is anchored 353.6 units above the bottom edge.
GameObject* Page(const std::string& name, Transform* box) {
  GameObject* page = UIObject(name, box);
  RectOf(page)->Stretch();
  return page;
}

// The lists are filled in page order: register, login, restore. EMail and ObjError therefore hold
// the restore page's entry at index 2, while Pass stops at index 1 because that page has no
// password field. Keep the order of the push_back calls when adding or moving a page.
void BuildRegisterForm(GameObject& root) {
  Transform* box = ModalBox(root, 60, {640, 520});
  GameObject* form = &root;
  auto* panel = root.AddComponent<UI_Pnl_Register>();
  panel->PrivacyUrl = PrivacyUrl();
  // Title, close button and tabs hang on the box rather than on a page, so they stay when a page
  // is hidden.
  GarageText("Title", box, "Account.Title", true, 26, {0.5f, 0.93f}, {440, 40}, kAccent);
  Button* close = GarageButton("Close", box, {0.94f, 0.93f}, {48, 44}, "X", false, form, "BtnClose");
  close->isBackButton = true;
  GarageButton("TabRegister", box, {0.05f, 0.82f}, {190, 44}, "Account.TabRegister", true, form, "BtnRegisterTab");
  GarageButton("TabLogin", box, {0.5f, 0.82f}, {190, 44}, "Account.TabLogin", true, form, "BtnLoginTab");
  GarageButton("TabRestore", box, {0.95f, 0.82f}, {190, 44}, "Account.TabRestore", true, form, "BtnRestoreTab");

  using Type = InputField::ContentType;
  GameObject* reg = Page("Register", box);
  panel->EMail.push_back(
      Field("EMail", reg->transform(), 0.68f, "Account.Email", Type::EmailAddress, form, "OnEmailChange"));
  panel->Pass.push_back(
      Field("Password", reg->transform(), 0.57f, "Account.Password", Type::Password, form, "OnPasswordChange"));
  panel->Name = Field("Name", reg->transform(), 0.46f, "Account.PilotName", Type::Name, form, "OnNameChange");
  panel->ObjError.push_back(ErrorBox(reg->transform(), 0.32f));
  GarageButton("Privacy", reg->transform(), {0.1f, 0.12f}, {230, 48}, "Account.Privacy", true, form, "BtnPrivacy");
  GarageButton("Register", reg->transform(), {0.9f, 0.12f}, {230, 54}, "Account.Register", true, form, "BtnRegister",
               std::nullopt, true);

  GameObject* login = Page("Login", box);
  panel->EMail.push_back(
      Field("EMail", login->transform(), 0.68f, "Account.Email", Type::EmailAddress, form, "OnEmailChange"));
  panel->Pass.push_back(
      Field("Password", login->transform(), 0.57f, "Account.Password", Type::Password, form, "OnPasswordChange"));
  panel->ObjError.push_back(ErrorBox(login->transform(), 0.40f));
  GarageButton("Login", login->transform(), {0.5f, 0.12f}, {260, 54}, "Account.Login", true, form, "BtnLogin",
               std::nullopt, true);

  GameObject* restore = Page("Restore", box);
  panel->EMail.push_back(
      Field("EMail", restore->transform(), 0.68f, "Account.Email", Type::EmailAddress, form, "OnEmailChange"));
  GarageText("Hint", restore->transform(), "Account.RestoreHint", true, 18, {0.5f, 0.55f}, {520, 50}, kDim);
  panel->ObjError.push_back(ErrorBox(restore->transform(), 0.40f));
  GarageButton("Restore", restore->transform(), {0.5f, 0.12f}, {260, 54}, "Account.SendMail", true, form, "BtnRestore",
               std::nullopt, true);

  // All three pages leave this builder active and overlap, with their mail fields all at 0.68, so
  // which one is seen depends on the panel that gets these references.
  panel->ObjRegister = reg;
  panel->ObjLogin = login;
  panel->ObjRestore = restore;
}

void BuildDialog(GameObject& root) {
  // Sorting order 70 against the form's 60 puts the question above the form when both are open.
  Transform* box = ModalBox(root, 70, {560, 260});
  auto* dialog = root.AddComponent<UI_Dialog_YesNo>();
  // The false flag marks the text as literal rather than a localisation key; it starts empty and
  // is reached through Txt.
  dialog->Txt = GarageText("Txt", box, "", false, 22, {0.5f, 0.64f}, {500, 110});
  GarageButton("Yes", box, {0.15f, 0.2f}, {200, 54}, "Account.Yes", true, &root, "Yes", std::nullopt, true);
  Button* no = GarageButton("No", box, {0.85f, 0.2f}, {200, 54}, "Account.No", true, &root, "No");
  // The back flag sits on No, so going back doesn't count as consent.
  no->isBackButton = true;
}

}  // namespace

void RegisterAccountTemplates() {
  // The form's name is spelled out here, while the dialog's comes from its class; code that loads
  // the form has to use this exact text.
  RegisterUITemplate("UI/Register", BuildRegisterForm);
  RegisterUITemplate(UI_Dialog_YesNo::kTemplate, BuildDialog);
}

// Both components share the holder, which is also the target of the login button's "ShowForm"
// message.
void BuildTopPanel(Transform* bar) {
  GameObject* holder = UIObject("UI_Pnl_Top", bar);
  RectOf(holder)->Stretch();
  auto* top = holder->AddComponent<UI_Pnl_Top>();
  holder->AddComponent<Login>();  // the game service's sign-in, once, when asked for

  GameObject* mark = GarageBox("NoInternet", holder->transform(), {0.606f, 0.5f}, {200, 40});
  mark->GetComponent<Image>()->color = Color(0.35f, 0.05f, 0.05f, 0.85f);
  GarageText("Text", mark->transform(), "Account.NoConnection", true, 16, {0.5f, 0.5f}, {190, 36}, kRed);
  mark->SetActive(false);
  top->NoInternetObj.push_back(mark);

  Text* pilot =
      GarageText("PilotName", holder->transform(), UI_Pnl_Top::kAnonymous, false, 22, {0.832f, 0.5f}, {240, 40});
  pilot->alignment = TextAnchor::MiddleRight;
  top->PilotName = pilot;
  Button* login = GarageButton("LoginBtn", holder->transform(), {0.99f, 0.5f}, {150, 48}, "Account.Login", true, holder,
                               "ShowForm");
  // The game object is kept, not the Button, so switching it off takes the face and label along.
  top->LoginBtn = login->gameObject();
}

}  // namespace content
