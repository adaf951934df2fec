#pragma once
// The catalogue of camera templates by id, kept as a settings asset ("CameraSettingList",
// filled from the content's camera catalogue). Trackside cameras are dressed from it, and a
// Drone camera launches its drone from it.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/object.h"

struct CameraInfo {
  std::string Id;
  std::string CamPrefabPath;                      // the template's resource path
  platform::Ref<platform::GameObject> CamPrefab;  // that template, looked up on first use
};

class CameraSettingList : public platform::Component {
 public:
  SA_COMPONENT(CameraSettingList)
  static constexpr const char* kAsset = "CameraSettingList";

  std::vector<CameraInfo> List;

  // The catalogue asset (built on first use), or null when the content has none.
  static CameraSettingList* Instance();
  // The template of the first entry with this id; null when there is no such entry or its
  // template does not exist.
  static platform::GameObject* GetCamPref(const std::string& id);
  // A copy of that template made a child of `object` (at its origin); null, with a log line,
  // when there is no template for the id.
  static platform::GameObject* AddCamera(platform::GameObject* object, const std::string& id);
};
