/*
 * Looks up camera templates by id in a settings asset and makes copies of them; AddCamera relies
 * on GetCamPref, which keeps each loaded template in its entry.
 */
#include "replay/camera_setting_list.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

using namespace platform;

CameraSettingList* CameraSettingList::Instance() { return Resources::Load<CameraSettingList>(kAsset); }

GameObject* CameraSettingList::GetCamPref(const std::string& id) {
  CameraSettingList* list = Instance();
  if (!list) return nullptr;
  for (CameraInfo& info : list->List) {
    if (info.Id != id) continue;
    // If the load yields nothing the reference stays empty, so the next call tries again.
    if (!info.CamPrefab && !info.CamPrefabPath.empty()) info.CamPrefab = Resources::Load(info.CamPrefabPath);
    return info.CamPrefab.get();
  }
  return nullptr;
}

GameObject* CameraSettingList::AddCamera(GameObject* object, const std::string& id) {
  if (!object) return nullptr;
  GameObject* prefab = GetCamPref(id);
  if (!prefab) {
    Log::Warning(Str("camera catalogue: no camera template for \"", id, "\"; ", object->name(), " gets none"));
    return nullptr;
  }
  return Instantiate(prefab, object->transform());
}
