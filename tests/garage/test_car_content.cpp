/*
 * Checks the garage's real content against what the game code expects of it. The car test walks
 * the catalogue file, loads the template for each entry and compares its components, materials and
 * child objects with one another, gathering ids and looks on the way to prove at the end that no
 * two cars are alike. The second test does the same for the shared paint and wheel lists, then
 * releases unused assets and reaches the wheels again through a garage manager. Parts are found by
 * object name and paint by material name, so renaming either in the content can break these tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "garage/garage_catalogue.h"
#include "garage/vehicle_info.h"
#include "garage_fixture.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace platform;
using slipangle_test::GarageTest;

namespace {

// Reads the same file the content is built from. With exceptions off, a missing or broken file
// gives a value that is not an object, which the caller asserts on.
nlohmann::json Catalogue() {
  std::ifstream in(std::string(SLIPANGLE_CONTENT_DIR) + "/cars/catalogue.json");
  return nlohmann::json::parse(in, nullptr, false);
}

// Walks the whole tree, inactive children included, so one part left on another layer is reported
// by its name.
void ExpectLayer(const GameObject* go, int layer) {
  EXPECT_EQ(go->layer(), layer) << go->name();
  for (Transform* c : go->transform()->children()) ExpectLayer(c->gameObject(), layer);
}

TEST_F(GarageTest, EveryCatalogueCarIsADrivableCarOfItsOwn) {
  const nlohmann::json doc = Catalogue();
  ASSERT_TRUE(doc.is_object());
  std::set<int> ids;
  std::set<std::string> looks;
  for (const auto& entry : doc["cars"]) {
    const int id = entry["Car_ID"].get<int>();
    ids.insert(id);
    GameObject* tmpl = Resources::Load("QM_Cars/Car_ID_" + std::to_string(id));
    ASSERT_NE(tmpl, nullptr) << id;
    SCOPED_TRACE(id);
    auto* cm = tmpl->GetComponent<CarManager>();
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->Car_ID, id);
    EXPECT_GE(cm->Score_Multiplier, 1.0f);
    EXPECT_LE(cm->Score_Multiplier, 2.0f);
    // Compares two conditions, so it fails both when car 0 is not owned and when any other car is.
    EXPECT_EQ(cm->Default_Owned_State == 1, id == 0) << "only car 0 is owned at first";
    EXPECT_TRUE(id == 0 || cm->Price() > 0);
    // Any is the filters' value for no restriction, so a car needs a definite origin, aspiration
    // and type to be told apart by them.
    EXPECT_NE(cm->Car_Origin, CarOrigin::Any);
    EXPECT_NE(cm->aspiration, Aspiration::Any);
    EXPECT_NE(cm->car_type, CarType::Any);
    EXPECT_NE(cm->CarPicSprite.get(), nullptr) << "a picture";
    auto* vc = tmpl->GetComponent<VehicleController>();
    ASSERT_NE(vc, nullptr);
    // The drive layout of the physics is the one the catalogue names.
    const DriveLayout want = cm->car_type == CarType::_4WD ? DriveLayout::AWD
                             : cm->car_type == CarType::FF ? DriveLayout::FWD
                                                           : DriveLayout::RWD;
    // 4WD must drive all wheels and FF the front ones; every other type is expected to drive the
    // rear.
    EXPECT_EQ(vc->params.drive, want);
    EXPECT_EQ(cm->WheelMounts().size(), 4u);
    ASSERT_NE(cm->Car_Body_Material.get(), nullptr);
    auto* info = tmpl->GetComponent<Vehicle_Info>();
    ASSERT_NE(info, nullptr);
    ExpectLayer(tmpl, 8);
    // The parts the garage reaches by name: paint goes to the materials whose names extend
    // the body material's (body, extras, kits, pop-up pods), never to trim, glass or lamps.
    const std::string bodyName = cm->Car_Body_Material->name();
    // Gives null for a missing child as well as for one without a mesh renderer.
    auto material = [&](const char* child) -> const Material* {
      Transform* t = tmpl->transform()->FindDeep(child);
      auto* r = t ? t->gameObject()->GetComponent<MeshRenderer>() : nullptr;
      return r ? r->sharedMaterial() : nullptr;
    };
    // The name has to be longer than the body material's and begin with it. If the body material
    // were called Paint, "Paint Extra" would count as painted but Paint itself would not, which is
    // what keeps the trim out.
    auto painted = [&](const Material* m) {
      return m && m->name().size() > bodyName.size() && m->name().rfind(bodyName, 0) == 0;
    };
    for (const char* part : {"Body Mesh", "Extras Mesh", "Kit_Sport", "Kit_Wide"})
      EXPECT_TRUE(painted(material(part))) << part;
    EXPECT_EQ(material("Trim Mesh"), cm->Car_Body_Material.get()) << "the trim is the body material itself";
    for (const char* part : {"Glass Mesh", "Lights Mesh", "Kit_Sport Trim", "Kit_Wide Trim"}) {
      // Needed before the next check, because painted() is also false for null and a missing part
      // would pass as unpainted.
      ASSERT_NE(material(part), nullptr) << part;
      EXPECT_FALSE(painted(material(part))) << part;
    }
    // These compare pointers, not names: the mesh must use the very material that Vehicle_Info
    // holds, so that a change made through one is seen on the other.
    EXPECT_EQ(material("Livery Mesh"), info->Car_Body.get()) << "liveries go on the decal surface";
    EXPECT_EQ(material("Body Mesh"), info->Car_Color.get());
    EXPECT_EQ(material("Dirt Mesh"), info->Dirt_Material.get());
    ASSERT_NE(cm->StopLight.get(), nullptr);
    ASSERT_NE(cm->FrontLight.get(), nullptr);
    EXPECT_NE(cm->StopLight->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(cm->FrontLight->GetComponent<MeshRenderer>(), nullptr);
    GameObject* kits = info->Body_Tuneable.get();
    ASSERT_NE(kits, nullptr);
    ASSERT_EQ(kits->transform()->childCount(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(kits->transform()->GetChild(k)->gameObject()->CompareTag("Bodykit")) << k;
    for (GameObject* mount : cm->WheelMounts()) {
      ASSERT_NE(mount, nullptr);
      EXPECT_EQ(mount->transform()->childCount(), 1) << mount->name() << " carries the default wheel";
    }
    // A look of its own: proportions and default paint.
    const Vector3 size = vc->params.bodySize;
    // Sizes are rounded to two decimals, so cars that differ by less than that and share a default
    // paint count as the same look.
    char key[96];
    std::snprintf(key, sizeof key, "%.2f %.2f %.2f %d", size.x, size.y, size.z, cm->Default_Paint_ID);
    looks.insert(key);
  }
  EXPECT_GE(ids.size(), 10u);
  // The set is sorted, so its first element is the lowest id.
  EXPECT_EQ(*ids.begin(), 0);
  EXPECT_TRUE(ids.count(15)) << "car 15 is on sale in the events";
  // Equal counts mean that no two ids share a look.
  EXPECT_EQ(looks.size(), ids.size());
}

TEST_F(GarageTest, SixtyTwoPaintsInFourGroupsAndTheWheelList) {
  auto* cat = Resources::Load<GarageCatalogue>(GarageCatalogue::kTemplate);
  ASSERT_NE(cat, nullptr);
  ASSERT_EQ(cat->Car_Colors.size(), 62u);
  // Each number is the index of a group's first paint. With 62 paints the groups hold 18, 8, 16
  // and 20.
  EXPECT_EQ(cat->PaintGroupStart, (std::vector<int>{0, 18, 26, 42}));
  std::set<std::string> names;
  for (const auto& m : cat->Car_Colors) {
    ASSERT_NE(m.get(), nullptr);
    names.insert(m->name());
  }
  EXPECT_EQ(names.size(), 62u);
  // 18 and 26 are the first paints of the second and third groups, so this also fails if the
  // groups are put in another order.
  EXPECT_GT(cat->Car_Colors[18]->glossiness, cat->Car_Colors[26]->glossiness) << "chrome shines, matte does not";
  ASSERT_GE(cat->WheelsList.size(), 8u);
  std::set<std::string> ids;
  for (Wheel& w : cat->WheelsList) {
    ids.insert(w.Id);
    EXPECT_NE(w.GetModel(), nullptr) << w.Id;
    EXPECT_NE(w.ShopPic.get(), nullptr) << w.Id;
  }
  EXPECT_EQ(ids.size(), cat->WheelsList.size());
  // Released templates come back when asked for again.
  const std::size_t count = cat->WheelsList.size();
  // From here on the wheels are reached through the garage manager's list and no longer through
  // cat; only the count taken before the release is still used.
  Resources::UnloadUnusedAssets();
  GameManager* gm = Garage();
  ASSERT_EQ(gm->WheelsList.size(), count);
  EXPECT_NE(gm->WheelsList[1].GetModel(), nullptr);
}

}  // namespace
