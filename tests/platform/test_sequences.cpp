// Coroutine sequences: timing, time scale, ownership and killing while suspended.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/sequence_runner.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {
// Test component whose coroutines record their progress in log as name@frame entries, so a test
// can check the exact frame each step ran on.
struct Runner : Component {
  SA_COMPONENT(Runner)
  std::vector<std::string> log;
  // Returns the frame of the first entry for the name, or -1 if it was never marked. Matching the
  // @ too keeps a name from matching a longer one that begins with it.
  long long frameOf(const std::string& what) const {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].rfind(what + "@", 0) == 0) return std::stoll(log[i].substr(what.size() + 1));
    return -1;
  }
  void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

  Sequence Waits() {
    Mark("start");
    co_await NextFrame();
    Mark("next");
    co_await Frames(3);
    Mark("frames");
    co_await Seconds(1.0);
    Mark("seconds");
  }
  Sequence GameAndReal() {
    co_await Seconds(1.0);
    Mark("game");
  }
  Sequence RealOnly() {
    co_await RealSeconds(1.0);
    Mark("real");
  }
  Sequence Child() {
    Mark("child-start");
    co_await Frames(2);
    Mark("child-end");
  }
  Sequence Parent() {
    Mark("parent-start");
    co_await Child();
    Mark("parent-end");
  }
  Sequence Forever(int* counter) {
    // Counts before it waits, so StartSequence itself gives the first count and each later resume
    // one more. The counter is borrowed and must outlive the sequence.
    for (;;) {
      ++*counter;
      co_await NextFrame();
    }
  }
  Sequence StopsItself() {
    Mark("before");
    // Called from the running body, this does not cut it short: control goes on to the next
    // co_await, and the sequence is not resumed from there.
    StopAllSequences();
    co_await NextFrame();
    Mark("after");  // never reached
  }
  Sequence DestroysOwnObject() {
    co_await NextFrame();
    // The component goes with its object, so nothing after this line may touch a member.
    DestroyImmediate(gameObject());
    co_await NextFrame();  // the frame is destroyed right after this suspension
  }
};
}  // namespace

TEST_F(EngineTest, SequenceRunsToFirstWaitThenOncePerFrame) {
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  Step();  // frame 1
  r->StartSequence(r->Waits());
  EXPECT_EQ(r->frameOf("start"), 1);  // synchronously
  Step(1);
  EXPECT_EQ(r->frameOf("next"), 2);
  Step(3);
  EXPECT_EQ(r->frameOf("frames"), 5);
  // Reaches frame 64, 59/60 s into the wait that began on frame 5, so it must still be pending.
  Step(59);
  EXPECT_EQ(r->frameOf("seconds"), -1);
  Step(1);
  EXPECT_EQ(r->frameOf("seconds"), 65);  // 60 frames of 1/60 s after frame 5
}

TEST_F(EngineTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  r->StartSequence(r->GameAndReal());
  r->StartSequence(r->RealOnly());
  Time::set_timeScale(0);
  // 90 frames of 1/60 s are 1.5 s of real time, enough for the one-second real wait, while game
  // time stands still.
  Step(90);
  EXPECT_EQ(r->frameOf("game"), -1);
  EXPECT_NE(r->frameOf("real"), -1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
  Time::set_timeScale(1);
  Step(61);
  EXPECT_NE(r->frameOf("game"), -1);
}

TEST_F(EngineTest, DeltaTimeIsCappedAtAThirdOfASecond) {
  engine().Step(2.0);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0f, 1e-6f);
  Time::set_timeScale(0.5f);
  engine().Step(0.1);
  EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6f);
}

TEST_F(EngineTest, AwaitingAChildSequence) {
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  Step();
  // The child starts within this call, on frame 1, and its two-frame wait ends on frame 3. The
  // parent resumes on that same frame, so awaiting a child costs no extra one.
  r->StartSequence(r->Parent());
  EXPECT_EQ(r->frameOf("child-start"), 1);
  Step(2);
  EXPECT_EQ(r->frameOf("child-end"), 3);
  EXPECT_EQ(r->frameOf("parent-end"), 3);
}

TEST_F(EngineTest, SequencesDieWithOwnerAndOnDeactivation) {
  auto* a = GameObject::Create("a")->AddComponent<Runner>();
  auto* b = GameObject::Create("b")->AddComponent<Runner>();
  int countA = 0, countB = 0;
  a->StartSequence(a->Forever(&countA));
  b->StartSequence(b->Forever(&countB));
  Step(3);
  EXPECT_EQ(countA, 4);
  Destroy(a->gameObject());
  b->gameObject()->SetActive(false);
  Step(5);
  EXPECT_EQ(countA, 5);  // destruction waits for the end of the frame
  EXPECT_EQ(countB, 4);  // deactivation stops it at once
  b->gameObject()->SetActive(true);  // stays dead: reactivating does not revive it
  Step(2);
  EXPECT_EQ(countB, 4);
  EXPECT_EQ(engine().sequences().RunningCount(), 0u);
}

TEST_F(EngineTest, StopSequenceAndStoppingFromInside) {
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  int count = 0;
  SequenceHandle h = r->StartSequence(r->Forever(&count));
  Step(2);
  r->StopSequence(h);
  Step(2);
  // One count at the start and two from the frames before the stop; the two frames after it add
  // none.
  EXPECT_EQ(count, 3);
  r->StartSequence(r->StopsItself());
  Step(3);
  EXPECT_NE(r->frameOf("before"), -1);
  EXPECT_EQ(r->frameOf("after"), -1);
}

TEST_F(EngineTest, SequenceThatDestroysItsOwnObjectIsCleanedUp) {
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  // Taken before the run because r dangles once the object is destroyed; the Ref can still be
  // tested then.
  Ref<GameObject> ref(r->gameObject());
  r->StartSequence(r->DestroysOwnObject());
  Step(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine().sequences().RunningCount(), 0u);
}

TEST_F(EngineTest, UntilAndWhileConditions) {
  struct Waiter : Component {
    SA_COMPONENT(Waiter)
    bool flag = false;
    int stage = 0;
    Sequence Run() {
      co_await Until([this] { return flag; });
      stage = 1;
      co_await While([this] { return flag; });
      stage = 2;
    }
  };
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  w->StartSequence(w->Run());
  Step(5);
  EXPECT_EQ(w->stage, 0);
  w->flag = true;
  Step();
  // The flag is still true here, so the While wait holds and stage stays at 1 until it is cleared.
  EXPECT_EQ(w->stage, 1);
  w->flag = false;
  Step();
  EXPECT_EQ(w->stage, 2);
}
