// Bodies, colliders and callbacks that come and go while the world runs: rebuilds, handles
// to bodies that are gone, steps asked for from game code, and handlers that destroy, create
// or switch things off in the middle of delivery.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/log.h"
#include "platform/time.h"

using namespace platform;
using slipangle_test::PhysicsTest;
using slipangle_test::Probe;

namespace {

// ---------------------------------------------------------------- bodies that are gone

TEST_F(PhysicsTest, ColliderForgetsItsBodyOnceTheBodyIsGone) {
  for (const bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "trigger riding on the body" : "solid part of the body");
    GameObject* car = GameObject::Create("Car");
    auto* rb = car->AddComponent<Rigidbody>();
    rb->useGravity = false;
    GameObject* part = GameObject::Create("Part");
    part->transform()->SetParent(car->transform(), false);
    auto* box = part->AddComponent<BoxCollider>();
    box->isTrigger = trigger;
    Step(1);
    EXPECT_EQ(box->attachedRigidbody(), rb);

    DestroyImmediate(rb);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    Step(2);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);

    // A new body takes it over at once, and keeps it through the next steps.
    auto* second = car->AddComponent<Rigidbody>();
    EXPECT_EQ(box->attachedRigidbody(), second);
    Step(1);
    EXPECT_EQ(box->attachedRigidbody(), second);
    Destroy(second);  // deferred to the end of the frame
    Step(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    DestroyImmediate(car);
  }
}

// ---------------------------------------------------------------- rebuilds keep pairs

// A two-part body parked with its front in a gate, then rebuilt in some way.
class GateRebuildTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    gate = Gate("Gate", {0, 0, 0})->GetComponent<Probe>();
    GameObject* car = GameObject::Create("Car");
    rb = car->AddComponent<Rigidbody>();
    rb->useGravity = false;
    front = Part(car, "Front", 0.0f);
    rear = Part(car, "Rear", -3.0f);
    Step(2);
  }
  BoxCollider* Part(GameObject* car, const char* name, float z) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(car->transform(), false);
    go->transform()->SetLocalPosition({0, 0, z});
    auto* box = go->AddComponent<BoxCollider>();
    box->size = {1, 1, 1};
    return box;
  }

 public:  // the cases below rebuild through these
  Probe* gate = nullptr;
  Rigidbody* rb = nullptr;
  BoxCollider* front = nullptr;
  BoxCollider* rear = nullptr;
};

TEST_F(GateRebuildTest, APairThatOutlivesARebuildStaysOnePair) {
  ASSERT_EQ(gate->Count("tenter"), 1);
  struct Case {
    const char* name;
    std::function<void(GateRebuildTest&)> rebuild;
  };
  const std::vector<Case> cases = {
      {"the body refreshed", [](GateRebuildTest& t) { t.rb->Refresh(); }},
      {"its other collider switched off and on", [](GateRebuildTest& t) {
         t.rear->set_enabled(false);
         t.rear->set_enabled(true);
       }},
      {"the collider in the gate switched off and on", [](GateRebuildTest& t) {
         t.front->set_enabled(false);
         t.front->set_enabled(true);
       }},
      {"the collider in the gate refreshed", [](GateRebuildTest& t) { t.front->Refresh(); }},
      {"its other collider switched off for good", [](GateRebuildTest& t) { t.rear->set_enabled(false); }},
      {"the body switched off and on", [](GateRebuildTest& t) {
         t.rb->set_enabled(false);
         t.rb->set_enabled(true);
       }},
      {"the gate refreshed", [](GateRebuildTest& t) { t.gate->GetComponent<BoxCollider>()->Refresh(); }},
  };
  for (const Case& c : cases) {
    c.rebuild(*this);
    Step(3);
    EXPECT_EQ(gate->Count("tenter"), 1) << c.name;
    EXPECT_EQ(gate->Count("texit"), 0) << c.name;
  }
  rb->SetPose({0, 0, 20}, Quaternion());
  Step(2);
  EXPECT_EQ(gate->Count("texit"), 1);
}

TEST_F(GateRebuildTest, APairThatARebuildEndsGetsItsExit) {
  // The front part moves out of the gate with the rebuild.
  front->center = {0, 0, 6};
  front->Refresh();
  Step(2);
  EXPECT_EQ(gate->Count("tenter"), 1);
  EXPECT_EQ(gate->Count("texit"), 1);
  // Switched off across a step, a part leaves and comes back: exit, then enter.
  front->center = {0, 0, 0};
  front->Refresh();
  Step(2);
  front->set_enabled(false);
  Step(2);
  front->set_enabled(true);
  Step(2);
  EXPECT_EQ(gate->Count("tenter"), 3);
  EXPECT_EQ(gate->Count("texit"), 2);
}

// ---------------------------------------------------------------- steps asked for by game code

// Steps the world from the named callback (once, for the callbacks inside the step).
class Stepper : public Component {
 public:
  SA_COMPONENT(Stepper)
  std::string from = "Update";
  int updates = 0, fixedUpdates = 0;
  void Update() override {
    ++updates;
    if (from == "Update") PhysicsModule::Get()->StepOnce();
  }
  void FixedUpdate() override {
    ++fixedUpdates;
    if (from == "FixedUpdate" && fixedUpdates == 1) PhysicsModule::Get()->StepOnce();
  }
  void OnTriggerEnter(Collider*) override {
    if (from == "OnTriggerEnter") PhysicsModule::Get()->StepOnce();
  }
  void OnCollisionEnter(const Collision&) override {
    if (from == "OnCollisionEnter") PhysicsModule::Get()->StepOnce();
  }
};

// Count their callbacks: each must come exactly once per frame, or per step.
class UpdateCounter : public Component {
 public:
  SA_COMPONENT(UpdateCounter)
  int updates = 0;
  void Update() override { ++updates; }
};
class FixedUpdateCounter : public Component {
 public:
  SA_COMPONENT(FixedUpdateCounter)
  int fixedUpdates = 0;
  void FixedUpdate() override { ++fixedUpdates; }
};

TEST_F(PhysicsTest, StepOnceFromUpdateRunsOneMoreStepWithItsCallbacks) {
  auto* stepper = GameObject::Create("Stepper")->AddComponent<Stepper>();  // first in the Update list
  std::vector<UpdateCounter*> updaters;
  for (int i = 0; i < 4; ++i) updaters.push_back(GameObject::Create("Update")->AddComponent<UpdateCounter>());
  // Many more fixed-update components than update ones: the step's dispatch list does not
  // fit where the Update dispatch that asked for it keeps its own.
  std::vector<FixedUpdateCounter*> fixed;
  for (int i = 0; i < 64; ++i) fixed.push_back(GameObject::Create("Fixed")->AddComponent<FixedUpdateCounter>());
  Ground();
  GameObject* gate = Gate("Gate", {0, 2, 0}, {4, 1, 4});
  GameObject* ball = Ball("Ball", {0, 4, 0});
  auto* ballProbe = ball->AddComponent<Probe>();
  Step(1);  // Start
  PhysicsModule* physics = PhysicsModule::Get();
  const long long steps = physics->stepCount();
  Step(60);
  EXPECT_EQ(physics->stepCount() - steps, 120);
  EXPECT_EQ(stepper->updates, 61);
  for (const UpdateCounter* u : updaters) ASSERT_EQ(u->updates, 61);
  for (const FixedUpdateCounter* f : fixed) ASSERT_EQ(f->fixedUpdates, stepper->fixedUpdates);
  EXPECT_EQ(stepper->fixedUpdates, physics->stepCount());
  // Twice the speed of fall: the ball went through the gate and rests on the ground.
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
  const Probe* gateProbe = gate->GetComponent<Probe>();
  EXPECT_EQ(gateProbe->Count("tenter"), 1);
  EXPECT_EQ(gateProbe->Count("texit"), 1);
  EXPECT_EQ(ballProbe->Count("center"), 1);
}

TEST_F(PhysicsTest, StepOnceInsideAStepOrItsCallbacksIsRefusedWithALogLine) {
  for (const char* from : {"FixedUpdate", "OnTriggerEnter", "OnCollisionEnter"}) {
    SCOPED_TRACE(from);
    RestartEngine();
    engine().AddModule<PhysicsModule>();
    int refusals = 0;
    const auto id = Log::messageReceived().Add([&](const std::string& m, const std::string&, LogType) {
      refusals += m.find("StepOnce") != std::string::npos;
    });
    Ground();
    Gate("Gate", {0, 2, 0}, {4, 1, 4});
    GameObject* ball = Ball("Ball", {0, 4, 0});
    auto* probe = ball->AddComponent<Probe>();
    ball->AddComponent<Stepper>()->from = from;
    StepSeconds(2);
    Log::messageReceived().Remove(id);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(PhysicsModule::Get()->stepCount(), 120);
    EXPECT_EQ(probe->Count("tenter"), 1);
    EXPECT_EQ(probe->Count("texit"), 1);
    EXPECT_EQ(probe->Count("center"), 1);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
  }
}

// ---------------------------------------------------------------- hostile handlers

// Runs `action` on the first enter it receives (trigger or collision).
class OnFirstEnter : public Component {
 public:
  SA_COMPONENT(OnFirstEnter)
  std::function<void(OnFirstEnter& self, Collider* other)> action;
  bool done = false;
  void OnTriggerEnter(Collider* other) override { Run(other); }
  void OnCollisionEnter(const Collision& c) override { Run(c.collider); }
  void Run(Collider* other) {
    if (done || !action) return;
    done = true;
    const auto act = action;  // the action may destroy this component, and so `action`
    act(*this, other);
  }
};

// The handler on one side of an enter destroys something; the probes after it, on both
// sides, must only hear of colliders that still exist, and the world keeps running.
TEST_F(PhysicsTest, HandlersMayDestroyEitherSideInTheMiddleOfDelivery) {
  using Action = std::function<void(OnFirstEnter&, Collider*)>;
  const Action destroySelf = [](OnFirstEnter& s, Collider*) { DestroyImmediate(s.gameObject()); };
  const Action destroyOther = [](OnFirstEnter&, Collider* o) { DestroyImmediate(o->gameObject()); };
  const Action destroyOtherCollider = [](OnFirstEnter&, Collider* o) { DestroyImmediate(o); };
  const Action destroyOwnCollider = [](OnFirstEnter& s, Collider*) { DestroyImmediate(s.GetComponent<Collider>()); };
  const Action destroyBallBody = [](OnFirstEnter& s, Collider* o) {
    GameObject* ball = s.gameObject()->name() == "Ball" ? s.gameObject() : o->gameObject();
    DestroyImmediate(ball->GetComponent<Rigidbody>());
  };
  const Action deferSelf = [](OnFirstEnter& s, Collider*) { Destroy(s.gameObject()); };
  const Action deferOther = [](OnFirstEnter&, Collider* o) { Destroy(o->gameObject()); };
  const std::vector<std::pair<const char*, Action>> actions = {
      {"itself at once", destroySelf},
      {"the other at once", destroyOther},
      {"the other's collider at once", destroyOtherCollider},
      {"its own collider at once", destroyOwnCollider},
      {"the ball's body at once", destroyBallBody},
      {"itself at the end of the frame", deferSelf},
      {"the other at the end of the frame", deferOther},
  };
  for (const bool trigger : {true, false}) {  // the ball falls through a gate, or onto a crate
    for (const auto& [name, action] : actions) {
      for (const bool ballActs : {true, false}) {
        SCOPED_TRACE(std::string(trigger ? "trigger, " : "collision, ") +
                     (ballActs ? "the ball destroys " : "the target destroys ") + name);
        RestartEngine();
        engine().AddModule<PhysicsModule>();
        Ground();
        GameObject* target = GameObject::Create("Target");
        target->transform()->SetPosition({0, 1, 0});
        auto* box = target->AddComponent<BoxCollider>();
        box->size = {4, 1, 4};
        box->isTrigger = trigger;
        GameObject* ball = Ball("Ball", {0, 4, 0});
        // The destroying handler first, the probes after it.
        GameObject* actor = ballActs ? ball : target;
        int ran = 0;
        auto* handler = actor->AddComponent<OnFirstEnter>();
        handler->action = [&ran, &action](OnFirstEnter& self, Collider* other) {
          ++ran;
          action(self, other);
        };
        const Ref<Probe> probes[] = {Ref<Probe>(ball->AddComponent<Probe>()),
                                     Ref<Probe>(target->AddComponent<Probe>())};
        const Ref<GameObject> ballRef(ball);
        StepSeconds(3);
        EXPECT_EQ(ran, 1);
        // A ball left whole comes to rest (on the crate, or on the ground).
        if (GameObject* b = ballRef.get(); b && b->GetComponent<Rigidbody>() && b->GetComponent<Collider>()) {
          EXPECT_GT(b->transform()->position().y, 0.45f);
          EXPECT_LT(std::fabs(b->GetComponent<Rigidbody>()->velocity().y), 0.1f);
        }
        // One enter between the two at most, however the handler cut it short.
        const char* enter = trigger ? "tenter" : "center";
        if (Probe* p = probes[0].get()) {
          EXPECT_LE(p->Count(enter, "Target"), 1);
        }
        if (Probe* p = probes[1].get()) {
          EXPECT_LE(p->Count(enter, "Ball"), 1);
        }
        Ball("Later", {5, 3, 0});
        StepSeconds(1);
        EXPECT_NEAR(GameObject::Find("Later")->transform()->position().y, 0.5f, 0.05f);
      }
    }
  }
}

TEST_F(PhysicsTest, HandlersMayCreateBodiesAndSwitchCollidersInDelivery) {
  Ground();
  GameObject* gate = Gate("Gate", {0, 2, 0}, {4, 1, 4});
  GameObject* ball = Ball("Ball", {0, 4, 0});
  auto* spawner = gate->AddComponent<OnFirstEnter>();
  spawner->action = [this](OnFirstEnter&, Collider* other) {
    Ball("Spawned", {6, 3, 0});
    // Off and on again in the same handler: the pair goes on as one.
    other->set_enabled(false);
    other->set_enabled(true);
  };
  StepSeconds(3);
  const Probe* probe = gate->GetComponent<Probe>();
  EXPECT_EQ(probe->Count("tenter"), 1);
  EXPECT_EQ(probe->Count("texit"), 1);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
  EXPECT_NEAR(GameObject::Find("Spawned")->transform()->position().y, 0.5f, 0.05f);

  // Switched off for good inside the handler: the pair ends with an exit at the next step.
  GameObject* second = Ball("Second", {-8, 4, 0});
  GameObject* secondGate = Gate("SecondGate", {-8, 2, 0}, {4, 1, 4});
  secondGate->AddComponent<OnFirstEnter>()->action = [](OnFirstEnter&, Collider* other) { other->set_enabled(false); };
  StepSeconds(1);
  const Probe* secondProbe = secondGate->GetComponent<Probe>();
  EXPECT_EQ(secondProbe->Count("tenter"), 1);
  EXPECT_EQ(secondProbe->Count("texit"), 1);
  EXPECT_LT(second->transform()->position().y, -0.5f);  // through the ground without its collider
}

// Destroys its target in the fixed step; several steps run in each frame.
class FixedStepDestroyer : public Component {
 public:
  SA_COMPONENT(FixedStepDestroyer)
  Ref<GameObject> target;
  bool bodyOnly = false;
  int afterSteps = 0;
  void FixedUpdate() override {
    if (--afterSteps != 0 || !target) return;
    if (bodyOnly)
      DestroyImmediate(target->GetComponent<Rigidbody>());
    else
      DestroyImmediate(target.get());
  }
};

TEST_F(PhysicsTest, BodyDestroyedInAFixedStepDropsItsQueuedCallbacks) {
  frameTime = 4.0 / 60.0;  // four steps a frame: callbacks from the first ones are still queued
  for (const bool bodyOnly : {false, true}) {
    // The ball lands in about the 23rd step: destroy it around then, in every place in a frame.
    for (int afterSteps = 21; afterSteps <= 28; ++afterSteps) {
      SCOPED_TRACE(std::string(bodyOnly ? "body, step " : "object, step ") + std::to_string(afterSteps));
      RestartEngine();
      engine().AddModule<PhysicsModule>();
      auto* groundProbe = Ground()->AddComponent<Probe>();
      GameObject* ball = Ball("Ball", {0, 1.2f, 0});
      ball->AddComponent<Probe>();
      auto* destroyer = GameObject::Create("Destroyer")->AddComponent<FixedStepDestroyer>();
      destroyer->target = Ref<GameObject>(ball);
      destroyer->bodyOnly = bodyOnly;
      destroyer->afterSteps = afterSteps;
      StepSeconds(2);
      EXPECT_LE(groundProbe->Count("center"), 1);
      EXPECT_EQ(GameObject::Find("Ball") != nullptr, bodyOnly);
    }
  }
}

}  // namespace
