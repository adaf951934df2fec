/*
 * Turns physics callbacks into plain records that a test can count once the simulation has run. A
 * test builds its objects with the fixture, steps the engine, and the callbacks append to each
 * probe's list in order of arrival, so the first entry is the first event. Names are copied into
 * the records, which therefore stay readable after the other object is destroyed.
 */
#pragma once
// Physics test helpers: a probe that records every callback, and a fixture with a physics
// module and a few ready-made objects.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace slipangle_test {

using platform::Collider;
using platform::Collision;
using platform::Component;
using platform::GameObject;
using platform::Vector3;
using platform::BoxCollider;
using platform::SphereCollider;
using platform::Rigidbody;

// Records every physics callback it receives.
class Probe : public Component {
 public:
  SA_COMPONENT(Probe)
  struct Hit {
    // One of "tenter", "texit", "center", "cstay" or "cexit", where "center" means collision
    // enter. Count compares the text exactly, so a misspelt kind counts as zero.
    std::string kind;
    std::string other;
    Vector3 normal{0};
    Vector3 impulse{0};
    Vector3 relativeVelocity{0};
    // Stays 0 for trigger events, which fill in only the kind and the other object's name.
    int contacts = 0;
  };
  std::vector<Hit> hits;
  int Count(const std::string& kind) const {
    int n = 0;
    for (const Hit& h : hits) n += h.kind == kind;
    return n;
  }
  int Count(const std::string& kind, const std::string& other) const {
    int n = 0;
    for (const Hit& h : hits) n += h.kind == kind && h.other == other;
    return n;
  }
  void OnTriggerEnter(Collider* o) override { hits.push_back({"tenter", o->gameObject()->name()}); }
  void OnTriggerExit(Collider* o) override { hits.push_back({"texit", o->gameObject()->name()}); }
  void OnCollisionEnter(const Collision& c) override { Record("center", c); }
  void OnCollisionStay(const Collision& c) override { Record("cstay", c); }
  void OnCollisionExit(const Collision& c) override { Record("cexit", c); }
  void Record(const char* kind, const Collision& c) {
    Hit h{kind, c.gameObject ? c.gameObject->name() : "?"};
    // Keeps only the first contact's normal; with no contacts the normal stays zero.
    if (!c.contacts.empty()) h.normal = c.contacts[0].normal;
    h.impulse = c.impulse;
    h.relativeVelocity = c.relativeVelocity;
    h.contacts = c.contactCount();
    hits.push_back(h);
  }
};

class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Added before the test body runs, so the module is there before any collider or body is
    // created.
    engine().AddModule<platform::PhysicsModule>();
  }
  GameObject* Ground() {
    GameObject* g = GameObject::Create("Ground");
    // The box is 1 thick, so a centre at -0.5 puts its top at y = 0, and a ball of radius 0.5
    // rests at y = 0.5.
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {200, 1, 200};
    return g;
  }
  GameObject* Ball(const std::string& name, Vector3 pos, float radius = 0.5f) {
    GameObject* b = GameObject::Create(name);
    b->transform()->SetPosition(pos);
    b->AddComponent<SphereCollider>()->radius = radius;
    // Tests work out impulses from this mass: an impulse of 4 changes the speed by 2.
    b->AddComponent<Rigidbody>()->mass = 2;
    return b;
  }
  // A free trigger box with a Probe on it.
  GameObject* Gate(const std::string& name, Vector3 pos, Vector3 size = {4, 4, 1}) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    g->AddComponent<Probe>();
    return g;
  }
};


}  // namespace slipangle_test
