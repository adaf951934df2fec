// The track screen with its real content: the garage's track panel over the real track list
// and price file, a garage manager with the real cars, and stand-ins for the garage menus that
// only record what they are sent.
#include <gtest/gtest.h>

#include "career/tracks.h"
#include "content/garage/garage_panels.h"
#include "content/tracks/tracks.h"
#include "core/text_format.h"
#include "garage/garage_fixture.h"
#include "platform/application.h"
#include "platform/net/reachability.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"

using namespace platform;

namespace {

// Records what the garage menus are sent.
class MenusProbe : public Component {
 public:
  SA_COMPONENT(MenusProbe)
  std::vector<std::string> tracksLoaded;
  int mainMenu = 0, deals = 0;
  // Messages reach a component by name, so these strings have to match what the track panel sends;
  // a press whose message had another name would leave the records untouched.
  MenusProbe() {
    RegisterMessage("Load_Track", &MenusProbe::Load_Track);
    RegisterMessage("To_Main_Menu_Screen", &MenusProbe::To_Main_Menu_Screen);
    RegisterMessage("To_Deals_Screen", &MenusProbe::To_Deals_Screen);
  }
  void Load_Track(const std::string& scene) { tracksLoaded.push_back(scene); }
  void To_Main_Menu_Screen() { ++mainMenu; }
  void To_Deals_Screen() { ++deals; }
};

// Each test calls Screen() for a fresh panel, presses buttons through onClick, then compares three
// things: the manager's money, the stored prefs and the probe's records.
class TracksTest : public slipangle_test::GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    OnAPhone();
  }
  // A phone with a connection: not enough credits goes on to the deals screen.
  static void OnAPhone() {
    Application::set_platform(RuntimePlatform::Android);
    Application::set_internetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // The resolver says yes to every host, so the connection check does not depend on the network
    // of the machine running the tests.
    Network::set_resolver([](const std::string&) { return true; });
  }
  // The game started again on the same data folder.
  void Restart() {
    // The engine restart comes first, then content, physics and the phone settings are put back on
    // the new engine. gm and menus still point at the earlier scene's objects until Screen() sets
    // them again.
    RestartEngine();
    content::RegisterContent();
    PhysicsModule::Require();
    OnAPhone();
  }

  // The garage manager, the menus' stand-in and the track panel under a canvas, started.
  Tracks* Screen() {
    gm = Garage();
    menus = GameObject::Create("Menu_Manager")->AddComponent<MenusProbe>();
    GameObject* canvas = content::ui::MakeCanvas("Canvas", nullptr);
    GameObject* panel = content::ui::UIObject("Track_Section", canvas->transform());
    content::ui::RectOf(panel)->Stretch();
    // The probe's object is passed for both receivers, so track loads and menu changes end up in
    // the same records.
    content::garage::BuildTrackPanel(panel->transform(), menus->gameObject(), menus->gameObject());
    // The panel's components get a frame to start before a test reads their prices and blockers.
    Step();
    return panel->GetComponentInChildren<Tracks>();
  }
  GameObject* Blocker(int n) { return GameObject::Find("Track_" + std::to_string(n) + "_Blocker"); }
  // Goes through the panel's own reference, so it also works for a hidden blocker, which Blocker()
  // cannot find. Track 1 has no blocker, so n starts at 2.
  bool BlockerShown(Tracks* t, int n) { return t->Track_Blocker[n].get()->activeSelf(); }
  void PressBuy(Tracks* t, int n) {
    // Invokes the click directly, without a hit test, so even a button under a hidden blocker can
    // be pressed.
    t->Track_Blocker[n]->transform()->Find("Buy")->gameObject()->GetComponent<Button>()->onClick.Invoke();
  }

  GameManager* gm = nullptr;
  MenusProbe* menus = nullptr;
};

TEST_F(TracksTest, ExactlyThePriceBuysTheTrackAndOneCreditShortOpensTheShop) {
  struct Case {
    int track;
    int shortBy;
  };
  // Track 7 is the refused case: with price P the player holds P - 1, so the money stays P - 1,
  // the lock pref stays 0 and the deals count becomes 1. Tracks 2 and 11 are paid to the last
  // credit and leave 0.
  for (Case c : {Case{2, 0}, Case{7, 1}, Case{11, 0}}) {
    SCOPED_TRACE(c.track);
    Tracks* tracks = Screen();
    ASSERT_NE(tracks, nullptr);
    const int price = tracks->Track_Price[c.track];
    ASSERT_GT(price, 0) << "every locked track has a price in the content";
    gm->set_Player_Money(price - c.shortBy);
    PressBuy(tracks, c.track);
    StepSeconds(1);
    const bool bought = c.shortBy == 0;
    EXPECT_EQ(gm->Player_Money(), bought ? 0 : price - c.shortBy);
    EXPECT_EQ(MyPlayerPrefs::GetInt("Player_Money"), gm->Player_Money());
    EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::TrackLock(c.track)), bought ? 1 : 0);
    EXPECT_EQ(BlockerShown(tracks, c.track), !bought);
    // Screen() makes a new probe in each round, so the count starts from 0 every time.
    EXPECT_EQ(menus->deals, bought ? 0 : 1) << "the shop opens only when credits are short";
    for (int other = 2; other <= Tracks::kCount; ++other) {
      if (other != c.track) {
        EXPECT_TRUE(BlockerShown(tracks, other)) << other;
      }
    }
    Restart();
    // Wiped after the restart, which reads the saved store back. Otherwise track 2, bought in the
    // first round, would still be open in the second and fail the check on the other blockers.
    PlayerPrefs::DeleteAll();
  }
}

TEST_F(TracksTest, PricesRiseWithTheTrackAndAreWithinReachOfTheEconomy) {
  Tracks* tracks = Screen();
  // Starts at 3 because track 1 is always open and 2 is the first with a price to compare. Equal
  // neighbours fail too.
  for (int n = 3; n <= Tracks::kCount; ++n) EXPECT_GT(tracks->Track_Price[n], tracks->Track_Price[n - 1]) << n;
  EXPECT_LT(tracks->Track_Price[2], gm->Default_Player_Money)
      << "the first track to buy is within a new player's reach";
}

TEST_F(TracksTest, ABoughtTrackIsStillOpenAfterARestart) {
  Tracks* tracks = Screen();
  gm->set_Player_Money(1'000'000);
  PressBuy(tracks, 5);
  ASSERT_FALSE(BlockerShown(tracks, 5));
  const int left = gm->Player_Money();
  PressBuy(tracks, 5);  // its button lies under the blocker now; a stray press takes nothing
  EXPECT_EQ(gm->Player_Money(), left);

  Restart();  // the store is read back from its file
  tracks = Screen();
  EXPECT_FALSE(BlockerShown(tracks, 5));
  EXPECT_TRUE(BlockerShown(tracks, 6));
  // gm is now the manager made by the second Screen(), so the balance must have come through the
  // store.
  EXPECT_EQ(gm->Player_Money(), left);
}

TEST_F(TracksTest, TrackElevenOnceBoughtHidesItsBlockerAtEveryStart) {
  // The pref is 1 for an open track, despite its name. It is written before Screen() so that the
  // panel finds it when it starts.
  MyPlayerPrefs::SetInt(ProgressKeys::TrackLock(11), 1);
  // The first pass reads the value just set, the second the one that survived a restart.
  for (int start = 0; start < 2; ++start) {
    Tracks* tracks = Screen();
    EXPECT_EQ(Blocker(11), nullptr) << "a hidden blocker is not found among the active objects";
    EXPECT_FALSE(BlockerShown(tracks, 11));
    for (int n = 2; n <= 10; ++n) EXPECT_TRUE(BlockerShown(tracks, n)) << n;
    Restart();
  }
}

TEST_F(TracksTest, TrackButtonsStartPracticeOnTheirSceneAndTheBackButtonLeaves) {
  Tracks* tracks = Screen();
  const std::vector<std::string>& scenes = content::RaceTrackScenes();
  ASSERT_GE(scenes.size(), 11u);
  EXPECT_EQ(tracks->Track_Blocker[1].get(), nullptr) << "track 1 is always open";
  for (int n = 1; n <= Tracks::kCount; ++n) {
    GameObject* button = tracks->Track[n].get();
    ASSERT_NE(button, nullptr) << n;
    button->GetComponent<Button>()->onClick.Invoke();
    // Scenes count from 0 and tracks from 1: track 11 loads scenes[10], hence the size check
    // above.
    EXPECT_EQ(menus->tracksLoaded.back(), scenes[static_cast<std::size_t>(n - 1)]);
    // The label need only contain the scene's name without its first six characters.
    EXPECT_NE(button->GetComponentInChildren<Text>()->text.find(scenes[n - 1].substr(6)), std::string::npos);
  }
  // A locked track's blocker shows its price.
  Text* price = tracks->Track_Blocker[3]->transform()->Find("Price")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(price->text, GroupThousands(tracks->Track_Price[3]) + " Cr.");
  Button* back = GameObject::Find("Canvas/Track_Section/Tracks/Back")->GetComponent<Button>();
  EXPECT_TRUE(back->isBackButton);
  back->onClick.Invoke();
  EXPECT_EQ(menus->mainMenu, 1);
}

TEST_F(TracksTest, TheScreenKeepsTheTopBarAndTheCentreClearForTheCar) {
  Tracks* tracks = Screen();
  Step();  // laid out
  auto rectOf = [](GameObject* go) { return static_cast<RectTransform*>(go->transform())->screenRect(); };
  // The comparisons are strict, so touching edges do not count: a button whose top is at 648 does
  // not overlap a bar that begins at 648.
  auto overlap = [](const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  };
  // Back is entry 0, so entry n is track n, which makes the index in the trace readable.
  std::vector<Rect> placed{rectOf(GameObject::Find("Canvas/Track_Section/Tracks/Back"))};
  for (int n = 1; n <= Tracks::kCount; ++n) placed.push_back(rectOf(tracks->Track[n].get()));
  // y grows upwards: the bar covers 648 to 720, and the centre leaves a column 300 wide on either
  // side of a 1280 screen.
  const Rect topBar = Rect::MinMax(0, 720 - 72, 1280, 720), centre = Rect::MinMax(300, 0, 980, 720);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << i << ": " << placed[i].x << "," << placed[i].y << " " << placed[i].width << "x"
                                      << placed[i].height);
    EXPECT_GT(placed[i].width, 0);
    EXPECT_FALSE(overlap(placed[i], topBar));
    EXPECT_FALSE(overlap(placed[i], centre));
    EXPECT_GE(placed[i].xMin(), 0);
    EXPECT_LE(placed[i].xMax(), 1280);
    EXPECT_GE(placed[i].yMin(), 0);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(placed[i], placed[j])) << j;
  }
  // Inside a blocker: the lock, the name, the price and the buy button side by side.
  std::vector<Rect> parts;
  for (Transform* part : tracks->Track_Blocker[11]->transform()->children())
    parts.push_back(rectOf(part->gameObject()));
  ASSERT_EQ(parts.size(), 4u);
  const Rect cell = rectOf(tracks->Track_Blocker[11].get());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Both are upright rectangles, so two opposite corners inside mean the whole part is inside.
    EXPECT_TRUE(cell.Contains(parts[i].min()) && cell.Contains(parts[i].max())) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(parts[i], parts[j])) << i << " and " << j;
  }
}

TEST_F(TracksTest, WithoutAGarageManagerOrAPriceNothingIsGivenAway) {
  Tracks* tracks = Screen();
  gm->set_Player_Money(1'000'000);
  tracks->Track_Price[4] = 0;  // a content fault
  PressBuy(tracks, 4);
  EXPECT_TRUE(BlockerShown(tracks, 4));
  EXPECT_EQ(gm->Player_Money(), 1'000'000);
  // Destroyed at once, so the next press already finds no manager. gm must not be used after this,
  // which is why the last check reads the store.
  DestroyImmediate(gm->gameObject());
  PressBuy(tracks, 6);
  EXPECT_TRUE(BlockerShown(tracks, 6));
  EXPECT_EQ(MyPlayerPrefs::GetInt(ProgressKeys::TrackLock(6)), 0);
}

}  // namespace
