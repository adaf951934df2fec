// The garage's screens through the real garage scene: one panel at a time, the camera station
// of each, the adverts asked for on the way, the main strip's slides and leaving the game.
#include <gtest/gtest.h>

#include <memory>

#include "ads/adss.h"
#include "core/boot.h"
#include "garage/fades.h"
#include "garage/menu_buttons.h"
#include "garage/menu_manager.h"
#include "garage_fixture.h"
#include "platform/application.h"
#include "platform/host/simulated_host.h"
#include "platform/time.h"
#include "platform/ui/ui.h"

using namespace platform;
using slipangle_test::GarageTest;

namespace {

// Menu tests with a recording host in place of the phone's, so adverts and quitting appear as
// entries in host_->calls.
class MenuTest : public GarageTest {
 protected:
  // The garage as a phone runs it, with a host that records every call.
  Menu_Manager* OpenGarage(bool phone = true) {
    // The platform is set before the scene loads because the menu is built differently on a phone,
    // with deals in place of the quit button.
    if (phone) Application::set_platform(RuntimePlatform::Android);
    auto host = std::make_unique<RecordingHost>();
    // Install takes ownership, so the raw pointer is saved before the move; host_ is valid only
    // while that host stays installed.
    host_ = host.get();
    HostActivity::Install(std::move(host));
    Loading_The_Game::EnsurePersistent<ADSS>("ADSS");
    SceneManager::LoadScene("main_menu");
    Step(3);
    return Menu_Manager::Instance;
  }
  void TearDown() override {
    // Takes the recorder out before the base class winds down; host_ must not be used after this.
    HostActivity::Install(nullptr);
    GarageTest::TearDown();
  }
  static void Send(const std::string& message, const std::string* arg = nullptr) {
    GameObject* menus = GameObject::Find("Menu_Manager");
    // A failed ASSERT here leaves Send only, not the calling test.
    ASSERT_NE(menus, nullptr);
    EXPECT_TRUE(menus->SendMessage(message, arg, true)) << message;
  }
  RecordingHost* host_ = nullptr;
};

TEST_F(MenuTest, EachScreenShowsItsOnePanelMovesToItsStationAndAsksForItsAdvert) {
  Menu_Manager* mm = OpenGarage();
  ASSERT_NE(mm, nullptr);
  struct Case {
    const char* operation;
    const char* panel;
    int menuId;
    const char* advert;  // "" for none
  } cases[] = {
      {"To_Car_Selection_Menu", "Car_Selection_Menu", 1, "ShowCarSelectionAD"},
      {"To_Wheel_Selection_Menu", "Wheel_Selection_Menu", 2, ""},
      {"To_Paint_Selection_Menu", "Paint_Selection_Menu", 3, ""},
      {"To_Tuning_Section", "Tuning_Section_Menu", 4, "ShowCustomAD"},
      {"To_Track_Section", "Track_Section_Menu", 5, "ShowPracticeModeAD"},
      {"To_Deals_Screen", "Deals_Menu", 0, "ShowSpecialPromotionAD"},
      {"To_Options_Screen", "Options_Menu", 0, ""},
      {"To_Challenge_Screen", "Challenge_Menu", 5, ""},
      {"To_Main_Menu_Screen", "New_Menu", 0, ""},
      {"To_Track_Section", "Track_Section_Menu", 5, "ShowPracticeModeAD"},
      {"To_Main_Menu_Screen_From_Tuning_Shop", "New_Menu", 0, ""},
      {"To_Car_Selection_Menu", "Car_Selection_Menu", 1, "ShowCarSelectionAD"},
      {"To_Main_Menu_Screen_From_Car_Shop", "New_Menu", 0, ""},
  };
  // One garage runs through the whole table, so each row starts from the panel the row before it
  // left open. That is why the ways back to the main menu come after another screen.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    host_->calls.clear();
    // No row expects -1, so an operation that fails to set Menu_ID is caught even where two
    // neighbouring rows want the same number, as deals and options do with 0.
    mm->Menu_ID = -1;
    Send(c.operation);
    int shown = 0;
    // Counting the active panels and comparing the name together prove that the right one is on
    // and the rest are off.
    for (GameObject* panel : mm->Panels()) {
      ASSERT_NE(panel, nullptr);
      if (panel->activeSelf()) {
        ++shown;
        EXPECT_EQ(panel->name(), c.panel);
      }
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(mm->Menu_ID, c.menuId);
    if (*c.advert) {
      ASSERT_EQ(host_->calls.size(), 1u);
      EXPECT_EQ(host_->calls[0].method, c.advert);
    } else {
      EXPECT_TRUE(host_->calls.empty());
    }
  }
}

TEST_F(MenuTest, TheCameraGlidesToTheStationOfTheScreenShown) {
  Menu_Manager* mm = OpenGarage(false);
  Transform* cam = mm->Menu_Camera_Transform.get();
  ASSERT_NE(cam, nullptr);
  EXPECT_LT(Vec3::Distance(cam->position(), mm->Target_Main_Menu->position()), 0.01f) << "it starts at the main menu";
  mm->To_Wheel_Selection_Menu();
  Transform* wheel = mm->Target_Wheel_Selection.get();
  // Measured after the request but before a frame has run. After one step the distance must lie
  // between 80 and 100 percent of it: from 10 units away, above 8 and below 10.
  const float start = Vec3::Distance(cam->position(), wheel->position());
  Step();
  const float afterOne = Vec3::Distance(cam->position(), wheel->position());
  EXPECT_LT(afterOne, start);
  EXPECT_GT(afterOne, start * 0.8f) << "a glide, not a cut";
  StepSeconds(3);
  EXPECT_LT(Vec3::Distance(cam->position(), wheel->position()), 0.01f);
  EXPECT_LT(Quaternion::Angle(cam->rotation(), wheel->rotation()), 0.5f);
  EXPECT_EQ(mm->targetPosition, wheel->position());
  // The wheel station looks at the car's front wheel, close.
  GameObject* car = GameManager::Instance->Current_Shown_Car.get();
  ASSERT_NE(car, nullptr);
  const CarManager* cm = car->GetComponent<CarManager>();
  ASSERT_NE(cm->Wheel_Position_FL.get(), nullptr);
  const Vector3 toWheel = cm->Wheel_Position_FL->transform()->position() - cam->position();
  EXPECT_LT(Vec3::Magnitude(toWheel), 4.0f);
  // Forward turned by the camera's rotation is its line of sight; the angle to the wheel must stay
  // under 12 degrees.
  EXPECT_LT(Vec3::Angle(cam->rotation() * Vec3::forward, toWheel), 12.0f) << "the front wheel is in the middle";
}

TEST_F(MenuTest, ASlideIgnoresRequestsWhileItRunsAndEndsExactlyEvenWhilePaused) {
  Menu_Manager* mm = OpenGarage();
  RectTransform* strip = mm->MainMenuObj.get();
  ASSERT_NE(strip, nullptr);
  // The odd height of 12 shows that slides move x and leave y as it was.
  strip->SetAnchoredPosition({0, 12});
  host_->calls.clear();
  Send("SlideCarrer");
  ASSERT_EQ(host_->calls.size(), 1u);
  EXPECT_EQ(host_->calls[0].method, "ShowCarrerAD");
  StepSeconds(0.1);
  EXPECT_TRUE(mm->Sliding());
  const float mid = strip->anchoredPosition().x;
  // Thirty percent of 1900 is 570, so after a tenth of a second the strip must be beyond -570 but
  // not yet at -1900.
  EXPECT_LT(mid, -1900 * 0.3f) << "it eases out: most of the way early";
  EXPECT_GT(mid, -1900.0f);
  Send("SlideEvents");  // ignored: the first slide goes on to its own end
  StepSeconds(0.3);
  EXPECT_FALSE(mm->Sliding());
  // Exactly the first slide's end: neither an overshoot nor a part of the ignored slide remains.
  EXPECT_EQ(strip->anchoredPosition(), Vector2(-1900, 12));

  // Slides run on real time: a paused game still slides, by whole pages.
  Time::set_timeScale(0);
  const std::string name = "MainMenuObj";
  Send("SlideRight", &name);
  StepSeconds(0.4);
  // From -1900 a slide right adds 1300 and gives -600; the distance of 200 is then taken off,
  // giving -800.
  EXPECT_EQ(strip->anchoredPosition(), Vector2(-1900 + 1300, 12));
  const std::string dist = "200";
  Send("SlideCarrer_2", &dist);
  StepSeconds(0.4);
  EXPECT_EQ(strip->anchoredPosition(), Vector2(-800, 12));
  const std::string nonsense = "far";
  Send("SlideCarrer_2", &nonsense);
  StepSeconds(0.4);
  EXPECT_EQ(strip->anchoredPosition(), Vector2(-800, 12)) << "a distance that is no number moves nothing";
  Time::set_timeScale(1);
}

TEST_F(MenuTest, QuitLeavesTheDesktopAndAsksThePhonesHost) {
  OpenGarage(false);
  ASSERT_NE(GameObject::Find("Canvas/New_Menu/MainMenuObj/Main_Column/Quit_Button"), nullptr);
  Menu_Manager::Instance->Quit_Game();
  EXPECT_TRUE(Application::quitRequested()) << "the desktop has no host: the game ends";
  // The recorder is installed here as well, so an empty list shows that quitting did not go
  // through the host.
  EXPECT_TRUE(host_->calls.empty());
}

TEST_F(MenuTest, OnAPhoneQuitIsTheHostsCall) {
  OpenGarage(true);
  EXPECT_EQ(GameObject::Find("Canvas/New_Menu/MainMenuObj/Main_Column/Quit_Button"), nullptr) << "phones show deals";
  ASSERT_NE(GameObject::Find("Canvas/New_Menu/MainMenuObj/Main_Column/Deals_Button"), nullptr);
  Menu_Manager::Instance->Quit_Game();
  EXPECT_FALSE(Application::quitRequested());
  ASSERT_EQ(host_->calls.size(), 1u);
  EXPECT_EQ(host_->calls[0].method, "GameExit");
}

TEST_F(MenuTest, EveryBackButtonIsMarkedAndLeadsHome) {
  Menu_Manager* mm = OpenGarage(false);
  for (GameObject* panel : mm->Panels()) {
    if (panel == mm->New_Menu.get()) continue;
    SCOPED_TRACE(panel->name());
    // The panel is switched on directly, without a menu operation. Its Back handler must turn this
    // panel off and leave the main one on.
    panel->SetActive(true);
    Transform* back = panel->transform()->FindDeep("Back");
    ASSERT_NE(back, nullptr);
    Button* b = back->gameObject()->GetComponent<Button>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isBackButton);
    b->onClick.Invoke();
    EXPECT_TRUE(mm->New_Menu->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
  }
}

TEST_F(MenuTest, TheFaderCoversTheGarageForItsFirstSecondOnly) {
  OpenGarage(false);
  Menu_Buttons* mb = Menu_Buttons::Instance;
  ASSERT_NE(mb, nullptr);
  ASSERT_NE(mb->Fadeout_Image.get(), nullptr);
  EXPECT_TRUE(mb->Fadeout_Image->activeSelf());
  StepSeconds(1.1);
  EXPECT_FALSE(mb->Fadeout_Image->activeSelf());
  // The shop's fader covers the swap for a second; the fade-in stays until the scene goes.
  auto* shop = FindObjectOfType<Fade_Shop>();
  auto* in = FindObjectOfType<Fade_In>();
  ASSERT_TRUE(shop && in);
  // Both faders start together, so one wait tells them apart: after 1.1 seconds the shop's is off
  // and the other is still on.
  shop->Fade_Shop_now();
  in->Fade_In_Now();
  EXPECT_TRUE(shop->Fader_Car_Selection->activeSelf());
  StepSeconds(1.1);
  EXPECT_FALSE(shop->Fader_Car_Selection->activeSelf());
  EXPECT_TRUE(in->Fader_In->activeSelf());
}

}  // namespace
