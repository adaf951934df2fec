// The engine under hostile orders: objects created and destroyed from OnDestroy while a scene
// goes, parenting under a dying object, sequences whose objects die, dispatch re-entered from
// an Update, activation inside a batch. Each case once read or wrote freed memory (the sanitized
// build catches a relapse) or silently skipped a lifecycle call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/sequence_runner.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {

// Runs a hook from OnDestroy (spawning an "Explosion", parenting it, ...).
struct OnDestroyHook : Component {
  SA_COMPONENT(OnDestroyHook)
  std::function<void(OnDestroyHook&)> hook;
  void OnDestroy() override {
    if (hook) hook(*this);
  }
};

struct Counter : Component {
  SA_COMPONENT(Counter)
  int awakes = 0, enables = 0, starts = 0, updates = 0, fixedUpdates = 0;
  std::function<void(Counter&)> onUpdate;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void Start() override { ++starts; }
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void FixedUpdate() override { ++fixedUpdates; }
};

// Spawns one more of itself from every OnDestroy: a spawner that never stops.
struct Respawner : Component {
  SA_COMPONENT(Respawner)
  static inline int spawned = 0;
  void OnDestroy() override {
    ++spawned;
    GameObject::Create("Respawned")->AddComponent<Respawner>();
  }
};

Ref<GameObject> lastExplosion;

GameObject* FindIn(Scene scene, const std::string& name) {
  for (GameObject* go : scene.GetRootGameObjects())
    if (go->name() == name) return go;
  return nullptr;
}

class HostileOrders : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Respawner::spawned = 0;
    SceneManager::Register("hostile_a", 20, [] {
      auto* hook = GameObject::Create("Bomb")->AddComponent<OnDestroyHook>();
      hook->hook = [](OnDestroyHook&) {
        lastExplosion = GameObject::Create("Explosion");
        lastExplosion->AddComponent<Counter>();
      };
    });
    SceneManager::Register("hostile_b", 21, [] { GameObject::Create("b-object"); });
    SceneManager::Register("hostile_spawner", 22, [] { GameObject::Create("Spawner")->AddComponent<Respawner>(); });
  }
};

}  // namespace

// An object created from OnDestroy while the active scene goes away is destroyed with that scene
// (it used to land in the freed scene record: updated, unfindable, a use-after-free to destroy).
// When another scene stays active, the object is an ordinary object of that scene.
TEST_F(HostileOrders, ObjectsSpawnedWhileASceneUnloadsNeverLandInAFreedScene) {
  enum class How { SingleLoad, UnloadActiveAdditive, UnloadOtherAdditive };
  struct Case {
    const char* name;
    How how;
    bool explosionSurvives;
  };
  const Case cases[] = {
      {"single load", How::SingleLoad, false},
      {"unload of the active additive scene", How::UnloadActiveAdditive, false},
      {"unload of an additive scene beside the active one", How::UnloadOtherAdditive, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneManager::LoadScene("hostile_b");
    Step(2);
    if (c.how == How::SingleLoad) {
      SceneManager::LoadScene("hostile_a");
      Step(2);
      ASSERT_NE(GameObject::Find("Bomb"), nullptr);
      SceneManager::LoadScene("hostile_b");
    } else {
      SceneManager::LoadScene("hostile_a", LoadSceneMode::Additive);
      Step(2);
      ASSERT_NE(GameObject::Find("Bomb"), nullptr);
      if (c.how == How::UnloadActiveAdditive) SceneManager::SetActiveScene(SceneManager::GetSceneByName("hostile_a"));
      SceneManager::UnloadSceneAsync("hostile_a");
    }
    Step(3);
    EXPECT_EQ(GameObject::Find("Bomb"), nullptr);
    EXPECT_NE(GameObject::Find("b-object"), nullptr);
    GameObject* boom = GameObject::Find("Explosion");
    EXPECT_EQ(static_cast<bool>(lastExplosion), c.explosionSurvives);
    if (!c.explosionSurvives) {
      EXPECT_EQ(boom, nullptr);
      EXPECT_EQ(FindObjectOfType<Counter>(), nullptr);
      for (GameObject* go : engine().AllObjects()) EXPECT_NE(go->name(), "Explosion");
    } else {
      ASSERT_NE(boom, nullptr);
      EXPECT_EQ(FindIn(SceneManager::GetActiveScene(), "Explosion"), boom);
      EXPECT_GT(boom->GetComponent<Counter>()->updates, 0);
      DestroyImmediate(boom);
    }
  }
}

TEST_F(HostileOrders, ObjectsMadeBySceneUnloadedHandlersMoveToTheNewScene) {
  SceneManager::LoadScene("hostile_b");
  Step(2);
  auto id = SceneManager::sceneUnloaded().Add([](Scene s) {
    if (s.name() == "hostile_b") GameObject::Create("Survivor")->AddComponent<Counter>();
  });
  SceneManager::LoadScene("hostile_spawner");
  Step(3);
  SceneManager::sceneUnloaded().Remove(id);
  GameObject* survivor = GameObject::Find("Survivor");
  ASSERT_NE(survivor, nullptr);
  EXPECT_EQ(FindIn(SceneManager::GetActiveScene(), "Survivor"), survivor);
  EXPECT_GT(survivor->GetComponent<Counter>()->updates, 0);
  DestroyImmediate(survivor);
  EXPECT_EQ(GameObject::Find("Survivor"), nullptr);
}

// A spawner whose every OnDestroy spawns again cannot hold a scene change hostage: after a few
// rounds the last one moves to the new scene, where it is an ordinary object.
TEST_F(HostileOrders, ASpawnerThatNeverStopsEndsInTheNewScene) {
  SceneManager::LoadScene("hostile_spawner");
  Step(2);
  SceneManager::LoadScene("hostile_b");
  Step(2);
  EXPECT_GE(Respawner::spawned, 2);
  GameObject* last = GameObject::Find("Respawned");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(FindIn(SceneManager::GetActiveScene(), "Respawned"), last);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "hostile_b");
}

TEST_F(HostileOrders, ParentingUnderAnObjectBeingDestroyedIsRefused) {
  GameObject* prefab = nullptr;
  Resources::RegisterTemplate("Hostile/Explosion", [](GameObject& root) { root.AddComponent<Counter>(); });
  prefab = Resources::Load("Hostile/Explosion");
  ASSERT_NE(prefab, nullptr);

  struct Case {
    const char* name;
    std::function<void(OnDestroyHook&)> hook;
  };
  const Case cases[] = {
      {"SetParent", [](OnDestroyHook& self) {
         GameObject* boom = GameObject::Create("Explosion");
         boom->transform()->SetPosition({1, 2, 3});
         boom->transform()->SetParent(self.transform(), true);
       }},
      {"Instantiate under it", [prefab](OnDestroyHook& self) {
         GameObject* boom = Instantiate(prefab, self.transform());
         boom->set_name("Explosion");
         boom->transform()->SetPosition({1, 2, 3});
       }},
      {"a dying child leaving for the root", [](OnDestroyHook& self) {
         if (Transform* child = self.transform()->Find("Child")) child->SetParent(nullptr);
         GameObject::Create("Explosion")->transform()->SetPosition({1, 2, 3});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({50, 0, 0});
    GameObject::Create("Child")->transform()->SetParent(car->transform());
    car->AddComponent<OnDestroyHook>()->hook = c.hook;
    Destroy(car);
    Step();
    GameObject* boom = GameObject::Find("Explosion");
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->transform()->parent(), nullptr);
    Vector3 p = boom->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.z, 3);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    DestroyImmediate(boom);
  }
}

namespace {
struct Worker : Component {
  SA_COMPONENT(Worker)
  int ticks = 0;
  Sequence Tick() {
    for (;;) {
      co_await NextFrame();
      ++ticks;  // reads `this`: must never run once the worker is gone
    }
  }
  Sequence Wait(int* reached) {
    co_await Frames(1000);
    ++*reached;
  }
};
struct Boss : Component {
  SA_COMPONENT(Boss)
  Ref<Worker> worker;
  int afterChild = 0;
  Sequence AwaitWorker(int* childReached) {
    co_await worker->Wait(childReached);
    ++afterChild;
  }
};
}  // namespace

// A member sequence of B started by A belongs to B as well: it dies with B (destroyed or
// deactivated), not only with A.
TEST_F(HostileOrders, AMemberSequenceDiesWithItsOwnObject) {
  for (const std::string ending : {"destroyed", "deactivated", "component destroyed"}) {
    SCOPED_TRACE(ending);
    Boss* boss = GameObject::Create("Boss")->AddComponent<Boss>();
    Ref<GameObject> workerObject = GameObject::Create("Worker");
    Ref<Worker> worker = workerObject->AddComponent<Worker>();
    boss->StartSequence(worker->Tick());
    Step(3);
    EXPECT_EQ(worker->ticks, 3);
    if (ending == "destroyed") {
      Destroy(workerObject);
    } else if (ending == "deactivated") {
      workerObject->SetActive(false);
    } else {
      Destroy(worker);
    }
    Step(5);
    if (worker) {
      EXPECT_EQ(worker->ticks, 3);
    }
    EXPECT_EQ(engine().sequences().RunningCount(), 0u);
    DestroyImmediate(boss->gameObject());
    if (workerObject) DestroyImmediate(workerObject.get());
  }
}

TEST_F(HostileOrders, StoppingAParentStopsTheChildItAwaits) {
  Boss* boss = GameObject::Create("Boss")->AddComponent<Boss>();
  boss->worker = GameObject::Create("Worker")->AddComponent<Worker>();
  int childReached = 0;
  SequenceHandle h = boss->StartSequence(boss->AwaitWorker(&childReached));
  Step(2);
  EXPECT_EQ(engine().sequences().RunningCount(), 2u);
  boss->StopSequence(h);
  EXPECT_EQ(engine().sequences().RunningCount(), 0u);

  // The same when the parent dies with its object.
  boss->StartSequence(boss->AwaitWorker(&childReached));
  Step();
  Destroy(boss->gameObject());
  Step(2);
  EXPECT_EQ(engine().sequences().RunningCount(), 0u);
  EXPECT_EQ(childReached, 0);
}

namespace {
struct FixedOnly : Component {
  SA_COMPONENT(FixedOnly)
  int fixedUpdates = 0;
  void FixedUpdate() override { ++fixedUpdates; }
};
struct UpdateOnly : Component {
  SA_COMPONENT(UpdateOnly)
  int updates = 0;
  std::function<void(UpdateOnly&)> onUpdate;
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
};
}  // namespace

// An Update that steps physics runs the FixedUpdate dispatch inside the Update dispatch; the
// inner one used to overwrite (and regrow) the outer one's snapshot.
TEST_F(HostileOrders, DispatchIsReentrantFromUpdate) {
  PhysicsModule::Require();
  std::vector<UpdateOnly*> counters;
  for (int i = 0; i < 16; ++i) counters.push_back(GameObject::Create("c" + std::to_string(i))->AddComponent<UpdateOnly>());
  std::vector<FixedOnly*> fixed;
  for (int i = 0; i < 300; ++i) fixed.push_back(GameObject::Create("f")->AddComponent<FixedOnly>());
  counters[0]->onUpdate = [](UpdateOnly&) {
    PhysicsModule::Get()->StepOnce();
    for (int i = 0; i < 64; ++i) GameObject::Create("late")->AddComponent<FixedOnly>();  // grows the lists
  };
  Ref<GameObject> doomed = counters[2]->gameObject();
  counters[1]->onUpdate = [doomed](UpdateOnly&) { Destroy(doomed); };
  Step(3);
  for (int i = 3; i < 16; ++i) EXPECT_EQ(counters[i]->updates, 3) << i;
  EXPECT_GE(fixed[5]->fixedUpdates, 3);
}

// A persistent object that a scene builder activates: the builder's batch used to swallow its
// Awake, so it never woke up at all.
TEST_F(HostileOrders, ActivatedInsideABatchStillAwakens) {
  GameObject* keeper = GameObject::Create("Keeper");
  DontDestroyOnLoad(keeper);
  keeper->SetActive(false);
  Counter* counter = keeper->AddComponent<Counter>();
  EXPECT_EQ(counter->awakes, 0);
  engine().BeginBatch();
  keeper->SetActive(true);
  EXPECT_EQ(counter->awakes, 0);  // the batch first finishes its hierarchy
  engine().EndBatch();
  EXPECT_EQ(counter->awakes, 1);
  EXPECT_EQ(counter->enables, 1);

  // The same through a real scene build.
  keeper->SetActive(false);
  GameObject* other = GameObject::Create("Other");
  DontDestroyOnLoad(other);
  other->SetActive(false);
  Counter* late = other->AddComponent<Counter>();
  SceneManager::Register("hostile_wake", 24, [other] { other->SetActive(true); });
  SceneManager::LoadScene("hostile_wake");
  Step(5);
  EXPECT_EQ(late->awakes, 1);
  EXPECT_EQ(late->enables, 1);
  EXPECT_EQ(late->starts, 1);
  EXPECT_GE(late->updates, 4);
}

TEST_F(EngineTest, FindDeepSearchesDepthFirst) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a");
  GameObject* deep = GameObject::Create("x");
  GameObject* shallow = GameObject::Create("x");
  a->transform()->SetParent(root->transform());
  deep->transform()->SetParent(a->transform());
  shallow->transform()->SetParent(root->transform());
  EXPECT_EQ(root->transform()->FindDeep("x"), deep->transform());
  EXPECT_EQ(root->transform()->FindDeep("a"), a->transform());
  EXPECT_EQ(root->transform()->FindDeep("none"), nullptr);
}

namespace {
struct Declared : Component {
  SA_COMPONENT(Declared)
};
struct Forgot : Declared {};  // no SA_COMPONENT of its own
struct ForgotOnBase : Component {};
}  // namespace

static_assert(DeclaredComponent<Declared>);
static_assert(!DeclaredComponent<Forgot>, "a subclass without SA_COMPONENT would clone as its base");
static_assert(!DeclaredComponent<ForgotOnBase>, "a class without SA_COMPONENT would miss its callbacks");
