// Playing UI scripts on a small screen: clicks reach widgets through the pointer routing,
// keys, text and touches arrive through Input for as long as they are held, expectations see
// only what is on screen, and every failure names its line and what was there instead.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../ui/ui_helpers.h"
#include "platform/script/script_runner.h"
#include "platform/time.h"

using namespace platform;
using namespace ui_test;

namespace {

// Records what the game sees of one key and of the touches, frame by frame.
class InputLog : public Component {
 public:
  SA_COMPONENT(InputLog)
  KeyCode key = KeyCode::Space;
  // These count frames, not seconds: a key held for half a second at 60 frames a second adds 30 to
  // `heldFrames`, but one each to `downs` and `ups`.
  int heldFrames = 0, downs = 0, ups = 0;
  std::vector<Touch> touches;
  void Update() override {
    heldFrames += Input::GetKey(key);
    downs += Input::GetKeyDown(key);
    ups += Input::GetKeyUp(key);
    // Copies the touches of this frame, so a finger that stays down adds one entry per frame and
    // the list shows its whole course in order.
    for (const Touch& t : Input::touches()) touches.push_back(t);
  }
};

// Puts a text over the whole of its parent. It is no raycast target, so the pointer passes through
// it to the widget below and the label does not cover its own button.
Text* Label(GameObject* parent, const std::string& text, const std::string& name = "Text") {
  GameObject* go = MakeUI(name, parent);
  RT(go)->Stretch();
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->raycastTarget = false;
  return t;
}

class ScriptRunnerTest : public UITest {
 protected:
  // The canvas has to exist before the buttons, which are placed on it. The closing Step gives the
  // new objects a frame before a script looks for them.
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    // "Go" twice, overlapping: Go_B is drawn later, so it is on top.
    goA = MakeButton("Go_A", {400, 300}, "Go", &clicksA);
    // Both are 200 wide, so Go_A spans x 300 to 500 and Go_B 350 to 550. The centre of Go_A, at
    // 400, thus lies under Go_B, which the test of covered widgets relies on.
    goB = MakeButton("Go_B", {450, 300}, "Go", &clicksB);
    solo = MakeButton("Solo", {900, 300}, "Alone", &clicksSolo);
    // Locked and Hidden count into the same number as Solo, so a press that wrongly reaches either
    // of them shows up there.
    GameObject* locked = MakeButton("Locked", {900, 500}, "Locked", &clicksSolo);
    locked->GetComponent<Button>()->interactable = false;
    GameObject* hidden = MakeButton("Hidden", {900, 100}, "Hidden", &clicksSolo);
    hidden->SetActive(false);
    GameObject* fieldObject = MakeBox("Name_Field", canvas, {200, 600}, {300, 50});
    field = fieldObject->AddComponent<InputField>();
    field->textComponent = Label(fieldObject, "");
    log = GameObject::Create("Log")->AddComponent<InputLog>();
    Step();
  }

  // The listener keeps the bare pointer to the counter, so the counter must live as long as the
  // button can be clicked. The tests pass members of the fixture.
  GameObject* MakeButton(const std::string& name, Vector2 at, const std::string& label, int* clicks) {
    GameObject* go = MakeBox(name, canvas, at, {200, 100});
    go->AddComponent<Button>()->onClick.AddListener([clicks] { ++*clicks; });
    Label(go, label);
    return go;
  }

  // Plays a script to its end (or `maxFrames`); the runner stays for inspection.
  ScriptRunner& Play(const std::string& text, int maxFrames = 60 * 20) {
    Script s = Script::Parse(text);
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    // A script with errors is therefore still handed to the runner.
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.errors[0].message);
    // Each call adds a new runner module and points `runner` at it; the lambda below reads that
    // member, so it must be set before stepping starts. The default limit of 1200 frames is 20
    // seconds at 60 frames a second.
    runner = engine().AddModule<ScriptRunner>(std::move(s));
    EXPECT_TRUE(StepUntil([this] { return runner->finished(); }, maxFrames)) << "the script did not end";
    return *runner;
  }

  GameObject* canvas = nullptr;
  GameObject* goA = nullptr;
  GameObject* goB = nullptr;
  GameObject* solo = nullptr;
  InputField* field = nullptr;
  InputLog* log = nullptr;
  ScriptRunner* runner = nullptr;
  int clicksA = 0, clicksB = 0, clicksSolo = 0;
};

TEST_F(ScriptRunnerTest, ClickPressesTheTopmostMatchThroughThePointer) {
  ScriptRunner& r = Play("click Go\nclick Solo\n");
  EXPECT_FALSE(r.failed()) << r.failure();
  EXPECT_EQ(clicksB, 1) << "the label picks the topmost of the two";
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksSolo, 1) << "the object name works as well";
  // The pointer routing saw a press: the last pressed widget is the selected one.
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), solo);

  // In phone mode the pointer is a finger; blanks around a label do not show.
  Input::set_simulateTouchWithMouse(true);
  solo->GetComponentInChildren<Text>()->text = "  Alone ";
  EXPECT_FALSE(Play("click Alone\n").failed());
  EXPECT_EQ(clicksSolo, 2);
}

TEST_F(ScriptRunnerTest, AClickOnAWidgetThatCannotBeClickedFailsAndSaysWhatIsThere) {
  // One way per row for a click to go wrong: no such widget, not interactable, inactive, or
  // covered by another. The first row puts a passing command ahead, so the reported line must be
  // 2.
  struct Case {
    const char* script;
    int line;
    std::vector<std::string> says;
  } cases[] = {
      {"frames 1\nclick Nothing\n", 2, {"no active, interactable widget", "\"Nothing\"", "\"Go_B\" (\"Go\")", "\"Solo\" (\"Alone\")"}},
      {"click Locked\n", 1, {"\"Locked\" is there but cannot be clicked", "\"Locked\" (\"Locked\") [not interactable]"}},
      {"click Hidden\n", 1, {"\"Hidden\" is inactive"}},
      {"click Go_A\n", 1, {"\"Go_A\" (\"Go\") is covered at its centre by \"Go_B\""}},
  };
  for (const Case& c : cases) {
    ScriptRunner& r = Play(c.script);
    ASSERT_TRUE(r.failed()) << c.script;
    EXPECT_EQ(r.failedLine(), c.line) << c.script;
    for (const std::string& s : c.says) EXPECT_NE(r.failure().find(s), std::string::npos) << s << "\n  in: " << r.failure();
  }
  // Since Locked and Hidden share the counter of Solo, this sum covers them too.
  EXPECT_EQ(clicksA + clicksB + clicksSolo, 0) << "a failed click presses nothing";
}

TEST_F(ScriptRunnerTest, TypingGoesIntoTheFieldAClickFocused) {
  ScriptRunner& r = Play("click Name_Field\ntype Ada Lovelace\n");
  EXPECT_FALSE(r.failed()) << r.failure();
  // One more frame before reading, so that text handed over at the very end of the script has
  // reached the field.
  Step();
  EXPECT_EQ(field->text(), "Ada Lovelace");
}

TEST_F(ScriptRunnerTest, TypingWithoutAFocusedFieldFails) {
  ScriptRunner& r = Play("click Solo\ntype lost\n");
  ASSERT_TRUE(r.failed());
  EXPECT_EQ(r.failedLine(), 2);
  EXPECT_NE(r.failure().find("no input field has the focus"), std::string::npos) << r.failure();
  EXPECT_NE(r.failure().find("\"Solo\""), std::string::npos) << "names what is selected instead";
  EXPECT_EQ(field->text(), "");
}

TEST_F(ScriptRunnerTest, KeysAreHeldForTheirTimeOrOneFrame) {
  // The three frames between the presses keep them apart, so two downs are seen. The last two
  // frames let the log see the second release before the script ends.
  ScriptRunner& r = Play("key space\nframes 3\nkey Space 0.5\nframes 2\n");
  EXPECT_FALSE(r.failed()) << r.failure();
  EXPECT_EQ(log->downs, 2) << "two separate presses";
  EXPECT_EQ(log->ups, 2);
  // A key without a time is down for 1 frame, and 0.5 seconds at 60 frames a second make 30.
  EXPECT_EQ(log->heldFrames, 1 + 30);
}

// A held key stays down while the next lines play: the throttle and a steering key together.
TEST_F(ScriptRunnerTest, AHeldKeyStaysDownWhileTheNextLinesPlay) {
  // Unlike `key`, `hold` does not make the script wait. The key a takes about 15 frames and
  // `frames 30` follows, so the script outlasts the 30 frames of the hold and the release is still
  // logged. The log watches the space key alone.
  ScriptRunner& r = Play("hold space 0.5\nkey a 0.25\nframes 30\n");
  EXPECT_FALSE(r.failed()) << r.failure();
  EXPECT_EQ(log->downs, 1);
  EXPECT_EQ(log->ups, 1);
  EXPECT_EQ(log->heldFrames, 30);
  EXPECT_FALSE(Script::Parse("hold space").ok()) << "a held key needs its time";
}

TEST_F(ScriptRunnerTest, AFingerTouchesAtItsPixelFromTheTopLeftForItsTime) {
  ScriptRunner& r = Play("finger 100 200 0.25\nframes 1\n");
  EXPECT_FALSE(r.failed()) << r.failure();
  ASSERT_FALSE(log->touches.empty());
  EXPECT_EQ(log->touches.front().phase, TouchPhase::Began);
  // Scripts count y down from the top, while Input counts it up from the bottom: 200 on a screen
  // 720 high becomes 520.
  EXPECT_EQ(log->touches.front().position, Vector2(100, 720 - 200));
  EXPECT_EQ(log->touches.back().phase, TouchPhase::Ended);
  // 0.25 seconds at 60 frames a second give 15 entries with the finger down, and the Ended one
  // makes 16.
  EXPECT_EQ(log->touches.size(), 15u + 1u) << "down for a quarter second, then lifted";

  ScriptRunner& outside = Play("finger 1281 10\n");
  ASSERT_TRUE(outside.failed());
  EXPECT_NE(outside.failure().find("outside the 1280x720 screen"), std::string::npos) << outside.failure();
}

TEST_F(ScriptRunnerTest, ExpectTextSeesOnlyWhatIsOnScreen) {
  Label(MakeUI("Shown", canvas), "Shown");
  GameObject* faded = MakeUI("Faded", canvas);
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  Label(faded, "Faded");
  Label(MakeUI("Off", canvas), "Off")->set_enabled(false);
  Label(MakeUI("Clear", canvas), "Clear")->color = Color::clear();
  // The box is 100 wide around x = -500, so it ends at -450, wholly left of the screen.
  GameObject* away = MakeBox("Away", canvas, {-500, 300}, {100, 40});
  Label(away, "Away");
  Step();

  Label(MakeUI("Padded", canvas), "x1 ");
  Step();

  EXPECT_FALSE(Play("expect-text Shown\nexpect-text Go\nexpect-text x1\n").failed());
  // `Show` is the beginning of a text that is visible, and must fail all the same: the whole text
  // has to match.
  for (const char* hidden : {"Faded", "Off", "Clear", "Away", "Show"}) {
    ScriptRunner& r = Play(std::string("expect-text ") + hidden + "\n");
    ASSERT_TRUE(r.failed()) << hidden;
    // The search below is kept to the list of visible texts, because the text looked for may also
    // be named earlier in the message.
    const std::size_t list = r.failure().find("visible texts: ");
    ASSERT_NE(list, std::string::npos) << r.failure();
    const std::string visible = r.failure().substr(list);
    EXPECT_NE(visible.find("\"Shown\""), std::string::npos) << visible;
    for (const char* other : {"\"Faded\"", "\"Off\"", "\"Clear\"", "\"Away\""}) EXPECT_EQ(visible.find(other), std::string::npos) << visible;
  }
}

TEST_F(ScriptRunnerTest, ExpectComponentAndSceneCheckTheLiveObjects) {
  GameObject* off = GameObject::Create("Off");
  // The one Mask this test adds sits on an object that is then switched off, so finding it would
  // mean inactive objects are searched.
  off->AddComponent<Mask>();
  off->SetActive(false);
  Step();
  const std::string scene = SceneManager::GetActiveScene().name();
  EXPECT_FALSE(Play("expect-component InputLog\nexpect-component Button\nexpect-scene " + scene + "\n").failed());

  ScriptRunner& component = Play("expect-component Mask\n");
  ASSERT_TRUE(component.failed()) << "an inactive object does not count";
  EXPECT_NE(component.failure().find("components of active objects: "), std::string::npos);
  EXPECT_NE(component.failure().find("\"InputLog\""), std::string::npos) << component.failure();

  ScriptRunner& wrongScene = Play("expect-scene Elsewhere\n");
  ASSERT_TRUE(wrongScene.failed());
  EXPECT_NE(wrongScene.failure().find("the active scene is \"" + scene + "\""), std::string::npos) << wrongScene.failure();
}

TEST_F(ScriptRunnerTest, WaitCountsTheClockEvenWhenTheGameIsPaused) {
  // With the time scale at 0 game time stands still, so a wait measured in it would never end. One
  // second must still pass in about 60 frames.
  Time::set_timeScale(0);
  const long long before = Time::frameCount();
  EXPECT_FALSE(Play("wait 1\n").failed());
  EXPECT_NEAR(static_cast<double>(Time::frameCount() - before), 60.0, 1.0);
}

TEST_F(ScriptRunnerTest, ARunThatEndsEarlyAbandonsTheScriptAtItsLine) {
  Script s = Script::Parse("frames 1\nwait 100\nquit\n");
  runner = engine().AddModule<ScriptRunner>(std::move(s));
  Step(10);
  ASSERT_FALSE(runner->finished());
  // Ends the run as a failure at the command being played, with the given reason in the message.
  runner->Abandon("--seconds ran out");
  EXPECT_TRUE(runner->failed());
  EXPECT_EQ(runner->failedLine(), 2);
  EXPECT_NE(runner->failure().find("--seconds ran out"), std::string::npos) << runner->failure();
}

TEST_F(ScriptRunnerTest, AScreenshotNeedsSomethingDrawn) {
  ScriptRunner& r = Play("screenshot shot.png\n");
  ASSERT_TRUE(r.failed());
  EXPECT_NE(r.failure().find("needs a window"), std::string::npos) << r.failure();
}

TEST_F(ScriptRunnerTest, DumpWritesTheObjectTreeAsJson) {
  // The byte 0xff cannot occur in UTF-8, yet the dump must still come out as JSON that parses.
  Label(MakeUI("Broken", canvas), "not UTF-8: \xff");  // a name typed on some other system
  Step();
  slipangle_test::TempDir dir;
  const std::string path = (dir.path() / "tree.json").string();
  EXPECT_FALSE(Play("dump " + path + "\n").failed());
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off, so bad JSON gives a discarded value, which the next
  // line can report with the start of the file.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << text.str().substr(0, 400);
  EXPECT_EQ(doc["screen"], nlohmann::json({1280, 720}));
  ASSERT_FALSE(doc["scenes"].empty());
  // Hides the fixture's `solo` within this test. It points into `doc`, so it is good as long as
  // `doc` is left unchanged.
  const nlohmann::json* solo = nullptr;
  for (const auto& o : doc["scenes"][0]["objects"])
    if (o["name"] == "Canvas")
      for (const auto& c : o["children"])
        if (c["name"] == "Solo") solo = &c;
  ASSERT_NE(solo, nullptr);
  // The button is 200 by 100 around (900, 300), counted from the bottom left. Its left edge is 900
  // - 100 = 800, and its top edge is 720 - 300 - 50 = 370 from the top.
  EXPECT_EQ((*solo)["rect"], nlohmann::json({800, 720 - 300 - 50, 200, 100})) << "pixels from the top left";
  // The checks go by place in the list: the Button is third on its object and the Text second on
  // the label. Adding a component ahead of them in the helpers would shift these numbers.
  EXPECT_EQ((*solo)["components"][2]["type"], "Button");
  EXPECT_EQ((*solo)["components"][2]["interactable"], true);
  EXPECT_EQ((*solo)["children"][0]["components"][1]["text"], "Alone");

  // The folders on this path do not exist, and `dump` is expected to fail instead of making them.
  ScriptRunner& r = Play("dump " + (dir.path() / "no" / "such" / "folder.json").string() + "\n");
  ASSERT_TRUE(r.failed());
  EXPECT_NE(r.failure().find("cannot write"), std::string::npos);
}

}  // namespace
