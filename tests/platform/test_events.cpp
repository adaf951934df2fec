/*
 * Checks how callbacks, events, platform names and injected input behave over time. Listeners may
 * change a callback list while it is being raised, and bindings to objects must follow a cloned
 * tree to its own copies. Injected keys and touches are read after the next Step, so the input
 * test moves frame by frame and looks at the state in between.
 */
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/input.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

TEST(CallbackList, AddAndRemoveWhileRaising) {
  CallbackList<int> list;
  std::vector<std::string> calls;
  // Declared before the first listener, which captures it by reference and so sees the id assigned
  // further down by the time the list is raised.
  CallbackList<int>::Id second = 0;
  list.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    list.Remove(second);                                    // removed before its turn: skipped
    list.Add([&](int) { calls.push_back("late"); });        // added during the raise: next time
  });
  second = list.Add([&](int) { calls.push_back("second"); });
  int owner = 0;
  // The address of `owner` serves as a tag, by which RemoveAll later takes this listener out
  // without its id.
  list.Add(&owner, [&](int) { calls.push_back("owned"); });
  list.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "owned"}));
  list.RemoveAll(&owner);
  calls.clear();
  list.Raise(2);
  // The second raise calls the `late` listener added during the first, but not the one it adds
  // itself.
  EXPECT_EQ(calls, (std::vector<std::string>{"first2", "late"}));
  EXPECT_TRUE(list.HasListeners());
}

TEST_F(EngineTest, EventListPersistentBindingsFollowClones) {
  struct Target : Component {
    SA_COMPONENT(Target)
    std::string got;
    // Ties the name "Take" to the method, so that an event can reach it knowing just the object
    // and the name.
    Target() { RegisterMessage("Take", &Target::Take); }
    void Take(const std::string& arg) { got += arg; }
  };
  struct Source : Component {
    SA_COMPONENT(Source)
    EventList<> onFire;
  };
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(root->transform());
  child->AddComponent<Target>();
  auto* src = root->AddComponent<Source>();
  // Stores the target object, the message name and the argument instead of a function, which lets
  // a clone point the binding at its own child.
  src->onFire.AddPersistent(child, "Take", std::string("x"));
  int runtime = 0;
  src->onFire.AddListener([&] { ++runtime; });
  src->onFire.Invoke();
  EXPECT_EQ(child->GetComponent<Target>()->got, "x");
  EXPECT_EQ(runtime, 1);

  GameObject* copy = Instantiate(root);
  auto* copyTarget = copy->transform()->Find("child")->gameObject()->GetComponent<Target>();
  // Emptied so the check below sees this call alone, whether or not cloning carried the old text
  // over. As `Take` appends, a second call would show as "xx".
  copyTarget->got.clear();
  copy->GetComponent<Source>()->onFire.Invoke();
  EXPECT_EQ(copyTarget->got, "x");
  EXPECT_EQ(child->GetComponent<Target>()->got, "x");  // the original was not called
  EXPECT_EQ(runtime, 1);                                // run-time listeners are not cloned
}

TEST_F(EngineTest, PlatformCanBeChosenByName) {
  struct Case {
    const char* name;
    int code;
    bool mobile;
  };
  for (Case c : {Case{"android", 11, true}, Case{"iphone", 8, true}, Case{"macos", 1, false},
                 Case{"linux", 13, false}}) {
    ASSERT_TRUE(Application::SetPlatformByName(c.name));
    EXPECT_EQ(static_cast<int>(Application::platform()), c.code) << c.name;
    EXPECT_EQ(Application::isMobilePlatform(), c.mobile) << c.name;
  }
  // An unknown name is refused with false.
  EXPECT_FALSE(Application::SetPlatformByName("amiga"));
  EXPECT_EQ(Application::LanguageFromLocale("zh_CN.UTF-8"), SystemLanguage::ChineseSimplified);
  EXPECT_EQ(Application::LanguageFromLocale("de_DE.UTF-8"), SystemLanguage::German);
}

TEST_F(EngineTest, KeyDownLastsOneFrame) {
  Input::InjectKey(KeyCode::Space, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  Input::InjectKey(KeyCode::Space, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  Input::InjectTouch(1, {10, 10}, true);
  Input::InjectTouch(2, {20, 10}, true);
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Input::InjectTouch(1, {15, 10}, true);
  Input::InjectTouch(2, {20, 10}, false);
  Step();
  // The lifted finger is still listed for one frame so its Ended phase can be seen. One Step later
  // it is gone, while finger 1 stays down without being injected again.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 1);
}
