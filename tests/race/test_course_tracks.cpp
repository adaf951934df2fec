// The race tracks: their shape, what every track scene carries, the catalogue's scene names,
// and that the bot can drift a whole lap of each, off the barriers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "career/challenge_level.h"
#include "content/content.h"
#include "content/tracks/tracks.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/scene.h"
#include "platform/vehicle/drift_bot.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wall_hits.h"
#include "platform/vehicle/wheel_collider.h"
#include "race/car_spawn.h"
#include "race/course.h"
#include "race/lap_counter.h"
#include "race/level_manager.h"
#include "race/race_catalogue.h"
#include "race/race_launch.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Height between a bridge's road and the road it crosses: room for a car and its camera.
constexpr float kBridgeClearance = 4.5f;

float Radius(const Vector3& a, const Vector3& b, const Vector3& c) {
  const float ab = Vec3::Distance(a, b), bc = Vec3::Distance(b, c), ca = Vec3::Distance(c, a);
  const float area = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x)) * 0.5f;
  return area > 1e-6f ? ab * bc * ca / (4 * area) : 1e9f;
}

// Every bend holds a slide (no kink tighter than the track is wide) and no two parts of the
// loop come so close that their barriers touch, but where one passes over the other on a
// bridge high enough to drive under.
TEST(TrackShape, BendsAreOpenEnoughAndTheLoopCrossesItselfOnlyOnABridge) {
  ASSERT_GE(content::TrackDesigns().size(), 2u);
  for (const content::TrackDesign& d : content::TrackDesigns()) {
    SCOPED_TRACE(d.name);
    const auto c = content::SampleClosedCurve(d.controlPoints, 2.0f);
    const int n = static_cast<int>(c.size());
    ASSERT_GT(n, 100);
    float length = 0, minRadius = 1e9f;
    for (int i = 0; i < n; ++i) {
      length += Vec3::Distance(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>((i + 1) % n)]);
      minRadius = std::min(minRadius, Radius(c[static_cast<std::size_t>((i - 3 + n) % n)], c[static_cast<std::size_t>(i)],
                                             c[static_cast<std::size_t>((i + 3) % n)]));
    }
    EXPECT_GT(length, 600.0f) << "a lap long enough for a few bends";
    EXPECT_LT(length, 2000.0f) << "the long coast road included";
    EXPECT_GT(minRadius, d.width * 0.7f);
    float minGap = 1e9f;
    for (int i = 0; i < n; i += 2)
      for (int j = i + 1; j < n; j += 2) {
        const float along = 2.0f * static_cast<float>(std::min(j - i, n - (j - i)));
        const Vector3& a = c[static_cast<std::size_t>(i)];
        const Vector3& b = c[static_cast<std::size_t>(j)];
        const bool bridged = std::fabs(a.y - b.y) > kBridgeClearance;
        if (along > 2 * d.width + 10 && !bridged) minGap = std::min(minGap, Vec3::Distance(a, b));
      }
    EXPECT_GT(minGap, d.width + 4.0f);
  }
}

// The figure of eight really crosses itself, and there the upper road clears the lower one.
TEST(TrackShape, TheFigureOfEightCrossesItselfOnABridge) {
  const content::TrackDesign* d = content::FindTrackDesign("Track_Crossover");
  ASSERT_NE(d, nullptr);
  const auto c = content::SampleClosedCurve(d->controlPoints, 2.0f);
  const int n = static_cast<int>(c.size());
  float closest = 1e9f, rise = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + n / 4; j < i + 3 * n / 4; ++j) {
      const Vector3& a = c[static_cast<std::size_t>(i)];
      const Vector3& b = c[static_cast<std::size_t>(j % n)];
      if (const float flat = std::hypot(a.x - b.x, a.z - b.z); flat < closest)
        closest = flat, rise = std::fabs(a.y - b.y);
    }
  EXPECT_LT(closest, 2.0f) << "the two halves meet in plan";
  EXPECT_GT(rise, kBridgeClearance) << "one above the other";
}

class TrackSceneTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().AddModule<PhysicsModule>();
    content::RegisterContent();
  }
};

TEST_F(TrackSceneTest, EveryCatalogueSceneIsRegisteredAfterTheExistingOnes) {
  auto* list = Resources::Load<RaceList>("RaceList");
  ASSERT_NE(list, nullptr);
  std::set<std::string> names;
  for (const RaceSetup& r : list->Race) {
    names.insert(r.SceneName);
    for (const RaceChallenge& c : r.Complicacy)
      if (!c.SceneName.empty()) names.insert(c.SceneName);
  }
  for (const std::string& n : names) EXPECT_TRUE(SceneManager::Exists(n)) << n;
  for (const std::string& n : content::RaceTrackScenes()) EXPECT_TRUE(names.count(n)) << n << " is raced somewhere";
  for (int i = 0; i <= 3; ++i) EXPECT_NE(SceneManager::NameOfBuildIndex(i), "") << "index " << i << " kept";
  for (const content::TrackDesign& d : content::TrackDesigns()) {
    EXPECT_GT(d.buildIndex, 3) << d.name;
    EXPECT_EQ(SceneManager::NameOfBuildIndex(d.buildIndex), d.name);
  }
}

TEST_F(TrackSceneTest, EachTrackSceneCarriesTheRaceObjects) {
  for (const std::string& name : content::RaceTrackScenes()) {
    SCOPED_TRACE(name);
    SceneManager::LoadScene(name);
    Step(2);
    GameObject* spawn = GameObject::Find(name + "/Car_Spawn_Position");
    ASSERT_NE(spawn, nullptr);
    EXPECT_NE(spawn->GetComponent<CarSpawn>(), nullptr);
    GameObject* gate = GameObject::Find(name + "/Finish");
    ASSERT_NE(gate, nullptr);
    auto* counter = gate->GetComponent<LapCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_FALSE(counter->enabled()) << "practice: no laps, so the counter sleeps";
    auto* trigger = gate->GetComponent<BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);

    const auto cones = FindObjectsOfType<ConusBlocker>();
    EXPECT_GE(cones.size(), 30u);
    for (ConusBlocker* c : cones) EXPECT_NE(c->Crash.get(), nullptr);
    EXPECT_GT(FindObjectsOfType<CollisionSound>().size(), 60u) << "the barriers sound";
    const auto activators = FindObjectsOfType<BlockActivator>();
    ASSERT_EQ(activators.size(), 1u);
    for (const auto& g : activators[0]->ActivateList) {
      ASSERT_TRUE(g);
      EXPECT_FALSE(g->activeSelf());
      EXPECT_GT(g->GetComponentsInChildren<ConusBlocker>(true).size(), 0u);
    }
    EXPECT_EQ(activators[0]->DeActivateList.size(), 1u);
    const auto props = FindObjectsOfType<Gta_Damage>();
    EXPECT_GE(props.size(), 2u);
    for (Gta_Damage* p : props) {
      EXPECT_TRUE(p->Part_Normal->activeSelf());
      EXPECT_FALSE(p->Part_Damaged->activeSelf());
    }
    EXPECT_NE(FindObjectOfType<Level_Manager>(), nullptr);
    auto* line = FindObjectOfType<RacingLine>();
    ASSERT_NE(line, nullptr);
    EXPECT_GT(line->path.size(), 100u);
    const content::TrackDesign* d = content::FindTrackDesign(name);
    ASSERT_NE(d, nullptr);
    EXPECT_GT(d->practiceMinutes, 0);
  }
}

// Every track (and the free-drive loop) starts the car on the centre line a few metres before
// the finish gate, facing through it the way the lap counter counts forward: the first
// crossing comes just after the start and begins lap 1.
TEST_F(TrackSceneTest, EveryTrackStartsTheCarJustBeforeItsGateFacingThroughIt) {
  std::vector<std::pair<std::string, std::string>> scenes;  // scene, track root
  for (const std::string& name : content::RaceTrackScenes()) scenes.emplace_back(name, name);
  scenes.emplace_back("freedrive", "FreeDrive Track");
  for (const auto& [scene, root] : scenes) {
    SCOPED_TRACE(scene);
    SceneManager::LoadScene(scene);
    Step(2);
    GameObject* spawn = GameObject::Find(root + "/Car_Spawn_Position");
    GameObject* gate = GameObject::Find(root + "/Finish");
    ASSERT_TRUE(spawn && gate);
    const Transform* g = gate->transform();
    const Vector3 at = g->InverseTransformPoint(spawn->transform()->position());
    const float halfLength = CarParams{}.bodySize.z * 0.5f;
    const float halfGate = gate->GetComponent<BoxCollider>()->size.z * 0.5f;
    EXPECT_LT(at.z + halfLength, -halfGate) << "the car stands clear of the gate, before it";
    EXPECT_GT(at.z, -15.0f) << "and close to it: the first crossing comes just after the start";
    EXPECT_LT(std::fabs(at.x), 1.0f) << "on the centre line";
    const Vector3 heading = spawn->transform()->forward();
    EXPECT_GT(Vec3::Dot(heading, g->forward()), 0.95f) << "facing through the gate as the counter counts forward";
  }
}

TEST_F(TrackSceneTest, ThePracticeClockRunsOnTheLevelsLimit) {
  RaceEnvironment::isRace = false;
  SceneManager::LoadScene("Track_Harbour");
  Step(3);
  auto* clock = Challenge_Level::Instance;
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->Minutes, content::FindTrackDesign("Track_Harbour")->practiceMinutes);
  EXPECT_NEAR(clock->TimeLeft.TotalSeconds(), clock->Minutes * 60.0, 1.0);
}

TEST_F(TrackSceneTest, TheConeLevelAddsItsOwnConesOnTopOfTheAirfield) {
  SceneManager::LoadScene("Track_Airfield");
  Step(2);
  const std::size_t before = FindObjectsOfType<ConusBlocker>().size();
  SceneManager::LoadScene("Track_Airfield_Cones", LoadSceneMode::Additive);
  Step(2);
  Scene level = SceneManager::GetSceneByName("Track_Airfield_Cones");
  ASSERT_TRUE(level.IsValid());
  std::size_t own = 0;
  for (GameObject* root : level.GetRootGameObjects()) own += root->GetComponentsInChildren<ConusBlocker>().size();
  EXPECT_GE(own, 10u);
  EXPECT_EQ(FindObjectsOfType<ConusBlocker>().size(), before + own);
}

// On a real track the cones sit in a group under the track: a knocked cone that left the view
// goes back to its own place, and the track around it stays where it is (the return once
// took the hierarchy's root, the whole track, for the cone).
TEST_F(TrackSceneTest, AKnockedConeOnARealTrackReturnsHome) {
  SceneManager::LoadScene("Track_City");
  Step(2);
  const auto cones = FindObjectsOfType<ConusBlocker>();
  ASSERT_FALSE(cones.empty());
  GameObject* cone = cones.front()->gameObject();
  ASSERT_NE(cone->transform()->parent(), nullptr) << "the real layout nests the cones";
  Transform* track = cone->transform()->root();
  const std::uint64_t trackVersion = track->version();
  const Vector3 home = cone->transform()->position();
  GameObject* camGo = GameObject::Create("Camera");
  camGo->transform()->SetPosition(home + Vector3(0, 3, -12));
  camGo->transform()->LookAt(home);
  Camera* mine = camGo->AddComponent<Camera>();
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c != mine) c->set_enabled(false);  // only this one decides what is in view
  Step(3);
  ASSERT_TRUE(cone->GetComponentInChildren<Renderer>()->isVisible());
  auto* rb = cone->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  rb->set_velocity({0, 6, 25});
  Step(30);
  camGo->transform()->LookAt(camGo->transform()->position() - Vector3(0, 0, 10));  // look away
  Step(2);
  ASSERT_GT(Vec3::Distance(cone->transform()->position(), home), 3.0f);
  auto* vis = cone->GetComponentInChildren<ConusVis>();
  ASSERT_NE(vis, nullptr);
  EXPECT_TRUE(vis->backOn) << "out of view, the return is under way";
  StepSeconds(ConusVis::kReturnDelay + 0.5);
  EXPECT_LT(Vec3::Distance(cone->transform()->position(), home), 0.05f);
  EXPECT_EQ(track->version(), trackVersion) << "the track itself is never moved";
}

// Where the road's surface is under `p` by the track's design: the centre line's height
// there, tilted by the bank across the road. `near` is a centre-line sample close to `p` (on
// the right part of a loop that crosses itself).
float DesignedRoadHeight(const content::BuiltTrack& t, int near, const Vector3& p) {
  const auto& c = t.centerLine;
  const int n = static_cast<int>(c.size());
  float best = 1e9f, height = 0;
  for (int k = -6; k <= 6; ++k) {
    const int i = ((near + k) % n + n) % n, j = (i + 1) % n;
    const Vector3 a = c[static_cast<std::size_t>(i)], b = c[static_cast<std::size_t>(j)];
    const Vector3 ab(b.x - a.x, 0, b.z - a.z), ap(p.x - a.x, 0, p.z - a.z);
    const float s = std::clamp(Vec3::Dot(ap, ab) / std::max(1e-6f, Vec3::Dot(ab, ab)), 0.0f, 1.0f);
    const Vector3 foot = ap - ab * s;
    if (Vec3::Magnitude(foot) >= best) continue;
    best = Vec3::Magnitude(foot);
    const float lateral = Vec3::Dot(foot, Vec3::Normalized(Vec3::Cross(Vec3::up, ab)));
    const float bank = t.bank.empty()
                           ? 0.0f
                           : t.bank[static_cast<std::size_t>(i)] +
                                 (t.bank[static_cast<std::size_t>(j)] - t.bank[static_cast<std::size_t>(i)]) * s;
    height = a.y + (b.y - a.y) * s - std::tan(bank) * lateral;
  }
  return height;
}

// Counts the car body's touches of the ground (road, hills): each would cost drift points.
class GroundScrapes : public Component {
 public:
  SA_COMPONENT(GroundScrapes)
  int count = 0;
  void OnCollisionEnter(const Collision& c) override {
    if (c.gameObject && c.gameObject->CompareTag("Ground")) ++count;
  }
};

// The bot drifts a whole lap of every track without being stuck against a barrier and with
// hardly a touch of one: the tracks are drivable, not just well-formed. On the way its tyres
// run on the road as designed, up every climb and down every fall (the physics follows the
// road's heights and banking) and the body never scrapes the road, even over a crest.
class TrackLapTest : public slipangle_test::EngineTest, public testing::WithParamInterface<std::string> {};

TEST_P(TrackLapTest, BotDriftsALapOffTheBarriers) {
  engine().AddModule<PhysicsModule>();
  const content::TrackDesign* d = content::FindTrackDesign(GetParam());
  ASSERT_NE(d, nullptr);
  content::BuiltTrack track = content::BuildTrackOf(*d);
  GameObject* car = BuildVehicle(CarParams{}, "Car");
  for (WheelCollider* w : car->GetComponentsInChildren<WheelCollider>(true)) w->rayLayerMask &= ~(1u << content::kLayerProps);
  auto* walls = car->AddComponent<WallHitCounter>();
  auto* scrapes = car->AddComponent<GroundScrapes>();
  const auto wheels = car->GetComponentsInChildren<WheelCollider>();
  GameObject* spawn = GameObject::Find(d->name + "/Car_Spawn_Position");
  ASSERT_NE(spawn, nullptr);
  car->transform()->SetPositionAndRotation(spawn->transform()->position() + Vector3(0, 0.5f, 0), spawn->transform()->rotation());
  auto* bot = car->AddComponent<DriftBot>();
  bot->path = track.centerLine;
  bot->halfWidth = d->width * 0.5f;
  auto* vc = car->GetComponent<VehicleController>();
  const int n = static_cast<int>(track.centerLine.size());
  int progressed = 0, last = -1, grounded = 0, offTheRoad = 0;
  double drifting = 0;
  float highest = -1e9f, worst = 0;
  const int maxFrames = static_cast<int>(track.length / 12.0f * 60);  // at least 43 km/h on average
  for (int f = 0; f < maxFrames && progressed < n; ++f) {
    Step(1);
    const int i = bot->nearestIndex();
    if (i < 0) continue;
    if (last >= 0) {
      int delta = (i - last + n) % n;
      if (delta > n / 2) delta -= n;
      progressed += delta;
    }
    last = i;
    if (std::fabs(vc->driftAngle()) > 0.25f && vc->direction() > 0) drifting += kFrame;
    for (const WheelCollider* w : wheels) {
      if (!w->isGrounded()) continue;
      ++grounded;
      const Vector3 p = w->contactPoint();
      const float off = std::fabs(p.y - DesignedRoadHeight(track, i, p));
      worst = std::max(worst, off);
      if (off > 0.12f) ++offTheRoad;  // a banked road twists between samples by a few cm
      highest = std::max(highest, p.y);
    }
  }
  EXPECT_GE(progressed, n) << "lap not done; recoveries " << bot->recoveries();
  float top = 0;  // the design's, not the built road's: a flattened road falls short of it
  for (const Vector3& p : d->controlPoints) top = std::max(top, p.y);
  EXPECT_GT(grounded, 0);
  EXPECT_EQ(offTheRoad, 0) << "the tyres left the designed road surface by up to " << worst << " m";
  EXPECT_GT(highest, top - 1.0f) << "the car climbed to the top of the road";
  EXPECT_EQ(scrapes->count, 0) << "the body touched the road";
  EXPECT_EQ(bot->recoveries(), 0) << "never stuck";
  // A lap of the narrowest track, 12 m between the barriers, takes a few brushes at most.
  EXPECT_LE(walls->hits, 6) << "off the barriers, but for a brush now and then";
  EXPECT_GT(drifting, 5.0) << "bends that invite a slide";
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackLapTest, testing::ValuesIn(content::RaceTrackScenes()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
