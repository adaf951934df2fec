/*
 * Turns the JSON list of trackside cameras into scene objects. The list is parsed on first use
 * into a static map keyed by track scene. AddTracksideCameras looks its design's name up there,
 * places one object per entry along the built track, and passes the positions of the Ordinal ones
 * on to get their masts. The templates are registered separately: a camera catalogue filled from a
 * second JSON file, and two lens set-ups that differ only in their numbers.
 */
#include "content/tracks/trackside_cameras.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "content/content_files.h"
#include "content/tracks/tracks.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene.h"
#include "replay/camera_manager.h"
#include "replay/camera_setting_list.h"
#include "replay/race_camera.h"

using namespace platform;
using nlohmann::json;

namespace content {

namespace {

constexpr float kBehindBarrier = 3.0f;  // m past the road's edge: clear of the barrier, short of the scenery

std::optional<TracksideCameraSpec> ReadCamera(const json& j, const std::string& where) {
  if (!j.is_object() || !j.contains("at") || !j["at"].is_number()) {
    Log::Warning(Str(kTracksideCamerasFile, ": ", where, " has no number \"at\"; left out"));
    return std::nullopt;
  }
  TracksideCameraSpec c;
  c.at = j["at"].get<float>();
  // Leaves `out` as it was when the key is absent or not a number, so the value it held before the
  // call is the default: a missing height stays 7.
  auto number = [&](const char* name, float& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    if (it->is_number())
      out = it->get<float>();
    else
      Log::Warning(Str(kTracksideCamerasFile, ": ", where, " \"", name, "\" is not a number; using ", out));
  };
  // Read through a local because the optional has to stay empty unless a number was given. An
  // empty offset lets TracksideCameraPosition choose the side, while an offset of 0 puts the
  // camera above the centre line.
  if (j.contains("offset")) {
    float o = 0;
    number("offset", o);
    if (j["offset"].is_number()) c.offset = o;
  }
  number("height", c.height);
  number("zone", c.zone);
  // The zone becomes the camera's Distance, so only a positive length gets through.
  if (c.zone <= 0) {
    Log::Warning(Str(kTracksideCamerasFile, ": ", where, " has a zone of ", c.zone, "; using 50"));
    c.zone = 50;
  }
  const std::string type = j.value("type", std::string("Ordinal"));
  if (type == "Drone")
    c.type = RaceCameraType::Drone;
  else if (type != "Ordinal")
    Log::Warning(Str(kTracksideCamerasFile, ": ", where, " has the type \"", type, "\"; using Ordinal"));
  if (j.contains("camera") && j["camera"].is_string()) c.camera = j["camera"].get<std::string>();
  // Comes after the type is settled, since the fallback depends on it. A "camera" value that is
  // not text also ends up here, without a log line.
  if (c.camera.empty()) c.camera = c.type == RaceCameraType::Drone ? "Drone" : "TrackCam";
  return c;
}

std::map<std::string, std::vector<TracksideCameraSpec>> ReadCameraFile() {
  std::map<std::string, std::vector<TracksideCameraSpec>> out;
  const json doc = ReadContentJson(kTracksideCamerasFile);
  if (!doc.is_object()) {
    // A null document gives an empty map with no message from here; only a document of another
    // wrong kind is reported.
    if (!doc.is_null()) Log::Error(Str(kTracksideCamerasFile, ": not an object of tracks; no trackside cameras"));
    return out;
  }
  for (const auto& [track, list] : doc.items()) {
    if (!list.is_array()) {
      Log::Warning(Str(kTracksideCamerasFile, ": ", track, " is not a list of cameras; left out"));
      continue;
    }
    // Makes the entry before any camera is read, so a track whose cameras are all rejected still
    // counts as listed and TracksideCamerasOf returns its empty list without a message.
    auto& cams = out[track];
    for (std::size_t i = 0; i < list.size(); ++i)
      if (auto c = ReadCamera(list[i], Str(track, " camera ", i))) cams.push_back(*c);
  }
  return out;
}

// A mast under each Ordinal camera, merged into one mesh: a pole with a small head, kept well
// below the lens so that a camera looking steeply down at a passing car does not see its own.
GameObject* AddMasts(Transform* root, const std::vector<Vector3>& lenses) {
  if (lenses.empty()) return nullptr;
  auto* mesh = Assets::Make<Mesh>("Camera Masts");
  for (const Vector3& p : lenses) {
    // A lens at y 7 gets a pole from 0 to 5.5 and a head from 5.3 to 5.7, which leaves 1.3 m free
    // below the lens. A lens lower than 2 m gets the shortest pole, 0.5 m.
    const float top = std::max(0.5f, p.y - 1.5f);
    Meshes::AddBox(*mesh, {p.x, top * 0.5f, p.z}, {0.25f, top, 0.25f}, Color(0.55f, 0.57f, 0.60f, 1));
    Meshes::AddBox(*mesh, {p.x, top, p.z}, {0.6f, 0.4f, 0.6f}, Color(0.22f, 0.23f, 0.25f, 1));
  }
  mesh->RecalculateNormals();
  mesh->MarkChanged();
  GameObject* go = GameObject::Create("Camera Masts");
  go->transform()->SetParent(root, false);
  go->AddComponent<MeshFilter>()->mesh = mesh;
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Create("Camera Mast", Color::white()));
  return go;
}

// The component is added before the catalogue is read, so after a failed read the root still
// carries a list, just an empty one. Entries keep the order of the file, and a repeated Id is
// appended again.
void BuildCameraSettingList(GameObject& root) {
  auto* list = root.AddComponent<CameraSettingList>();
  const json doc = ReadContentJson("cameras/catalogue.json");
  if (!doc.is_object() || !doc.contains("cameras") || !doc["cameras"].is_array()) {
    Log::Error("content: the camera catalogue has no \"cameras\" list; no camera templates");
    return;
  }
  for (const json& c : doc["cameras"]) {
    if (!c.is_object() || !c.contains("Id") || !c["Id"].is_string() || !c.contains("CamPrefab") ||
        !c["CamPrefab"].is_string()) {
      Log::Warning("content: a camera catalogue entry without a text Id and CamPrefab is left out");
      continue;
    }
    list->List.push_back({c["Id"].get<std::string>(), c["CamPrefab"].get<std::string>(), nullptr});
  }
}

void BuildLensCamera(GameObject& root, float frameWidth, float minFieldOfView) {
  auto* lens = root.AddComponent<CameraLens>();
  lens->frameWidth = frameWidth;
  lens->minFieldOfView = minFieldOfView;
}

}  // namespace

// Both statics live until the program ends and are not changed once built, so the returned
// reference can be kept. The scene name must match the key exactly, and a track without an entry
// is logged on every call.
const std::vector<TracksideCameraSpec>& TracksideCamerasOf(const std::string& trackScene) {
  static const std::map<std::string, std::vector<TracksideCameraSpec>> all = ReadCameraFile();
  static const std::vector<TracksideCameraSpec> none;
  auto it = all.find(trackScene);
  if (it != all.end()) return it->second;
  Log::Info(Str(kTracksideCamerasFile, " lists no cameras for ", trackScene, "; it has no trackside view"));
  return none;
}

Vector3 TracksideCameraPosition(const BuiltTrack& track, const TrackDesign& design, const TracksideCameraSpec& c) {
  const TrackFrame f = FrameAt(track, c.at);
  // On a 12 m wide road a right-hander gives -(6 + 3), so the camera stands 9 m left of the centre
  // line. A straight, with curvature 0, counts as the other case and puts it 9 m to the right.
  const float outside = f.curvature > 0 ? -1.0f : 1.0f;  // a right-hander's outside is on the left
  const float offset = c.offset ? *c.offset : outside * (design.width * 0.5f + kBehindBarrier);
  Vector3 p = f.position + f.right * offset;
  // Set from the centre line's height, not added to p, so a sideways tilt in f.right does not
  // raise or lower the camera.
  p.y = f.position.y + c.height;  // above the road there, which may be off the ground
  return p;
}

GameObject* AddTracksideCameras(Transform* trackRoot, const BuiltTrack& track, const TrackDesign& design) {
  GameObject* rig = GameObject::Create("Race Cameras");
  rig->transform()->SetParent(trackRoot, false);
  rig->AddComponent<CameraManager>();
  std::vector<Vector3> lenses;
  const auto& cams = TracksideCamerasOf(design.name);
  for (std::size_t k = 0; k < cams.size(); ++k) {
    const TracksideCameraSpec& spec = cams[k];
    GameObject* go = GameObject::Create(Str("TracksideCamera_", k));
    go->transform()->SetParent(rig->transform(), false);
    const Vector3 p = TracksideCameraPosition(track, design, spec);
    go->transform()->SetPosition(p);
    auto* cam = go->AddComponent<RaceCamera>();
    cam->Type = spec.type;
    cam->Distance = spec.zone;
    // A Drone gets the catalogue id alone: no lens object is made here and, as its position is not
    // collected, no mast either.
    if (spec.type == RaceCameraType::Drone) {
      cam->CamId = spec.camera;
      continue;
    }
    GameObject* lens = CameraSettingList::AddCamera(go, spec.camera);
    // Without a lens from the catalogue a bare child takes its place, so Cam has a transform to
    // point at for each Ordinal camera.
    if (!lens) {
      lens = GameObject::Create("Cam");
      lens->transform()->SetParent(go->transform(), false);
    }
    cam->Cam = lens->transform();
    lenses.push_back(p);
  }
  // The masts hang under the track root, beside the rig and not inside it.
  return AddMasts(trackRoot, lenses);
}

void RegisterCameraTemplates() {
  Resources::RegisterTemplate(CameraSettingList::kAsset, BuildCameraSettingList);
  Resources::RegisterTemplate("Cameras/TrackCam", [](GameObject& root) { BuildLensCamera(root, 14.0f, 14.0f); });
  Resources::RegisterTemplate("Cameras/WideCam", [](GameObject& root) { BuildLensCamera(root, 30.0f, 25.0f); });
}

}  // namespace content
