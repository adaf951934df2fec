// The trackside cameras every track lists in content/tracks/cameras.json: enough of them, off
// the road, zones over every corner, and a clear view of the car wherever one has the view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/content.h"
#include "content/track/track_builder.h"
#include "content/tracks/tracks.h"
#include "content/tracks/trackside_cameras.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderers.h"
#include "platform/scene.h"
#include "replay/camera_manager.h"
#include "replay/race_camera.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

constexpr float kCornerCurvature = 1.0f / 60;  // a bend tighter than 60 m is a corner
constexpr float kCarHeight = 0.5f;             // where the car's origin rides

// World-space corners with their axis-aligned box, lo to hi, computed once so that Clear can drop
// most far-off triangles with a cheap comparison.
struct Triangle {
  Vector3 a, b, c, lo, hi;
};

// The world triangles of the meshes drawn under `go`.
void Gather(GameObject* go, std::vector<Triangle>& out) {
  // A track without one of the named parts simply adds no triangles.
  if (!go) return;
  for (MeshFilter* mf : go->GetComponentsInChildren<MeshFilter>()) {
    const Mesh* m = mf->mesh.get();
    if (!m) continue;
    const Matrix4x4 w = mf->transform()->localToWorldMatrix();
    // Comparing i + 2 with the size drops an incomplete last triple and copes with an empty index
    // list: with 7 indices, i takes 0 and 3 only.
    for (std::size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
      Triangle t;
      t.a = Vector3(w * Vector4(m->vertices[m->triangles[i]], 1));
      t.b = Vector3(w * Vector4(m->vertices[m->triangles[i + 1]], 1));
      t.c = Vector3(w * Vector4(m->vertices[m->triangles[i + 2]], 1));
      t.lo = glm::min(t.a, glm::min(t.b, t.c));
      t.hi = glm::max(t.a, glm::max(t.b, t.c));
      out.push_back(t);
    }
  }
}

// Whether the segment from `from` to `to` passes through none of the triangles.
bool Clear(const std::vector<Triangle>& tris, const Vector3& from, const Vector3& to) {
  // The segment's own box; a triangle whose box lies wholly to one side of it can't be hit.
  const Vector3 lo = glm::min(from, to), hi = glm::max(from, to);
  const Vector3 d = to - from;
  for (const Triangle& t : tris) {
    if (glm::any(glm::lessThan(t.hi, lo)) || glm::any(glm::greaterThan(t.lo, hi))) continue;
    // Möller-Trumbore: solves from + at * d = a + u * e1 + v * e2. Either sign of det goes on, so
    // a triangle blocks the view from both sides.
    const Vector3 e1 = t.b - t.a, e2 = t.c - t.a, p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // The segment runs parallel to the triangle, or the triangle has no area; it counts as no hit,
    // and the divisions below stay clear of zero.
    if (std::fabs(det) < 1e-9f) continue;
    const Vector3 s = from - t.a;
    const float u = glm::dot(s, p) / det;
    if (u < 0 || u > 1) continue;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) / det;
    // Past the edge opposite a: u = 0.7 with v = 0.5 adds up to 1.2, a miss.
    if (v < 0 || u + v > 1) continue;
    const float at = glm::dot(e2, q) / det;
    // d is not normalised, so at is a fraction of the segment. Hits in the last hundredth are
    // ignored: on a 100 m view, the final metre before the target.
    if (at > 1e-4f && at < 0.99f) return false;
  }
  return true;
}

class TracksideCameraTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().AddModule<PhysicsModule>();
    content::RegisterContent();
  }
};

// A failed ASSERT ends the test for the remaining tracks too, while a failed EXPECT lets the loop
// go on.
TEST_F(TracksideCameraTest, EveryTrackHasCamerasOffTheRoadOverEveryCornerWithAClearViewOfTheCar) {
  for (const content::TrackDesign& design : content::TrackDesigns()) {
    SCOPED_TRACE(design.name);
    SceneManager::LoadScene(design.name);
    Step(2);
    ASSERT_NE(CameraManager::Instance, nullptr);
    const auto& listed = content::TracksideCamerasOf(design.name);
    ASSERT_EQ(CameraManager::Instance->list.size(), listed.size());
    const std::vector<Vector3> line = content::SampleClosedCurve(design.controlPoints, 2.0f);
    content::BuiltTrack track;
    track.centerLine = line;
    // The modulo adds the closing stretch from the last sample back to the first.
    for (std::size_t i = 0; i < line.size(); ++i) track.length += Vec3::Distance(line[i], line[(i + 1) % line.size()]);

    std::vector<RaceCamera*> ordinal;
    for (const auto& ref : CameraManager::Instance->list)
      if (ref && ref->Type == RaceCameraType::Ordinal) ordinal.push_back(ref.get());
    EXPECT_GE(ordinal.size(), 3u);
    for (RaceCamera* cam : ordinal) {
      const Vector3 p = cam->transform()->position();
      float nearest = std::numeric_limits<float>::infinity();
      // The camera's height is zeroed so that a tall mast can't pass for distance from the road. A
      // 12 m wide road asks for 8 m to the nearest sample.
      for (const Vector3& c : line) nearest = std::min(nearest, Vec3::Distance(Vector3(p.x, 0, p.z), c));
      EXPECT_GE(nearest, design.width * 0.5f + 2.0f) << cam->gameObject()->name() << " stands on the road";
      RaycastHit ground;
      EXPECT_FALSE(Physics::Raycast(p, Vec3::up, 200.0f)) << cam->gameObject()->name() << " is buried";
      ASSERT_TRUE(Physics::Raycast(p, Vec3::down, ground, 200.0f));
      EXPECT_GE(ground.distance, 3.0f) << cam->gameObject()->name() << " stands too low over the ground";
      EXPECT_NE(cam->Cam.get(), nullptr);
    }

    std::vector<Triangle> walls;
    for (const char* part : {"Scenery", "Barrier Visuals", "Terrain", "Road Surface"})
      Gather(GameObject::Find(design.name + "/" + part), walls);
    // With no triangles Clear is true for every view, and the check below would pass without
    // testing anything.
    ASSERT_FALSE(walls.empty());
    int corners = 0;
    for (float s = 0; s < track.length; s += 1) {
      const content::TrackFrame f = content::FrameAt(track, s);
      // The sign only tells left from right. A 50 m bend gives 0.02 and is checked; one of exactly
      // 60 m is skipped.
      if (std::fabs(f.curvature) <= kCornerCurvature) continue;
      // Counts metres of cornering, not bends: a quarter turn of 30 m radius adds about 47.
      ++corners;
      const Vector3 car = f.position + Vec3::up * kCarHeight;
      bool held = false;
      for (RaceCamera* cam : ordinal) held |= Vec3::Distance(cam->transform()->position(), car) <= cam->Distance;
      EXPECT_TRUE(held) << "the corner at " << s << " m is in no camera's zone";
    }
    EXPECT_GT(corners, 40);

    // The switch's choice all round the centre line and on into a second lap (so that the view
    // it comes into the gate with is the one of a lap in progress), four metres at a time.
    CameraManager* manager = CameraManager::Instance;
    int blocked = 0;
    for (float s = 0; s < track.length + 150; s += 4) {
      const Vector3 car = content::FrameAt(track, s).position + Vec3::up * kCarHeight;
      // Stored before the next step, so a choice that depends on the current camera sees the one
      // from four metres back.
      manager->CurCam = manager->Pick(car);
      RaceCamera* cur = manager->CurCam.get();
      if (cur && cur->Type == RaceCameraType::Ordinal &&
          !Clear(walls, cur->Cam->position(), car + Vec3::up * RaceCamera::kAimHeight)) {
        ++blocked;
        ADD_FAILURE() << cur->gameObject()->name() << " films a wall with the car at " << s << " m";
      }
      // Gives up on this track after the fourth blocked view; the count starts afresh on the next.
      if (blocked > 3) break;
    }
  }
}

}  // namespace
