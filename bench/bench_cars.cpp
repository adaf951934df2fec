// The cost of building the cars: every catalogue car's body meshes from its shape (hull,
// glass, lamps, trim, stripes, livery surface, three kits), its picture drawn in software,
// and the whole first load of every car template (vehicle, materials, wheels, smoke, sound,
// the meshes and the picture), as the game does once per car and run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "content/cars/car_body.h"
#include "content/cars/car_picture.h"
#include "content/cars/car_shape.h"
#include "content/content.h"
#include "content/content_files.h"
#include "content/track/freedrive.h"
#include "platform/application.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/statics.h"

using namespace platform;

namespace {

std::vector<content::CarShape> CatalogueShapes() {
  std::vector<content::CarShape> shapes;
  const nlohmann::json doc = content::ReadContentJson("cars/catalogue.json");
  for (const auto& car : doc["cars"]) {
    const CarParams p = content::CarParamsFromJson(car["physics"], "bench");
    shapes.push_back(content::ReadCarShape(car["look"], p, "bench"));
  }
  return shapes;
}

void BM_AllCarBodyMeshes(benchmark::State& state) {
  Log::SetPrintLevel(LogType::Error);
  const std::vector<content::CarShape> shapes = CatalogueShapes();
  int triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    for (const content::CarShape& s : shapes) {
      content::CarBodyMeshes m = content::BuildCarBodyMeshes(s);
      triangles += m.body->triangleCount();
    }
    state.PauseTiming();
    Assets::Clear();
    state.ResumeTiming();
  }
  state.counters["cars"] = static_cast<double>(shapes.size());
  state.counters["body_triangles"] = triangles;
}
BENCHMARK(BM_AllCarBodyMeshes)->Unit(benchmark::kMillisecond);

void BM_AllCarPictures(benchmark::State& state) {
  Log::SetPrintLevel(LogType::Error);
  const std::vector<content::CarShape> shapes = CatalogueShapes();
  std::vector<content::CarBodyMeshes> bodies;
  for (const content::CarShape& s : shapes) bodies.push_back(content::BuildCarBodyMeshes(s));
  for (auto _ : state)
    for (const content::CarBodyMeshes& b : bodies)
      benchmark::DoNotOptimize(content::RenderCarPicture(b, Color(0.8f, 0.1f, 0.1f, 1), nullptr));
  Assets::Clear();
}
BENCHMARK(BM_AllCarPictures)->Unit(benchmark::kMillisecond);

// Each run on a fresh engine, so nothing built by an earlier one is reused.
void BM_AllCarTemplatesFirstLoad(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "slipangle-bench-cars";
  std::filesystem::create_directories(dir);
  const nlohmann::json doc = content::ReadContentJson("cars/catalogue.json");
  for (auto _ : state) {
    state.PauseTiming();
    StaticRegistry::ResetAll();
    Log::SetPrintLevel(LogType::Error);
    Application::set_persistentDataPath(dir.string());
    PlayerPrefs::Open(dir.string());
    content::RegisterContent();
    auto engine = std::make_unique<Engine>();
    engine->AddModule<PhysicsModule>();
    state.ResumeTiming();
    for (const auto& car : doc["cars"])
      benchmark::DoNotOptimize(Resources::Load("QM_Cars/Car_ID_" + std::to_string(car["Car_ID"].get<int>())));
    state.PauseTiming();
    engine.reset();
    PlayerPrefs::Close();
    StaticRegistry::ResetAll();
    state.ResumeTiming();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.counters["cars"] = static_cast<double>(doc["cars"].size());
}
BENCHMARK(BM_AllCarTemplatesFirstLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
