// The account panels with their real content (the top bar's account part, the "UI/Register"
// form, the "DialogYN" dialog) against the scripted double of the online service.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "career/tracks.h"
#include "content/boot/ui_build.h"
#include "content/garage/garage_panels.h"
#include "content/online/account_panels.h"
#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "online/ui_dialog_yes_no.h"
#include "online/ui_pnl_check_internet.h"
#include "online/ui_pnl_register.h"
#include "online/ui_pnl_top.h"
#include "online_fixture.h"
#include "platform/localization/localization.h"
#include "platform/net/reachability.h"
#include "platform/physics/physics.h"
#include "platform/prefs.h"
#include "platform/secret_box.h"
#include "platform/ui/ui.h"

using namespace platform;
using slipangle_test::OnlineTest;
using slipangle_test::ServiceDouble;

namespace {

// A success answer as the service sends it. The saved game goes in as a string holding JSON text,
// not as a nested object, and an empty save leaves the "data" key out of the record altogether.
std::string UserAnswer(const std::string& token, const std::string& name, const std::string& save = "") {
  nlohmann::json d = {{"id", 12}, {"email", "ann@example.org"}, {"name", name}, {"token", token}};
  if (!save.empty()) d["data"] = save;
  return nlohmann::json{{"errorCode", 0}, {"data", d}}.dump();
}

// Repeats a whole piece, not a char, so a multi-byte letter can be repeated too.
std::string Repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Drives the real panels through their buttons and input fields. The helpers build on each other:
// Top() makes the bar, Form() presses that bar's login button, and Part(), Press(), Type() and
// ErrorShown() work on the form it opened.
class AccountTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    PhysicsModule::Require();
    content::RegisterAccountTemplates();
    // The tests compare shown texts with the locale's, so the language is fixed.
    Localization::SetLanguage("en");
    SetConnected(true);
  }
  // The device claims a local network in both cases, and only the name lookup differs. Offline
  // here therefore means a network that is up but resolves no host.
  void SetConnected(bool connected) {
    Application::set_internetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Network::set_resolver([connected](const std::string&) { return connected; });
  }

  // The garage's top bar with the account part, started.
  UI_Pnl_Top* Top() {
    // Each call makes a new canvas and bar, and `canvas` keeps the latest one.
    canvas = content::ui::MakeCanvas("Canvas", nullptr);
    GameObject* bar = content::ui::UIObject("TopBar", canvas->transform());
    content::ui::RectOf(bar)->Place({0.5f, 1.0f}, {1280, 72}, {0, 0}, Vector2{0.5f, 1.0f});
    content::BuildTopPanel(bar->transform());
    Step();
    return UI_Pnl_Top::Instance;
  }
  // The form as the top bar's login button opens it.
  UI_Pnl_Register* Form() {
    // Needs Top() first, since the button is reached through UI_Pnl_Top::Instance. The result is
    // null when the press opened no form.
    Button* login = UI_Pnl_Top::Instance->LoginBtn->GetComponent<Button>();
    login->onClick.Invoke();
    Step();
    return FindObjectOfType<UI_Pnl_Register>();
  }
  // Paths start below "Box", so "Login/EMail" finds "Box/Login/EMail". The path has to exist, as
  // the callers use the result directly.
  static Transform* Part(UI_Pnl_Register* form, const std::string& path) {
    Transform* t = form->transform()->Find("Box/" + path);
    EXPECT_NE(t, nullptr) << path;
    return t;
  }
  static void Press(UI_Pnl_Register* form, const std::string& path) {
    Part(form, path)->gameObject()->GetComponent<Button>()->onClick.Invoke();
  }
  static void Type(UI_Pnl_Register* form, const std::string& path, const std::string& text) {
    Part(form, path)->gameObject()->GetComponent<InputField>()->set_text(text);
  }
  // Returns an empty string while the box is hidden, whatever text it still holds, so "" means
  // that the player sees no error.
  static std::string ErrorShown(UI_Pnl_Register* form, const std::string& page) {
    Transform* box = Part(form, page + "/ErrorBox");
    return box->gameObject()->activeSelf() ? box->Find("Frame/Text")->gameObject()->GetComponent<Text>()->text : "";
  }
  // A garage: the spawn point, the manager and the shown car.
  GameManager* Garage() {
    GameObject::Create("Car_Spawn_Position");
    GameManager* gm = GameManager::Create();
    gm->Main_Menu_1st_Car_Spawn();
    Step();
    return gm;
  }

  GameObject* canvas = nullptr;
};

TEST_F(AccountTest, TheFormsChecksRefuseBeforeAnyRequestAndTheirLimitsAreInclusive) {
  StartService();
  // One script is enough for all rows, because the last reply repeats. Both answers are refusals,
  // which leave the form open for the next row.
  service.Script("/register", R"({"errorCode":-2})");
  service.Script("/login", R"({"errorCode":-3})");
  Top();
  UI_Pnl_Register* form = Form();
  ASSERT_NE(form, nullptr);
  const std::string nameErr = GameEnvironment::LocalText("AU.Err.Name");
  const std::string passErr = GameEnvironment::LocalText("AU.Err.Password");
  // If the lookup only gave the key back, the comparisons below would match key against key and
  // prove nothing.
  ASSERT_NE(nameErr, "AU.Err.Name") << "the texts come from the locale";
  struct Case {
    const char* tab;  // "Register" or "Login"
    std::string name, password;
    std::string error;  // "": the request goes out (and the service's refusal is shown)
  };
  const std::string ok30 = Repeat("p", 30);
  // The rows stand on both sides of each limit: a name of 16 passes and 17 fails, a password of 30
  // passes and 31 or none fails. Sixteen "ж" take 32 bytes in UTF-8, so a limit counted in bytes
  // would refuse that row. The Login rows have no name, as that page is given none.
  const Case cases[] = {
      {"Register", Repeat("n", 17), ok30, nameErr},
      {"Register", Repeat("n", 16), ok30, ""},
      {"Register", Repeat("ж", 16), ok30, ""},  // characters, not bytes
      {"Register", "", ok30, UI_Pnl_Register::kEnterName},
      {"Register", "Ann", Repeat("p", 31), passErr},
      {"Register", "Ann", "", passErr},
      {"Login", "", Repeat("p", 31), passErr},
      {"Login", "", ok30, ""},
      {"Login", "", "", passErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " name " + c.name + " password of " + std::to_string(c.password.size()));
    const bool registering = std::string(c.tab) == "Register";
    Press(form, registering ? "TabRegister" : "TabLogin");
    Type(form, std::string(c.tab) + "/EMail", "ann@example.org");
    Type(form, std::string(c.tab) + "/Password", c.password);
    if (registering) Type(form, "Register/Name", c.name);
    // The double keeps the requests of earlier rows as well, so each row compares with the count
    // just before its own press.
    const std::size_t before = service.received().size();
    Press(form, std::string(c.tab) + "/" + c.tab);
    if (c.error.empty()) {
      ASSERT_TRUE(StepUntilHeard());
      EXPECT_EQ(service.received().size(), before + 1);
      EXPECT_EQ(ErrorShown(form, c.tab), GameEnvironment::LocalText(registering ? "AU.Err.-2" : "AU.Err.-3"));
      EXPECT_FALSE(form->requestOutstanding()) << "the player may try again";
      if (registering) {
        EXPECT_EQ(service.last("/register").Field("name"), c.name);
      }
    } else {
      // Gives a request sent by mistake the time to reach the double before the count is compared.
      StepUntilQuiet();
      EXPECT_EQ(service.received().size(), before) << "nothing is sent";
      EXPECT_EQ(ErrorShown(form, c.tab), c.error);
    }
    // Only the current tab's box is shown.
    for (const char* page : {"Register", "Login", "Restore"}) {
      if (std::string(page) != c.tab) {
        EXPECT_FALSE(Part(form, std::string(page) + "/ErrorBox")->gameObject()->activeSelf());
      }
    }
  }
}

TEST_F(AccountTest, RegisterPressedTwiceSendsOneRequestAndTheAccountIsRememberedSealed) {
  StartService();
  // Holding the answer keeps the first request open for as long as the test needs to press again.
  service.Script("/register", ServiceDouble::Reply{200, UserAnswer(kSecretToken, "Ann"), /*held=*/true});
  service.Script("/change", UserAnswer(kSecretToken, "Ann"));
  UI_Pnl_Top* top = Top();
  UI_Pnl_Register* form = Form();
  Type(form, "Register/EMail", "ann@example.org");
  Type(form, "Register/Password", kSecretPassword);
  Type(form, "Register/Name", "Ann");
  Press(form, "Register/Register");
  // Once the double is holding, the first request has arrived and is unanswered, so the second
  // press surely falls while it is outstanding.
  ASSERT_TRUE(StepNetwork([&] { return service.holding(); }));
  Press(form, "Register/Register");
  // Frames in which a second request could leave, before the first one is answered.
  Step(3);
  service.Release();
  ASSERT_TRUE(StepNetwork([&] { return !heard.registered.empty(); }));
  // The upload to "/change" follows the registration, so it has to finish before the requests are
  // counted.
  StepUntilQuiet();
  EXPECT_EQ(service.count("/register"), 1u);
  EXPECT_EQ(FindObjectOfType<UI_Pnl_Register>(), nullptr) << "the form closes once registered";
  EXPECT_EQ(PlayerPrefs::GetString("Token"), kSecretToken);
  EXPECT_EQ(PlayerPrefs::GetString("CurentName"), "Ann");
  EXPECT_EQ(PlayerPrefs::GetString("CurentEmail"), "ann@example.org");
  EXPECT_EQ(top->PilotName->text, "Ann");
  // The new account receives this device's saved game with the pilot name.
  ASSERT_EQ(service.count("/change"), 1u);
  EXPECT_EQ(service.last("/change").Field("name"), "Ann");

  // The password never lies in the store, nor in its file, as itself; the form opens it again.
  const std::string stored = PlayerPrefs::GetString("CurentPassword");
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find("pw-SECRET"), std::string::npos);
  // Written out now so that the file can be searched as well as the store in memory.
  ASSERT_TRUE(PlayerPrefs::Save());
  std::ifstream file(PlayerPrefs::FilePath());
  const std::string onDisk((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(onDisk.find("pw-SECRET"), std::string::npos);
  // Finding the sealed value shows that this is the right file and that it was read, without which
  // the missing password above would mean little.
  EXPECT_NE(onDisk.find(stored), std::string::npos);
  // The first form is gone, so this new one can have the password only from the store.
  form = Form();
  EXPECT_EQ(form->CurrentPassword(), kSecretPassword);
  EXPECT_EQ(Part(form, "Login/Password")->gameObject()->GetComponent<InputField>()->text(), kSecretPassword);
  EXPECT_EQ(Part(form, "Login/EMail")->gameObject()->GetComponent<InputField>()->text(), "ann@example.org");

  // A changed stored value reads as no password, never as garbage.
  PlayerPrefs::SetString("CurentPassword", stored.substr(0, stored.size() - 4) + "AAA=");
  // The new ending keeps the length and still looks like Base64, so the value has to be refused
  // for its content and not for its form.
  EXPECT_EQ(UI_Pnl_Register::RememberedPassword(), "");
}

// A login takes two requests: "/login" brings the token and the name, "/get" the saved game. The
// garage and the track panel exist beforehand, so the test shows that objects already on screen
// take up the restored values.
TEST_F(AccountTest, ALoginAppliesTheAccountsSavedGameToTheGarageWithoutARestart) {
  StartService();
  GameManager* gm = Garage();
  // Differs from the amount in the saved game, so the later check can't pass on the old value.
  gm->set_Player_Money(500);
  GameObject* panel = content::ui::UIObject("Track_Section", content::ui::MakeCanvas("Garage", nullptr)->transform());
  content::garage::BuildTrackPanel(panel->transform(), nullptr, nullptr);
  Top();
  Step();
  Tracks* tracks = panel->GetComponentInChildren<Tracks>();
  // The track has to be locked at first, or its unlocking below would prove nothing.
  ASSERT_TRUE(tracks->Track_Blocker[4]->activeSelf());

  // The saved game is a list of records with key, type and value. The values are strings even for
  // the type "I", and each key is a preference the garage reads.
  const std::string save = nlohmann::json{{"Data",
                                           {{{"Key", "Player_Money"}, {"Type", "I"}, {"Val", "123456"}},
                                            {{"Key", "Car_ID_3_Owned_State"}, {"Type", "I"}, {"Val", "1"}},
                                            {{"Key", "Selected_Car_ID"}, {"Type", "I"}, {"Val", "3"}},
                                            {{"Key", "Track_4_Lock"}, {"Type", "I"}, {"Val", "1"}}}}}
                               .dump();
  service.Script("/login", UserAnswer(kSecretToken, "Ann the Quick"));
  service.Script("/get", UserAnswer(kSecretToken, "Ann the Quick", save));
  UI_Pnl_Register* form = Form();
  Press(form, "TabLogin");
  Type(form, "Login/EMail", "ann@example.org");
  Type(form, "Login/Password", kSecretPassword);
  Press(form, "Login/Login");
  // Two requests run one after the other, so the wait is twice the usual 120 frames.
  ASSERT_TRUE(StepNetwork([&] { return heard.gotUserData > 0; }, 240));
  Step(2);
  EXPECT_TRUE(heard.errors.empty());
  EXPECT_EQ(FindObjectOfType<UI_Pnl_Register>(), nullptr);
  EXPECT_EQ(gm->Player_Money(), 123456);
  // Fetched only now, because the restored selection may have replaced the car that Garage()
  // showed.
  GameObject* car = gm->Current_Shown_Car.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->GetComponent<CarManager>()->Car_ID, 3);
  EXPECT_FALSE(tracks->Track_Blocker[4]->activeSelf()) << "the restored lock shows at once";
  EXPECT_EQ(UI_Pnl_Top::Instance->PilotName->text, "Ann the Quick");
  EXPECT_EQ(UserService::Token, kSecretToken);
}

// Goes through three states in turn: no token, a token with a connection, and a token without one.
// The count of "/change" requests adds up over the whole test, so each check builds on the one
// before.
TEST_F(AccountTest, WithoutATokenThePilotIsAnonymousAndNothingIsEverUploaded) {
  StartService();
  service.Script("/change", UserAnswer(kSecretToken, "Ann"));
  GameManager* gm = Garage();
  UI_Pnl_Top* top = Top();
  EXPECT_EQ(top->PilotName->text, "Anonymous");
  gm->Save_Game();
  engine().ApplicationPause(true);
  // Waits before counting zero, so that an upload sent by mistake would have arrived.
  StepUntilQuiet();
  EXPECT_EQ(service.count("/change"), 0u);

  // Logged in, each garage save and each trip to the background uploads the saved game.
  PlayerPrefs::SetString("Token", kSecretToken);
  PlayerPrefs::SetString("CurentName", "Ann");
  // The old bar goes at once, not at the end of the frame, so that Top() starts a new one that
  // reads the token and name just stored.
  DestroyImmediate(top->gameObject());
  top = Top();
  EXPECT_EQ(top->PilotName->text, "Ann");
  StepUntilQuiet();
  EXPECT_EQ(service.count("/change"), 1u) << "the start uploads";
  gm->Save_Game();
  // Each upload finishes before the next is set off, so they are counted one by one: the start
  // makes 1, the save 2 and the pause 3.
  StepUntilQuiet();
  engine().ApplicationPause(true);
  StepUntilQuiet();
  EXPECT_EQ(service.count("/change"), 3u);
  EXPECT_EQ(service.last("/change").Field("name"), "Ann");

  // Without a connection: no upload, and the no-connection mark is up.
  SetConnected(false);
  gm->Save_Game();
  top->UpdatePilot();
  StepUntilQuiet();
  // Still the three uploads from before: the save made offline sent nothing.
  EXPECT_EQ(service.count("/change"), 3u);
  EXPECT_TRUE(top->NoInternetObj[0]->activeSelf());
  SetConnected(true);
  top->UpdatePilot();
  // No frame runs in between, so UpdatePilot() itself has to take the mark down.
  EXPECT_FALSE(top->NoInternetObj[0]->activeSelf());
}

// StartService() is left out on purpose, because it would supply an address. The form still opens
// from its button, but each of its three requests has to end in the service's failure text and
// leave nothing outstanding.
TEST_F(AccountTest, WithoutAServiceTheFormRefusesWithTheServicesFailureText) {
  // As shipped: the service object removes itself after its first frame.
  Instantiate(Resources::Load(UserService::kTemplate));
  Step(2);
  ASSERT_EQ(UserService::Instance, nullptr);
  // With a token stored, saving the game would normally upload it, so this covers the upload path
  // with no service object behind it.
  PlayerPrefs::SetString("Token", kSecretToken);  // from an earlier version of the game
  GameManager* gm = Garage();
  UI_Pnl_Top* top = Top();
  gm->Save_Game();  // nothing to upload to, and no harm done
  top->Login();
  Step();
  EXPECT_EQ(FindObjectOfType<UI_Pnl_Register>(), nullptr) << "the online entry opens no form without a service";

  // Login() above opened nothing, while the bar's button does open the form.
  UI_Pnl_Register* form = Form();
  ASSERT_NE(form, nullptr);
  const std::string serverErr = GameEnvironment::LocalText("AU.Err.Server");
  Type(form, "Register/EMail", "ann@example.org");
  Type(form, "Register/Password", "secret");
  Type(form, "Register/Name", "Ann");
  // Only the Register page was filled in. Login and Restore are pressed as they are, and the
  // service's failure is still the error expected there.
  for (const char* tab : {"Register", "Login", "Restore"}) {
    Press(form, std::string("Tab") + tab);
    Press(form, std::string(tab) + "/" + tab);
    Step();
    EXPECT_EQ(ErrorShown(form, tab), serverErr) << tab;
    EXPECT_FALSE(form->requestOutstanding());
  }
  EXPECT_EQ(PlayerPrefs::GetString("CurentName", ""), "") << "nothing pretends to have registered";

  // The privacy button opens the address from the settings, and the close button shuts the form.
  std::vector<std::string> opened;
  Application::urlOpened().Add([&](const std::string& url) { opened.push_back(url); });
  Press(form, "TabRegister");
  Press(form, "Register/Privacy");
  ASSERT_EQ(opened.size(), 1u);
  // A search backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
  Button* close = Part(form, "Close")->gameObject()->GetComponent<Button>();
  EXPECT_TRUE(close->isBackButton);
  close->onClick.Invoke();
  Step();
  EXPECT_EQ(FindObjectOfType<UI_Pnl_Register>(), nullptr);
}

// The widgets directly under `parent` that do not fill it lie inside it and apart.
void ExpectLaidOutApart(Transform* parent) {
  // The cast is unchecked, so the parent and its direct children must all be UI objects with a
  // RectTransform.
  auto rectOf = [](Transform* t) { return static_cast<RectTransform*>(t)->screenRect(); };
  const Rect outer = rectOf(parent);
  std::vector<std::pair<std::string, Rect>> placed;
  for (Transform* child : parent->children()) {
    const Rect r = rectOf(child);
    // Only a child at least as large in both directions is skipped. A strip of full width but less
    // height is still checked.
    if (r.width >= outer.width && r.height >= outer.height) continue;  // a page or the dim
    placed.push_back({child->gameObject()->name(), r});
  }
  // With fewer than two widgets the loop below would compare nothing and pass.
  EXPECT_GE(placed.size(), 2u) << parent->gameObject()->name();
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Rect& a = placed[i].second;
    // Half a unit of slack allows for rounding in the layout.
    EXPECT_TRUE(a.xMin() >= outer.xMin() - 0.5f && a.xMax() <= outer.xMax() + 0.5f && a.yMin() >= outer.yMin() - 0.5f &&
                a.yMax() <= outer.yMax() + 0.5f)
        << placed[i].first << " leaves " << parent->gameObject()->name();
    // Looking only at earlier widgets tests each pair once: three widgets give three pairs.
    for (std::size_t j = 0; j < i; ++j) {
      const Rect& b = placed[j].second;
      // Two rectangles overlap only if they do so on both axes. The comparisons are strict, so
      // widgets that merely touch, such as 0 to 100 beside 100 to 200, count as apart.
      EXPECT_FALSE(a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax())
          << placed[i].first << " and " << placed[j].first << " in " << parent->gameObject()->name();
    }
  }
}

TEST_F(AccountTest, TheFormTheDialogAndTheTopBarKeepTheirPartsApart) {
  Top();
  ExpectLaidOutApart(UI_Pnl_Top::Instance->transform());
  UI_Pnl_Register* form = Form();
  ExpectLaidOutApart(form->transform()->Find("Box"));
  for (const char* tab : {"Register", "Login", "Restore"}) {
    // Each page is brought up and given a frame before its widgets are measured.
    Press(form, std::string("Tab") + tab);
    Step();
    ExpectLaidOutApart(Part(form, tab));
  }
  UI_Dialog_YesNo* dialog = UI_Dialog_YesNo::Show();
  Step();
  ExpectLaidOutApart(dialog->transform()->Find("Box"));
}

TEST_F(AccountTest, TheDialogsYesRunsOnceAndClosesAndNoOnlyCloses) {
  for (bool yes : {true, false}) {
    UI_Dialog_YesNo* dialog = UI_Dialog_YesNo::Show();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->Txt.get(), nullptr);
    dialog->Txt->text = "Sell the car?";
    // Counts the runs instead of noting that one happened, so a second run from the double tap
    // would show as 2.
    int ran = 0;
    dialog->OnYes.AddListener([&] { ++ran; });
    Step();
    Button* button = dialog->transform()->Find(yes ? "Box/Yes" : "Box/No")->gameObject()->GetComponent<Button>();
    button->onClick.Invoke();
    button->onClick.Invoke();  // a second tap before it has gone
    Step();
    EXPECT_EQ(ran, yes ? 1 : 0);
    // The dialog has to be gone before the next round, which opens its own.
    EXPECT_EQ(FindObjectOfType<UI_Dialog_YesNo>(), nullptr);
  }
}

TEST_F(AccountTest, SignInIsAskedForOnceAndTheConnectionPanelFollowsTheTest) {
  // Set before Top(), because the bar deals with the request when it starts.
  PlayerPrefs::SetInt("NeedLogin", 1);
  Top();
  // The default of -1 tells a flag that was reset to 0 from one that was deleted.
  EXPECT_EQ(PlayerPrefs::GetInt("NeedLogin", -1), 0);

  GameObject* panel = GameObject::Create("Online");
  GameObject* needs = GameObject::Create("Needs");
  // The panel is inactive while its component is added and its list filled, so the first
  // activation already finds `needs` in the list.
  panel->SetActive(false);
  panel->AddComponent<UI_Pnl_CheckInternet>()->NeedInternet.push_back(needs);
  SetConnected(false);
  panel->SetActive(true);
  EXPECT_FALSE(needs->activeSelf());
  // The connection is tested when the panel is activated, so it is switched off and on again to
  // see the new state. No frame is stepped, so the result has to be there as soon as SetActive()
  // returns.
  panel->SetActive(false);
  SetConnected(true);
  panel->SetActive(true);
  EXPECT_TRUE(needs->activeSelf());
}

}  // namespace
