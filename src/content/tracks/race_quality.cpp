#include "content/tracks/race_quality.h"

#include "platform/render/camera.h"
#include "platform/render/draw_distance.h"
#include "platform/render/planar_shadow.h"
#include "replay/build_swich_camera.h"

using namespace platform;

namespace content {

void ShadowOfPlayerCar::LateUpdate() {
  auto* shadow = GetComponent<PlanarShadow>();
  if (!shadow) return;
  Transform* current = shadow->casters.empty() ? nullptr : shadow->casters.front().get();
  if (current && current->gameObject()->CompareTag("Player")) return;
  if (GameObject* car = GameObject::FindWithTag("Player")) shadow->casters = {Ref<Transform>(car->transform())};
}

GameObject* AddRaceQuality(Transform* trackRoot, Camera* view) {
  auto child = [trackRoot](const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(trackRoot, false);
    return go;
  };
  GameObject* sceneryShadow = child("Scenery Shadow");
  auto* scenery = sceneryShadow->AddComponent<PlanarShadow>();
  for (const char* caster : {"Scenery", "Barrier Visuals", "Camera Masts", "Props", "Finish"})
    if (Transform* t = trackRoot->Find(caster)) scenery->casters.emplace_back(t);

  GameObject* carShadow = child("Car Shadow");
  auto* car = carShadow->AddComponent<PlanarShadow>();
  carShadow->AddComponent<ShadowOfPlayerCar>();

  GameObject* farView = child("Draw Distance");
  auto* distance = farView->AddComponent<DrawDistance>();
  distance->camera = view;
  if (view) distance->distance = view->farClipPlane;

  GameObject* go = child("Quality");
  auto* sw = go->AddComponent<BuildSwichCamera>();
  sw->OnMobileOff = {sceneryShadow, farView};
  sw->HiMode = {scenery};
  sw->MedMode = {scenery, distance};
  sw->LowMode = {scenery, distance, car};
  return go;
}

}  // namespace content
