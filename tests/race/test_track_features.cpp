// What the later tracks brought: roads off the ground (a raised loop of the track builder)
// and the night boulevard's sky and street lamps. (The figure of eight's laps over its bridge
// are raced by the bot in test_drift_bot.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/content.h"
#include "content/track/track_builder.h"
#include "content/tracks/tracks.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

class RaisedTrackTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().AddModule<PhysicsModule>();
  }
  // The road's surface straight under (x, z), and what it belongs to.
  static RaycastHit Under(const Vector3& p) {
    RaycastHit hit;
    Physics::Raycast(Vector3(p.x, 50, p.z), Vec3::down, hit, 100);
    return hit;
  }
};

// A loop that climbs 8 m and comes down again: the road is driven on at its heights, leans
// into its bend once off the ground but never dips an edge into the plain, and the barriers
// stand on its edges with no gap beneath. A road on the ground is built as before.
TEST_F(RaisedTrackTest, ARaisedLoopIsDrivenAtItsHeightsBankedOffTheGroundOnly) {
  content::TrackSpec spec;
  spec.name = "Raised";
  spec.controlPoints = {{0, 0, -80}, {60, 2, -60}, {80, 8, 0}, {60, 6, 60}, {0, 2, 80}, {-60, 0, 60}, {-80, 0, 0}, {-60, 0, -60}};
  spec.maxBankDegrees = 8;
  spec.cones = 0;
  const content::BuiltTrack t = content::BuildTrack(spec);
  ASSERT_TRUE(t.elevated);
  ASSERT_EQ(t.bank.size(), t.centerLine.size());
  const float half = spec.width * 0.5f;
  float steepest = 0;
  int checked = 0;
  for (float s = 0; s < t.length; s += 7.0f) {
    const content::TrackFrame f = content::FrameAt(t, s);
    for (float across : {-(half - 1), 0.0f, half - 1}) {
      const Vector3 p = f.position + f.right * across;  // on the road as designed
      const RaycastHit hit = Under(p);
      ASSERT_NE(hit.collider, nullptr) << "at " << s << " m";
      if (f.position.y > 0.05f) {
        EXPECT_EQ(hit.collider->gameObject()->name(), "Road Surface");
      }
      EXPECT_NEAR(hit.point.y, p.y, 0.05f) << "at " << s << " m, " << across << " m across";
      ++checked;
    }
    steepest = std::max(steepest, std::fabs(f.right.y));
    EXPECT_GE(f.position.y - std::fabs(f.right.y) * half, -1e-3f) << "the low edge dips into the plain at " << s << " m";
  }
  EXPECT_GT(checked, 60);
  EXPECT_GT(steepest, std::sin(3 * Mathf::Deg2Rad)) << "banked in the raised bend";

  // Each barrier reaches down to the road beside it and stands its full height above it.
  Transform* barriers = t.root->transform()->Find("Barriers");
  ASSERT_NE(barriers, nullptr);
  for (Transform* b : barriers->children()) {
    SCOPED_TRACE(b->gameObject()->name());
    const Vector3 size = b->gameObject()->GetComponent<BoxCollider>()->size;
    // Just off either long face: the road on one side, the plain (or the road's edge) on the other.
    const float roadHere = std::max(Under(b->TransformPoint({size.x * 0.5f + 0.3f, 0, 0})).point.y,
                                    Under(b->TransformPoint({-size.x * 0.5f - 0.3f, 0, 0})).point.y);
    EXPECT_LE(b->TransformPoint({0, -size.y * 0.5f, 0}).y, roadHere + 0.02f);
    EXPECT_GT(b->TransformPoint({0, size.y * 0.5f, 0}).y, roadHere + spec.barrierHeight - 0.15f);
  }

  content::TrackSpec flat = spec;
  flat.name = "Flat";
  for (Vector3& p : flat.controlPoints) p.y = 0;
  const content::BuiltTrack level = content::BuildTrack(flat);
  EXPECT_FALSE(level.elevated);
  EXPECT_TRUE(level.bank.empty());
  EXPECT_EQ(level.root->transform()->Find("Road Surface"), nullptr) << "the plain carries a road on the ground";
}

class NightTrackTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().AddModule<PhysicsModule>();
    content::RegisterContent();
  }
};

// The boulevard is raced at night: a dark sky and ambient light while it is loaded, kept when
// it is loaded again (a restart), and the day back on the next track. Its street lamps stand
// all round the loop, every one beyond the barriers.
TEST_F(NightTrackTest, TheBoulevardBringsTheNightAndItsLampsAndTakesTheNightAway) {
  const Color day = RenderSettings::ambientLight;
  SceneManager::LoadScene("Track_Boulevard");
  Step(2);
  EXPECT_LT(RenderSettings::ambientLight.r, day.r * 0.6f);
  EXPECT_LT(RenderSettings::skyTopColor.b, 0.2f);
  SceneManager::LoadScene("Track_Boulevard");
  Step(2);
  EXPECT_LT(RenderSettings::ambientLight.r, day.r * 0.6f) << "a restart keeps the night";

  const content::TrackDesign* d = content::FindTrackDesign("Track_Boulevard");
  ASSERT_NE(d, nullptr);
  const content::BuiltTrack t = content::BuildTrackOf(*d);  // a second copy, for its centre line
  GameObject* lamps = GameObject::Find("Track_Boulevard/Lamps");
  ASSERT_NE(lamps, nullptr);
  int count = 0;
  for (Transform* lamp : lamps->transform()->children()) {
    if (lamp->gameObject()->name().rfind("Lamp_", 0) != 0) continue;
    ++count;
    float clearance = 1e9f;
    for (const Vector3& c : t.centerLine)
      clearance = std::min(clearance, std::hypot(c.x - lamp->position().x, c.z - lamp->position().z));
    EXPECT_GT(clearance, d->width * 0.5f + 1.5f) << lamp->gameObject()->name() << " stands on the road";
  }
  EXPECT_GT(static_cast<float>(count), t.length / d->lampSpacing * 0.8f) << "lamps all round";

  SceneManager::LoadScene("Track_City");
  Step(2);
  EXPECT_EQ(RenderSettings::ambientLight, day) << "the day is back";
}

}  // namespace
