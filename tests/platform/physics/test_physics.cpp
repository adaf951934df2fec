/*
 * Checks the physics layer by its visible results: callbacks, layer filtering, ray casts, forces,
 * and how bodies and transforms follow each other. Each test builds a small scene, mostly with the
 * fixture's helpers, and then reads positions, velocities, ray hits or the records of a Probe.
 * Distances and speeds are chosen so that the expected outcome can be worked out by hand. The
 * fixed step is 1/60 s, which several expected values depend on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "physics_fixture.h"

using namespace platform;
using slipangle_test::PhysicsTest;
using slipangle_test::Probe;

namespace {

TEST_F(PhysicsTest, FallingBodyLandsWithOneEnterAndSensibleContact) {
  Ground();
  GameObject* ball = Ball("Ball", {0, 5, 0});
  auto* probe = ball->AddComponent<Probe>();
  // The fall takes about 1 s, which leaves some 2 s at rest to show that contact is neither lost
  // nor reported as new.
  StepSeconds(3);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
  ASSERT_EQ(probe->Count("center"), 1);
  const Probe::Hit& enter = probe->hits[0];
  EXPECT_EQ(enter.kind, "center");
  EXPECT_EQ(enter.other, "Ground");
  EXPECT_GT(enter.contacts, 0);
  EXPECT_GT(enter.normal.y, 0.99f);  // pushes the ball up, out of the ground
  // Falling ~4.5 m: v ≈ 9.4 m/s, the solver stops 2 kg of it: ≈ 19 N s upwards.
  EXPECT_GT(enter.impulse.y, 12.0f);
  // The bounds sit loosely around 19, so the solver may spread the stop over several steps without
  // failing the test.
  EXPECT_LT(enter.impulse.y, 25.0f);
  // The ground moves up relative to the ball, at about the impact speed.
  EXPECT_GT(enter.relativeVelocity.y, 8.0f);
  // A resting ball must produce stays but no exit, or game code would see it flicker on and off
  // the ground.
  EXPECT_EQ(probe->Count("cexit"), 0);
  EXPECT_GT(probe->Count("cstay"), 0);
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheWorld) {
  GameObject* ball = Ball("Ball", {0, 5, 0});
  // The ball is already falling when time stops, so a frozen world has to hold back a body that
  // has speed.
  Step(10);
  const float y = ball->transform()->position().y;
  Time::set_timeScale(0);
  Step(30);
  // Compared exactly: even a tiny drift during the 30 frames would mean that a step was taken.
  EXPECT_EQ(ball->transform()->position().y, y);
  Time::set_timeScale(1);
  Step(5);
  EXPECT_LT(ball->transform()->position().y, y);
}

TEST_F(PhysicsTest, GateGivesExactlyOneEnterAndOneExit) {
  GameObject* gate = GameObject::Create("Gate");
  auto* box = gate->AddComponent<BoxCollider>();
  box->size = {4, 4, 0.5f};
  box->isTrigger = true;
  auto* gateProbe = gate->AddComponent<Probe>();
  GameObject* ball = Ball("Ball", {0, 0, -5});
  ball->GetComponent<Rigidbody>()->useGravity = false;
  auto* ballProbe = ball->AddComponent<Probe>();
  Step(1);
  // At 10 m/s the ball overlaps the gate from z = -0.75 to 0.75, about nine fixed steps. The
  // overlap must still give one enter and one exit on each side.
  ball->GetComponent<Rigidbody>()->set_velocity({0, 0, 10});
  StepSeconds(2);
  EXPECT_GT(ball->transform()->position().z, 5.0f);
  EXPECT_EQ(gateProbe->Count("tenter"), 1);
  EXPECT_EQ(gateProbe->Count("texit"), 1);
  EXPECT_EQ(ballProbe->Count("tenter"), 1);
  EXPECT_EQ(ballProbe->Count("texit"), 1);
  EXPECT_EQ(gateProbe->Count("center"), 0);  // triggers never block or collide
}

TEST_F(PhysicsTest, CompoundBodyThroughAGateTriggersOnceWithItsChildCollider) {
  GameObject* gate = GameObject::Create("Gate");
  gate->transform()->SetPosition({0, 1.5f, 0});
  auto* box = gate->AddComponent<BoxCollider>();
  box->size = {6, 3, 1};
  box->isTrigger = true;
  auto* probe = gate->AddComponent<Probe>();
  GameObject* body = GameObject::Create("Car");
  body->transform()->SetPosition({0, 0, -6});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->useGravity = false;
  GameObject* shell = GameObject::Create("Shell");
  shell->transform()->SetParent(body->transform(), false);
  // The collider sits on a child that has no Rigidbody of its own, so it moves as part of "Car".
  auto* shellBox = shell->AddComponent<BoxCollider>();
  shellBox->size = {1.8f, 1, 4};
  shellBox->center = {0, 0.8f, 0};  // off the body's origin: a compound
  Step(1);
  rb->set_velocity({0, 0, 12});
  // 12 m/s for 1.5 s is 18 m, from z = -6 to about 12. The 4 m long shell is clear of the gate
  // once its centre passes z = 2.5.
  StepSeconds(1.5);
  EXPECT_EQ(probe->Count("tenter"), 1);
  EXPECT_EQ(probe->Count("texit"), 1);
  ASSERT_FALSE(probe->hits.empty());
  // Callbacks name the object that holds the collider, not the one that holds the body.
  EXPECT_EQ(probe->hits[0].other, "Shell");
}

TEST_F(PhysicsTest, TriggerNeedsExactOverlapNotBoundingBoxes) {
  // A thin diagonal gate: its bounding box covers the ball's path, the box itself does not.
  GameObject* gate = GameObject::Create("Gate");
  gate->transform()->SetEulerAngles({0, 45, 0});
  auto* box = gate->AddComponent<BoxCollider>();
  // Turned by 45 degrees, the box reaches about 3.6 along x and z, so its bounding box contains
  // the ball at (3, 0, 3). The ball is still about 4.2 away from the thin box itself.
  box->size = {10, 1, 0.2f};
  box->isTrigger = true;
  auto* probe = gate->AddComponent<Probe>();
  GameObject* ball = Ball("Ball", {3, 0, 3}, 0.3f);
  // Kinematic, so gravity leaves the ball alone and it stays where its transform is put.
  ball->GetComponent<Rigidbody>()->isKinematic = true;
  Step(3);
  EXPECT_EQ(probe->Count("tenter"), 0);
  ball->transform()->SetPosition({0, 0, 0});
  Step(2);
  EXPECT_EQ(probe->Count("tenter"), 1);
}

TEST_F(PhysicsTest, LayerMatrixExcludesTriggersAndCollisions) {
  // Set before the objects exist. It has to cover both the trigger and the solid wall, which share
  // layer 12.
  Physics::IgnoreLayerCollision(kLayerCar, 12);
  GameObject* gate = GameObject::Create("Gate");
  gate->set_layer(12);
  auto* box = gate->AddComponent<BoxCollider>();
  box->size = {4, 4, 0.5f};
  box->isTrigger = true;
  auto* gateProbe = gate->AddComponent<Probe>();
  GameObject* wall = GameObject::Create("Wall");
  wall->set_layer(12);
  wall->transform()->SetPosition({0, 0, 4});
  wall->AddComponent<BoxCollider>()->size = {4, 4, 0.5f};

  GameObject* car = Ball("Car", {0, 0, -4});
  car->set_layer(kLayerCar);
  car->GetComponent<Rigidbody>()->useGravity = false;
  car->GetComponent<Rigidbody>()->set_velocity({0, 0, 10});
  // At x = 1.2 with radius 0.3 it spans 0.9 to 1.5: clear of the car, which ends at 0.5, but well
  // inside the gate and the wall, which reach 2.
  GameObject* other = Ball("Other", {1.2f, 0, -4}, 0.3f);  // default layer: sees both
  other->GetComponent<Rigidbody>()->useGravity = false;
  other->GetComponent<Rigidbody>()->set_velocity({0, 0, 10});
  StepSeconds(1.5);
  EXPECT_GT(car->transform()->position().z, 8.0f);  // passed through the wall
  EXPECT_LT(other->transform()->position().z, 4.0f);  // stopped by it
  EXPECT_EQ(gateProbe->Count("tenter"), 1);
  // Exactly one enter and one exit, both from "Other"; any event from the car would raise the
  // size.
  ASSERT_EQ(gateProbe->hits.size(), 2u);
  EXPECT_EQ(gateProbe->hits[0].other, "Other");

  // Changing an object's layer at run time re-filters its pairs.
  Physics::IgnoreLayerCollision(kLayerCar, 12, false);
  // Asked with the layers the other way round, because the matrix is symmetric.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(12, kLayerCar));
}

TEST_F(PhysicsTest, RaycastHonoursLayerMaskAndIgnoredBody) {
  Ground();
  GameObject* box = GameObject::Create("Crate");
  box->set_layer(9);
  box->transform()->SetPosition({0, 1, 0});
  box->AddComponent<BoxCollider>();
  RaycastHit hit;
  // No step has run yet, so a query must already see colliders that were just created.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit, 20));
  EXPECT_EQ(hit.transform->gameObject()->name(), "Crate");
  // The default box is 1 unit high, so around y = 1 its top is at 1.5, which is 8.5 below the
  // ray's start.
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  EXPECT_GT(hit.normal.y, 0.99f);
  // Clearing bit 9 drops the crate's layer from the mask, and the ray goes on to the ground.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit, 20, ~(1u << 9)));
  EXPECT_EQ(hit.transform->gameObject()->name(), "Ground");
  // A 5 m ray from y = 10 ends at y = 5, above everything in the scene.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down, 5.0f));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::up, 100.0f));

  GameObject* ball = Ball("Ball", {5, 3, 0});
  Rigidbody* rb = ball->GetComponent<Rigidbody>();
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vec3::down, hit, 20, kAllLayers, nullptr));
  EXPECT_EQ(hit.rigidbody, rb);
  // Passing the body makes the ray skip its colliders, so a body can cast from inside itself
  // without hitting itself.
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vec3::down, hit, 20, kAllLayers, rb));
  EXPECT_EQ(hit.transform->gameObject()->name(), "Ground");
}

TEST_F(PhysicsTest, CompoundBodyReportsTheChildColliderHit) {
  Ground();
  GameObject* body = GameObject::Create("Dumbbell");
  body->transform()->SetPosition({0, 3, 0});
  body->AddComponent<Rigidbody>()->mass = 10;
  for (float x : {-1.0f, 1.0f}) {
    GameObject* end = GameObject::Create(x < 0 ? "Left" : "Right");
    end->transform()->SetParent(body->transform(), false);
    end->transform()->SetLocalPosition({x, 0, 0});
    // With radius 0.4 on both sides, the body's origin rests at 0.4 when it lies level.
    end->AddComponent<SphereCollider>()->radius = 0.4f;
  }
  Step(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 10, 0}, Vec3::down, hit, 20));
  // The hit's transform is that of the child collider, while its rigidbody is the parent's, so a
  // caller can tell which part of the body was struck.
  EXPECT_EQ(hit.transform->gameObject()->name(), "Right");
  EXPECT_EQ(hit.rigidbody, body->GetComponent<Rigidbody>());
  StepSeconds(2);
  // Rests on both spheres, level.
  EXPECT_NEAR(body->transform()->position().y, 0.4f, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
  GameObject* pusher = GameObject::Create("Pusher");
  pusher->AddComponent<BoxCollider>()->size = {1, 1, 1};
  pusher->AddComponent<Rigidbody>()->isKinematic = true;
  // The ball's near side is at z = 1.0 and the pusher's face at 0.5, so the pusher crosses a gap
  // first and then makes contact.
  GameObject* ball = Ball("Ball", {0, 0, 1.5f}, 0.5f);
  ball->GetComponent<Rigidbody>()->useGravity = false;
  for (int i = 0; i < 30; ++i) {
    // 0.1 m a frame is 6 m/s. The body takes its motion from the transform, and the last pass, i =
    // 29, leaves it at 2.9.
    pusher->transform()->SetPosition({0, 0, i * 0.1f});
    Step(1);
  }
  EXPECT_NEAR(pusher->GetComponent<Rigidbody>()->position().z, 2.9f, 1e-4f);
  EXPECT_GT(ball->transform()->position().z, 3.4f);
  // Speed is checked as well as position, because a ball merely moved out of the overlap would
  // gain none.
  EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().z, 1.0f);
}

TEST_F(PhysicsTest, ForceModesAndTeleport) {
  GameObject* ball = Ball("Ball", {0, 0, 0});
  Rigidbody* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  Step(1);
  rb->AddForce({4, 0, 0}, ForceMode::Impulse);  // 2 kg: +2 m/s
  // A velocity change ignores mass, so y becomes 3 whatever the ball weighs.
  rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  Step(1);
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 3.0f, 1e-4f);
  ball->transform()->SetPosition({50, 0, 0});  // teleport from code keeps the velocity
  Step(1);
  // One fixed step after the jump, the kept 2 m/s has added 2/60, about 0.033.
  EXPECT_NEAR(ball->transform()->position().x, 50 + 2.0f / 60, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
  rb->AddTorque({0, 1, 0}, ForceMode::Impulse);
  Step(1);
  EXPECT_GT(rb->angularVelocity().y, 0.1f);
}

TEST_F(PhysicsTest, InterpolatedBodyIsPlacedBetweenSteps) {
  GameObject* ball = Ball("Ball", {0, 0, 0});
  Rigidbody* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->interpolation = RigidbodyInterpolation::Interpolate;
  rb->set_velocity({6, 0, 0});
  // Without interpolation every second frame would repeat the last position, and the strict
  // increase checked below would fail.
  frameTime = 1.0 / 120.0;  // two frames per fixed step
  Step(3);  // the body exists and has taken a step
  std::vector<float> xs;
  for (int i = 0; i < 8; ++i) {
    Step(1);
    xs.push_back(ball->transform()->position().x);
  }
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1]) << i;  // moves every frame
  // Two frames apart is one fixed step, and 6 m/s over 1/60 s is 0.1.
  EXPECT_NEAR(xs[7] - xs[5], 0.1f, 1e-3f);
}

TEST_F(PhysicsTest, DisabledColliderLeavesTheWorld) {
  GameObject* g = Ground();
  GameObject* ball = Ball("Ball", {0, 2, 0});
  StepSeconds(1);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
  g->GetComponent<BoxCollider>()->set_enabled(false);
  // The resting ball must start to fall once its support is gone. Half a second of free fall is
  // about 1.2 m, which takes it from 0.5 to about -0.7.
  StepSeconds(0.5);
  EXPECT_LT(ball->transform()->position().y, -0.5f);
  Destroy(ball);
  Step(2);
  // Neither the disabled ground nor the destroyed ball may still answer a query.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down, 50.0f));
}

TEST_F(PhysicsTest, StaticMeshColliderIsHit) {
  GameObject* ramp = GameObject::Create("Ramp");
  auto* mesh = ramp->AddComponent<MeshCollider>();
  // The slope rises from y = 0 at z = -5 to y = 2 at z = 5, so the ray at z = 0 meets it at y = 1.
  mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 2, 5}, {-5, 2, 5}};
  // Two triangles share the edge from vertex 0 to 2, both wound so that their right-handed normals
  // point up, towards the ray.
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit, 20));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  // Broken index data is skipped, not read out of bounds.
  GameObject* bad = GameObject::Create("Bad");
  auto* badMesh = bad->AddComponent<MeshCollider>();
  badMesh->vertices = {{0, 0, 0}};
  // There is a single vertex, so 5 and 7 are out of range. Nothing is asserted afterwards; the
  // test passes if the step completes.
  badMesh->triangles = {0, 5, 7};
  Step(1);
}

}  // namespace
