// Scene loading: single, additive, async, persistent objects.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {
// Counts Awake calls across all instances and records whether a later-built object was already
// there when Awake ran.
struct Awakened : Component {
  SA_COMPONENT(Awakened)
  static inline int awakes = 0;
  bool sawSibling = false;
  void Awake() override {
    ++awakes;
    // Builders finish the whole scene before any Awake runs.
    sawSibling = GameObject::Find("second") != nullptr;
  }
};

class Scenes : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The counter is static and outlives a single test, so it is reset here to keep tests
    // independent of their order.
    Awakened::awakes = 0;
    SceneManager::Register("alpha", 10, [] {
      // The component is added before "second" exists, so sawSibling can only become true if Awake
      // waits for the builder to finish.
      GameObject::Create("first")->AddComponent<Awakened>();
      GameObject::Create("second");
    });
    SceneManager::Register("beta", 11, [] { GameObject::Create("beta-object"); });
  }
};

struct Loader : Component {
  SA_COMPONENT(Loader)
  bool done = false;
  // Stays -1 until the awaited load completes.
  long long doneFrame = -1;
  // The name is taken by value so that the coroutine owns it. A reference to the caller's
  // temporary string would dangle once the sequence is suspended.
  Sequence Load(std::string name) {
    auto op = SceneManager::LoadSceneAsync(name);
    co_await op;
    done = true;
    doneFrame = Time::frameCount();
  }
};
}  // namespace

TEST_F(Scenes, SingleLoadReplacesSceneAndKeepsPersistentObjects) {
  GameObject* kept = GameObject::Create("kept");
  DontDestroyOnLoad(kept);
  Ref<GameObject> gone(GameObject::Create("gone"));
  std::vector<std::string> loaded;
  SceneManager::sceneLoaded().Add([&](Scene s, LoadSceneMode) { loaded.push_back(s.name()); });
  SceneManager::LoadScene("alpha");
  // LoadScene only requests the change. The old scene stays active until the next Step.
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "alpha");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 10);
  EXPECT_EQ(loaded, std::vector<std::string>{"alpha"});
  EXPECT_FALSE(gone);
  EXPECT_NE(GameObject::Find("kept"), nullptr);
  EXPECT_EQ(Awakened::awakes, 1);
  EXPECT_TRUE(GameObject::Find("first")->GetComponent<Awakened>()->sawSibling);
  // Loads by build index; 11 is "beta". The persistent object has to survive this second
  // replacement as well.
  SceneManager::LoadScene(11);
  Step();
  EXPECT_EQ(GameObject::Find("first"), nullptr);
  EXPECT_NE(GameObject::Find("kept"), nullptr);
}

TEST_F(Scenes, AdditiveLoadKeepsBoth) {
  SceneManager::LoadScene("alpha");
  Step();
  SceneManager::LoadScene("beta", LoadSceneMode::Additive);
  Step();
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  // An additive load doesn't change which scene is active.
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "alpha");
  EXPECT_NE(GameObject::Find("first"), nullptr);
  EXPECT_NE(GameObject::Find("beta-object"), nullptr);
  // Like loading, unloading takes effect during the following Step.
  SceneManager::UnloadSceneAsync("beta");
  Step();
  EXPECT_EQ(GameObject::Find("beta-object"), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(Scenes, AsyncLoadCompletesOnALaterFrameAndCanBeAwaited) {
  GameObject* host = GameObject::Create("host");
  DontDestroyOnLoad(host);
  auto* loader = host->AddComponent<Loader>();
  Step();
  // Taken before the sequence starts, as the baseline for the frame on which it resumes.
  long long requested = Time::frameCount();
  loader->StartSequence(loader->Load("beta"));
  Step();
  EXPECT_FALSE(loader->done);
  EXPECT_NE(SceneManager::GetActiveScene().name(), "beta");
  ASSERT_TRUE(StepUntil([&] { return loader->done; }, 10));
  // The load was still pending after the first Step, so the sequence can resume no earlier than
  // two frames after the request.
  EXPECT_GT(loader->doneFrame, requested + 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "beta");
}

TEST_F(Scenes, UnknownSceneIsLoggedAndChangesNothing) {
  GameObject::Create("stays");
  auto op = SceneManager::LoadSceneAsync("no-such-scene");
  Step(3);
  // A failed request still returns an operation, and that operation finishes, so code polling
  // isDone does not wait forever.
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(GameObject::Find("stays"), nullptr);
}
