// Lifecycle order and the safety of creating and destroying from inside callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {
// Shared by each Recorder in a test, so the position of an entry shows the order across objects as
// well as within one. Tests clear it midway to compare only what happens afterwards.
std::vector<std::string> g_log;

// Entries are built from id at the moment a callback runs. A test that renames a Recorder after
// AddComponent therefore still has its Awake and OnEnable logged under "r", because an active
// object wakes inside that call.
struct Recorder : Component {
  SA_COMPONENT(Recorder)
  std::string id;
  // The default lets AddComponent and the mask test build one without arguments. Passing a name,
  // as with "n", sets it before Awake is logged.
  explicit Recorder(std::string i = "r") : id(std::move(i)) {}
  std::function<void(Recorder&)> onUpdate;
  void Awake() override { g_log.push_back(id + ".Awake"); }
  void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
  void Start() override { g_log.push_back(id + ".Start"); }
  void Update() override {
    // Logged before the hook runs, so whatever the hook causes comes after this entry.
    g_log.push_back(id + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { g_log.push_back(id + (p ? ".Pause" : ".Resume")); }
  void OnApplicationQuit() override { g_log.push_back(id + ".Quit"); }
};

struct Plain : Component {
  SA_COMPONENT(Plain)
};

class Lifecycle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The log is global and outlives a test, so entries left by an earlier one are dropped here.
    g_log.clear();
  }
};
}  // namespace

TEST_F(Lifecycle, OrderOverFramesAndDestroy) {
  GameObject* go = GameObject::Create("obj");
  go->AddComponent<Recorder>();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
  g_log.clear();
  // Destroy only queues the object: it still gets Update and LateUpdate in the next Step, then
  // OnDisable before OnDestroy.
  Destroy(go);
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(Lifecycle, StartWaitsUntilEnabledAndDisableOnlySendsOnDisable) {
  GameObject* go = GameObject::Create("obj");
  auto* r = go->AddComponent<Recorder>();
  // Disabled before the first frame, so two Steps bring no Start. Enabling it later sends OnEnable
  // at once and the overdue Start in the following Step.
  r->set_enabled(false);
  Step(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
  g_log.clear();
  r->set_enabled(true);
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsAwakeOnFirstActivation) {
  GameObject* parent = GameObject::Create("parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("child");
  // Parent first, component second: added while the child was still an active root, the Recorder
  // would wake immediately and the log would not be empty.
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(g_log.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  // Waking happens inside SetActive, with no Step in between.
  parent->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  g_log.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
  GameObject* spawner = GameObject::Create("spawner");
  auto* r = spawner->AddComponent<Recorder>();
  r->id = "s";
  r->onUpdate = [](Recorder& self) {
    // Makes the hook fire once. Otherwise the second Step would spawn another object and add its
    // Awake and OnEnable to the log.
    self.onUpdate = nullptr;
    GameObject::Create("spawned")->AddComponent<Recorder>("n");
  };
  g_log.clear();
  Step();
  // The new object wakes in the middle of the frame but gets no Start, Update or LateUpdate until
  // the next one.
  EXPECT_EQ(g_log, (std::vector<std::string>{"s.Start", "s.Update", "n.Awake", "n.OnEnable", "s.LateUpdate"}));
  g_log.clear();
  Step();
  // Start runs for the newcomer before any Update of the frame, even that of the older spawner.
  EXPECT_EQ(g_log, (std::vector<std::string>{"n.Start", "s.Update", "n.Update", "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(Lifecycle, CallbacksMayDestroyAnythingIncludingThemselves) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* c = GameObject::Create("c");
  auto* ra = a->AddComponent<Recorder>();
  ra->id = "a";
  b->AddComponent<Recorder>()->id = "b";
  c->AddComponent<Recorder>()->id = "c";
  // A Ref turns false once its object is destroyed, whereas the raw pointers a, b and c must not
  // be read after the Step.
  Ref<GameObject> refA(a), refB(b), refC(c);
  // a destroys itself and b (deferred); c is destroyed at once from inside the callback.
  ra->onUpdate = [&](Recorder& self) {
    Destroy(self.gameObject());
    Destroy(refB.get());
    DestroyImmediate(refC.get());
  };
  Step();
  EXPECT_FALSE(refA);
  EXPECT_FALSE(refB);
  EXPECT_FALSE(refC);
  // c never got this frame's Update: it was gone before its turn.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "c.Update"), 0);
  // The queued Destroy leaves b its Update for this frame, unlike the immediate one used on c.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b.Update"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.OnDestroy"), 1);
  Step(2);  // nothing left to touch freed memory (ASan checks this run)
}

TEST_F(Lifecycle, OnDestroyMayDestroyOthersAndCreateObjects) {
  struct Chain : Component {
    SA_COMPONENT(Chain)
    Ref<GameObject> next;
    void OnDestroy() override {
      // Runs while a is being destroyed. The test steps only once, so a Destroy queued from here
      // has to be carried out within the same Step.
      if (next) Destroy(next.get());
      GameObject::Create("debris");
    }
  };
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->AddComponent<Chain>()->next = b;
  Ref<GameObject> refB(b);
  Destroy(a);
  Step();
  EXPECT_FALSE(refB);
  EXPECT_NE(GameObject::Find("debris"), nullptr);
}

TEST_F(Lifecycle, ApplicationEventsReachLiveComponents) {
  GameObject::Create("obj")->AddComponent<Recorder>();
  GameObject* off = GameObject::Create("off");
  off->AddComponent<Recorder>()->id = "off";
  off->SetActive(false);
  // Drops the wake-up entries and the OnDisable from deactivating "off", leaving only the
  // application events to compare.
  g_log.clear();
  engine().ApplicationPause(true);
  engine().ApplicationPause(false);
  engine().ApplicationQuit();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Pause", "r.Resume", "r.Quit"}));
}

TEST_F(Lifecycle, ComponentsWithoutUpdateStayOutOfTheFrameLists) {
  // Plain has no per-frame callbacks; only Recorder is dispatched.
  EXPECT_EQ(Plain().CallbackMask(), 0u);
  // The mask can be read from a bare temporary that belongs to no GameObject.
  EXPECT_NE(Recorder().CallbackMask() & detail::kUpdate, 0u);
}

TEST_F(Lifecycle, InvokeByRegisteredName) {
  struct Caller : Component {
    SA_COMPONENT(Caller)
    int hits = 0, ticks = 0;
    // Binds each string to a member function; Invoke, InvokeRepeating and SendMessage below find
    // their target by these names.
    Caller() {
      RegisterMessage("Hit", &Caller::Hit);
      RegisterMessage("Tick", &Caller::Tick);
    }
    void Hit() { ++hits; }
    void Tick() { ++ticks; }
  };
  auto* c = GameObject::Create("caller")->AddComponent<Caller>();
  c->Invoke("Hit", 0.5f);
  c->InvokeRepeating("Tick", 0.0f, 0.25f);
  EXPECT_TRUE(c->IsInvoking("Hit"));
  // 0.4 s is short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 s and passes it.
  StepSeconds(0.4);
  EXPECT_EQ(c->hits, 0);
  StepSeconds(0.2);
  EXPECT_EQ(c->hits, 1);
  EXPECT_FALSE(c->IsInvoking("Hit"));
  int ticksBefore = c->ticks;
  // Due at 0, 0.25 and 0.5 s, so at least three ticks fit into 0.6 s.
  EXPECT_GE(ticksBefore, 3);
  c->CancelInvoke("Tick");
  StepSeconds(1);
  EXPECT_EQ(c->ticks, ticksBefore);
  // SendMessage calls Hit at once, so hits goes from 1 to 2 without a Step, and the result tells
  // whether the name was found.
  EXPECT_TRUE(c->gameObject()->SendMessage("Hit"));
  EXPECT_EQ(c->hits, 2);
  EXPECT_FALSE(c->gameObject()->SendMessage("NoSuchOperation"));
}
