/*
 * Drives the course objects from collision, trigger, visibility and enable callbacks, with no
 * per-frame update. A ConusBlocker puts a ConusVis on the rendered parts of its cone; the blocker
 * pushes the cone when hit, and a ConusVis that loses sight of its part later moves the whole cone
 * home. The BlockActivator zones share one static list, so objects switched on by different zones
 * can be switched off together.
 */
#include "race/course.h"

#include <algorithm>

#include "media/play_sound.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderers.h"
#include "platform/statics.h"
#include "platform/time.h"

using namespace platform;

namespace {
bool OnCarLayer(const GameObject* go) { return go && go->layer() == kLayerCar; }
}  // namespace

// ---- ConusBlocker ----

void ConusBlocker::Start() {
  if (!rb) rb = GetComponent<Rigidbody>();
  for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) {
    GameObject* go = r->gameObject();
    // Visibility is reported to the object that has the renderer, so each such child needs a
    // marker; the check prevents a second one.
    if (!go->GetComponent<ConusVis>()) go->AddComponent<ConusVis>();
  }
}

void ConusBlocker::OnCollisionEnter(const Collision& collision) {
  if (!OnCarLayer(collision.gameObject)) return;
  if (PlaySound* s = Crash.get()) s->Play();
  Rigidbody* body = rb.get();
  if (!body || collision.contacts.empty()) return;
  const Vector3 n = collision.contacts.front().normal;
  // With the default cap of 5, an impulse of 1.5 gives strength 3, while 4 gives 5 instead of 8.
  const float strength = std::min(2.0f * Vec3::Magnitude(collision.impulse), BampMaxSpeed);
  // Up and away from the car, never harder than BampMaxSpeed.
  body->AddForce(Vector3(n.x, 1.0f, n.z) * strength, ForceMode::Impulse);
}

// ---- ConusVis ----

// The cone this marker belongs to: the object carrying its blocker (cones sit in a group
// under the track, so the hierarchy's root is the whole track), else the hierarchy's root.
Transform* ConusVis::ConeRoot() const {
  if (ConusBlocker* blocker = GetComponentInParent<ConusBlocker>()) return blocker->transform();
  return transform()->root();
}

void ConusVis::Start() {
  Transform* root = ConeRoot();
  // Home is wherever the cone stands when this runs, so it must already be in place.
  GameObject* marker = GameObject::Create(gameObject()->name() + " Home");
  marker->transform()->SetPositionAndRotation(root->position(), root->rotation());
  pos = marker;
}

void ConusVis::OnDestroy() {
  if (GameObject* m = pos.get()) platform::Destroy(m);
}

void ConusVis::OnBecameInvisible() {
  // While a return is pending, leaving view again does not restart the wait.
  if (!gameObject()->activeInHierarchy() || backOn) return;
  backOn = true;
  StartSequence(Return());
}

// Coming back into view during the wait does not cancel the return.
Sequence ConusVis::Return() {
  co_await Seconds(kReturnDelay);
  Transform* root = ConeRoot();
  if (GameObject* home = pos.get()) {
    const Vector3 p = home->transform()->position();
    const Quaternion q = home->transform()->rotation();
    if (auto* body = root->gameObject()->GetComponent<Rigidbody>()) {
      body->SetPose(p, q);
      // Without clearing both velocities the cone would carry its old motion away from home.
      body->set_velocity(Vector3(0));
      body->set_angularVelocity(Vector3(0));
    } else {
      root->SetPositionAndRotation(p, q);
    }
  }
  backOn = false;
}

// ---- BlockActivator ----

std::unique_ptr<std::vector<Ref<GameObject>>> BlockActivator::ObjList;
SA_STATIC_RESET(BlockActivator, [] { BlockActivator::ObjList.reset(); });

void BlockActivator::OnEnable() { t = Time::time(); }

void BlockActivator::OnDestroy() { ObjList.reset(); }

void BlockActivator::OnTriggerEnter(Collider* other) {
  // A zone enabled at 30 s ignores a car entering at 39 s and reacts from 40 s on.
  if (Time::time() - t < kArmDelay) return;
  if (!other || !OnCarLayer(other->gameObject())) return;
  if (!ObjList) ObjList = std::make_unique<std::vector<Ref<GameObject>>>();
  for (const auto& ref : ActivateList) {
    if (GameObject* go = ref.get()) {
      go->SetActive(true);
      // Repeated entries may record an object twice, which is harmless because DeActivate skips
      // those already off.
      ObjList->push_back(ref);
    }
  }
  for (const auto& ref : DeActivateList)
    if (GameObject* go = ref.get()) go->SetActive(false);
}

// Objects switched off through DeActivateList are not recorded, so this does not bring them back.
void BlockActivator::DeActivate() {
  if (!ObjList) return;
  for (const auto& ref : *ObjList)
    if (GameObject* go = ref.get(); go && go->activeSelf()) go->SetActive(false);
}

// ---- Gta_Damage ----

void Gta_Damage::Start() {
  if (GameObject* n = Part_Normal.get()) n->SetActive(true);
  if (GameObject* d = Part_Damaged.get()) d->SetActive(false);
}

void Gta_Damage::OnTriggerEnter(Collider* /*other*/) {
  if (GameObject* n = Part_Normal.get()) n->SetActive(false);
  if (GameObject* d = Part_Damaged.get()) d->SetActive(true);
}

// ---- CollisionSound ----

void CollisionSound::OnCollisionEnter(const Collision& collision) {
  if (!OnCarLayer(collision.gameObject)) return;
  if (PlaySound* s = Crash.get()) s->Play();
}
