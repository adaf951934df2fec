// Objects, transforms, handles, searches and templates.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {
// Test component for the search, handle and cloning tests. Its value tells instances apart, and
// its two handles show how Instantiate treats references inside and outside the copied hierarchy.
struct Marker : Component {
  SA_COMPONENT(Marker)
  int value = 0;
  Ref<GameObject> buddy;       // points inside the same hierarchy
  Ref<GameObject> outside;     // points outside it
};
// Compares per component with an absolute tolerance, because positions and directions that pass
// through a rotation carry rounding error and would fail an exact comparison.
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(EngineTest, TransformHierarchyWorldAndLocal) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  // Passing false means the child's world position is not kept. The next line sets the local
  // offset explicitly, so the expected values depend only on the parent's pose.
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0, 0, 2});
  // A yaw of 90 degrees turns local +z into world +x, so the offset (0, 0, 2) becomes (2, 0, 0),
  // and adding the parent's (10, 0, 0) gives (12, 0, 0).
  ExpectVec(child->transform()->position(), {12, 0, 0});
  ExpectVec(child->transform()->forward(), Vec3::right);
  ExpectVec(child->transform()->InverseTransformDirection(Vec3::right), Vec3::forward);
  // The inverse path: subtracting the parent's position leaves (2, 0, 0), and undoing the yaw
  // turns that into (0, 0, 2), the child's local position again.
  ExpectVec(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 2});

  // Re-parenting with world position kept.
  GameObject* other = GameObject::Create("other");
  other->transform()->SetPosition({0, 5, 0});
  child->transform()->SetParent(other->transform(), true);
  ExpectVec(child->transform()->position(), {12, 0, 0});
  // The new parent has no rotation, so the local position is the plain difference: (12, 0, 0)
  // minus (0, 5, 0).
  ExpectVec(child->transform()->localPosition(), {12, -5, 0});
}

TEST_F(EngineTest, ChildrenOrderFindAndSiblingIndex) {
  GameObject* root = GameObject::Create("root");
  // Children are appended in the order they are attached, so a, b and c start at indices 0, 1 and
  // 2.
  for (const char* n : {"a", "b", "c"}) GameObject::Create(n)->transform()->SetParent(root->transform());
  GameObject* deep = GameObject::Create("deep");
  deep->transform()->SetParent(root->transform()->Find("b"));
  EXPECT_EQ(root->transform()->GetChild(2)->gameObject()->name(), "c");
  EXPECT_EQ(root->transform()->Find("b/deep"), deep->transform());
  EXPECT_EQ(root->transform()->Find("deep"), nullptr);  // direct children only
  EXPECT_EQ(root->transform()->FindDeep("deep"), deep->transform());
  // Moving a to the end shifts the others down, giving b, c, a. That is why b is then expected at
  // index 0 and a at index 2.
  root->transform()->Find("a")->SetAsLastSibling();
  EXPECT_EQ(root->transform()->Find("a")->GetSiblingIndex(), 2);
  EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name(), "b");
}

TEST_F(EngineTest, SearchesSeeOnlyActiveObjects) {
  GameObject* a = GameObject::Create("Finish");
  a->set_tag("Player");
  a->AddComponent<Marker>()->value = 1;
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->AddComponent<Marker>()->value = 2;
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::Find("Finish"), a);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), a);
  // Two markers exist but one sits on an inactive object, so the count must be 1.
  ASSERT_EQ(FindObjectsOfType<Marker>().size(), 1u);
  a->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
  // Reactivating the object makes its component searchable again. With a still inactive, the only
  // possible match has value 2.
  hidden->SetActive(true);
  EXPECT_EQ(FindObjectOfType<Marker>()->value, 2);
}

TEST_F(EngineTest, RefReadsNoneAfterDeferredDestroy) {
  GameObject* go = GameObject::Create("doomed");
  Ref<GameObject> ref(go);
  Ref<Marker> comp(go->AddComponent<Marker>());
  Destroy(go);
  EXPECT_TRUE(ref);  // deferred to the end of the frame
  // The destruction is carried out when the frame ends. After it, go is a dangling pointer, and
  // only the handles may be consulted.
  Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_FALSE(comp);
  // A new object in the freed slot does not revive the old handle.
  GameObject* fresh = GameObject::Create("fresh");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(EngineTest, DestroyWithDelayAndComponentDestroy) {
  GameObject* go = GameObject::Create("later");
  Ref<GameObject> ref(go);
  Ref<Marker> marker(go->AddComponent<Marker>());
  // Destroying a component leaves its object alive, so go can still be used below and be destroyed
  // separately.
  Destroy(marker.get());
  Step();
  EXPECT_FALSE(marker);
  EXPECT_TRUE(ref);
  EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
  Destroy(go, 0.5f);
  // The two steps straddle the 0.5 s delay: 0.45 s is short of it, and 0.55 s in total is past it.
  // The margin of 0.05 s on each side absorbs frame rounding.
  StepSeconds(0.45);
  EXPECT_TRUE(ref);
  StepSeconds(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, TemplatesAreCaseInsensitiveAssetsAndCloneWithRemappedRefs) {
  // Counts builder runs, which tells a cached template from one that was built again.
  int builds = 0;
  GameObject* scenery = GameObject::Create("scenery");
  Resources::RegisterTemplate("QM_Cars/Car_ID_1", [&](GameObject& root) {
    ++builds;
    GameObject* wheel = GameObject::Create("wheel");
    wheel->transform()->SetParent(root.transform());
    auto* m = root.AddComponent<Marker>();
    m->value = 7;
    m->buddy = wheel;
    // The scenery object is not part of the template, so a clone has to keep pointing at this very
    // object.
    m->outside = scenery;
  });
  GameObject* asset = Resources::Load("qm_cars/car_id_1");
  ASSERT_NE(asset, nullptr);
  // A different casing must reach the same cached asset, so the pointer is equal and the builder
  // has run only once.
  EXPECT_EQ(Resources::Load("QM_CARS/CAR_ID_1"), asset);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(Resources::Load("QM_Cars/Car_ID_99"), nullptr);
  EXPECT_TRUE(asset->isAsset());
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);  // assets are outside every scene
  EXPECT_EQ(Resources::Load<Marker>("QM_Cars/Car_ID_1")->value, 7);

  GameObject* copy = Instantiate(asset);
  ASSERT_NE(copy, nullptr);
  // The clone's name comes from the last path segment in its registered casing, although the asset
  // was loaded with a lowercase path.
  EXPECT_EQ(copy->name(), "Car_ID_1(Clone)");
  auto* m = copy->GetComponent<Marker>();
  EXPECT_EQ(m->value, 7);
  // The handle must lead to the clone's own wheel. If it still pointed at the asset's wheel,
  // changes made through one copy would reach the shared template.
  EXPECT_EQ(m->buddy.get(), copy->transform()->Find("wheel")->gameObject());
  EXPECT_EQ(m->outside.get(), scenery);
  EXPECT_EQ(FindObjectOfType<Marker>(), m);

  // The raw asset pointer held here does not count as a use, so the template is dropped and the
  // next Load runs the builder a second time. Don't use asset after this call.
  Resources::UnloadUnusedAssets();
  EXPECT_NE(Resources::Load("QM_Cars/Car_ID_1"), nullptr);
  EXPECT_EQ(builds, 2);
}

TEST_F(EngineTest, LayersAreZeroToThirtyOne) {
  GameObject* go = GameObject::Create("car");
  go->set_layer(8);
  // 32 is the first value past the valid range, and the layer set before it has to survive.
  go->set_layer(32);  // rejected with a warning
  EXPECT_EQ(go->layer(), 8);
}
