/*
 * Builds a race scene's planar shadows and draw distance under the track root and hands them to
 * the quality switch as sets. The car shadow then looks after itself each frame, finding the
 * tagged car and moving its plane to the surface below.
 */
#include "content/tracks/race_quality.h"

#include "content/track/track_builder.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/draw_distance.h"
#include "platform/render/planar_shadow.h"
#include "replay/build_swich_camera.h"

using namespace platform;

namespace content {

// The caster is looked up again only when it is gone or no longer tagged "Player"; until a car
// turns up, nothing changes.
void ShadowOfPlayerCar::LateUpdate() {
  auto* shadow = GetComponent<PlanarShadow>();
  if (!shadow) return;
  Transform* car = shadow->casters.empty() ? nullptr : shadow->casters.front().get();
  if (!car || !car->gameObject()->CompareTag("Player")) {
    GameObject* found = GameObject::FindWithTag("Player");
    if (!found) return;
    car = found->transform();
    shadow->casters = {Ref<Transform>(car)};
  }
  // The shadow lies on whatever the car stands on: the ground, a raised road, a hill.
  RaycastHit hit;
  // From 2 m above the car the ray reaches 28 m below it. Cones are masked out, or the shadow
  // would jump onto their tops; on a miss the last height stays.
  if (Physics::Raycast(car->position() + Vec3::up * 2.0f, Vec3::down, hit, 30.0f, ~(1u << kLayerProps),
                       car->gameObject()->GetComponent<Rigidbody>()))
    shadow->groundHeight = hit.point.y;
}

// Casters are looked up by name right here, so the root's children must exist before the call.
GameObject* AddRaceQuality(Transform* trackRoot, Camera* view) {
  auto child = [trackRoot](const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(trackRoot, false);
    return go;
  };
  GameObject* sceneryShadow = child("Scenery Shadow");
  auto* scenery = sceneryShadow->AddComponent<PlanarShadow>();
  // Flattened onto one plane, shadows are right only on flat ground: a track with hills or a
  // raised road goes without the scenery's.
  const bool flat = !trackRoot->Find("Terrain") && !trackRoot->Find("Road Surface");
  // Otherwise the component stays without casters, but the switch can still list it.
  if (flat)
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
