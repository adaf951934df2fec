#include "garage/car_setup.h"

#include "garage/game_manager.h"
#include "platform/engine.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

using namespace platform;

namespace CarSetup {

namespace {
// A renderer's own material copies carry " (Instance)" after the name they were made from;
// painting compares the names the car was built with.
std::string BaseName(const std::string& name) {
  static const std::string suffix = " (Instance)";
  std::string n = name;
  while (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
    n.resize(n.size() - suffix.size());
  return n;
}
bool Extends(const std::string& name, const std::string& body) {
  return name.size() > body.size() && name.compare(0, body.size(), body) == 0;
}
}  // namespace

void Update_Color(GameObject* Go, const Material* carBody, Texture2D* mainTexture, int paintID) {
  GameManager* gm = GameManager::Instance;
  const Material* paint = gm ? gm->CarColor(paintID) : nullptr;
  if (!Go || !carBody || !paint) return;
  const std::string body = BaseName(carBody->name());
  for (MeshRenderer* r : Go->GetComponentsInChildren<MeshRenderer>(true)) {
    bool touches = false;
    for (const auto& m : r->sharedMaterials)
      if (const Material* mat = m.get()) touches |= Extends(BaseName(mat->name()), body);
    if (!touches) continue;
    // Own copies, so painting one car leaves the template and the other cars alone.
    for (Material* mat : r->materials()) {
      if (!mat || !Extends(BaseName(mat->name()), body)) continue;
      mat->CopyPropertiesFromMaterial(*paint);
      mat->mainTexture = mainTexture;
    }
  }
}

void Update_Wheels(const GameObject* Current_Wheel_Prefab, const std::vector<GameObject*>& WheelPos) {
  if (!Current_Wheel_Prefab) return;
  for (GameObject* mount : WheelPos) {
    if (!mount) continue;
    std::vector<Transform*> old = mount->transform()->children();
    for (Transform* c : old) DestroyImmediate(c->gameObject());
    GameObject* w = Instantiate(Current_Wheel_Prefab, mount->transform(), false);
    w->transform()->SetLocalPosition({0, 0, 0});
    w->transform()->SetLocalRotation(Quaternion());
    w->transform()->SetLocalScale({1, 1, 1});
  }
}

}  // namespace CarSetup
