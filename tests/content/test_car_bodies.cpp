// The cars' bodies: every catalogue car's meshes are sound and within budget, the shapes
// differ as the cars do, and bad body data falls back with a log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/cars/car_body.h"
#include "content/cars/car_shape.h"
#include "content/content.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"
#include "support/mesh_checks.h"

using namespace platform;
using slipangle_test::CheckMesh;
using slipangle_test::MeshCheck;

namespace {

nlohmann::json Catalogue() {
  std::ifstream in(std::string(SLIPANGLE_CONTENT_DIR) + "/cars/catalogue.json");
  return nlohmann::json::parse(in, nullptr, false);
}

class CarBodyTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
    PhysicsModule::Require();
  }
  static GameObject* Template(int id) { return Resources::Load("QM_Cars/Car_ID_" + std::to_string(id)); }
  static const Mesh* MeshOf(GameObject* car, const std::string& child) {
    Transform* t = car->transform()->FindDeep(child);
    auto* f = t ? t->gameObject()->GetComponent<MeshFilter>() : nullptr;
    return f ? f->mesh.get() : nullptr;
  }
  // The top of the body at `bins` places from the nose to the tail (where its edges cross).
  static std::vector<float> Silhouette(const Mesh& body, int bins) {
    const Bounds b = body.bounds();
    std::vector<float> top(static_cast<std::size_t>(bins), 0.0f);
    for (std::size_t t = 0; t + 2 < body.triangles.size(); t += 3)
      for (int e = 0; e < 3; ++e) {
        const Vector3 p = body.vertices[body.triangles[t + static_cast<std::size_t>(e)]];
        const Vector3 q = body.vertices[body.triangles[t + static_cast<std::size_t>((e + 1) % 3)]];
        for (int i = 0; i < bins; ++i) {
          const float z = b.max().z - (static_cast<float>(i) + 0.5f) / static_cast<float>(bins) * b.size().z;
          if ((z - p.z) * (z - q.z) > 0 || p.z == q.z) continue;
          const float y = p.y + (q.y - p.y) * (z - p.z) / (q.z - p.z);
          top[static_cast<std::size_t>(i)] = std::max(top[static_cast<std::size_t>(i)], y);
        }
      }
    return top;
  }
  // The share of the length over which the body stands within 4 cm of its highest point,
  // and where along it (+0.5 the nose) that stretch is centred.
  static std::pair<float, float> Roof(const Mesh& body) {
    const int bins = 100;
    const std::vector<float> top = Silhouette(body, bins);
    const float high = *std::max_element(top.begin(), top.end());
    int n = 0;
    float centre = 0;
    for (int i = 0; i < bins; ++i)
      if (top[static_cast<std::size_t>(i)] > high - 0.04f) {
        ++n;
        centre += 0.5f - (static_cast<float>(i) + 0.5f) / bins;
      }
    return {static_cast<float>(n) / bins, n ? centre / static_cast<float>(n) : 0.0f};
  }
};

TEST_F(CarBodyTest, EveryCatalogueCarBuildsSoundMeshesWithinItsBudget) {
  const nlohmann::json doc = Catalogue();
  ASSERT_TRUE(doc.is_object());
  // Closed solids; the rest are decals and lenses lying on them.
  const std::vector<std::string> solids = {"Body Mesh", "Extras Mesh",    "Kit_Stock",    "Kit_Sport",
                                           "Kit_Wide",  "Kit_Sport Trim", "Kit_Wide Trim"};
  const std::vector<std::string> surfaces = {"Glass Mesh",  "Lights Mesh", "Trim Mesh",
                                             "Livery Mesh", "StopLight",   "FrontLight"};
  for (const auto& entry : doc["cars"]) {
    const int id = entry["Car_ID"].get<int>();
    SCOPED_TRACE("car " + std::to_string(id));
    GameObject* car = Template(id);
    ASSERT_NE(car, nullptr);
    const Mesh* body = MeshOf(car, "Body Mesh");
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->triangleCount(), 300);
    EXPECT_LE(body->triangleCount(), 1500);
    int total = 0;
    for (bool solid : {true, false})
      for (const std::string& name : solid ? solids : surfaces) {
        const Mesh* m = MeshOf(car, name);
        if (!m && name == "Kit_Stock" && entry["look"].value("spoiler", 0) == 0) continue;  // no spoiler, no mesh
        ASSERT_NE(m, nullptr) << name;
        const MeshCheck c = CheckMesh(*m);
        EXPECT_GT(c.triangles, 0) << name;
        EXPECT_EQ(c.nonFinite, 0) << name;
        EXPECT_EQ(c.degenerate, 0) << name;
        EXPECT_EQ(c.normalsAgainstWinding, 0) << name;
        if (solid) {
          EXPECT_EQ(c.openEdges, 0) << name;
          EXPECT_GT(c.volume, 0) << name << " faces inwards";
        }
        total += c.triangles;
      }
    // Glass, lenses and the livery face the way the body under them does (a face turned in
    // is culled and never seen): each against the nearest of the body's faces.
    for (const char* name : {"Glass Mesh", "Lights Mesh", "Livery Mesh", "StopLight"}) {
      const Mesh* m = MeshOf(car, name);
      int inward = 0;
      for (std::size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
        const Vector3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]],
                      c = m->vertices[m->triangles[t + 2]];
        const Vector3 centre = (a + b + c) / 3.0f, n = glm::normalize(glm::cross(b - a, c - a));
        float nearest = 1e9f;
        Vector3 under(0);
        for (std::size_t u = 0; u + 2 < body->triangles.size(); u += 3) {
          const Vector3 p = body->vertices[body->triangles[u]], q = body->vertices[body->triangles[u + 1]],
                        r = body->vertices[body->triangles[u + 2]];
          const float d = glm::length((p + q + r) / 3.0f - centre);
          if (d < nearest) {
            nearest = d;
            under = glm::normalize(glm::cross(q - p, r - p));
          }
        }
        if (glm::dot(n, under) < -0.5f) ++inward;
      }
      EXPECT_EQ(inward, 0) << name;
    }
    // The livery's texture spans the flanks from nose to tail and from sill to belt.
    const Mesh* livery = MeshOf(car, "Livery Mesh");
    Vector2 lo(1e9f), hi(-1e9f);
    for (const Vector2& uv : livery->uv) {
      lo = glm::min(lo, uv);
      hi = glm::max(hi, uv);
    }
    EXPECT_LT(lo.x, 0.03f);
    EXPECT_GT(hi.x, 0.97f);
    EXPECT_LT(lo.y, 0.15f);
    EXPECT_GT(hi.y, 0.85f);
    EXPECT_LT(hi.y, 1.3f);
    // Every catalogue car carries a wheel model: closed, and drawn four times.
    Transform* mount = car->transform()->Find("Wheel_Position_FL");
    ASSERT_NE(mount, nullptr);
    ASSERT_EQ(mount->childCount(), 1);
    const Mesh* wheel = MeshOf(mount->GetChild(0)->gameObject(), "Wheel Mesh");
    ASSERT_NE(wheel, nullptr);
    const MeshCheck w = CheckMesh(*wheel);
    EXPECT_TRUE(w.closedAndOutward()) << w.openEdges << " open edges, volume " << w.volume;
    EXPECT_EQ(w.degenerate, 0);
    EXPECT_LE(w.triangles, 700);
    total += 4 * w.triangles;
    EXPECT_LE(total, 5000) << "the whole car, its three kits and four wheels";
    // The body fills its physical box and stands on its wheels.
    const Bounds b = body->bounds();
    const Vector3 size = car->GetComponent<VehicleController>()->params.bodySize;
    EXPECT_NEAR(b.size().z, size.z, 0.01f);
    EXPECT_NEAR(b.size().x, size.x, 0.12f);
    EXPECT_LT(b.min().y, car->GetComponent<VehicleController>()->params.wheelRadius);
    RecordProperty("car_" + std::to_string(id) + "_body_triangles", body->triangleCount());
    RecordProperty("car_" + std::to_string(id) + "_triangles", total);
  }
}

TEST_F(CarBodyTest, SilhouettesDifferAsTheCarsAndTheirKitsDo) {
  const nlohmann::json doc = Catalogue();
  std::map<int, std::vector<float>> shapes;
  std::map<int, std::pair<float, float>> roofs;
  std::map<int, int> type;
  for (const auto& entry : doc["cars"]) {
    const int id = entry["Car_ID"].get<int>();
    const Mesh* body = MeshOf(Template(id), "Body Mesh");
    ASSERT_NE(body, nullptr) << id;
    shapes[id] = Silhouette(*body, 24);
    roofs[id] = Roof(*body);
    type[id] = entry["car_type"].get<int>();
  }
  // The body kits change the outline of every car: the sport kit's skirts hang below the
  // body and its wing stands lower than the wide kit's, whose flares stand out past the body.
  for (const auto& [id, shape] : shapes) {
    SCOPED_TRACE("car " + std::to_string(id));
    GameObject* car = Template(id);
    const Bounds body = MeshOf(car, "Body Mesh")->bounds();
    const Bounds sport = MeshOf(car, "Kit_Sport")->bounds(), wide = MeshOf(car, "Kit_Wide")->bounds();
    EXPECT_LT(sport.min().y, body.min().y - 0.01f);
    EXPECT_LT(sport.max().y + 0.1f, wide.max().y);
    EXPECT_GT(wide.size().x, body.size().x + 0.15f);
    if (const Mesh* stock = MeshOf(car, "Kit_Stock")) {
      EXPECT_LT(stock->bounds().max().y, wide.max().y);
    }
  }
  // No two cars share a side view.
  for (const auto& [a, sa] : shapes)
    for (const auto& [b, sb] : shapes) {
      if (a >= b) continue;
      float most = 0;
      for (std::size_t i = 0; i < sa.size(); ++i) most = std::max(most, std::abs(sa[i] - sb[i]));
      EXPECT_GT(most, 0.04f) << "cars " << a << " and " << b << " look alike from the side";
    }
  // The 1980s coupe (car 0) against the modern GT (car 15): a flatter, longer glasshouse
  // against a higher nose and tail.
  EXPECT_GT(roofs[0].first, roofs[15].first * 0.6f);
  float front0 = shapes[0][1], front15 = shapes[15][1];
  EXPECT_GT(front15 - front0, 0.04f) << "the modern car's nose stands higher";
  // The estate (car 9) and the hatchback (car 8) carry their roofs far back; coupes do not.
  for (int longRoof : {8, 9}) EXPECT_GT(roofs[longRoof].first, roofs[0].first + 0.15f) << longRoof;
  // The mid-engined car's cabin sits further forward than any front-engined car's.
  for (const auto& [id, roof] : roofs)
    if (type[id] == 1) {
      EXPECT_GT(roofs[4].second, roof.second + 0.05f) << "car " << id;
    }
}

TEST_F(CarBodyTest, BadBodyDataFallsBackWithALogLineAndStillBuildsAClosedBody) {
  CarParams p;
  p.bodySize = {1.8f, 0.95f, 4.4f};
  const nlohmann::json plain = nlohmann::json::parse(R"({"body": {}})");
  struct Case {
    const char* what;
    const char* look;
  };
  const Case cases[] = {
      {"profile out of order", R"({"body": {"cowl": [-0.3, 0.8], "deck": [0.2, 0.9]}})"},
      {"roof under the cabin's base", R"({"body": {"roof_front": [-0.02, 0.7], "roof_rear": [-0.2, 0.7]}})"},
      {"a point that is not a pair", R"({"body": {"nose": "low"}})"},
      {"heights far out", R"({"body": {"bonnet": [0.44, 9.0]}})"},
      {"numbers out of range", R"({"body": {"round": 7, "tumblehome": -1, "floor": 2.0}})"},
      {"unknown lamp styles", R"({"body": {"head_lamps": "laser", "tail_lamps": 3}})"},
      {"body not an object", R"({"body": [1, 2, 3]})"},
      {"levels not whole numbers", R"({"spoiler": "big", "flares": 0.5})"},
  };
  const content::CarShape fallback = content::ReadCarShape(plain, p, "plain");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int warnings = 0;
    const auto id = Log::messageReceived().Add([&](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Warning && m.find("test car") != std::string::npos) ++warnings;
    });
    const content::CarShape s = content::ReadCarShape(nlohmann::json::parse(c.look), p, "test car");
    Log::messageReceived().Remove(id);
    EXPECT_GE(warnings, 1);
    EXPECT_GE(s.round, 0.0f);
    EXPECT_LE(s.round, 1.0f);
    EXPECT_GE(s.tumblehome, 0.0f);
    EXPECT_LT(s.floor, s.nose.y - 0.2f);
    EXPECT_GT(s.roofFront.y, s.cowl.y) << "a cabin above its base";
    EXPECT_LE(s.spoiler, 2);
    if (std::string(c.what) == "profile out of order") {
      EXPECT_EQ(s.cowl, fallback.cowl);
    }
    Mesh skin;
    content::AddHullSkin(skin, content::BuildHull(s));
    skin.MarkChanged();
    const MeshCheck m = CheckMesh(skin);
    EXPECT_TRUE(m.closedAndOutward()) << m.openEdges << " open edges";
    EXPECT_EQ(m.degenerate, 0);
  }
}

}  // namespace
